/*
 * Nearly every call forwards to the process-wide FrameCache from getFrameCache(), and the provider
 * keeps no state of its own. requestImage turns the cache's delivered image into a QImage or a
 * fallback, and requestImageAsync runs that same call on the global thread pool. requestPixmap
 * takes one of two paths: crop requests decode the local file through the registry's shared
 * converter, and all other requests go through requestTWImage and the cache.
 */
#include "views/imageprovider.h"

#include "formats/converters.h"
#include "formats/framecache.h"
#include "formats/freeimageconverter.h"
#include "image/image.h"

#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrent>

#include <cstdint>

namespace Tilewright {

namespace {

QPixmap pixmapOf(const Image &image)
{
    QPixmap pixmap;
    pixmap.convertFromImage(QImage(image));
    return pixmap;
}

} // namespace

// With the Pixmap type, QML asks requestPixmap for images, while TileImage calls requestImage
// directly.
ImageProvider::ImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Pixmap)
{
}

ImageProvider::~ImageProvider() = default;

std::shared_ptr<Tilewright::Image> ImageProvider::requestTWImage(const QString &id, QSize *size,
                                                                 const QSize &requestedSize)
{
    return getFrameCache()->requestTWImage(id, size, requestedSize);
}

QImage ImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const std::shared_ptr<Tilewright::Image> image =
        getFrameCache()->deliverImage(id, size, requestedSize);
    if (image)
        return static_cast<QImage>(*image);
    // When the cache delivers nothing, a fully transparent 8 x 8 image stands in, so a failed load
    // still gives callers a non-null QImage.
    QImage failure(8, 8, QImage::Format_Alpha8);
    failure.fill(0);
    return failure;
}

QSize ImageProvider::preloadImage(const QString &id)
{
    return getFrameCache()->preloadImage(id);
}

QFuture<QImage> ImageProvider::requestImageAsync(const QString &id, const QSize &requestedSize)
{
    // The task uses this pointer after the call has returned, so the provider must outlive the
    // future; the process-wide instance lasts until static destruction.
    ImageProvider *provider = this;
    return QtConcurrent::run(QThreadPool::globalInstance(), [provider, id, requestedSize]() {
        return provider->requestImage(id, nullptr, requestedSize);
    });
}

QPixmap ImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Crop requests bypass the cache: the id must name a local file, which is decoded anew on
    // every request and cut to the region that requestedSize describes.
    if (FrameCache::isCropRequest(requestedSize)) {
        const QString localFile = FrameCache::localFileOfId(id);
        if (localFile.isEmpty())
            return QPixmap();
        // The key is a function-local static, so it is computed once, on the first crop request.
        static const std::uint64_t converterKey = Converters::crc64(QByteArrayLiteral("AtlasPress"));
        const auto converter = Converters::getConverter<FreeImageConverter>(converterKey);
        // The converter is shared, so this open replaces the state of any earlier request, which
        // is why this path runs only on the GUI thread.
        converter->open(QUrl::fromUserInput(id));
        // A failed open keeps the previous file's image: never show it.
        if (!converter->hasFormat())
            return QPixmap();
        const std::shared_ptr<Tilewright::Image> image = converter->getImage();
        if (!image)
            return QPixmap();
        const std::shared_ptr<Tilewright::Image> cut = FrameCache::cropOf(*image, requestedSize);
        return cut ? pixmapOf(*cut) : QPixmap();
    }

    const std::shared_ptr<Tilewright::Image> image = requestTWImage(id, size, requestedSize);
    return FrameCache::hasPixels(image) ? pixmapOf(*image) : QPixmap();
}

QSize ImageProvider::TWImageSize(const QString &id)
{
    return getFrameCache()->TWImageSize(id);
}

bool ImageProvider::isCached(const QString &id)
{
    return getFrameCache()->isCached(id);
}

void ImageProvider::setRequestImageDelegate(std::function<void(QVariant)> delegate)
{
    getFrameCache()->setRequestImageDelegate(std::move(delegate));
}

ImageProvider *getImageProvider()
{
    // A function-local static is created on the first call, is initialised without a race between
    // threads, and is deleted during static destruction at exit.
    static const std::unique_ptr<ImageProvider> instance = std::make_unique<ImageProvider>();
    return instance.get();
}

namespace {
// The process-wide provider exists before main (after the cache it serves).
[[maybe_unused]] const bool processWideProviderCreated = [] {
    getFrameCache();
    return getImageProvider() != nullptr;
}();
} // namespace

} // namespace Tilewright
