#include "views/imageprovider.h"

#include "common/reporterror.h"
#include "formats/converters.h"
#include "formats/freeimageconverter.h"
#include "image/image.h"

#include <QFile>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrent>

#include <cstdint>
#include <deque>
#include <mutex>

namespace Tilewright {

namespace {

// One cache entry. The id is kept beside its key so that two ids whose keys
// collide never share an image.
struct CacheEntry
{
    std::shared_ptr<Image> image;
    std::uint64_t key;
    QString id;
};

constexpr std::size_t kCacheLimit = 100; // an insert that reaches it drops the oldest

// Function-local statics so that they exist before the first pool task and are
// destroyed only after everything created later (the global thread pool among
// them) is gone.
std::deque<CacheEntry> &imageCache()
{
    static std::deque<CacheEntry> cache;
    return cache;
}

std::mutex &imageCacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::uint64_t cacheKey(const QString &id)
{
    return Converters::crc64(id.toUtf8());
}

// Under the lock: the newest entry of the id, or null.
const CacheEntry *findEntry(std::uint64_t key, const QString &id)
{
    for (const CacheEntry &entry : imageCache()) {
        if (entry.key == key && entry.id == id)
            return &entry;
    }
    return nullptr;
}

struct Lookup
{
    bool found = false;
    std::shared_ptr<Image> image;
};

Lookup lookup(std::uint64_t key, const QString &id)
{
    std::lock_guard<std::mutex> lock(imageCacheMutex());
    const CacheEntry *entry = findEntry(key, id);
    if (!entry)
        return {};
    return {true, entry->image};
}

std::shared_ptr<Image> insert(std::shared_ptr<Image> image, std::uint64_t key, const QString &id)
{
    std::lock_guard<std::mutex> lock(imageCacheMutex());
    auto &cache = imageCache();
    cache.push_front(CacheEntry{std::move(image), key, id});
    if (cache.size() >= kCacheLimit)
        cache.pop_back();
    return cache.front().image;
}

// Ids are read only as local files; anything else counts as missing.
QString localFileOfId(const QString &id)
{
    return QUrl::fromUserInput(id).toLocalFile();
}

bool hasPixels(const std::shared_ptr<Image> &image)
{
    return image && !image->isEmpty();
}

QSize sizeOf(const Image &image)
{
    return QSize(image.width(), image.height());
}

bool isCropRequest(const QSize &requestedSize)
{
    return requestedSize.width() > 0 || requestedSize.height() > 0;
}

// The cut of a crop request: from the first column and the first stored row
// (the bottom row of the picture). A dimension that is not positive keeps the
// image's own.
std::shared_ptr<Image> cropOf(const Image &image, const QSize &requestedSize)
{
    const int width = requestedSize.width() > 0 ? requestedSize.width() : image.width();
    const int height = requestedSize.height() > 0 ? requestedSize.height() : image.height();
    auto cut = image.copyRect(0, 0, static_cast<unsigned short>(qMin(width, 0xFFFF)),
                              static_cast<unsigned short>(qMin(height, 0xFFFF)));
    return hasPixels(cut) ? cut : nullptr;
}

// Set by loadImage when the converter has already raised a record for the
// file it refused; the request then adds no second, vaguer one.
thread_local bool t_loadFailureReported = false;

// Decodes the file with a converter of this call's own; null when it yields
// no image.
std::shared_ptr<Image> loadImage(const QString &localFile)
{
    FreeImageConverter converter;
    converter.open(QUrl::fromLocalFile(localFile));
    t_loadFailureReported = converter.refusalReported();
    return converter.hasFormat() ? converter.getImage() : nullptr;
}

QPixmap pixmapOf(const Image &image)
{
    QPixmap pixmap;
    pixmap.convertFromImage(QImage(image));
    return pixmap;
}

} // namespace

ImageProvider::ImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Pixmap)
{
}

ImageProvider::~ImageProvider() = default;

