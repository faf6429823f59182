#include "controller/qdeadspace.h"

#include "controller/ffmpegtool.h"
#include "controller/qimagemodelitem.h"
#include "controller/tw.h"
#include "formats/converters.h"
#include "formats/freeimageconverter.h"
#include "image/buffer.h"
#include "image/image.h"

#include <QFileInfo>
#include <QHash>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace Tilewright {

using ImageModelv1::QImageModelItem;

namespace {

std::shared_ptr<FreeImageConverter> sharedConverter()
{
    static const std::uint64_t key = Converters::crc64(QByteArrayLiteral("AtlasPress"));
    return Converters::getConverter<FreeImageConverter>(key);
}

std::optional<QImageModelItem> frameItemOf(const QVariant &entry)
{
    if (!entry.canConvert<QImageModelItem>())
        return std::nullopt;
    return entry.value<QImageModelItem>();
}

// Opens the URL on the shared converter and returns its image, or null when
// this URL yields none. URLs are read only as local files; anything else is
// never opened. hasFormat() is checked after every open, so a failed open
// never hands on the previous file's image.
std::shared_ptr<Image> openImage(FreeImageConverter &converter, const QUrl &url)
{
    if (url.toLocalFile().isEmpty())
        return nullptr;
    converter.open(url);
    if (!converter.hasFormat())
        return nullptr;
    std::shared_ptr<Image> image = converter.getImage();
    if (!image || image->isEmpty())
        return nullptr;
    return image;
}

bool isContent(const Image::Rect &box)
{
    return box.left <= box.right && box.top <= box.bottom;
}

void unite(Image::Rect &into, const Image::Rect &box)
{
    into.left = qMin(into.left, box.left);
    into.top = qMin(into.top, box.top);
    into.right = qMax(into.right, box.right);
    into.bottom = qMax(into.bottom, box.bottom);
}

// A trim box as a QRect; a box without content (the initial box, whose
// conversion to int is out of range) gives the frame's own rectangle.
QRect toFrameRect(const Image::Rect &box, const QRect &frame)
{
    if (!isContent(box))
        return frame;
    return QRect(static_cast<int>(box.left), static_cast<int>(box.top),
                 static_cast<int>(box.right - box.left + 1.0f),
                 static_cast<int>(box.bottom - box.top + 1.0f));
}

using RectKey = std::tuple<int, int, int, int>;

RectKey rectKey(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

bool touchesImage(const QRect &rect, const Image &image)
{
    return rect.intersects(QRect(0, 0, image.width(), image.height()));
}

// Watches the temporary storage requests of one trimmer call on this thread
// and raises one record when any of them failed: a missing or full temporary
// folder, not the frames' files, is then why frames were not trimmed.
class StorageWatch
{
public:
    StorageWatch()
        : m_before(Buffer::storageFailures())
    {
    }

    void reportFailures() const
    {
        if (Buffer::storageFailures() == m_before)
            return;
        reportError(QDeadSpace::tr("Temporary Storage Error"),
                    QDeadSpace::tr("No temporary storage for the frames' images could be had in \"%1\" "
                                   "(missing or full): the frames it was needed for were not trimmed.")
                        .arg(FfmpegTool::temporaryLocationName()));
    }

private:
    unsigned long long m_before;
};

} // namespace

QDeadSpace::QDeadSpace(QObject *parent)
    : QObject(parent)
{
}

QDeadSpace::QDeadSpace(const QDeadSpace &)
    : QObject(nullptr)
{
}

QDeadSpace::QDeadSpace(QDeadSpace &&) noexcept
    : QObject(nullptr)
{
}

QDeadSpace &QDeadSpace::operator=(const QDeadSpace &)
{
    return *this;
}

QDeadSpace &QDeadSpace::operator=(const QDeadSpace &&)
{
    return *this;
}

QVariantList QDeadSpace::extractRects(const QVariantList &rects)
{
    const StorageWatch storage;
    const auto converter = sharedConverter();
    QVariantList result;
    for (const QVariant &entry : rects) {
        const std::optional<QImageModelItem> item = frameItemOf(entry);
        if (!item)
            continue;
        const QRect frame = item->frameRect();
        if (const std::shared_ptr<Image> image = openImage(*converter, item->imageUrl()))
            result.append(QVariant(toFrameRect(image->trim(frame), frame)));
        else
            result.append(QVariant(QRect()));
    }
    storage.reportFailures();
    return result;
}

// The union, for each frame rectangle, of the content of every frame's image
// inside it. Each distinct source is decoded once and trimmed once for each
// distinct rectangle that reaches into it, so only one decoded image is alive
// at a time and frames sharing a source or a rectangle cost one walk.
QVariantList QDeadSpace::extractRectsPreserveLocation(const QVariantList &rects)
{
    std::vector<QImageModelItem> items;
    items.reserve(static_cast<std::size_t>(rects.size()));
    for (const QVariant &entry : rects) {
        if (std::optional<QImageModelItem> item = frameItemOf(entry))
            items.push_back(std::move(*item));
    }

    // Distinct rectangles and sources, in order of first appearance.
    std::map<RectKey, std::size_t> rectIndex;
    std::vector<QRect> distinctRects;
    QHash<QUrl, int> sourceIndex;
    std::vector<QUrl> distinctSources;
    for (const QImageModelItem &item : items) {
        const QRect frame = item.frameRect();
        if (rectIndex.emplace(rectKey(frame), distinctRects.size()).second)
            distinctRects.push_back(frame);
        const QUrl url = item.imageUrl();
        if (!sourceIndex.contains(url)) {
            sourceIndex.insert(url, static_cast<int>(distinctSources.size()));
            distinctSources.push_back(url);
        }
    }

    const StorageWatch storage;
    std::vector<Image::Rect> unions(distinctRects.size(), Image::initialBox());
    std::vector<bool> sourceOpened(distinctSources.size(), false);
    const auto converter = sharedConverter();
    for (std::size_t s = 0; s < distinctSources.size(); ++s) {
        const std::shared_ptr<Image> image = openImage(*converter, distinctSources[s]);
        if (!image)
            continue;
        sourceOpened[s] = true;
        for (std::size_t r = 0; r < distinctRects.size(); ++r) {
            if (touchesImage(distinctRects[r], *image))
                unite(unions[r], image->trim(distinctRects[r]));
        }
    }

    QVariantList result;
    for (const QImageModelItem &item : items) {
        const QRect frame = item.frameRect();
        const bool opened = sourceOpened[static_cast<std::size_t>(sourceIndex.value(item.imageUrl()))];
        if (opened)
            result.append(QVariant(toFrameRect(unions[rectIndex.at(rectKey(frame))], frame)));
        else
            result.append(QVariant(QRect()));
    }
    storage.reportFailures();
    return result;
}

QString QDeadSpace::filePathFromURL(const QUrl &url) const
{
    return QFileInfo(url.path(QUrl::FullyDecoded)).filePath();
}

} // namespace Tilewright
