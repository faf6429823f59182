/*
 * Forwards each image query to QMLUtil and each frame-loading call to one of two members,
 * m_framePreloader for images and m_frameSizer for sizes; each member has its own start and cancel
 * call, and stopFrameImages stops both.
 */
#include "controller/qmlutil.h"
#include "controller/tw.h"
#include "controller/framepreloader.h"

namespace Tilewright {
namespace V1 {

ImageModelv1::QImageModelItem TW::imageModelItem(QRect rect, QString url)
{
    return ImageModelv1::QImageModelItem::createImageModelItem(rect, url);
}

QSize TW::imageSize(QUrl fileName)
{
    return QMLUtil::imageSize(fileName);
}

QSize TW::loadFrameImage(const QString &id)
{
    return QMLUtil::loadImage(id);
}

// Returns whatever start reports for the ids; nothing else is done with the list here.
int TW::preloadFrameImages(const QStringList &ids)
{
    return m_framePreloader->start(ids);
}

void TW::cancelFrameImages()
{
    m_framePreloader->cancel();
}

int TW::preloadFrameSizes(const QStringList &ids)
{
    return m_frameSizer->start(ids);
}

void TW::cancelFrameSizes()
{
    m_frameSizer->cancel();
}

// Unlike the two cancel methods, which each touch one member, this stops the preloader and the
// sizer together.
void TW::stopFrameImages()
{
    m_framePreloader->stop();
    m_frameSizer->stop();
}

QSize TW::getTestImageSize(QUrl fileName)
{
    return QMLUtil::testGetImageSize(fileName);
}

QString TW::imageFormat(QUrl fileName)
{
    return QMLUtil::imageFormat(fileName);
}

QString TW::filePathFromURL(QUrl fileUrl)
{
    return QMLUtil::filePathFromURL(fileUrl);
}

} // namespace V1
} // namespace Tilewright
