/*
 * Lists the movie formats for export and checks file suffixes against a fixed list; save and open
 * stop the program through qFatal, so callers must not use them.
 */
#include "ffmpegconverter/ffmpegconverter.h"

#include "formats/supported.h"

#include <QtGlobal>

namespace Tilewright {

// With all set, returns every movie format Supported knows.
std::vector<std::shared_ptr<IFileFormat>> FFmpegConverter::supports(bool all) const
{
    return Supported::movieFormats(all);
}

void FFmpegConverter::save(const QUrl &, const Image &, const std::optional<unsigned> &) const
{
    qFatal("ASSERT failure in src/ffmpegconverter: FFmpegConverter::save is not supported");
}

void FFmpegConverter::open(const QUrl &)
{
    qFatal("ASSERT failure in src/ffmpegconverter: FFmpegConverter::open is not supported");
}

bool FFmpegConverter::isFileTypeSupported(const QString &suffix) const
{
    static const char *const kSuffixes[] = {"gif", "mp4", "apng", "mov", "m4v", "avi",
                                            "m4a", "mpg", "mpg2", "mkv", "3gp"};
    // Matching ignores case: "GIF" and "Mp4" both count.
    const QString lower = suffix.toLower();
    for (const char *known : kSuffixes) {
        if (lower == QLatin1String(known))
            return true;
    }
    return false;
}

} // namespace Tilewright
