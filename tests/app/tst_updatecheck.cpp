// The update function: installation, the wrapper's calls on the shared
// updater, feed checks and the message shown by an interactive check.

#include "app/sparkleautoupdater.h"
#include "controller/tw.h"
#include "platform/nsautoreleasepool.h"
#include "platform/suupdater.h"

#include "messagelog.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Tilewright;

// Lets Outcome live in a QVariant, so it can be a QFETCH column and be read back from spy
// arguments with value<SUUpdater::Outcome>().
Q_DECLARE_METATYPE(SUUpdater::Outcome)

namespace {

// %1 is the link of the "Top" item and %2 its namespaced enclosure version; "Old" (0.1.0) and
// "Middle" (0.8.0 as an element) sit lower. The rows below expect the check to report %2 and %1,
// even at 0.8.2, which beats both 0.8.0 and 0.1.0.
const char appcastTemplate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<rss version=\"2.0\" xmlns:up=\"urn:example:appcast\">\n"
    "<channel><title>Tilewright</title>\n"
    "<item><title>Old</title><link>https://example.invalid/old</link>\n"
    "  <enclosure url=\"https://example.invalid/old.zip\" up:version=\"0.1.0\"/></item>\n"
    "<item><title>Top</title><link>%1</link>\n"
    "  <enclosure url=\"https://example.invalid/top.zip\" up:version=\"%2\"/></item>\n"
    "<item><title>Middle</title><up:version>0.8.0</up:version></item>\n"
    "</channel></rss>\n";

// Each match adds its bool as 0 or 1, so hidden boxes with the same name are not counted.
int openMessageBoxes()
{
    int n = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        n += widget->objectName() == QLatin1String("updateCheckMessage") && widget->isVisible();
    return n;
}

// Returns the first visible match, or null when there is none or when the widget is not a
// QMessageBox.
QMessageBox *messageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("updateCheckMessage") && widget->isVisible())
            return qobject_cast<QMessageBox *>(widget);
    }
    return nullptr;
}

// Keeps the lines the update check logs.
bool isUpdateLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // A prefix match only, so MessageLog keeps just the check's own lines and checks() can expect
    // exactly one per call.
    return message.startsWith(QLatin1String("Update check:"));
}

// Closes every box with the name, visible or not. It then delivers pending deferred deletes, so
// objects queued for deletion are gone before the next row counts boxes.
void closeMessageBoxes()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("updateCheckMessage"))
            widget->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QtTest runs the slots in declared order. setupInstallsFunction runs first and expects the
// controller to start with no update function installed.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setupInstallsFunction();
    void checks_data();
    void checks();
    void fileFeeds_data();
    void fileFeeds();
    void readFeed_data();
    void readFeed();
    void quitOnNonZero();

private:
    QString writeFeed(const QString &name, const QByteArray &text);
    QTemporaryDir m_dir;
};

// The registrations let QSignalSpy record CheckKind and Outcome arguments. Version 0.8.12 is what
// every feed is compared against.
void TestUpdateCheck::initTestCase()
{
    qRegisterMetaType<SUUpdater::CheckKind>();
    qRegisterMetaType<SUUpdater::Outcome>();
    QVERIFY(m_dir.isValid());
    QCoreApplication::setApplicationVersion(QStringLiteral("0.8.12"));
    MessageLog::install(isUpdateLog);
}

