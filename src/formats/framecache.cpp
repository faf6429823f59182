#include "formats/framecache.h"

#include "common/reporterror.h"
#include "formats/converters.h"
#include "formats/freeimageconverter.h"
#include "image/image.h"

#include <QFile>
#include <QUrl>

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



// Set by loadImage when the converter has already raised a record for the
// file it refused; the request then adds no second, vaguer one.
thread_local bool t_loadFailureReported = false;

// Decodes the file with reader, or with a converter of this call's own when
// there is none; null when it yields no image.
std::shared_ptr<Image> loadImage(const QString &localFile, FreeImageConverter *reader)
{
    FreeImageConverter own;
    FreeImageConverter &converter = reader ? *reader : own;
    converter.open(QUrl::fromLocalFile(localFile));
    t_loadFailureReported = converter.refusalReported();
    return converter.hasFormat() ? converter.getImage() : nullptr;
}

} // namespace

QString FrameCache::localFileOfId(const QString &id)
{
    return QUrl::fromUserInput(id).toLocalFile();
}

bool FrameCache::hasPixels(const std::shared_ptr<Image> &image)
{
    return image && !image->isEmpty();
}

QSize FrameCache::sizeOf(const Image &image)
{
    return QSize(image.width(), image.height());
}

bool FrameCache::isCropRequest(const QSize &requestedSize)
{
    return requestedSize.width() > 0 || requestedSize.height() > 0;
}

std::shared_ptr<Image> FrameCache::cropOf(const Image &image, const QSize &requestedSize)
{
    const int width = requestedSize.width() > 0 ? requestedSize.width() : image.width();
    const int height = requestedSize.height() > 0 ? requestedSize.height() : image.height();
    auto cut = image.copyRect(0, 0, static_cast<unsigned short>(qMin(width, 0xFFFF)),
                              static_cast<unsigned short>(qMin(height, 0xFFFF)));
    return hasPixels(cut) ? cut : nullptr;
}

std::shared_ptr<Image> FrameCache::requestTWImage(const QString &id, QSize *size,
                                                  const QSize &requestedSize,
                                                  FreeImageConverter *reader)
{
    const QString localFile = localFileOfId(id);
    if (localFile.isEmpty() || !QFile::exists(localFile))
        return {};

    const std::uint64_t key = cacheKey(id);
    Lookup found = lookup(key, id);
    std::shared_ptr<Image> result;
    if (isCropRequest(requestedSize)) {
        if (found.found) {
            result = std::move(found.image);
        } else {
            // Crops are never cached: a later whole request must get the
            // whole image.
            const std::shared_ptr<Image> whole = loadImage(localFile, reader);
            if (whole)
                result = cropOf(*whole, requestedSize);
        }
    } else if (found.found) {
        result = std::move(found.image);
    } else {
        result = insert(loadImage(localFile, reader), key, id);
    }

    if (size && hasPixels(result))
        *size = sizeOf(*result);
    return result;
}

std::shared_ptr<Image> FrameCache::deliverImage(const QString &id, QSize *size,
                                                const QSize &requestedSize,
                                                FreeImageConverter *reader)
{
    t_loadFailureReported = false;
    std::shared_ptr<Image> image = requestTWImage(id, size, requestedSize, reader);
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

QSize FrameCache::preloadImage(const QString &id, FreeImageConverter *reader)
{
    const std::shared_ptr<Image> image = deliverImage(id, nullptr, QSize(-1, -1), reader);
    return image ? sizeOf(*image) : QSize();
}

QSize FrameCache::TWImageSize(const QString &id)
{
    const std::shared_ptr<Image> image = requestTWImage(id, nullptr, QSize(-1, -1));
    return hasPixels(image) ? sizeOf(*image) : QSize();
}

bool FrameCache::isCached(const QString &id)
{
    return lookup(cacheKey(id), id).found;
}

void FrameCache::setRequestImageDelegate(std::function<void(QVariant)> delegate)
{
    m_requestImageDelegate = std::move(delegate);
}

FrameCache *getFrameCache()
{
    static FrameCache instance;
    return &instance;
}

namespace {
// The cache, its mutex and the process-wide cache object exist before main.
[[maybe_unused]] const bool processWideCacheCreated = [] {
    imageCache();
    imageCacheMutex();
    return getFrameCache() != nullptr;
}();
} // namespace

} // namespace Tilewright
