#pragma once

#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Tilewright {

class Image;

// Serves frame images by id (a frame's file URL in string form) to the user
// interface from the process-wide FrameCache: as a Tilewright::Image, as a
// QImage (synchronously or on the global thread pool) or as a QPixmap. The
// cache's own calls are forwarded.
class ImageProvider : public QQuickImageProvider
{
public:
    ImageProvider();
    ~ImageProvider() override;

    // The cached or newly loaded image of the id; empty when the file does
    // not exist (or is not a local file). A file that exists but does not
    // decode is cached as an empty image on the whole-image path.
    std::shared_ptr<Tilewright::Image> requestTWImage(const QString &id, QSize *size,
                                          const QSize &requestedSize);

    // Calls the delegate on success; on failure reports an error record and
    // returns an 8 x 8 Alpha8 image of zeros.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Runs requestImage on QThreadPool::globalInstance().
    QFuture<QImage> requestImageAsync(const QString &id, const QSize &requestedSize);

    // Loads the whole image of the id into the cache as requestImage does
    // (the delegate on success, an error record on failure) without
    // converting it; the image's size, QSize() when it has none.
    QSize preloadImage(const QString &id);

    // GUI thread only (uses the registry's shared still-image converter).
    // Null pixmap when the id has no image.
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Size of the id's whole image; QSize() when it has none.
    QSize TWImageSize(const QString &id);

    bool isCached(const QString &id);

    void setRequestImageDelegate(std::function<void(QVariant)> delegate);

};

// The process-wide provider: created before main, deleted at exit.
ImageProvider *getImageProvider();

} // namespace Tilewright
