#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QQuickItem>
#include <QRect>
#include <QSize>
#include <QString>

class QSGNode;

namespace Tilewright {

// Draws one frame: loads the image of imageSource through the process-wide
// image provider and shows its trim rectangle when the frame has one, else
// its frame rectangle (imageRect), at one item unit per image pixel. Loads on
// the global thread pool by default (transparent meanwhile, imageSizeChanged
// when the image arrives); with async false it loads while its node is
// updated.
class TileImage : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QRect trimRect READ getTrimRect WRITE setTrimRect NOTIFY trimRectChanged)
    Q_PROPERTY(QRect imageRect READ getImageRect WRITE setImageRect NOTIFY imageRectChanged)
    Q_PROPERTY(QString imageSource READ getImageSource WRITE setImageSource NOTIFY imageSourceChanged)
    Q_PROPERTY(bool async READ getAsync WRITE setAsync NOTIFY asyncChanged)

public:
    TileImage();
    explicit TileImage(QQuickItem *parent);
    ~TileImage() override;

    QRect getTrimRect() const;
    void setTrimRect(const QRect &trimRect);

    QRect getImageRect() const;
    void setImageRect(const QRect &imageRect);

    QString getImageSource() const;
    void setImageSource(const QString &imageSource);

    bool getAsync() const;
    void setAsync(bool async);

    // True when trimRect is valid and narrower or lower than imageRect.
    Q_INVOKABLE bool hasTrim() const;

signals:
    void trimRectChanged(QRect newTrimRect);
    void imageRectChanged(QRect newTrimRect);
    void imageSourceChanged(QString newImageSource);
    void asyncChanged(bool newAsync);
    void imageSizeChanged(QSize newImageSize);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void init();
    QRect shownRect() const;
    void followShownRect();

    QImage m_image;
    QFuture<QImage> m_future;
    QFutureWatcher<QImage> m_watcher;
    QString m_futureSource;    // the source m_future loads
    QRect m_trimRect;
    QRect m_imageRect;
    QString m_imageSource;
    bool m_dirty = true;
    bool m_waiting = false;
    bool m_async = true;
    bool m_imageNew = false;   // m_image still has to reach a texture
};

} // namespace Tilewright
