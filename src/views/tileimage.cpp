#include "views/tileimage.h"

#include "views/imageprovider.h"

#include <QColor>
#include <QMetaObject>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <limits>

namespace Tilewright {

namespace {

// A rectangle whose width or height does not fit an int (edges near the int
// limits, as a frame pasted far outside its image gives) would overflow in
// every width() and height(): it counts as no rectangle at all.
QRect withinIntRange(const QRect &rect)
{
    const qint64 width = qint64(rect.right()) - qint64(rect.left()) + 1;
    const qint64 height = qint64(rect.bottom()) - qint64(rect.top()) + 1;
    const auto fits = [](qint64 value) {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    };
    return fits(width) && fits(height) ? rect : QRect();
}

} // namespace

TileImage::TileImage()
    : QQuickItem()
{
    init();
}

TileImage::TileImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    init();
}

void TileImage::init()
{
    setFlag(QQuickItem::ItemHasContents);
    setFlag(QQuickItem::ItemAcceptsDrops);
    // The watcher lives on the GUI thread: a finished load schedules the
    // update that takes its result.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &QQuickItem::update);
}

// Textures belong to the nodes, which the scene graph frees on its own thread.
TileImage::~TileImage() = default;

QRect TileImage::getTrimRect() const
{
    return m_trimRect;
}

void TileImage::setTrimRect(const QRect &trimRect)
{
    const QRect checked = withinIntRange(trimRect);
    if (checked == m_trimRect)
        return;
    m_trimRect = checked;
    followShownRect();
    emit trimRectChanged(checked);
    update();
}

QRect TileImage::getImageRect() const
{
    return m_imageRect;
}

void TileImage::setImageRect(const QRect &imageRect)
{
    const QRect checked = withinIntRange(imageRect);
    if (checked == m_imageRect)
        return;
    m_imageRect = checked;
    followShownRect();
    emit imageRectChanged(checked);
    update();
}

QString TileImage::getImageSource() const
{
    return m_imageSource;
}

void TileImage::setImageSource(const QString &imageSource)
{
    if (imageSource == m_imageSource)
        return;
    m_imageSource = imageSource;
    emit imageSourceChanged(imageSource);
    m_dirty = true;
    update();
}

bool TileImage::getAsync() const
{
    return m_async;
}

void TileImage::setAsync(bool async)
{
    m_async = async;
    emit asyncChanged(async);
}

bool TileImage::hasTrim() const
{
    return m_trimRect.isValid()
            && (m_trimRect.width() < m_imageRect.width() || m_trimRect.height() < m_imageRect.height());
}

QRect TileImage::shownRect() const
{
    return hasTrim() ? m_trimRect : m_imageRect;
}

// The item is as large as the rectangle it shows. Set here, on the GUI
// thread, so that no size change (and no QML binding) runs on the render
// thread.
void TileImage::followShownRect()
{
    if (!m_imageRect.isValid())
        return;
    const QRect r = shownRect();
    setSize(QSizeF(r.width(), r.height()));
}

QSGNode *TileImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);

    // Waiting: the placeholder stays until the load finishes; the watcher
    // schedules the next update then.
    if (m_waiting && !m_future.isFinished())
        return node;

    // Load (also while there is no node to show the image in).
    while (!m_imageSource.isEmpty() && m_dirty) {
        if (!m_async) {
            m_image = getImageProvider()->requestImage(m_imageSource, nullptr, QSize(-1, -1));
            m_dirty = false;
            m_waiting = false;
            m_imageNew = true;
            break;
        }
        if (!m_waiting) {
            m_future = getImageProvider()->requestImageAsync(m_imageSource, QSize(-1, -1));
            m_futureSource = m_imageSource;
        }
        if (m_future.isFinished()) {
            m_waiting = false;
            if (m_futureSource != m_imageSource)
                continue; // the source changed meanwhile: load the current one
            m_image = m_future.resultCount() > 0 ? m_future.result() : QImage();
            m_dirty = false;
            m_imageNew = true;
            const QSize size = m_image.size();
            QMetaObject::invokeMethod(this, [this, size]() { emit imageSizeChanged(size); },
                                      Qt::QueuedConnection);
            break;
        }
        m_watcher.setFuture(m_future);
        m_waiting = true;
        m_image = QImage(1, 1, QImage::Format_ARGB32);
        m_image.fill(QColor(QStringLiteral("transparent")));
        m_imageNew = true;
        break;
    }

    // No frame rectangle: no node. The scene graph keeps drawing a node that
    // is not returned, so free it here, with its texture; the image stays
    // and reaches a new node later.
    if (!m_imageRect.isValid()) {
        delete node;
        return nullptr;
    }

    // A node always carries a texture of its own, made from m_image whenever
    // the node or the image is new.
    if (!node || m_imageNew) {
        if (m_image.isNull() || !window())
            return node;
        QSGTexture *texture = window()->createTextureFromImage(m_image);
        if (!texture)
            return node;
        texture->setFiltering(QSGTexture::Linear);
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        node->setTexture(texture);
        m_imageNew = false;
    }

    const QRect r = shownRect();
    node->setSourceRect(QRectF(r.x(), r.y(), r.width(), r.height()));
    node->setRect(QRectF(0, 0, r.width(), r.height()));
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

} // namespace Tilewright
