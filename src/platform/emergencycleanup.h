#pragma once

#include <QString>

namespace Tilewright {

// What must not outlive the program even when its ordered shutdown cannot
// run: the temporary folders and partial files it made, and the ffmpeg
// children it started. Their owners add them here while they exist and take
// them out when they are gone; run() ends the processes and removes the
// paths from whichever thread calls it (the signal watcher, when the
// application's thread does not answer a quit).
//
// Every function may be called from any thread, also during static
// destruction: the list is never destroyed.
class EmergencyCleanup
{
public:
    EmergencyCleanup() = delete;

    // A folder (removed with its contents) or a file.
    static void addPath(const QString &path);
    static void removePath(const QString &path);
    // A child process; run() kills it only while it is still a child of
    // this process.
    static void addProcess(qint64 pid);
    static void removeProcess(qint64 pid);

    // Kills the listed children (SIGKILL) and removes the listed paths,
    // newest first; the lists are empty afterwards.
    static void run();

    // What is listed now (for tests).
    static int pathCount();
    static int processCount();
};

} // namespace Tilewright
