// The sweeps of folders and partial files that ended runs left: an owner is
// taken for ended only when it ran on this machine, in this boot and in this
// PID namespace; every other owner counts as running, whatever its id names
// here. A link named like our folders is never followed, nor one swapped in
// while a folder is removed; a marker is read only from a regular file;
// only this user's folders and files are removed, and beside a target only
// files named exactly as an export names its output.

#include "controller/tempowner.h"

#include <QtTest>

#include <chrono>
#include <future>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

using namespace Tilewright;

namespace {

const char *const folderPattern = "^owned-[A-Za-z0-9]{6}$";

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

bool writeOwner(const QString &folder, const QString &token)
{
    QFile file(folder + QLatin1Char('/') + TempOwner::ownerFileName());
    const QByteArray text = token.toLatin1() + '\n';
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// The id of a process that has ended (and was reaped).
qint64 endedPid()
{
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    if (!ended.waitForStarted(10000))
        return 0;
    const qint64 pid = ended.processId();
    ended.waitForFinished(10000);
    return pid;
}

// Exchanges two names in one step (renameat2 with RENAME_EXCHANGE); -1 and
// errno where it fails.
int exchange(const QString &a, const QString &b)
{
    return int(::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                         QFile::encodeName(b).constData(), RENAME_EXCHANGE));
}

// What the sweep's hook exchanges, once, when it is about to remove first.
QString exchangedFolder;
QString exchangedWith;
bool exchanged = false;

void exchangeBeforeRemoval(const QString &folder)
{
    if (!exchanged && folder == exchangedFolder)
        exchanged = exchange(exchangedFolder, exchangedWith) == 0;
}

} // namespace