// Returns the file's URL as a string, or an empty string if the write fails. Most callers check
// for that with QVERIFY(!feed.isEmpty()).
QString TestUpdateCheck::writeFeed(const QString &name, const QByteArray &text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

void TestUpdateCheck::setupInstallsFunction()
{
    // With no feed URL, setupUpdateFunction has nothing to install, which the first half checks.
    setUpdateFeedUrl(QString());
    SUUpdater *updater = SUUpdater::sharedUpdater();
    updater->clearRecord();
    V1::TW *tw = getTW();
    QCOMPARE(tw->getCanUpdate(), false);
    // Without an installed function, the controller's check answers 0 and the updater records no
    // check.
    QCOMPARE(tw->checkForUpdate(), 0); // no function yet: nothing happens
    QVERIFY(updater->checks().isEmpty());

    // A build without a feed installs nothing: "Check For Updates" stays
    // disabled (and hidden on Linux) instead of offering a check that can
    // only fail.
    QSignalSpy changed(tw, &V1::TW::canUpdateChanged);
    QCOMPARE(setupUpdateFunction(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(tw->getCanUpdate(), false);
    QVERIFY(updater->checks().isEmpty());

    // With a feed: installed, and one background check.
    const QString feed = writeFeed(QStringLiteral("setup.xml"),
                                   QString::fromLatin1(appcastTemplate)
                                       .arg(QStringLiteral("https://example.invalid/same"),
                                            QStringLiteral("0.8.12"))
                                       .toUtf8());
    QVERIFY(!feed.isEmpty());
    setUpdateFeedUrl(feed);
    // Installing with a feed emits canUpdateChanged(true) once and starts one background check.
    // The QTRY waits for that check to finish so none is still running when checks() starts.
    QCOMPARE(setupUpdateFunction(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), true);
    QCOMPARE(tw->getCanUpdate(), true);
    QCOMPARE(updater->checks(), QList<SUUpdater::CheckKind>{SUUpdater::CheckKind::Background});
    QTRY_COMPARE(updater->runningChecks(), 0);
    QCOMPARE(openMessageBoxes(), 0);
}

// Expected outcomes: empty URL gives NoFeed, http and ftp give RefusedFeed, and the local file
// gives UpToDate because its top version equals the application's 0.8.12.
void TestUpdateCheck::checks_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QString>("feed");
    QTest::addColumn<SUUpdater::Outcome>("outcome");

    const QString upToDate = writeFeed(QStringLiteral("same.xml"),
                                       QString::fromLatin1(appcastTemplate)
                                           .arg(QStringLiteral("https://example.invalid/same"),
                                                QStringLiteral("0.8.12"))
                                           .toUtf8());
    QTest::newRow("interactive, empty") << true << QString() << SUUpdater::Outcome::NoFeed;
    QTest::newRow("background, empty") << false << QString() << SUUpdater::Outcome::NoFeed;
    QTest::newRow("interactive, http") << true << QStringLiteral("http://example.invalid/appcast.xml")
                                       << SUUpdater::Outcome::RefusedFeed;
    QTest::newRow("background, http") << false << QStringLiteral("http://example.invalid/appcast.xml")
                                      << SUUpdater::Outcome::RefusedFeed;
    QTest::newRow("background, ftp") << false << QStringLiteral("ftp://example.invalid/appcast.xml")
                                     << SUUpdater::Outcome::RefusedFeed;
    QTest::newRow("interactive, file") << true << upToDate << SUUpdater::Outcome::UpToDate;
    QTest::newRow("background, file") << false << upToDate << SUUpdater::Outcome::UpToDate;
}

void TestUpdateCheck::checks()
{
    QFETCH(bool, interactive);
    QFETCH(QString, feed);
    QFETCH(SUUpdater::Outcome, outcome);

    setUpdateFeedUrl(feed);
    SUUpdater *updater = SUUpdater::sharedUpdater();
    updater->clearRecord();
    // Taken before the call so the comparison after it shows that the wrapper releases every
    // retain it made.
    const int retained = updater->retainCount();
    QSignalSpy finished(updater, &SUUpdater::checkFinished);
    MessageLog::clear();

    QCOMPARE(getTW()->checkForUpdate(interactive), 0);
    // The call returned; the wrapper and its scope are gone.
    QCOMPARE(updater->retainCount(), retained);
    QCOMPARE(NSAutoreleasePool::depth(), 0);
    // clearRecord reset the counter, so 1 means the wrapper set the feed exactly once per check.
    QCOMPARE(updater->feedSetCount(), 1);
    QCOMPARE(updater->feedURL(), QUrl(feed));
    QCOMPARE(updater->checks(), QList<SUUpdater::CheckKind>{
                                    interactive ? SUUpdater::CheckKind::Interactive
                                                : SUUpdater::CheckKind::Background});

    // The result arrives later. QTRY_COMPARE spins the event loop until the spy has it or the
    // timeout passes.
    QTRY_COMPARE(finished.count(), 1);
    // Argument 1 of checkFinished is the outcome; fileFeeds also reads the version (2) and the
    // link (3).
    QCOMPARE(finished.first().at(1).value<SUUpdater::Outcome>(), outcome);
    QCOMPARE(updater->runningChecks(), 0);
    // Every check, refused or not, logs one line.
    QCOMPARE(MessageLog::messages().size(), 1);
    // An interactive check always answers, a refused or missing feed too;
    // a background check only logs.
    QCOMPARE(openMessageBoxes(), interactive ? 1 : 0);
    if (interactive) {
        QMessageBox *box = messageBox();
        QVERIFY(box);
        // NoFeed and RefusedFeed count as failures here, so an interactive check still shows a
        // box, worded as a failure.
        const bool failed = outcome != SUUpdater::Outcome::UpToDate;
        QCOMPARE(box->text().startsWith(QLatin1String("Could not check for updates")), failed);
    }
    closeMessageBoxes();
}

// "older only" traces the comparison: 0.8.2 against 0.8.12 compares 2 < 12 part by part, so the
// result is UpToDate, though 0.8.2 is still the version reported.
void TestUpdateCheck::fileFeeds_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<SUUpdater::Outcome>("outcome");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("link");

    const QString link = QStringLiteral("https://example.invalid/download/0.9.1");
    QTest::newRow("newer")
        << writeFeed(QStringLiteral("newer.xml"),
                     QString::fromLatin1(appcastTemplate).arg(link, QStringLiteral("0.9.1")).toUtf8())
        << SUUpdater::Outcome::UpdateAvailable << QStringLiteral("0.9.1") << link;
    QTest::newRow("equal")
        << writeFeed(QStringLiteral("equal.xml"),
                     QString::fromLatin1(appcastTemplate).arg(link, QStringLiteral("0.8.12")).toUtf8())
        << SUUpdater::Outcome::UpToDate << QStringLiteral("0.8.12") << link;
    QTest::newRow("older only")
        << writeFeed(QStringLiteral("older.xml"),
                     QString::fromLatin1(appcastTemplate).arg(link, QStringLiteral("0.8.2")).toUtf8())
        << SUUpdater::Outcome::UpToDate << QStringLiteral("0.8.2") << link;
    QTest::newRow("malformed")
        << writeFeed(QStringLiteral("malformed.xml"), "<rss><channel><item>")
        << SUUpdater::Outcome::Malformed << QString() << QString();
    // An item with neither a version attribute nor a version element leaves nothing to compare,
    // which counts as Malformed.
    QTest::newRow("no versions")
        << writeFeed(QStringLiteral("noversion.xml"), "<rss><channel><item><title>x</title></item></channel></rss>")
        << SUUpdater::Outcome::Malformed << QString() << QString();
    QTest::newRow("missing file")
        << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("absent.xml"))).toString()
        << SUUpdater::Outcome::FetchFailed << QString() << QString();
    // A valid feed padded with feedSizeLimit spaces exceeds the limit by the template's own
    // length, so it fails as a fetch even though its content would parse.
    QByteArray large = QString::fromLatin1(appcastTemplate).arg(link, QStringLiteral("0.9.1")).toUtf8();
    large.append(QByteArray(SUUpdater::feedSizeLimit, ' '));
    QTest::newRow("larger than the limit")
        << writeFeed(QStringLiteral("large.xml"), large)
        << SUUpdater::Outcome::FetchFailed << QString() << QString();
}

