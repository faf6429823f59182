#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace Tilewright {

// The trimmer: trim rectangles of frames, each by itself or all together.
// Frames are decoded and trimmed on the global thread pool, each job with a
// still-image converter of its own (the registry's shared one is not
// touched); the calls return when every frame is done, results in frame
// order.
class QDeadSpace : public QObject
{
    Q_OBJECT

public:
    explicit QDeadSpace(QObject *parent = nullptr);
    QDeadSpace(const QDeadSpace &other);
    QDeadSpace(QDeadSpace &&other) noexcept;
    QDeadSpace &operator=(const QDeadSpace &other);
    QDeadSpace &operator=(const QDeadSpace &&other);
    ~QDeadSpace() override = default;

    // One QRect per frame item, each frame trimmed by itself. Entries that
    // are not frame items get no result. A frame whose image cannot be read
    // gets an invalid QRect. When temporary storage for the images could not
    // be had, one error record says so.
    Q_INVOKABLE QVariantList extractRects(const QVariantList &rects);
    // One QRect per frame item: the union of every readable frame's content
    // inside that item's rectangle; an invalid QRect for a frame whose own
    // image cannot be read. Storage failures as in extractRects.
    Q_INVOKABLE QVariantList extractRectsPreserveLocation(const QVariantList &rects);

    QString filePathFromURL(const QUrl &url) const;
};

} // namespace Tilewright

Q_DECLARE_METATYPE(Tilewright::QDeadSpace)
