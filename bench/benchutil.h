#pragma once

// Small helpers shared by the twbench operations in ops/.

#include "controller/tw.h"
#include "formats/imageheadercheck.h"

#include <FreeImage.h>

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

// The whole number text as *value when it is one from min to max; else false
// after a message on stderr naming what (an option or an argument).
inline bool wholeNumber(const QString &text, const char *what, long long min, long long max, int *value)
{
    bool ok = false;
    const long long number = text.toLongLong(&ok);
    if (!ok || number < min || number > max) {
        std::fprintf(stderr, "twbench: %s must be a whole number from %lld to %lld, not \"%s\"\n", what, min,
                     max, qPrintable(text));
        return false;
    }
    *value = int(number);
    return true;
}

// The image file at path decoded by FreeImage after the checks the program
// makes before its own decodes (ImageHeaderCheck): a file that is no regular
// one, is too large, or whose header claims more than the file holds is
// refused with a message on stderr and, when given, *refused set. Null, and
// no message, for a file FreeImage cannot read. The caller unloads the
// bitmap.
inline FIBITMAP *checkedDecode(const QString &path, bool *refused = nullptr)
{
    using Tilewright::ImageHeaderCheck;
    const auto refuse = [&path, refused](ImageHeaderCheck::Verdict verdict, const QString &reason) {
        if (verdict == ImageHeaderCheck::Verdict::Missing)
            return;
        std::fprintf(stderr, "twbench: %s: %s\n", qPrintable(ImageHeaderCheck::title(verdict)),
                     qPrintable(ImageHeaderCheck::description(verdict, path, reason)));
        if (refused)
            *refused = true;
    };
    QFile file;
    const ImageHeaderCheck::Verdict opened = ImageHeaderCheck::openRegularFile(path, file);
    if (opened != ImageHeaderCheck::Verdict::Plausible) {
        refuse(opened, QString());
        return nullptr;
    }
    QByteArray bytes = file.readAll();
    auto *data = reinterpret_cast<BYTE *>(bytes.data());
    FIMEMORY *stream = FreeImage_OpenMemory(data, DWORD(bytes.size()));
    if (!stream)
        return nullptr;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream, 0);
    FIBITMAP *bitmap = nullptr;
    if (format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format)) {
        const ImageHeaderCheck check(format, data, bytes.size());
        if (!check.plausible()) {
            refuse(check.verdict(), check.reason());
        } else if (const Tilewright::Buffer *replacement = check.replacement()) {
            FIMEMORY *expanded = replacement->m_data
                ? FreeImage_OpenMemory(replacement->m_data, DWORD(replacement->m_size)) : nullptr;
            if (expanded) {
                bitmap = FreeImage_LoadFromMemory(format, expanded, 0);
                FreeImage_CloseMemory(expanded);
            }
        } else {
            bitmap = FreeImage_LoadFromMemory(format, stream, 0);
        }
    }
    FreeImage_CloseMemory(stream);
    return bitmap;
}

// Counts the controller's error records in errors and prints each
// description on stderr. The connection is returned, for a caller whose
// errors ends before the process does.
inline QMetaObject::Connection countErrors(int &errors)
{
    return QObject::connect(Tilewright::getTW(), &Tilewright::V1::TW::postError, [&errors](const QVariant &error) {
        ++errors;
        std::fprintf(stderr, "twbench: %s\n",
                     qPrintable(error.toMap().value(QStringLiteral("description")).toString()));
    });
}

} // namespace BenchUtil