void TestUpdateCheck::fileFeeds()
{
    QFETCH(QString, feed);
    QFETCH(SUUpdater::Outcome, outcome);
    QFETCH(QString, version);
    QFETCH(QString, link);
    QVERIFY(!feed.isEmpty());

    setUpdateFeedUrl(feed);
    SUUpdater *updater = SUUpdater::sharedUpdater();
    QSignalSpy finished(updater, &SUUpdater::checkFinished);
    // Calls the update function directly rather than through the controller, so no wrapper
    // bookkeeping is checked here.
    QCOMPARE(sparkleUpdateFunction(true), 0);
    // The answer is only shown after the event loop runs, so no box exists straight after the call
    // returns.
    QCOMPARE(openMessageBoxes(), 0); // nothing before the event loop runs
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(1).value<SUUpdater::Outcome>(), outcome);
    QCOMPARE(finished.first().at(2).toString(), version);
    QCOMPARE(finished.first().at(3).toUrl(), QUrl(link));

    QMessageBox *box = messageBox();
    if (outcome == SUUpdater::Outcome::UpdateAvailable || outcome == SUUpdater::Outcome::UpToDate) {
        QVERIFY(box);
        // The box is non-modal and plain text, so the link is shown as literal text and is not
        // rendered as markup.
        QVERIFY(!box->isModal());
        QCOMPARE(box->textFormat(), Qt::PlainText);
        if (outcome == SUUpdater::Outcome::UpdateAvailable) {
            QVERIFY(box->text().contains(version));
            QVERIFY(box->text().contains(link));
        } else {
            QVERIFY(box->text().contains(QLatin1String("up to date")));
            QVERIFY(!box->text().contains(link));
        }
    } else {
        // A failed fetch or an unreadable feed says so.
        QVERIFY(box);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QVERIFY2(box->text().startsWith(QLatin1String("Could not check for updates")),
                 qPrintable(box->text()));
        QVERIFY(!box->text().contains(QLatin1String("up to date")));
    }
    closeMessageBoxes();

    // The same feed in the background only logs.
    finished.clear();
    // The same feed again, now as a background check. It must give the same outcome and show no
    // box.
    QCOMPARE(sparkleUpdateFunction(false), 0);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(1).value<SUUpdater::Outcome>(), outcome);
    QCOMPARE(openMessageBoxes(), 0);
}

