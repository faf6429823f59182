#pragma once

#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Tilewright {

class FreeImageConverter;
class Image;

// The process-wide cache of frame images by id (a frame's file URL in string
// form), shared by every thread: the image provider the user interface draws
// from serves its images, and the controller's size queries and the import's
// loads read it. Decodes with FreeImage; the most recent images are kept.
class FrameCache
{
public:
    // The cached or newly loaded image of the id; empty when the file does
    // not exist (or is not a local file). A file that exists but does not
    // decode is cached as an empty image on the whole-image path. A request
    // with a positive requested width or height is a crop (never cached).
    // A load decodes with reader when one is given: a run of loads that
    // hands every one the same reader reuses its storage for the files'
    // bytes instead of making it anew for each file.
    std::shared_ptr<Image> requestTWImage(const QString &id, QSize *size,
                                          const QSize &requestedSize,
                                          FreeImageConverter *reader = nullptr);

    // The image of the id with its report: the delegate on success, an
    // error record (unless the converter has raised one) and null on
    // failure.
    std::shared_ptr<Image> deliverImage(const QString &id, QSize *size,
                                        const QSize &requestedSize,
                                        FreeImageConverter *reader = nullptr);

    // Loads the whole image of the id into the cache as deliverImage does;
    // the image's size, QSize() when it has none.
    QSize preloadImage(const QString &id, FreeImageConverter *reader = nullptr);

    // Size of the id's whole image; QSize() when it has none.
    QSize TWImageSize(const QString &id);

    bool isCached(const QString &id);

    // Called with the id of every image delivered (set at start-up).
    void setRequestImageDelegate(std::function<void(QVariant)> delegate);

    // Ids are read only as local files; anything else counts as missing.
    static QString localFileOfId(const QString &id);
    static bool hasPixels(const std::shared_ptr<Image> &image);
    static QSize sizeOf(const Image &image);
    static bool isCropRequest(const QSize &requestedSize);
    // The cut of a crop request: from the first column and the first stored
    // row (the bottom row of the picture). A dimension that is not positive
    // keeps the image's own.
    static std::shared_ptr<Image> cropOf(const Image &image, const QSize &requestedSize);

private:
    std::function<void(QVariant)> m_requestImageDelegate;
};

// The process-wide cache: created before main, deleted at exit.
FrameCache *getFrameCache();

} // namespace Tilewright