class TestTempOwner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The machine's own place is readable here: the rows below change
        // one part of it at a time.
        const TempOwner::Place here = TempOwner::thisPlace();
        QVERIFY(!here.hostName.isEmpty());
        QVERIFY(!here.bootId.isEmpty());
        QVERIFY(!here.pidNamespace.isEmpty());
        QVERIFY(TempOwner::token().endsWith(QLatin1Char('-') + TempOwner::placeId(here)));
    }

    // A folder marked by the owner and a partial file named with it: both go
    // when the owner ended here, both stay for every other owner.
    void ownersPlace_data()
    {
        QTest::addColumn<QString>("place"); // which part differs from ours
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("olderForm"); // "<pid>-<start>", without a place
        QTest::addColumn<bool>("removed");
        QTest::newRow("ended here") << "" << false << false << true;
        QTest::newRow("running here, start unknown") << "" << true << false << false;
        QTest::newRow("ended, another boot") << "boot" << false << false << false;
        QTest::newRow("ended, another PID namespace") << "namespace" << false << false << false;
        QTest::newRow("ended, another host") << "host" << false << false << false;
        QTest::newRow("ended, older form without a place") << "" << false << true << false;
    }

    void ownersPlace()
    {
        QFETCH(QString, place);
        QFETCH(bool, running);
        QFETCH(bool, olderForm);
        QFETCH(bool, removed);

        QTemporaryDir work(QDir::homePath() + QStringLiteral("/owners-XXXXXX"));
        QVERIFY(work.isValid());

        QProcess living;
        qint64 pid = 0;
        qint64 start = 1;
        if (running) {
            living.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY(living.waitForStarted(10000));
            pid = living.processId();
            start = 0;
        } else {
            pid = endedPid();
            QVERIFY(pid > 0);
        }
        TempOwner::Place owners = TempOwner::thisPlace();
        if (place == QLatin1String("boot"))
            owners.bootId = QStringLiteral("00000000-1111-2222-3333-444444444444");
        else if (place == QLatin1String("namespace"))
            owners.pidNamespace = QString::number(owners.pidNamespace.toULongLong() + 1);
        else if (place == QLatin1String("host"))
            owners.hostName += QStringLiteral("-elsewhere");
        QString token = QStringLiteral("%1-%2").arg(pid).arg(start);
        if (!olderForm)
            token += QLatin1Char('-') + TempOwner::placeId(owners);

        const QString folder = work.filePath(QStringLiteral("owned-Abc123"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/frames")));
        QVERIFY(touch(folder + QStringLiteral("/frames/clip.mp4-frame001.png")));
        QVERIFY(writeOwner(folder, token));
        const QString partial = QStringLiteral(".clip.tw-%1-k3x9q2.mp4").arg(token);
        QVERIFY(touch(work.filePath(partial)));

        QCOMPARE(TempOwner::sweepFolders(work.path(), QLatin1String(folderPattern)), removed ? 1 : 0);
        QCOMPARE(TempOwner::sweepOwnedFiles(work.path(), {QStringLiteral("mp4")}), removed ? 1 : 0);
        const QStringList expected = removed ? QStringList() : QStringList{partial, QStringLiteral("owned-Abc123")};
        QCOMPARE(entriesOf(work.path()), expected);
        if (!removed)
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/frames/clip.mp4-frame001.png")));

        if (running) {
            living.kill();
            living.waitForFinished(10000);
        }
    }

    // Only a regular file is read as the marker. A FIFO under its name once
    // held the sweep (and with it the program's start) in its open until
    // someone wrote to it; a link to the marker of an ended owner named
    // another file as the folder's owner. The folder stays in every case.
    void markerNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to an ended owner's marker") << "link";
        QTest::newRow("folder") << "folder";
    }

    void markerNotAFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir work(QDir::homePath() + QStringLiteral("/markers-XXXXXX"));
        QVERIFY(work.isValid());
        const qint64 pid = endedPid();
        QVERIFY(pid > 0);
        const QString token = QStringLiteral("%1-1-%2").arg(pid).arg(TempOwner::placeId(TempOwner::thisPlace()));

        const QString swept = work.filePath(QStringLiteral("temp"));
        const QString folder = swept + QStringLiteral("/owned-Fifo01");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(touch(folder + QStringLiteral("/frame.png")));
        const QString marker = folder + QLatin1Char('/') + TempOwner::ownerFileName();
        const QByteArray markerPath = QFile::encodeName(marker);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(markerPath.constData(), 0600), 0);
        } else if (kind == QLatin1String("link")) {
            const QString elsewhere = work.filePath(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(writeOwner(elsewhere, token));
            QVERIFY(QFile::link(elsewhere + QLatin1Char('/') + TempOwner::ownerFileName(), marker));
        } else {
            QVERIFY(QDir().mkpath(marker));
        }

        auto sweep = std::async(std::launch::async, [&swept] {
            return TempOwner::sweepFolders(swept, QLatin1String(folderPattern));
        });
        if (sweep.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the blocked open return: a writer opens the FIFO and goes.
            const int writer = ::open(markerPath.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            sweep.wait();
            QFAIL("the sweep waited in the marker's open");
        }
        QCOMPARE(sweep.get(), 0);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/frame.png")));
    }

    // A folder of an ended run is swapped for a link to another folder
    // after the sweep found it an ended run's and before it removes it (as
    // someone who can write the swept folder could do at any time): what
    // the link points to is not touched. The removal empties the folder it
    // had checked, now under the other name, and leaves the link.
    void swappedForLinkBeforeRemoval()
    {
        QTemporaryDir work(QDir::homePath() + QStringLiteral("/swaps-XXXXXX"));
        QVERIFY(work.isValid());
        QVERIFY(touch(work.filePath(QStringLiteral("a"))));
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("b"))));
        if (exchange(work.filePath(QStringLiteral("a")), work.filePath(QStringLiteral("b"))) != 0)
            QSKIP("names cannot be exchanged here");
        QVERIFY(QFileInfo(work.filePath(QStringLiteral("a"))).isDir());
        const qint64 pid = endedPid();
        QVERIFY(pid > 0);
        const QString token = QStringLiteral("%1-1-%2").arg(pid).arg(TempOwner::placeId(TempOwner::thisPlace()));

        const QString swept = work.filePath(QStringLiteral("temp"));
        const QString dead = swept + QStringLiteral("/owned-Swap01");
        QVERIFY(QDir().mkpath(dead + QStringLiteral("/frames")));
        QVERIFY(writeOwner(dead, token));
        QVERIFY(touch(dead + QStringLiteral("/frames/clip.mp4-frame001.png")));
        const QString other = work.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other + QStringLiteral("/inner")));
        QVERIFY(touch(other + QStringLiteral("/keep.png")));
        QVERIFY(touch(other + QStringLiteral("/inner/keep.png")));
        const QString lure = swept + QStringLiteral("/lure");
        QVERIFY(QFile::link(other, lure));

        exchangedFolder = dead;
        exchangedWith = lure;
        exchanged = false;
        TempOwner::setBeforeFolderRemoval(exchangeBeforeRemoval);
        const int removed = TempOwner::sweepFolders(swept, QLatin1String(folderPattern));
        TempOwner::setBeforeFolderRemoval(nullptr);
        QVERIFY(exchanged);
        QCOMPARE(removed, 0);

        QCOMPARE(entriesOf(other), (QStringList{QStringLiteral("inner"), QStringLiteral("keep.png")}));
        QCOMPARE(entriesOf(other + QStringLiteral("/inner")), QStringList{QStringLiteral("keep.png")});
        QCOMPARE(entriesOf(swept), (QStringList{QStringLiteral("lure"), QStringLiteral("owned-Swap01")}));
        QVERIFY(QFileInfo(dead).isSymLink());
        QCOMPARE(entriesOf(lure), QStringList());
        QVERIFY(!QFileInfo(lure).isSymLink());
    }

    // Only this user's folders are swept, and in them only this user's
    // entries removed: a folder of another user (mode 700), or one whose
    // marker is another user's, stays whatever the marker says; a file of
    // another user inside stays with the folders that hold it.
    void othersKept_data()
    {
        QTest::addColumn<QString>("whose"); // what another user owns
        QTest::newRow("the folder and all in it") << "all";
        QTest::newRow("the marker") << "marker";
        QTest::newRow("a frame inside") << "frame";
    }

    void othersKept()
    {
        QFETCH(QString, whose);
        if (::geteuid() != 0)
            QSKIP("giving files to another user needs root");
        constexpr uid_t other = 65534;
        QTemporaryDir work(QDir::homePath() + QStringLiteral("/others-XXXXXX"));
        QVERIFY(work.isValid());
        const qint64 pid = endedPid();
        QVERIFY(pid > 0);
        const QString token = QStringLiteral("%1-1-%2").arg(pid).arg(TempOwner::placeId(TempOwner::thisPlace()));

        const QString swept = work.filePath(QStringLiteral("temp"));
        const QString folder = swept + QStringLiteral("/owned-Other1");
        const QString frame = folder + QStringLiteral("/frames/clip.mp4-frame001.png");
        const QString marker = folder + QLatin1Char('/') + TempOwner::ownerFileName();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/frames")));
        QVERIFY(writeOwner(folder, token));
        QVERIFY(touch(frame));
        QStringList given;
        if (whose == QLatin1String("all"))
            given = QStringList{folder, folder + QStringLiteral("/frames"), frame, marker};
        else if (whose == QLatin1String("marker"))
            given = QStringList{marker};
        else
            given = QStringList{frame};
        for (const QString &path : qAsConst(given))
            QCOMPARE(::lchown(QFile::encodeName(path).constData(), other, other), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);

        QCOMPARE(TempOwner::sweepFolders(swept, QLatin1String(folderPattern)), 0);
        QVERIFY(QFileInfo::exists(frame));
        if (whose != QLatin1String("frame"))
            QVERIFY(QFileInfo::exists(marker));
    }

    // Beside an export's target only the hidden output that an export of
    // this place made goes, once its owner has ended: a regular file of this
    // user, named exactly as ownedName names it with one of the exports'
    // suffixes. Files of the user or of others that merely look alike stay.
    // In a name, %1 is an ended process and %2 this place.
    void ownedFilesExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // "file", "fifo" or "link"
        QTest::addColumn<bool>("othersFile");
        QTest::addColumn<bool>("removed");
        QTest::newRow("leftover") << ".clip.tw-%1-1-%2-k3x9q2.gif" << "file" << false << true;
        QTest::newRow("leftover, dotted stem, suffix in capitals")
            << ".my.clip.tw-%1-1-%2-k3x9q2.MP4" << "file" << false << true;
        QTest::newRow("a backup") << ".taxes.tw-2024-04-backup.pdf" << "file" << false << false;
        QTest::newRow("photos of another user") << ".trip.tw-2019-12-photos.zip" << "file" << true << false;
        QTest::newRow("this place, not a movie") << ".taxes.tw-%1-1-%2-backup.pdf" << "file" << false << false;
        QTest::newRow("this place, no suffix") << ".clip.tw-%1-1-%2-k3x9q2" << "file" << false << false;
        QTest::newRow("this place, leading zero") << ".clip.tw-0%1-1-%2-k3x9q2.gif" << "file" << false << false;
        QTest::newRow("older form") << ".clip.tw-%1-1-k3x9q2.gif" << "file" << false << false;
        QTest::newRow("another user's") << ".clip.tw-%1-1-%2-k3x9q2.gif" << "file" << true << false;
        QTest::newRow("a FIFO") << ".clip.tw-%1-1-%2-k3x9q2.gif" << "fifo" << false << false;
        QTest::newRow("a link") << ".clip.tw-%1-1-%2-k3x9q2.gif" << "link" << false << false;
    }

    void ownedFilesExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, othersFile);
        QFETCH(bool, removed);
        if (othersFile && ::geteuid() != 0)
            QSKIP("giving files to another user needs root");
        QTemporaryDir work(QDir::homePath() + QStringLiteral("/files-XXXXXX"));
        QVERIFY(work.isValid());
        const qint64 pid = endedPid();
        QVERIFY(pid > 0);
        if (name.contains(QLatin1String("%1")))
            name = name.arg(pid).arg(TempOwner::placeId(TempOwner::thisPlace()));
        const QString folder = work.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + name;
        const QString pointedAt = work.filePath(QStringLiteral("pointed-at.gif"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("link")) {
            QVERIFY(touch(pointedAt));
            QVERIFY(QFile::link(pointedAt, path));
        } else {
            QVERIFY(touch(path));
        }
        if (othersFile)
            QCOMPARE(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);

        const QStringList suffixes{QStringLiteral("gif"), QStringLiteral("mp4")};
        QCOMPARE(TempOwner::sweepOwnedFiles(folder, suffixes), removed ? 1 : 0);
        QCOMPARE(entriesOf(folder), removed ? QStringList() : QStringList{name});
        if (kind == QLatin1String("link"))
            QVERIFY(QFileInfo::exists(pointedAt));
    }

    // A link named like our folders, to a folder marked by an ended owner
    // of this place: neither the link nor what it points to is touched, while
    // a real folder with the same mark beside it goes.
    void linkNotFollowed()
    {
        QTemporaryDir work(QDir::homePath() + QStringLiteral("/links-XXXXXX"));
        QVERIFY(work.isValid());
        const qint64 pid = endedPid();
        QVERIFY(pid > 0);
        const QString token = QStringLiteral("%1-1-%2").arg(pid).arg(TempOwner::placeId(TempOwner::thisPlace()));

        const QString swept = work.filePath(QStringLiteral("temp"));
        const QString elsewhere = work.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(swept));
        QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/inner")));
        QVERIFY(writeOwner(elsewhere, token));
        QVERIFY(touch(elsewhere + QStringLiteral("/keep.png")));
        QVERIFY(touch(elsewhere + QStringLiteral("/inner/keep.png")));
        QVERIFY(QFile::link(elsewhere, swept + QStringLiteral("/owned-Link01")));
        QVERIFY(QDir().mkpath(swept + QStringLiteral("/owned-Real01")));
        QVERIFY(writeOwner(swept + QStringLiteral("/owned-Real01"), token));

        QCOMPARE(TempOwner::sweepFolders(swept, QLatin1String(folderPattern)), 1);
        QCOMPARE(entriesOf(swept), QStringList{QStringLiteral("owned-Link01")});
        QVERIFY(QFileInfo(swept + QStringLiteral("/owned-Link01")).isSymLink());
        QCOMPARE(entriesOf(elsewhere),
                 (QStringList{TempOwner::ownerFileName(), QStringLiteral("inner"), QStringLiteral("keep.png")}));
        QCOMPARE(entriesOf(elsewhere + QStringLiteral("/inner")), QStringList{QStringLiteral("keep.png")});
    }
};

QTEST_GUILESS_MAIN(TestTempOwner)
#include "tst_tempowner.moc"
