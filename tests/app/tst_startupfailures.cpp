// Start-up failures, one process per case (each needs its own
// QApplication): run with the case's function name as the only argument.
//   rootFailsToLoad: a root document that does not load is reported and the
//     program ends with a non-zero code, without its event loop (a hang is
//     caught by the ctest timeout).
//   noMainSettings: without a "mainSettings" item the record goes only to
//     the log, not to the root window.

#include "app/tilewrightapplication.h"
#include "controller/tw.h"
#include "platform/suupdater.h"

#include "messagelog.h"

#include <QApplication>
#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Tilewright;

namespace {

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestStartupFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MessageLog::install();
        QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase()
    {
        MessageLog::uninstall();
    }

    void rootFailsToLoad_data();
    void rootFailsToLoad();
    void noMainSettings();

private:
    QTemporaryDir m_dir;
    int m_argc = 1;
    QByteArray m_argv0 = QByteArrayLiteral("tst_startupfailures");
    char *m_argv[2] = {m_argv0.data(), nullptr};
};

void TestStartupFailures::rootFailsToLoad_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("syntax error") << QByteArray("import QtQuick 2.15\nItem {\n");
    QTest::newRow("not a window") << QByteArray("import QtQuick 2.15\nItem { }\n");
    QTest::newRow("missing file") << QByteArray();
}

void TestStartupFailures::rootFailsToLoad()
{
    QFETCH(QByteArray, document);
    // One QApplication per process: only the first row runs the program.
    static bool ran = false;
    if (ran)
        QSKIP("run each row in its own process");
    ran = true;

    const QString path = m_dir.filePath(QStringLiteral("broken.qml"));
    if (!document.isEmpty())
        QVERIFY(writeFile(path, document));
    QSignalSpy *spy = nullptr;
    int exitCode = 0;
    {
        // runMain creates the QApplication; spy on the controller, which
        // exists already.
        spy = new QSignalSpy(getTW(), &V1::TW::postError);
        exitCode = runMain(m_argc, m_argv, QUrl::fromLocalFile(path));
    }
    QVERIFY(exitCode != 0);
    QCOMPARE(spy->count(), 1);
    const QVariantMap record = spy->first().first().toMap();
    QCOMPARE(record.value(QStringLiteral("title")).toString(),
             QStringLiteral("Could Not Load the User Interface"));
    QVERIFY(record.value(QStringLiteral("description")).toString().contains(path));
    QVERIFY(!QCoreApplication::instance()); // the application object has ended
    delete spy;
    // Nothing after the load ran: no wiring, no update check.
    QVERIFY(!getTW()->getCanUpdate());
    QVERIFY(SUUpdater::sharedUpdater()->checks().isEmpty());
    QCOMPARE(MessageLog::containing(QStringLiteral("Update check:")), 0);
}

void TestStartupFailures::noMainSettings()
{
    const QString path = m_dir.filePath(QStringLiteral("nosettings.qml"));
    QVERIFY(writeFile(path,
                      "import QtQuick 2.15\n"
                      "import QtQuick.Controls 2.15\n"
                      "ApplicationWindow {\n"
                      "    width: 100; height: 100; visible: true\n"
                      "    signal exportAsFile(var d)\n"
                      "    signal exportAsSheet(var d)\n"
                      "    signal exportAsMovie(var d)\n"
                      "    signal errorEmitted(var e)\n"
                      "    signal imageWasImported(var u)\n"
                      "    signal logInfoEmitted(var i)\n"
                      "    signal progressDetails(var d)\n"
                      "    signal progressValue(var v)\n"
                      "    signal progressStatus(var s)\n"
                      "    signal progressFinished()\n"
                      "    QtObject { objectName: \"otherSettings\" }\n"
                      "}\n"));
    TilewrightApplication application;
    application.setupApplication(m_argc, m_argv, std::nullopt);
    QVERIFY(application.setupEngineAndLoad(QUrl::fromLocalFile(path)));
    QSignalSpy rootErrors(application.rootWindow(), SIGNAL(errorEmitted(QVariant)));
    QSignalSpy controllerErrors(getTW(), &V1::TW::postError);
    application.wireUp();
    QCoreApplication::processEvents();

    int settingsRecords = 0;
    for (const QList<QVariant> &arguments : qAsConst(controllerErrors))
        settingsRecords += arguments.first().toMap().value(QStringLiteral("title"))
                           == QLatin1String("Could Not Find Settings Object");
    QCOMPARE(settingsRecords, 1);
    for (const QList<QVariant> &arguments : qAsConst(rootErrors))
        QVERIFY(arguments.first().toMap().value(QStringLiteral("title"))
                != QLatin1String("Could Not Find Settings Object"));
    QVERIFY(MessageLog::containing(QStringLiteral("Could Not Find Settings Object")) >= 1);
    QVERIFY(MessageLog::containing(QStringLiteral("No Settings Will be saved or loaded")) >= 1);
    QVERIFY(!getTW()->getSetting(QStringLiteral("theme")).isValid());
}

QTEST_APPLESS_MAIN(TestStartupFailures)
#include "tst_startupfailures.moc"
