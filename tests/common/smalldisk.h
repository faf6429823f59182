#pragma once

// Runs one test function of the current test executable again in a child
// process that has a mount namespace of its own, with a small tmpfs mounted
// on a folder: a full disk, or mounts such as a bind mount over a file, that
// a test can make without touching the machine. Where no namespace can be
// made (no unshare, no privilege) the parent test skips.
//
// Parent side:
//     QTemporaryDir disk;
//     SMALL_DISK_RUN("fullDiskChild", disk.path(), 256, SmallDisk::TargetOnly);
// Child side (the function named above):
//     const QString disk = SmallDisk::childFolder();
//     if (disk.isEmpty())
//         QSKIP("runs inside fullDisk only");
//     SmallDisk::fill(disk);   // leaves no free block

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace SmallDisk {

enum Placement {
    TargetOnly,   // the tmpfs is only the child's folder
    TemporaryToo  // TMPDIR points at it as well
};

struct Result
{
    bool skipped = false;
    QString reason;     // why it was skipped or failed
    bool passed = false;
    QByteArray output;  // the child's test log
};

inline const char *folderVariable() { return "TW_SMALL_DISK"; }

// The tmpfs folder when running as such a child, else "".
inline QString childFolder()
{
    return qEnvironmentVariable(folderVariable());
}

// Runs test function childFunction of this executable with a tmpfs of
// sizeKiB KiB mounted on folder (an existing, empty folder).
inline Result run(const QString &childFunction, const QString &folder, int sizeKiB,
                  Placement placement = TargetOnly)
{
    Result result;
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0) {
        result.skipped = true;
        result.reason = QStringLiteral("no mount namespace for a small file system here");
        return result;
    }
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(folderVariable()), QDir(folder).absolutePath());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString temporary = placement == TemporaryToo ? QStringLiteral("TMPDIR=\"$1\" ") : QString();
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" || exit 77; ").arg(sizeKiB)
                     + temporary + QStringLiteral("exec \"$2\" \"$3\""),
                 QStringLiteral("sh"), QDir(folder).absolutePath(), self, childFunction});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        result.reason = QStringLiteral("the child did not finish");
        result.output = child.readAll();
        return result;
    }
    result.output = child.readAll();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77) {
        result.skipped = true;
        result.reason = QStringLiteral("cannot mount a small file system here");
        return result;
    }
    // The child's own function must have run and passed, not been skipped.
    const QByteArray pass = "PASS   : ";
    const QByteArray name = "::" + childFunction.toLatin1() + "(";
    bool seen = false;
    for (const QByteArray &line : result.output.split('\n'))
        if (line.startsWith(pass) && line.contains(name))
            seen = true;
    result.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && seen
                    && !result.output.contains("SKIP   : ");
    if (!result.passed)
        result.reason = QStringLiteral("the child failed");
    return result;
}

// Writes a filler file into folder until the file system refuses: no block
// is left free for what the test writes next. True when it got full.
inline bool fill(const QString &folder, const QString &name = QStringLiteral("filler"))
{
    QFile filler(QDir(folder).filePath(name));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    for (int i = 0; i < 1 << 20; ++i) {
        if (filler.write(block) != block.size())
            break;
    }
    // The last partial page too.
    const QByteArray byte(1, 'f');
    for (int i = 0; i < 4096; ++i) {
        if (filler.write(byte) != 1)
            break;
    }
    filler.close();
    QFile probe(QDir(folder).filePath(name + QStringLiteral(".probe")));
    bool full = true;
    if (probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        full = probe.write(block) != block.size();
    probe.close();
    probe.remove();
    return full;
}

} // namespace SmallDisk

// Runs childFunction in a namespace with a small disk on folder; skips where
// none can be made, fails with the child's log when the child failed.
#define SMALL_DISK_RUN(childFunction, folder, sizeKiB, placement)                                 \
    do {                                                                                          \
        const SmallDisk::Result smallDiskResult_                                                  \
            = SmallDisk::run(QStringLiteral(childFunction), folder, sizeKiB, placement);          \
        if (smallDiskResult_.skipped)                                                             \
            QSKIP(qPrintable(smallDiskResult_.reason));                                           \
        QVERIFY2(smallDiskResult_.passed,                                                         \
                 qPrintable(smallDiskResult_.reason + QLatin1Char('\n')                           \
                            + QString::fromLocal8Bit(smallDiskResult_.output)));                  \
    } while (false)
