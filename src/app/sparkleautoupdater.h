#pragma once

#include "app/autoupdater.h"

#include <QString>

// The update checker behind the controller's update function: a wrapper of
// the shared updater, made for one check and deleted after it. It sets the
// feed on the shared updater at construction, so every check uses the feed
// it was made with.
class SparkleAutoUpdater : public AutoUpdater
{
public:
    explicit SparkleAutoUpdater(const QString &url);
    ~SparkleAutoUpdater() override;
    SparkleAutoUpdater(const SparkleAutoUpdater &) = delete;
    SparkleAutoUpdater &operator=(const SparkleAutoUpdater &) = delete;

    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;

private:
    class Private;
    Private *d;
};

namespace Tilewright {

// The update function handed to the controller: one check with a fresh
// SparkleAutoUpdater inside a CocoaInitializer scope, interactive or in the
// background. Always returns 0 (go on).
int sparkleUpdateFunction(bool interactive);

// With a feed address, hands sparkleUpdateFunction to the controller
// (canUpdate turns true) and returns what one background check answers.
// Without one it installs nothing and returns 0.
int setupUpdateFunction();

// The feed address used by sparkleUpdateFunction: the build setting
// TW_UPDATE_FEED_URL unless replaced. Only https: and file: feeds are
// fetched; any other (or none) makes a check log one line and do nothing.
QString updateFeedUrl();
void setUpdateFeedUrl(const QString &url);

// What main does with the update check's answer: non-zero means quit at once
// with exit code 0, without the event loop; 0 means run exec (returning -1
// when no application object exists).
int runEventLoopUnlessQuit(int updateCheckResult, int (*exec)());

} // namespace Tilewright
