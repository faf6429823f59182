/*
 * Registers ExportProbe as a QML singleton and lets QML tests inspect exported files. imageInfo
 * reads the format, page count, first GIF frame delay, bit depth and size through FreeImage.
 * movieInfo runs ffprobe and turns its key=value lines into frames, fps, width, height and format.
 * pixel returns the RGBA of one pixel, with rows counted from the top. When a file cannot be read,
 * each returns an empty or partly filled result.
 */
#include "exportprobe.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlEngine>

// Offered to the QML tests as the singleton ExportProbe of the module
// "TilewrightTest" 1.0.
static void registerExportProbe()
{
    // The registration runs at application start through Q_COREAPP_STARTUP_FUNCTION, before any
    // test loads QML; the callback makes a new ExportProbe for each engine that asks for it.
    qmlRegisterSingletonType<ExportProbe>("TilewrightTest", 1, 0, "ExportProbe",
                                          [](QQmlEngine *, QJSEngine *) -> QObject * {
                                              return new ExportProbe;
                                          });
}
Q_COREAPP_STARTUP_FUNCTION(registerExportProbe)

#include <FreeImage.h>

#include <QProcess>

QVariantMap ExportProbe::imageInfo(const QString &path) const
{
    QVariantMap info;
    const QByteArray file = QFile::encodeName(path);
    const FREE_IMAGE_FORMAT type = FreeImage_GetFileType(file.constData(), 0);
    info.insert(QStringLiteral("format"), type == FIF_UNKNOWN ? QString()
                                                             : QString::fromLatin1(FreeImage_GetFormatFromFIF(type)));
    // An unknown file yields a map holding only an empty format.
    if (type == FIF_UNKNOWN)
        return info;
    if (type == FIF_GIF) {
        // Every frame of an animation, and the delay of the first.
        FIMULTIBITMAP *pages = FreeImage_OpenMultiBitmap(type, file.constData(), FALSE, TRUE, TRUE, GIF_DEFAULT);
        if (!pages)
            return info;
        info.insert(QStringLiteral("pages"), FreeImage_GetPageCount(pages));
        if (FIBITMAP *first = FreeImage_LockPage(pages, 0)) {
            FITAG *tag = nullptr;
            // frameTime is set only when the tag exists and is a LONG, so it is absent otherwise.
            if (FreeImage_GetMetadata(FIMD_ANIMATION, first, "FrameTime", &tag) && tag
                && FreeImage_GetTagType(tag) == FIDT_LONG)
                info.insert(QStringLiteral("frameTime"),
                            int(*static_cast<const LONG *>(FreeImage_GetTagValue(tag))));
            // FALSE discards the page instead of writing it back into the file.
            FreeImage_UnlockPage(pages, first, FALSE);
        }
        FreeImage_CloseMultiBitmap(pages);
    }
    // A GIF is loaded again as a single bitmap here, so it gets bpp, width and height like any
    // other format.
    FIBITMAP *dib = FreeImage_Load(type, file.constData(), 0);
    if (!dib)
        return info;
    info.insert(QStringLiteral("bpp"), int(FreeImage_GetBPP(dib)));
    info.insert(QStringLiteral("width"), int(FreeImage_GetWidth(dib)));
    info.insert(QStringLiteral("height"), int(FreeImage_GetHeight(dib)));
    // Formats other than GIF count as one page.
    if (!info.contains(QStringLiteral("pages")))
        info.insert(QStringLiteral("pages"), 1);
    FreeImage_Unload(dib);
    return info;
}

QVariantMap ExportProbe::movieInfo(const QString &path) const
{
    QVariantMap info;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=nb_read_frames,r_frame_rate,width,height:format=format_name"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    // On a timeout after 60 seconds, a crash or a non-zero exit code, the empty map is returned.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return info;
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    // With noprint_wrappers=1 each line is a bare key=value pair such as width=640, with no
    // section headers.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("nb_read_frames")) {
            info.insert(QStringLiteral("frames"), value.toInt());
        } else if (key == QLatin1String("r_frame_rate")) {
            // A rate such as 30000/1001 gives 29.97; a zero or missing denominator leaves just the
            // numerator, so 25 gives 25.
            const double num = value.section(QLatin1Char('/'), 0, 0).toDouble();
            const double den = value.section(QLatin1Char('/'), 1, 1).toDouble();
            info.insert(QStringLiteral("fps"), den > 0 ? num / den : num);
        } else if (key == QLatin1String("width") || key == QLatin1String("height")) {
            info.insert(key, value.toInt());
        } else if (key == QLatin1String("format_name")) {
            info.insert(QStringLiteral("format"), value);
        }
    }
    return info;
}

QVariantList ExportProbe::pixel(const QString &path, int x, int y) const
{
    const QByteArray file = QFile::encodeName(path);
    const FREE_IMAGE_FORMAT type = FreeImage_GetFileType(file.constData(), 0);
    if (type == FIF_UNKNOWN)
        return {};
    FIBITMAP *loaded = FreeImage_Load(type, file.constData(), 0);
    if (!loaded)
        return {};
    // Converting to 32 bits lets any format be read as RGBA, with rgbReserved as alpha; the loaded
    // bitmap is freed at once.
    FIBITMAP *dib = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    if (!dib)
        return {};
    QVariantList rgba;
    const int width = int(FreeImage_GetWidth(dib));
    const int height = int(FreeImage_GetHeight(dib));
    RGBQUAD colour;
    // FreeImage counts rows from the bottom.
    if (x >= 0 && y >= 0 && x < width && y < height
        && FreeImage_GetPixelColor(dib, unsigned(x), unsigned(height - 1 - y), &colour))
        rgba = {int(colour.rgbRed), int(colour.rgbGreen), int(colour.rgbBlue), int(colour.rgbReserved)};
    FreeImage_Unload(dib);
    return rgba;
}
