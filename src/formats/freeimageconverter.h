#pragma once

#include "formats/iconverter.h"

#include <FreeImage.h>
#include <QSaveFile>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace Tilewright {

class Buffer;
class Image;

// Reads still images through FreeImage (the format is recognised from the
// file's content) and writes PNG, JPEG, TARGA and BMP at 8, 24 or 32 bits per
// pixel. The shared instance lives in the registry under crc64("AtlasPress").
class FreeImageConverter : public IConverter
{
public:
    FreeImageConverter();
    ~FreeImageConverter() override;

    std::vector<std::shared_ptr<IFileFormat>> supports(bool all) const override;

    // Writes image, whose RGBA_U8 bytes are red, green, blue, alpha (RGB_U8:
    // red, green, blue). Failures become error records on the controller.
    void save(const QUrl &url, const Image &image,
              const std::optional<unsigned> &bitDepth) const override;
    // save that tells its outcome: true when the target now holds the
    // image, false after a failure was reported (the target is then left as
    // it was).
    bool write(const QUrl &url, const Image &image, const std::optional<unsigned> &bitDepth) const;

    // The two halves of write, for exports that write many files at once.
    // writeAside checks and encodes the picture and writes it, flushed and
    // synced, into a temporary file beside url's target, which stays
    // untouched; it returns that file, still open, or null after its record.
    // place renames it onto the target; false after its record. Neither
    // reads nor changes the converter's state, so several threads may write
    // aside at once.
    std::unique_ptr<QSaveFile> writeAside(const QUrl &url, const Image &image,
                                          const std::optional<unsigned> &bitDepth) const;
    bool place(QSaveFile &file, const QUrl &url) const;

    // write of image after swapRnB, for a picture too large to copy: an
    // RGBA_U8 image is taken in its stored blue, green, red, alpha order and
    // the bitmap is built over its own pixel storage, which is rearranged
    // and released on the way; the image keeps no pixels.
    bool writeStored(const QUrl &url, Image &image, const std::optional<unsigned> &bitDepth) const;
    // writeAside of image after swapRnB, the bitmap built over the image's
    // own storage as writeStored builds it, so that no copy of the picture
    // is made; the image keeps its storage, but its pixels are meaningless
    // afterwards.
    std::unique_ptr<QSaveFile> writeAsideStored(const QUrl &url, Image &image,
                                                const std::optional<unsigned> &bitDepth) const;

    // Decodes the file at url into the current image. Opening the URL of the
    // last successful decode again does nothing. A failure keeps the previous
    // image and leaves hasFormat() false; a file refused before decoding (not
    // a regular file, too large, a damaged header) raises one error record
    // naming it, an ordinary failure raises none.
    void open(const QUrl &url) override;

    // True when the last open decoded its file.
    bool hasFormat() const;
    // True when the current image is url's, decoded by the last open: an
    // open of url does nothing.
    bool holds(const QUrl &url) const;
    // Lets go of the current image (its storage is kept for the next decode
    // when small, as a decode keeps the picture it replaces); the next open
    // decodes its file whatever the URL.
    void forget();
    // True when the last open failed and already raised a record for it, so
    // a caller adds no second one.
    bool refusalReported() const;
    // The current image (null before the first decode).
    std::shared_ptr<Image> getImage() const;
    void setImage(const Image &image);
    void setImage(Image &&image);

private:
    // Moves a decoded bitmap into a new image; true and the current image
    // replaced on success. The caller keeps and releases the bitmap.
    bool importBitmap(FIBITMAP *bitmap);
    // writeAside; with stored (the image itself), as writeStored builds its
    // bitmap.
    // keepStorage: stored keeps its storage (else it is released).
    std::unique_ptr<QSaveFile> writeAside(const QUrl &url, const Image &image, Image *stored,
                                          bool keepStorage,
                                          const std::optional<unsigned> &bitDepth) const;
    // An image of width x height to fill with an RGBA_U8 picture: the spare
    // when it fits and nobody else holds it, else a new one.
    std::shared_ptr<Image> imageToFill(unsigned width, unsigned height, bool packed);

    std::shared_ptr<Image> m_image;
    QUrl m_url;
    int m_format = FIF_UNKNOWN;
    bool m_refusalReported = false;

    // Storage kept from one open to the next, so that a run of frames (an
    // export) does not make and remove two storage files per frame: the file
    // bytes of the last read, and the image the current one replaced, which
    // only this converter holds. Both are dropped when large.
    std::unique_ptr<Buffer> m_readBuffer;
    std::shared_ptr<Image> m_spare;
};

} // namespace Tilewright
