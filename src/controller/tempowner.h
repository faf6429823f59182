#pragma once

#include <QString>
#include <QStringList>

namespace Tilewright {

// Who made a temporary folder or file, so that what a killed or crashed run
// left behind can be told from what a running instance still uses.
//
// The owner is this process: its id, its start time (clock ticks since boot
// where /proc tells it, else 0) and the place it runs in, as
// "<pid>-<start>-<place>". The start time tells a living owner from a later
// process that was given the same id. A process id means something only on
// its own machine, in its own boot and PID namespace: the place is a digest
// of the host name, the boot id and the PID namespace, and an owner of
// another place (another host sharing a network folder, a container or
// sandbox sharing the temporary location) always counts as living.
//
// Folders: a file named ownerFileName() inside, holding the owner. Files
// beside an export's target: the owner inside the name (ownedName).
class TempOwner
{
public:
    TempOwner() = delete;

    // What makes process ids comparable: the machine, its boot and the PID
    // namespace. Fields that cannot be read are empty.
    struct Place
    {
        QString hostName;
        QString bootId;       // /proc/sys/kernel/random/boot_id
        QString pidNamespace; // the inode of /proc/self/ns/pid
    };
    // Where this process runs.
    static Place thisPlace();
    // A place in a token: 16 lowercase hexadecimal digits.
    static QString placeId(const Place &place);

    // This process as an owner: "<pid>-<start>-<place>".
    static QString token();
    // True while the process that the token names runs, or may run. A token
    // that cannot be read, one of another place and one of the older form
    // without a place count as living: nothing is removed for them.
    static bool isAlive(const QString &token);

    // The name of the owner file inside a folder.
    static QString ownerFileName();
    // Writes the owner file into folder; false when it cannot be written.
    static bool markFolder(const QString &folder);

    // Removes the folders of temporary location that are ours and whose
    // owner is gone: folders of this user (the effective one) named like
    // the folders this program makes there (QTemporaryDir's default, the
    // application name, "-" and six characters), holding an owner file of
    // a process that has ended. The owner file is read only when it is a
    // regular file of this user, not through a link, and only as far as an
    // owner reaches. Entries inside that are another user's stay, and with
    // them the folder. Returns how many were removed.
    static int sweepTemporaryLocation();
    // The same in folder, for a given folder-name pattern (a regular
    // expression matched against the whole name). The folders are removed
    // through descriptors (FolderRemoval): a name swapped for a link while
    // the sweep runs never leads it outside.
    static int sweepFolders(const QString &folder, const QString &namePattern);
    // For tests: called with a folder's path once it has been found to be
    // an ended run's, just before its removal; null for none.
    static void setBeforeFolderRemoval(void (*hook)(const QString &folder));

    // A hidden name beside a file called fileName: "." + stem + ".tw-" +
    // owner + "-" + marker + "." + suffix (no dot and suffix without one).
    static QString ownedName(const QString &stem, const QString &marker, const QString &suffix);
    // Removes the files in folder that ownedName named, with one of
    // suffixes (in any case), for an owner of this place that is gone.
    // Nothing else is touched: only regular files of this user whose whole
    // name has that form. Returns how many were removed.
    static int sweepOwnedFiles(const QString &folder, const QStringList &suffixes);
};

} // namespace Tilewright
