#pragma once

#include <QString>

namespace Tilewright {

// Who made a temporary folder or file, so that what a killed or crashed run
// left behind can be told from what a running instance still uses.
//
// The owner is this process: its id and its start time (clock ticks since
// boot where /proc tells it, else 0), as "<pid>-<start>". The start time
// tells a living owner from a later process that was given the same id.
//
// Folders: a file named ownerFileName() inside, holding the owner. Files
// beside an export's target: the owner inside the name (ownedName).
class TempOwner
{
public:
    TempOwner() = delete;

    // This process as an owner: "<pid>-<start>".
    static QString token();
    // True while the process that the token names runs. A token that
    // cannot be read counts as living: nothing is removed for it.
    static bool isAlive(const QString &token);

    // The name of the owner file inside a folder.
    static QString ownerFileName();
    // Writes the owner file into folder; false when it cannot be written.
    static bool markFolder(const QString &folder);

    // Removes the folders of temporary location that are ours and whose
    // owner is gone: named like the folders this program makes there
    // (QTemporaryDir's default, the application name, "-" and six
    // characters), holding an owner file of a process that has ended.
    // Returns how many were removed.
    static int sweepTemporaryLocation();
    // The same in folder, for a given folder-name pattern (a regular
    // expression matched against the whole name).
    static int sweepFolders(const QString &folder, const QString &namePattern);

    // A hidden name beside a file called fileName: "." + stem + ".tw-" +
    // owner + "-" + marker + "." + suffix (no dot and suffix without one).
    static QString ownedName(const QString &stem, const QString &marker, const QString &suffix);
    // Removes the files in folder named by ownedName whose owner is gone.
    // Returns how many were removed.
    static int sweepOwnedFiles(const QString &folder);
};

} // namespace Tilewright
