#pragma once

#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace Tilewright {

class IFileFormat;
class Image;

// A file converter: lists the formats it handles, writes images and decodes
// files into its current image. Converters are shared through Converters.
class IConverter
{
public:
    // The converter's format descriptors; with all == false only those whose
    // canSave() is true, in the same order. Every call makes new descriptors.
    virtual std::vector<std::shared_ptr<IFileFormat>> supports(bool all) const = 0;

    // Writes image to the local file named by url, at bitDepth bits per pixel
    // (no value: the image's own depth).
    virtual void save(const QUrl &url, const Image &image,
                      const std::optional<unsigned> &bitDepth) const = 0;

    // Decodes the file at url into the converter's current image.
    virtual void open(const QUrl &url) = 0;

    virtual ~IConverter() = default;
};

} // namespace Tilewright
