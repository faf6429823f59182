/*
 * Holds a frame rectangle and an image URL; copies and moves carry only these two fields, never
 * the QObject parent or other object state.
 */
#include "controller/qimagemodelitem.h"

namespace Tilewright {
namespace ImageModelv1 {

QImageModelItem::QImageModelItem(QObject *parent)
    : QObject(parent)
{
}

QImageModelItem::QImageModelItem(const QRect &rect, const QString &url, QObject *parent)
    : QObject(parent)
    , m_frameRect(rect)
    , m_imageUrl(QUrl::fromUserInput(url))
{
}

QImageModelItem::QImageModelItem(const QImageModelItem &other)
    : QObject(nullptr)
    , m_frameRect(other.m_frameRect)
    , m_imageUrl(other.m_imageUrl)
{
}

QImageModelItem::QImageModelItem(QImageModelItem &&other) noexcept
    : QObject(nullptr)
    , m_frameRect(other.m_frameRect)
    , m_imageUrl(std::move(other.m_imageUrl))
{
    // Leaves the source with an empty URL whatever QUrl's move left behind; its rectangle is kept.
    other.m_imageUrl = QUrl();
}

QImageModelItem &QImageModelItem::operator=(const QImageModelItem &other)
{
    m_frameRect = other.m_frameRect;
    m_imageUrl = other.m_imageUrl;
    return *this;
}

// Takes a const rvalue, so it copies exactly as the copy assignment does and leaves the source
// untouched.
QImageModelItem &QImageModelItem::operator=(const QImageModelItem &&other)
{
    m_frameRect = other.m_frameRect;
    m_imageUrl = other.m_imageUrl;
    return *this;
}

QImageModelItem QImageModelItem::createImageModelItem(const QRect &rect, const QString &url)
{
    return QImageModelItem(rect, url);
}

QRect QImageModelItem::frameRect() const
{
    return m_frameRect;
}

void QImageModelItem::setFrameRect(const QRect &frame)
{
    m_frameRect = frame;
}

QUrl QImageModelItem::imageUrl() const
{
    return m_imageUrl;
}

void QImageModelItem::setImageUrl(const QUrl &url)
{
    m_imageUrl = url;
}

} // namespace ImageModelv1
} // namespace Tilewright
