#pragma once

#include "formats/iconverter.h"

#include <QString>

#include <cstdint>

namespace Tilewright {

// The converter of the movie and animation formats, which ffmpeg splits into
// frames and writes. It only lists and recognises them.
class FFmpegConverter : public IConverter
{
public:
    // Registry key of the shared instance; differs from crc64("AtlasPress").
    static constexpr std::uint64_t kRegistryKey = 0x4D4F564945464D54ull;

    std::vector<std::shared_ptr<IFileFormat>> supports(bool all) const override;

    // Never called: ffmpeg does the writing.
    void save(const QUrl &url, const Image &image,
              const std::optional<unsigned> &bitDepth) const override;
    // Never called: ffmpeg does the decoding.
    void open(const QUrl &url) override;

    // Whether a file suffix (without the dot, any case) names a movie or
    // animation type.
    bool isFileTypeSupported(const QString &suffix) const;
};

} // namespace Tilewright
