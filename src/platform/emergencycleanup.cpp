#include "platform/emergencycleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace Tilewright {

namespace {

struct Lists
{
    std::mutex mutex;
    std::vector<QString> paths;
    std::vector<qint64> processes;
};

// Made on first use and never destroyed: owners held in static objects take
// their paths out while static destruction runs.
Lists &lists()
{
    static Lists *const instance = new Lists;
    return *instance;
}

// True while pid names a living child of this process. A number that was
// reaped and given to another program is left alone.
bool isOwnChild(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields.at(0) == "Z")
        return false;
    return fields.at(1).toLongLong() == qint64(::getpid());
#else
    return true;
#endif
}

} // namespace

void EmergencyCleanup::addPath(const QString &path)
{
    if (path.isEmpty())
        return;
    Lists &l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.paths.push_back(path);
}

void EmergencyCleanup::removePath(const QString &path)
{
    Lists &l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    const auto found = std::find(l.paths.rbegin(), l.paths.rend(), path);
    if (found != l.paths.rend())
        l.paths.erase(std::next(found).base());
}

void EmergencyCleanup::addProcess(qint64 pid)
{
    if (pid <= 0)
        return;
    Lists &l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.processes.push_back(pid);
}

void EmergencyCleanup::removeProcess(qint64 pid)
{
    Lists &l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    const auto found = std::find(l.processes.begin(), l.processes.end(), pid);
    if (found != l.processes.end())
        l.processes.erase(found);
}

void EmergencyCleanup::run()
{
    std::vector<QString> paths;
    std::vector<qint64> processes;
    {
        Lists &l = lists();
        std::lock_guard<std::mutex> lock(l.mutex);
        paths.swap(l.paths);
        processes.swap(l.processes);
    }
    // The children first: an ffmpeg still writing would fill a folder again.
    for (const qint64 pid : processes) {
        if (isOwnChild(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        const QFileInfo info(*path);
        if (info.isDir() && !info.isSymLink())
            QDir(*path).removeRecursively();
        else if (info.exists() || info.isSymLink())
            QFile::remove(*path);
    }
}

int EmergencyCleanup::pathCount()
{
    Lists &l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    return int(l.paths.size());
}

int EmergencyCleanup::processCount()
{
    Lists &l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    return int(l.processes.size());
}

} // namespace Tilewright
