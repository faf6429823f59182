#pragma once

#include "image/buffer.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes a Buffer holds; empty when it has no storage.
inline QByteArray bufferBytes(const Tilewright::Buffer &buffer)
{
    if (!buffer.m_data)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(buffer.m_data), int(buffer.m_size));
}

// Writes bytes as the whole file; false when that failed.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
