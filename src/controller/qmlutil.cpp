#include "controller/qmlutil.h"

#include "views/imageprovider.h"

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
    static const QHash<int, QString> names = {
        {int(QImage::Format_ARGB32), QStringLiteral("32-bit ARGB")},
        {int(QImage::Format_Invalid), QStringLiteral("Unknown")},
    };
    return names;
}

} // namespace

QSize QMLUtil::imageSize(const QUrl &fileName)
{
    return getImageProvider()->TWImageSize(fileName.toString());
}

QSize QMLUtil::loadImage(const QString &id)
{
    return getImageProvider()->preloadImage(id);
}

QString QMLUtil::imageFormat(const QUrl &fileName)
{
    const QString path = filePathFromURL(fileName);
    const auto &names = imageFormatNames();
    if (!getImageProvider()->isCached(path))
        return names.value(int(QImage::Format_Invalid));
    const QImage image = QImageReader(path).read();
    const auto it = names.constFind(int(image.format()));
    if (it == names.constEnd())
        return names.value(int(QImage::Format_Invalid));
    return *it;
}

QString QMLUtil::filePathFromURL(const QUrl &fileUrl)
{
    return QDir::toNativeSeparators(fileUrl.toLocalFile());
}

QSize QMLUtil::testGetImageSize(const QUrl &fileName)
{
    return getImageProvider()->requestImage(fileName.toString(), nullptr, QSize(-1, -1)).size();
}

} // namespace Tilewright
