#pragma once

#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

namespace Tilewright {
namespace ImageModelv1 {

// One frame handed from the user interface to the trimmer: the rectangle of
// the frame inside its image and the image's URL. Copyable although it is a
// QObject: a copy gets a fresh, parentless object base.
class QImageModelItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QRect frameRect READ frameRect WRITE setFrameRect NOTIFY frameRectChanged)
    Q_PROPERTY(QUrl imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)

public:
    explicit QImageModelItem(QObject *parent = nullptr);
    // The URL is the string read as user input, so a plain absolute path
    // becomes a file URL.
    QImageModelItem(const QRect &rect, const QString &url, QObject *parent = nullptr);
    QImageModelItem(const QImageModelItem &other);
    QImageModelItem(QImageModelItem &&other) noexcept;
    QImageModelItem &operator=(const QImageModelItem &other);
    QImageModelItem &operator=(const QImageModelItem &&other);
    ~QImageModelItem() override = default;

    static QImageModelItem createImageModelItem(const QRect &rect, const QString &url);

    QRect frameRect() const;
    void setFrameRect(const QRect &frame);
    QUrl imageUrl() const;
    void setImageUrl(const QUrl &url);

signals:
    void frameRectChanged(QRect frame);
    void imageUrlChanged(QUrl url);

private:
    QRect m_frameRect;
    QUrl m_imageUrl;
};

} // namespace ImageModelv1
} // namespace Tilewright

Q_DECLARE_METATYPE(Tilewright::ImageModelv1::QImageModelItem)