// 1.10 beats 1.9 because the parts compare as numbers (10 > 9), where a text comparison would pick
// 1.9. The element form of the version also counts.
void TestUpdateCheck::readFeed_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("version");

    QTest::newRow("element version wins when highest")
        << QByteArray("<rss xmlns:u=\"urn:x\"><channel><item><u:version>1.10</u:version>"
                      "<link>https://example.invalid/a</link></item>"
                      "<item><enclosure u:version=\"1.9\" url=\"https://example.invalid/b\"/></item>"
                      "</channel></rss>")
        << true << QStringLiteral("1.10");
    // Only the namespaced version counts. An unprefixed version attribute leaves the feed invalid.
    QTest::newRow("plain version attribute is not an item version")
        << QByteArray("<rss><channel><item><enclosure version=\"2.0\"/></item></channel></rss>")
        << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
}

void TestUpdateCheck::readFeed()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, valid);
    QFETCH(QString, version);
    // A synchronous parse with no updater state. Every invalid result must carry a non-empty error
    // text.
    const SUUpdater::FeedInfo info = SUUpdater::readFeed(xml);
    QCOMPARE(info.valid, valid);
    QCOMPARE(info.versionText, version);
    if (!valid)
        QVERIFY(!info.error.isEmpty());
}

namespace {
int execCalls = 0;
int fakeExec()
{
    ++execCalls;
    return 42;
}
} // namespace

void TestUpdateCheck::quitOnNonZero()
{
    execCalls = 0;
    // A non-zero first argument returns 0 without calling exec; zero calls it once and passes its
    // result through.
    QCOMPARE(runEventLoopUnlessQuit(1, &fakeExec), 0);
    QCOMPARE(execCalls, 0);
    QCOMPARE(runEventLoopUnlessQuit(0, &fakeExec), 42);
    QCOMPARE(execCalls, 1);

    // A quitting update function makes the controller's check answer 1.
    getTW()->setUpdateFunction([](bool) { return 1; });
    QCOMPARE(runEventLoopUnlessQuit(getTW()->checkForUpdate(false), &fakeExec), 0);
    QCOMPARE(execCalls, 1);
    // Puts back sparkleUpdateFunction as the controller's update function.
    getTW()->setUpdateFunction(&sparkleUpdateFunction);
}

// Unlike a GUI-less main, QTEST_MAIN creates a QApplication, which the message boxes need.
QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
