#include "controller/tempowner.h"

#include "platform/folderremoval.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tilewright {

namespace {

// Start time of process pid in clock ticks since boot (field 22 of
// /proc/<pid>/stat); 0 where /proc does not tell it, -1 when there is no
// such process.
long long startTime(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(QStringLiteral("/proc/self/stat")))
            return 0;
        return -1;
    }
    const QByteArray line = stat.readAll();
    // The command name (field 2) is in parentheses and may hold blanks and
    // parentheses itself: count fields after the last ")".
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 (the state): field 22 is fields[19].
    if (fields.size() < 20)
        return 0;
    bool ok = false;
    const long long ticks = fields.at(19).toLongLong(&ok);
    return ok ? ticks : 0;
}

bool processExists(long long pid)
{
    if (pid <= 0)
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void (*beforeFolderRemoval)(const QString &) = nullptr;

// More than an owner takes: what a marker holds beyond it is not read.
constexpr size_t markerBytes = 128;

// The owner in the marker of the folder open at folder; empty when it has
// none that can be read safely. The marker must be a regular file of this
// user, and not a link: a FIFO, a device or a socket under its name would
// hold the open or the read (a FIFO until someone writes to it), a link
// would name another file as the owner, and another user's file any owner
// that user likes. It is checked before the open, opened without following
// a link or waiting, and checked again through the descriptor.
QString readMarker(int folder)
{
    const QByteArray name = QFile::encodeName(TempOwner::ownerFileName());
    struct stat seen;
    if (::fstatat(folder, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
        return QString();
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QString();
    QString token;
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
        && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino) {
        char text[markerBytes];
        size_t total = 0;
        while (total < sizeof text) {
            const ssize_t got = ::read(fd, text + total, sizeof text - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            total += size_t(got);
        }
        token = QString::fromLatin1(text, int(total));
    }
    ::close(fd);
    return token;
}

const QRegularExpression &placeIdPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{16}$"));
    return pattern;
}

TempOwner::Place readPlace()
{
    TempOwner::Place place;
    place.hostName = QSysInfo::machineHostName();
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (boot.open(QIODevice::ReadOnly))
        place.bootId = QString::fromLatin1(boot.read(64)).trimmed();
    struct stat info;
    if (::stat("/proc/self/ns/pid", &info) == 0)
        place.pidNamespace = QString::number(qulonglong(info.st_ino));
    return place;
}

// True when this process can tell whether another owner runs in its own
// place. On Linux a PID namespace is there whether or not /proc shows it:
// without the boot id and the namespace, an owner that wrote the same host
// name may still be of another boot or namespace.
bool placeIsKnown(const TempOwner::Place &place)
{
#ifdef Q_OS_LINUX
    return !place.bootId.isEmpty() && !place.pidNamespace.isEmpty();
#else
    Q_UNUSED(place)
    return true;
#endif
}

} // namespace

TempOwner::Place TempOwner::thisPlace()
{
    static const Place place = readPlace();
    return place;
}

QString TempOwner::placeId(const Place &place)
{
    const QByteArray text = place.hostName.toUtf8() + '\n' + place.bootId.toUtf8() + '\n'
                            + place.pidNamespace.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).left(8).toHex());
}

QString TempOwner::token()
{
    // Made once: the names of one export's files are measured by it.
    static const QString owner = [] {
        const long long pid = QCoreApplication::applicationPid();
        return QString::number(pid) + QLatin1Char('-') + QString::number(std::max(startTime(pid), 0ll))
            + QLatin1Char('-') + placeId(thisPlace());
    }();
    return owner;
}

bool TempOwner::isAlive(const QString &token)
{
    const QStringList parts = token.trimmed().split(QLatin1Char('-'));
    // The older form "<pid>-<start>" does not tell the place its process
    // ran in: the id may be of another machine or namespace, where it may
    // still run. Such an owner counts as living, so what it left is never
    // removed here; that leaves the remains of runs killed before the
    // place was written for the user to remove, which is safer than
    // removing a running instance's frames.
    if (parts.size() != 3)
        return true;
    if (!placeIdPattern().match(parts.at(2)).hasMatch())
        return true;
    const Place here = thisPlace();
    if (!placeIsKnown(here) || parts.at(2) != placeId(here))
        return true;            // another machine, boot or namespace: its ids are not ours
    bool pidOk = false;
    bool startOk = false;
    const long long pid = parts.at(0).toLongLong(&pidOk);
    const long long start = parts.at(1).toLongLong(&startOk);
    if (!pidOk || !startOk || pid <= 0)
        return true;
    if (pid == QCoreApplication::applicationPid())
        return true;
    const long long now = startTime(pid);
    if (now < 0)
        return false;           // no such process
    if (now == 0 || start == 0)
        return processExists(pid); // no start times to compare
    return now == start;        // the same id given to a later process is not the owner
}

