/*
 * Static image queries for the user interface that go through the process-wide frame cache; the
 * object holds no state, so copies and moves only make a fresh parentless QObject.
 */
#include "controller/qmlutil.h"

#include "formats/framecache.h"
#include "image/image.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QImageReader>

namespace Tilewright {

QMLUtil::QMLUtil(QObject *parent)
    : QObject(parent)
{
}

QMLUtil::QMLUtil(const QMLUtil &)
    : QObject(nullptr)
{
}

QMLUtil::QMLUtil(QMLUtil &&) noexcept
    : QObject(nullptr)
{
}

QMLUtil &QMLUtil::operator=(const QMLUtil &)
{
    return *this;
}

QMLUtil &QMLUtil::operator=(const QMLUtil &&)
{
    return *this;
}

namespace {

const QHash<int, QString> &imageFormatNames()
{
    // Only these two formats have names; any other format reads as "Unknown".
    static const QHash<int, QString> names = {
        {int(QImage::Format_ARGB32), QStringLiteral("32-bit ARGB")},
        {int(QImage::Format_Invalid), QStringLiteral("Unknown")},
    };
    return names;
}

} // namespace

QSize QMLUtil::imageSize(const QUrl &fileName)
{
    // Passes the URL's full string, not a local path, as the cache's key.
    return getFrameCache()->TWImageSize(fileName.toString());
}

QSize QMLUtil::loadImage(const QString &id)
{
    return getFrameCache()->preloadImage(id);
}

QString QMLUtil::imageFormat(const QUrl &fileName)
{
    const QString path = filePathFromURL(fileName);
    const auto &names = imageFormatNames();
    // The file is decoded again with QImageReader only when the cache already has its path;
    // otherwise "Unknown" comes back without reading it.
    if (!getFrameCache()->isCached(path))
        return names.value(int(QImage::Format_Invalid));
    const QImage image = QImageReader(path).read();
    const auto it = names.constFind(int(image.format()));
    if (it == names.constEnd())
        return names.value(int(QImage::Format_Invalid));
    return *it;
}

QString QMLUtil::filePathFromURL(const QUrl &fileUrl)
{
    // A URL that is not a file URL gives an empty local path, so an empty string.
    return QDir::toNativeSeparators(fileUrl.toLocalFile());
}

QSize QMLUtil::testGetImageSize(const QUrl &fileName)
{
    // As the user interface gets it: the delivered image's size, or the
    // provider's 8 x 8 failure image's when there is none.
    const std::shared_ptr<Image> image =
        getFrameCache()->deliverImage(fileName.toString(), nullptr, QSize(-1, -1));
    return image ? FrameCache::sizeOf(*image) : QSize(8, 8);
}

} // namespace Tilewright
