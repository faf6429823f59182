// File-dialog format maps and URL checks of the controller.

#include "controller/tw.h"

#include "common/keyconstants.h"
#include "ffmpegconverter/ffmpegconverter.h"
#include "formats/converters.h"
#include "formats/freeimageconverter.h"
#include "formats/ifileformat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace Tilewright {
namespace V1 {

namespace {

QString allSupportedFilesText()
{
    return QCoreApplication::translate("All Supported Files Import Dialog", "All Supported Files");
}

// Depths are listed from largest to smallest, as text; a format with 32 and 8 bits gives ["32",
// "8"], and one with none gives an empty list.
QStringList bitDepthsOf(const IFileFormat &format)
{
    QStringList depths;
    if (format.supports32Bit())
        depths << QStringLiteral("32");
    if (format.supports24Bit())
        depths << QStringLiteral("24");
    if (format.supports16Bit())
        depths << QStringLiteral("16");
    if (format.supports8Bit())
        depths << QStringLiteral("8");
    if (format.supports1Bit())
        depths << QStringLiteral("1");
    return depths;
}

} // namespace

// The converter is looked up on the first call only, and every later call returns that same shared
// pointer.
std::shared_ptr<FFmpegConverter> TW::getFFmpegConverter()
{
    static const std::shared_ptr<FFmpegConverter> converter =
        Converters::getConverter<FFmpegConverter>(FFmpegConverter::kRegistryKey);
    return converter;
}

// Appends to the caller's lists rather than replacing them, so two calls accumulate; a null
// format, or one the filter rejects, is skipped. Each kept format adds "*.ext " with a trailing
// space, and its bit depths are keyed by extension, so an extension met twice gets two filter
// entries but only the later depths.
void TW::appendFileFormats(const std::vector<std::shared_ptr<IFileFormat>> &formats,
                           const FormatFilter &filter, QStringList &filters,
                           QStringList &extensions, QString &allSupported,
                           QVariantMap &bitDepths)
{
    for (const std::shared_ptr<IFileFormat> &format : formats) {
        if (!format || !filter(format))
            continue;
        const QString extension = format->getExtension();
        filters << format->getFilter();
        extensions << extension;
        allSupported += QStringLiteral("*.") + extension + QStringLiteral(" ");
        bitDepths.insert(extension, bitDepthsOf(*format));
    }
}

QVariantMap TW::getFileFormatsMap(const QString &formatsKey, const QString &extensionsKey,
                                  const QString &allSupportedKey, bool import,
                                  const FormatFilter &filter)
{
    static const std::shared_ptr<FreeImageConverter> stillConverter =
        Converters::getConverter<FreeImageConverter>(Converters::crc64(QByteArrayLiteral("AtlasPress")));

    // The import flag chooses between the formats each converter reads and those it writes.
    const auto stillFormats = stillConverter->supports(import);
    const auto movieFormats = getFFmpegConverter()->supports(import);

    QStringList filters;
    QStringList extensions;
    QVariantMap bitDepths;
    // With png and gif kept, the text ends up as "All Supported Files (*.png *.gif )", the space
    // from the last format left before the bracket.
    QString allSupported = allSupportedFilesText() + QStringLiteral(" (");
    appendFileFormats(stillFormats, filter, filters, extensions, allSupported, bitDepths);
    appendFileFormats(movieFormats, filter, filters, extensions, allSupported, bitDepths);
    allSupported += QStringLiteral(")");

    QVariantMap map;
    map.insert(formatsKey, filters);
    map.insert(extensionsKey, extensions);
    map.insert(allSupportedKey, allSupported);
    // The depth map is always stored under bitDepthKey, whatever keys the caller passes.
    map.insert(bitDepthKey, bitDepths);
    return map;
}

QVariantMap TW::getOpenFileName()
{
    // Built once per process; the filter keeps every still and movie format the converters can
    // import.
    static const QVariantMap map = getFileFormatsMap(
        importFileDialogFormats, importFileDialogFormatsExt, importFileDialogFormatsAllSupported,
        true, [](const std::shared_ptr<IFileFormat> &) { return true; });
    return map;
}

QVariantMap TW::getSaveFileName()
{
    // Movies are left out; the all-supported text is stored under
    // importFileDialogFormatsAllSupported, the same key as in the import map.
    static const QVariantMap map = getFileFormatsMap(
        saveFileDialogFormats, saveFileDialogFormatsExt, importFileDialogFormatsAllSupported,
        false, [](const std::shared_ptr<IFileFormat> &format) { return !format->isMovie(); });
    return map;
}

QVariantMap TW::getSaveMovieFileNamesFilters(int bitDepth)
{
    // Rebuilt whenever the bit depth differs from the previous call's.
    static QVariantMap map;
    static int previousBitDepth = -2;
    static bool built = false;
    if (!built || bitDepth != previousBitDepth) {
        // Only 32 narrows the list, to movie formats that support 32 bits; any other depth keeps
        // every movie format, so going from 8 to 24 rebuilds an identical map.
        const bool needs32Bit = bitDepth == 32;
        map = getFileFormatsMap(saveFileDialogFormats, saveFileDialogFormatsExt,
                                importFileDialogFormatsAllSupported, false,
                                [needs32Bit](const std::shared_ptr<IFileFormat> &format) {
                                    return format->isMovie()
                                        && (!needs32Bit || format->supports32Bit());
                                });
        built = true;
    }
    previousBitDepth = bitDepth;
    return map;
}

QStringList TW::getImportDialogFilter()
{
    static QStringList filters;
    // Built on the first call: the all-supported entry first, then each format's own filter.
    if (filters.isEmpty()) {
        const QVariantMap map = getOpenFileName();
        filters = map.value(importFileDialogFormats).toStringList();
        filters.prepend(map.value(importFileDialogFormatsAllSupported).toString());
    }
    return filters;
}

// Returns the string form of each accepted URL, in input order.
QVariantList TW::isURLsSupported(QList<QUrl> urls)
{
    static QSet<QString> importable;
    if (importable.isEmpty()) {
        const QStringList extensions = getOpenFileName().value(importFileDialogFormatsExt).toStringList();
        // Extensions are compared as the formats report them, against a lower-cased suffix.
        importable = QSet<QString>(extensions.begin(), extensions.end());
    }

    QVariantList accepted;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        const QStringList parts = path.split(QLatin1Char('.'));
        // A path with no dot is skipped before the animation check, so it is never accepted.
        if (parts.size() < 2)
            continue;
        // Only regular files (or links to one): a folder named "a.png" is no
        // image, and opening a named pipe would block its reader for ever.
        if (!QFileInfo(path).isFile())
            continue;
        // The suffix is everything after the last dot, so "/my.dir/file" gives "dir/file", which
        // can only pass through isAnimationFileType.
        if (importable.contains(parts.last().toLower()) || isAnimationFileType(url))
            accepted << url.toString();
    }
    return accepted;
}

bool TW::isAnimationFileType(QUrl filePath)
{
    // The suffix comes from the decoded path after its last dot, lower-cased: "clip.tar.MP4" is
    // checked as "mp4".
    const QString suffix = QFileInfo(filePath.path(QUrl::FullyDecoded)).suffix().toLower();
    return getFFmpegConverter()->isFileTypeSupported(suffix);
}

} // namespace V1
} // namespace Tilewright
