/*
 * Deletes a folder tree using only open directory descriptors and names relative to them, checking
 * ownership and identity at each step. removeContents lists a folder with names and unlinks each
 * non-folder entry the effective user owns. For each owned subfolder, it opens the folder with
 * openFolder, confirms it is the entry just examined, and recurses through removeFolder.
 * removeFolder empties the folder, then unlinks its name only if that name still refers to the
 * opened folder. A false result means something stayed behind, and nothing is retried.
 */
#include "platform/folderremoval.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tilewright {

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    // Device and inode together identify a file, because inode numbers alone can repeat across
    // file systems.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QList<QByteArray> FolderRemoval::names(int folder)
{
    QList<QByteArray> found;
    // A descriptor of its own: reading moves the position of the one given.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return found;
    DIR *listing = ::fdopendir(own);
    if (!listing) {
        ::close(own);
        return found;
    }
    // readdir returns null at the end of the listing or on error; either way the names collected
    // so far are returned.
    while (const dirent *entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            found << QByteArray(entry->d_name);
    }
    ::closedir(listing);
    return found;
}

int FolderRemoval::openFolder(int parent, const QByteArray &name)
{
    // O_NOFOLLOW makes the open fail when name is a symbolic link, and O_DIRECTORY makes it fail
    // for anything that is not a folder, so the caller gets -1 rather than a descriptor to
    // something else.
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool FolderRemoval::removeFolder(int parent, const QByteArray &name, int folder)
{
    struct stat opened;
    if (::fstat(folder, &opened) != 0 || !S_ISDIR(opened.st_mode) || opened.st_uid != ::geteuid())
        return false;
    if (!removeContents(folder))
        return false;
    struct stat named;
    // This is checked after emptying, because the name may have been replaced meanwhile; without
    // it, unlinkat could remove an empty folder that now holds the name.
    if (::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISDIR(named.st_mode) || !sameFile(opened, named))
        return false;
    return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

bool FolderRemoval::removeContents(int folder)
{
    bool empty = true;
    for (const QByteArray &name : names(folder)) {
        struct stat seen;
        if (::fstatat(folder, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that vanished between listing and stat counts as removed; any other failure
            // leaves the folder non-empty.
            if (errno != ENOENT)
                empty = false;
            continue;
        }
        if (seen.st_uid != ::geteuid()) {
            empty = false;
            continue;
        }
        if (!S_ISDIR(seen.st_mode)) {
            // A link goes itself, never what it points at.
            if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT)
                empty = false;
            continue;
        }
        const int inner = openFolder(folder, name);
        struct stat opened;
        if (inner < 0 || ::fstat(inner, &opened) != 0 || !sameFile(seen, opened)) {
            if (inner >= 0)
                ::close(inner);
            empty = false;
            continue;
        }
        if (!removeFolder(folder, name, inner))
            empty = false;
        ::close(inner);
    }
    return empty;
}

bool FolderRemoval::removeOwnFile(int parent, const QByteArray &name)
{
    struct stat seen;
    if (::fstatat(parent, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
        || seen.st_uid != ::geteuid())
        return false;
    return ::unlinkat(parent, name.constData(), 0) == 0;
}

} // namespace Tilewright
