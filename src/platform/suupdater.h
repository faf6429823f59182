#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

class QNetworkReply;

// Our own update checker behind the updater calls of SparkleAutoUpdater: one
// process-wide shared object, reference counted by its wrappers, that is
// given a feed before every check. A check fetches the appcast with Qt
// Network (transfer timeout, at most feedSizeLimit bytes, no redirect to a
// less safe scheme) and compares the highest item version with the
// application's version. It never downloads an update and never runs
// anything: an interactive check shows a non-modal plain-text message box,
// a background check only logs. Both calls return at once; the outcome
// arrives later as checkFinished. Network work is owned by the application
// object and ends with it.
//
// Every call is recorded, so that tests can see what the wrapper did.
class SUUpdater : public QObject
{
    Q_OBJECT

public:
    enum class CheckKind { Interactive, Background };
    Q_ENUM(CheckKind)

    enum class Outcome {
        NoFeed,       // no feed address set
        RefusedFeed,  // not an https: or file: address
        NoApplication,
        FetchFailed,  // network or file error, timeout, too large
        Malformed,    // not an appcast, or no item with a version
        UpToDate,
        UpdateAvailable,
    };
    Q_ENUM(Outcome)

    // What reading an appcast gave.
    struct FeedInfo
    {
        bool valid = false;      // at least one item with a version
        QString error;           // why not, when !valid
        QVersionNumber version;  // highest item version
        QString versionText;     // that version as written in the feed
        QUrl link;               // that item's link (or enclosure URL)
    };

    static constexpr qint64 feedSizeLimit = 1024 * 1024;
    static constexpr int transferTimeoutMs = 15000;

    // The one shared updater (never deleted before exit).
    static SUUpdater *sharedUpdater();

    SUUpdater *retain();
    void release();
    int retainCount() const;

    void setFeedURL(const QUrl &url);
    QUrl feedURL() const;

    // Interactive check; the sender is ignored (may be null).
    void checkForUpdates(QObject *sender);
    void checkForUpdatesInBackground();

    // Only https: and file: feeds are fetched.
    static bool isAcceptedFeed(const QUrl &url);
    // Reads an appcast: every <item> may give its version as a namespaced
    // "version" attribute of its <enclosure> or as a namespaced "version"
    // element; its link is <link> or the enclosure's url.
    static FeedInfo readFeed(const QByteArray &xml);

    // Record of the calls since the last clearRecord().
    QList<CheckKind> checks() const;
    int feedSetCount() const;
    void clearRecord();
    // Checks started and not finished yet.
    int runningChecks() const;

signals:
    // The check's outcome; for UpToDate and UpdateAvailable, the feed's
    // highest version and its link.
    void checkFinished(SUUpdater::CheckKind kind, SUUpdater::Outcome outcome,
                       const QString &version, const QUrl &link);

private:
    SUUpdater() = default;
    void startCheck(CheckKind kind);
    void finishCheck(CheckKind kind, Outcome outcome, const QString &logText,
                     const FeedInfo &info);
    void onReplyFinished(QNetworkReply *reply, CheckKind kind);

    int m_retainCount = 0;
    QUrl m_feedUrl;
    QList<CheckKind> m_checks;
    int m_feedSetCount = 0;
    int m_running = 0;
};
