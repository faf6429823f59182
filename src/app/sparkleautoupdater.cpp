#include "app/sparkleautoupdater.h"

#include "app/cocoainitializer.h"
#include "controller/tw.h"
#include "platform/suupdater.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#ifndef TW_UPDATE_FEED_URL
#define TW_UPDATE_FEED_URL ""
#endif

class SparkleAutoUpdater::Private
{
public:
    SUUpdater *updater = nullptr;
};

SparkleAutoUpdater::SparkleAutoUpdater(const QString &url)
{
    d = new SparkleAutoUpdater::Private;
    d->updater = SUUpdater::sharedUpdater()->retain();
    const QByteArray utf8 = url.toUtf8();
    // A strictly parsed URL, as the framework's URL class makes it; a text
    // that is no URL gives an empty feed.
    const QUrl feed(QString::fromUtf8(utf8), QUrl::StrictMode);
    d->updater->setFeedURL(feed.isValid() ? feed : QUrl());
}

SparkleAutoUpdater::~SparkleAutoUpdater()
{
    d->updater->release();
    delete d;
}

void SparkleAutoUpdater::checkForUpdates()
{
    d->updater->checkForUpdates(nullptr);
}

void SparkleAutoUpdater::checkForUpdatesInBackground()
{
    d->updater->checkForUpdatesInBackground();
}

namespace Tilewright {

namespace {

QMutex feedMutex;

QString &feedUrlStorage()
{
    static QString feed = QStringLiteral(TW_UPDATE_FEED_URL);
    return feed;
}

} // namespace

QString updateFeedUrl()
{
    QMutexLocker lock(&feedMutex);
    return feedUrlStorage();
}

void setUpdateFeedUrl(const QString &url)
{
    QMutexLocker lock(&feedMutex);
    feedUrlStorage() = url;
}

int sparkleUpdateFunction(bool interactive)
{
    CocoaInitializer initializer;
    const QString feed = updateFeedUrl();
    AutoUpdater *updater = new SparkleAutoUpdater(feed);
    if (interactive)
        updater->checkForUpdates();
    else
        updater->checkForUpdatesInBackground();
    delete updater;
    return 0;
}

int setupUpdateFunction()
{
    // A build without a feed has nothing to check: no function, so
    // canUpdate stays false and "Check For Updates" is not offered.
    if (updateFeedUrl().isEmpty())
        return 0;
    V1::TW *tw = getTW();
    tw->setUpdateFunction(&sparkleUpdateFunction);
    return tw->checkForUpdate(false);
}

int runEventLoopUnlessQuit(int updateCheckResult, int (*exec)())
{
    if (updateCheckResult != 0)
        return 0;
    if (!QCoreApplication::instance())
        return -1;
    return exec();
}

} // namespace Tilewright
