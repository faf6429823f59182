#include "controller/qdeadspace.h"

#include "controller/ffmpegtool.h"
#include "controller/qimagemodelitem.h"
#include "controller/tw.h"
#include "formats/freeimageconverter.h"
#include "image/buffer.h"
#include "image/image.h"
#include "platform/framejobs.h"
#include "platform/leases.h"

#include <QFileInfo>
#include <QHash>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace Tilewright {

using ImageModelv1::QImageModelItem;

namespace {

std::optional<QImageModelItem> frameItemOf(const QVariant &entry)
{
    if (!entry.canConvert<QImageModelItem>())
        return std::nullopt;
    return entry.value<QImageModelItem>();
}

// Every entry that is a frame item, in order.
std::vector<QImageModelItem> frameItems(const QVariantList &rects)
{
    std::vector<QImageModelItem> items;
    items.reserve(static_cast<std::size_t>(rects.size()));
    for (const QVariant &entry : rects) {
        if (std::optional<QImageModelItem> item = frameItemOf(entry))
            items.push_back(std::move(*item));
    }
    return items;
}

// Opens the URL on the converter and returns its image, or null when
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

// Watches the temporary storage requests of one trimmer call and raises one
// record when any of them failed: a missing or full temporary folder, not the
// frames' files, is then why frames were not trimmed. Storage is counted per
// thread, so each job notes its own failures (noteJob) and the call's thread
// gathers them (add).
class StorageWatch
{
public:
    // Runs job on this thread; whether a storage request of it failed.
    template <class Job>
    static bool noteJob(Job &&job)
    {
        const unsigned long long before = Buffer::storageFailures();
        job();
        return Buffer::storageFailures() != before;
    }

    void add(bool failed) { m_failed = m_failed || failed; }

    void reportFailures() const
    {
        if (!m_failed)
            return;
        reportError(QDeadSpace::tr("Temporary Storage Error"),
                    QDeadSpace::tr("No temporary storage for the frames' images could be had in \"%1\" "
                                   "(missing or full): the frames it was needed for were not trimmed.")
                        .arg(FfmpegTool::temporaryLocationName()));
    }

private:
    bool m_failed = false;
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

// Frames are decoded and trimmed on the thread pool, each job with a
// converter of its own (lent from a stock made for this call, so a run of
// frames of one file is mostly decoded once per thread); results come back
// in frame order. A frame whose image cannot be opened gets an invalid
// rectangle.
QVariantList QDeadSpace::extractRects(const QVariantList &rects)
{
    const std::vector<QImageModelItem> items = frameItems(rects);
    StorageWatch storage;
    Leases<FreeImageConverter> converters;
    struct Trimmed
    {
        QRect rect;
        bool storageFailed = false;
    };
    QVariantList result;
    result.reserve(static_cast<int>(items.size()));
    FrameJobs::run(
        static_cast<int>(items.size()),
        [&items, &converters](int i) {
            const QImageModelItem &item = items[static_cast<std::size_t>(i)];
            Trimmed trimmed;
            trimmed.storageFailed = StorageWatch::noteJob([&] {
                const QRect frame = item.frameRect();
                const auto converter = converters.take();
                if (const std::shared_ptr<Image> image = openImage(*converter, item.imageUrl()))
                    trimmed.rect = toFrameRect(image->trim(frame), frame);
            });
            return trimmed;
        },
        [&result, &storage](int, const Trimmed &trimmed) {
            result.append(QVariant(trimmed.rect));
            storage.add(trimmed.storageFailed);
            return true;
        });
    storage.reportFailures();
    return result;
}

// The union, for each frame rectangle, of the content of every frame's image
// inside it. Each distinct source is decoded once, on the thread pool, and
// trimmed once for each distinct rectangle that reaches into it; the boxes
// are united on the calling thread. At most a few decoded images per thread
// are alive at a time, and frames sharing a source or a rectangle cost one
// walk. A frame whose source cannot be opened gets an invalid rectangle.
QVariantList QDeadSpace::extractRectsPreserveLocation(const QVariantList &rects)
{
    const std::vector<QImageModelItem> items = frameItems(rects);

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

    // One source's boxes: (rectangle index, box) for each rectangle that
    // reaches into its picture; opened false when it yields none.
    struct SourceBoxes
    {
        bool opened = false;
        bool storageFailed = false;
        std::vector<std::pair<std::size_t, Image::Rect>> boxes;
    };
    StorageWatch storage;
    std::vector<Image::Rect> unions(distinctRects.size(), Image::initialBox());
    std::vector<bool> sourceOpened(distinctSources.size(), false);
    Leases<FreeImageConverter> converters;
    FrameJobs::run(
        static_cast<int>(distinctSources.size()),
        [&distinctSources, &distinctRects, &converters](int s) {
            SourceBoxes result;
            result.storageFailed = StorageWatch::noteJob([&] {
                const auto converter = converters.take();
                const std::shared_ptr<Image> image
                    = openImage(*converter, distinctSources[static_cast<std::size_t>(s)]);
                if (!image)
                    return;
                result.opened = true;
                for (std::size_t r = 0; r < distinctRects.size(); ++r) {
                    if (touchesImage(distinctRects[r], *image))
                        result.boxes.emplace_back(r, image->trim(distinctRects[r]));
                }
            });
            return result;
        },
        [&unions, &sourceOpened, &storage](int s, const SourceBoxes &source) {
            sourceOpened[static_cast<std::size_t>(s)] = source.opened;
            storage.add(source.storageFailed);
            for (const auto &[r, box] : source.boxes)
                unite(unions[r], box);
            return true;
        });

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
