// The emergency clean-up removes what is listed and only that, kills only
// listed processes that are still its children, and the owners list and
// unlist their folders, partial files and ffmpeg runs themselves.

#include "controller/ffmpegprocess.h"
#include "controller/ffmpegtool.h"
#include "platform/emergencycleanup.h"

#include "../common/processes.h"

#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace Tilewright;

namespace {

// Creates or truncates the file and writes one byte; it returns true only if both the open and the
// one-byte write succeed, so a failure here stops the test before it checks a file that was never
// made.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class TestEmergencyCleanup : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function: one run() clears anything an earlier test left listed, and
    // both counts must then be zero, so every test starts from empty lists.
    void init()
    {
        EmergencyCleanup::run();
        QCOMPARE(EmergencyCleanup::pathCount(), 0);
        QCOMPARE(EmergencyCleanup::processCount(), 0);
    }

    void removesListedPathsOnly()
    {
        // The place and everything left in it are removed when it goes out of scope, so paths
        // run() leaves behind do not outlive the test.
        QTemporaryDir place(QDir::homePath() + QStringLiteral("/cleanup-XXXXXX"));
        QVERIFY(place.isValid());
        const QString folder = place.filePath(QStringLiteral("listed"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/deep/er")));
        QVERIFY(touch(folder + QStringLiteral("/deep/er/frame.png")));
        const QString file = place.filePath(QStringLiteral(".movie.tw-abc123.mp4"));
        QVERIFY(touch(file));
        const QString unlisted = place.filePath(QStringLiteral("unlisted"));
        QVERIFY(QDir().mkpath(unlisted));
        const QString keptFile = place.filePath(QStringLiteral("kept.png"));
        QVERIFY(touch(keptFile));

        EmergencyCleanup::addPath(folder);
        EmergencyCleanup::addPath(file);
        EmergencyCleanup::addPath(unlisted);
        EmergencyCleanup::addPath(keptFile);
        // Removing an entry only unlists it and never deletes it, so these two must survive run()
        // below.
        EmergencyCleanup::removePath(unlisted);
        EmergencyCleanup::removePath(keptFile);
        // A path listed but already gone is no error.
        EmergencyCleanup::addPath(place.filePath(QStringLiteral("gone")));
        // Three are listed: the folder, the file and the missing path; the two removed entries no
        // longer count.
        QCOMPARE(EmergencyCleanup::pathCount(), 3);

        // The listed folder goes with all its contents, down to deep/er/frame.png.
        EmergencyCleanup::run();
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(QFileInfo(unlisted).isDir());
        QVERIFY(QFileInfo(keptFile).isFile());
        // After run() the list is empty, so a second run() would touch none of these paths again.
        QCOMPARE(EmergencyCleanup::pathCount(), 0);
    }

    // A listed link goes, not what it points at.
    void linkRemovedNotItsTarget()
    {
        QTemporaryDir place(QDir::homePath() + QStringLiteral("/cleanup-XXXXXX"));
        QVERIFY(place.isValid());
        const QString target = place.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(touch(target + QStringLiteral("/inside.png")));
        const QString link = place.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(target, link));
        EmergencyCleanup::addPath(link);
        EmergencyCleanup::run();
        // Only the link itself is tested as gone, while the file inside the target must still be
        // there.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(target + QStringLiteral("/inside.png")).isFile());
    }

    void killsListedChildrenOnly()
    {
        QProcess child;
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(child.waitForStarted(10000));
        // A grandchild: its parent is the shell, not this process.
        QProcess shell;
        // The shell starts sleep in the background, prints its id with $! and exits, so that sleep
        // was started by the shell and not by this process.
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("sleep 30 >/dev/null 2>&1 & echo $!")});
        QVERIFY(shell.waitForFinished(10000));
        const qint64 grandchild = shell.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(grandchild > 0);
        QVERIFY(processRunning(grandchild));

        EmergencyCleanup::addProcess(child.processId());
        EmergencyCleanup::addProcess(grandchild);
        EmergencyCleanup::run();
        QVERIFY(child.waitForFinished(10000));
        // A child ended by a signal reports CrashExit, which shows run() killed it rather than
        // sleep ending by itself.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // The grandchild was listed but is not a child of this process, so run() must leave it
        // running; the next line ends it so it does not outlive the test.
        QVERIFY(processRunning(grandchild));
        ::kill(pid_t(grandchild), SIGKILL);
        // run() empties the process list, including the entry it chose not to kill.
        QCOMPARE(EmergencyCleanup::processCount(), 0);
    }

    // The owners: a temporary folder is listed while it lives, an ffmpeg run
    // while it runs.
    void ownersListAndUnlist()
    {
        QString path;
        {
            // The folder is listed for as long as this handle lives, which is checked while the
            // handle is still in scope.
            const TemporaryFolder folder = FfmpegTool::makeTemporaryFolder();
            QVERIFY(folder);
            path = folder->path();
            QCOMPARE(EmergencyCleanup::pathCount(), 1);
        }
        // Leaving the scope both unlists the folder and deletes it from disk.
        QCOMPARE(EmergencyCleanup::pathCount(), 0);
        QVERIFY(!QFileInfo::exists(path));

        {
            TemporaryFolder folder = FfmpegTool::makeTemporaryFolder();
            QVERIFY(folder);
            path = folder->path();
            QVERIFY(touch(path + QStringLiteral("/frame0.png")));
            // run() deletes a folder whose owner still lives, together with the file inside it.
            EmergencyCleanup::run();
            QVERIFY(!QFileInfo::exists(path));
        }

        FfmpegProcess process;
        process.setProgram(QStringLiteral("sleep"));
        process.setArguments({QStringLiteral("30")});
        process.start();
        // Listed before the event loop has seen the start.
        QCOMPARE(EmergencyCleanup::processCount(), 1);
        QVERIFY(process.waitForStarted(10000));
        // The process stays listed after the start is seen, as long as it runs.
        QCOMPARE(EmergencyCleanup::processCount(), 1);
        process.kill();
        QVERIFY(process.waitForFinished(10000));
        // Once the process has finished, it is no longer listed.
        QCOMPARE(EmergencyCleanup::processCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEmergencyCleanup)

#include "tst_emergencycleanup.moc"