std::shared_ptr<Tilewright::Image> ImageProvider::requestTWImage(const QString &id, QSize *size,
                                                                 const QSize &requestedSize)
{
    const QString localFile = localFileOfId(id);
    if (localFile.isEmpty() || !QFile::exists(localFile))
        return {};

    const std::uint64_t key = cacheKey(id);
    Lookup found = lookup(key, id);
    std::shared_ptr<Tilewright::Image> result;
    if (isCropRequest(requestedSize)) {
        if (found.found) {
            result = std::move(found.image);
        } else {
            // Crops are never cached: a later whole request must get the
            // whole image.
            const std::shared_ptr<Tilewright::Image> whole = loadImage(localFile);
            if (whole)
                result = cropOf(*whole, requestedSize);
        }
    } else if (found.found) {
        result = std::move(found.image);
    } else {
        result = insert(loadImage(localFile), key, id);
    }

    if (size && hasPixels(result))
        *size = sizeOf(*result);
    return result;
}

std::shared_ptr<Tilewright::Image> ImageProvider::deliverImage(const QString &id, QSize *size,
                                                                const QSize &requestedSize)
{
    t_loadFailureReported = false;
    std::shared_ptr<Tilewright::Image> image = requestTWImage(id, size, requestedSize);
    if (hasPixels(image)) {
        if (m_requestImageDelegate)
            m_requestImageDelegate(QVariant(id));
        return image;
    }

    if (!t_loadFailureReported)
        reportError(QStringLiteral("Error: Request Image"),
                    QStringLiteral("The image provider could not process the requested image id: ")
                        + id);
    return nullptr;
}

QImage ImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const std::shared_ptr<Tilewright::Image> image = deliverImage(id, size, requestedSize);
    if (image)
        return static_cast<QImage>(*image);
    QImage failure(8, 8, QImage::Format_Alpha8);
    failure.fill(0);
    return failure;
}

QSize ImageProvider::preloadImage(const QString &id)
{
    const std::shared_ptr<Tilewright::Image> image = deliverImage(id, nullptr, QSize(-1, -1));
    return image ? sizeOf(*image) : QSize();
}

QFuture<QImage> ImageProvider::requestImageAsync(const QString &id, const QSize &requestedSize)
{
    ImageProvider *provider = this;
    return QtConcurrent::run(QThreadPool::globalInstance(), [provider, id, requestedSize]() {
        return provider->requestImage(id, nullptr, requestedSize);
    });
}

QPixmap ImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    if (isCropRequest(requestedSize)) {
        const QString localFile = localFileOfId(id);
        if (localFile.isEmpty())
            return QPixmap();
        static const std::uint64_t converterKey = Converters::crc64(QByteArrayLiteral("AtlasPress"));
        const auto converter = Converters::getConverter<FreeImageConverter>(converterKey);
        converter->open(QUrl::fromUserInput(id));
        // A failed open keeps the previous file's image: never show it.
        if (!converter->hasFormat())
            return QPixmap();
        const std::shared_ptr<Tilewright::Image> image = converter->getImage();
        if (!image)
            return QPixmap();
        const std::shared_ptr<Tilewright::Image> cut = cropOf(*image, requestedSize);
        return cut ? pixmapOf(*cut) : QPixmap();
    }

    const std::shared_ptr<Tilewright::Image> image = requestTWImage(id, size, requestedSize);
    return hasPixels(image) ? pixmapOf(*image) : QPixmap();
}

QSize ImageProvider::TWImageSize(const QString &id)
{
    const std::shared_ptr<Tilewright::Image> image = requestTWImage(id, nullptr, QSize(-1, -1));
    return hasPixels(image) ? sizeOf(*image) : QSize();
}

bool ImageProvider::isCached(const QString &id)
{
    return lookup(cacheKey(id), id).found;
}

void ImageProvider::setRequestImageDelegate(std::function<void(QVariant)> delegate)
{
    m_requestImageDelegate = std::move(delegate);
}

ImageProvider *getImageProvider()
{
    static const std::unique_ptr<ImageProvider> instance = std::make_unique<ImageProvider>();
    return instance.get();
}

namespace {
// The cache, its mutex and the process-wide provider exist before main.
[[maybe_unused]] const bool processWideProviderCreated = [] {
    imageCache();
    imageCacheMutex();
    return getImageProvider() != nullptr;
}();
} // namespace

} // namespace Tilewright