QString TempOwner::ownerFileName()
{
    return QStringLiteral(".tw-owner");
}

bool TempOwner::markFolder(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + ownerFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray text = token().toLatin1() + '\n';
    return file.write(text) == text.size() && file.flush();
}

int TempOwner::sweepTemporaryLocation()
{
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
        return 0;
    // QTemporaryDir's default template: the application name (or
    // "qt_temp"), "-" and six characters.
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("qt_temp");
    return sweepFolders(temp, QLatin1Char('^') + QRegularExpression::escape(name)
                                  + QStringLiteral("-[A-Za-z0-9]{6}$"));
}

int TempOwner::sweepFolders(const QString &folder, const QString &namePattern)
{
    const QRegularExpression pattern(namePattern);
    const int parent = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 0;
    int removed = 0;
    for (const QByteArray &name : FolderRemoval::names(parent)) {
        const QString fileName = QFile::decodeName(name);
        if (!pattern.match(fileName).hasMatch())
            continue;
        // Opened once, without following a link into someone else's folder:
        // what is checked and what is removed is the folder behind this
        // descriptor, whatever its name leads to by then.
        const int fd = FolderRemoval::openFolder(parent, name);
        if (fd < 0)
            continue;
        // Only this user's folders: another user's, whatever its marker
        // says, is not ours to remove (the sweep may run as root).
        struct stat info;
        if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        // Without an owner file the folder is not known to be ours, or is
        // being made right now.
        const QString token = readMarker(fd);
        if (!token.isEmpty() && !isAlive(token)) {
            const QString path = folder + QLatin1Char('/') + fileName;
            if (beforeFolderRemoval)
                beforeFolderRemoval(path);
            if (FolderRemoval::removeFolder(parent, name, fd))
                ++removed;
            else
                qWarning("Could not remove the temporary folder %s of an ended run", qPrintable(path));
        }
        ::close(fd);
    }
    ::close(parent);
    return removed;
}

void TempOwner::setBeforeFolderRemoval(void (*hook)(const QString &folder))
{
    beforeFolderRemoval = hook;
}

QString TempOwner::ownedName(const QString &stem, const QString &marker, const QString &suffix)
{
    return QLatin1Char('.') + stem + QStringLiteral(".tw-") + token() + QLatin1Char('-') + marker
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

int TempOwner::sweepOwnedFiles(const QString &folder, const QStringList &suffixes)
{
    const Place here = thisPlace();
    if (!placeIsKnown(here) || suffixes.isEmpty())
        return 0;
    // Exactly the names ownedName gives beside a target with one of the
    // suffixes, for an owner of this place: the owner's id and start as
    // written (no leading zeros), the place, the six-character marker. Only
    // such an owner can be known to have ended; every other name is left
    // alone, the older form without a place too.
    QStringList escaped;
    for (const QString &suffix : suffixes)
        escaped << QRegularExpression::escape(suffix);
    const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.tw-([1-9][0-9]*-(?:0|[1-9][0-9]*)-%1)-[0-9a-z]{6}\\.(?i:%2)$")
            .arg(placeId(here), escaped.join(QLatin1Char('|'))),
        QRegularExpression::DotMatchesEverythingOption);
    const int parent = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 0;
    int removed = 0;
    for (const QByteArray &name : FolderRemoval::names(parent)) {
        const QRegularExpressionMatch match = pattern.match(QFile::decodeName(name));
        if (!match.hasMatch() || isAlive(match.captured(1)))
            continue;
        if (FolderRemoval::removeOwnFile(parent, name))
            ++removed;
    }
    ::close(parent);
    return removed;
}

} // namespace Tilewright
