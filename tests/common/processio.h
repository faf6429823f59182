#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// The bytes this process has read and written through system calls so far
// (/proc/self/io: rchar, wchar), all threads together; -1 when unknown. A
// file mapped and read through the mapping is not counted, nor is a write
// through one.
struct ProcessIo
{
    qint64 read = -1;
    qint64 written = -1;

    static ProcessIo now()
    {
        ProcessIo io;
        QFile file(QStringLiteral("/proc/self/io"));
        if (!file.open(QIODevice::ReadOnly))
            return io;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("rchar:"))
                io.read = line.mid(6).trimmed().toLongLong();
            else if (line.startsWith("wchar:"))
                io.written = line.mid(6).trimmed().toLongLong();
        }
        return io;
    }
};
