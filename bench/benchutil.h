#pragma once

// Small helpers shared by the twbench operations in ops/.

#include "controller/tw.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdio>

namespace BenchUtil {

struct FrameFile
{
    QFileInfo info;
    QSize size;
};

// Every file of dir whose picture size QImageReader can tell, in name order.
// None at all is reported on stderr.
inline QList<FrameFile> frameFiles(const QString &dir)
{
    QList<FrameFile> frames;
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        const QSize size = QImageReader(info.absoluteFilePath()).size();
        if (size.isValid())
            frames.append({info, size});
    }
    if (frames.isEmpty())
        std::fprintf(stderr, "twbench: no images in %s\n", qPrintable(dir));
    return frames;
}

// Value of "--name V" in args (removed from it), or fallback.
inline QString option(QStringList &args, const QString &name, const QString &fallback)
{
    const int at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    const QString value = args.at(at + 1);
    args.erase(args.begin() + at, args.begin() + at + 2);
    return value;
}

// Counts the controller's error records in errors and prints each
// description on stderr.
inline void countErrors(int &errors)
{
    QObject::connect(Tilewright::getTW(), &Tilewright::V1::TW::postError, [&errors](const QVariant &error) {
        ++errors;
        std::fprintf(stderr, "twbench: %s\n",
                     qPrintable(error.toMap().value(QStringLiteral("description")).toString()));
    });
}

} // namespace BenchUtil
