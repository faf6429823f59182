#pragma once

#include <QByteArray>
#include <QList>

namespace Tilewright {

// Removes a folder and what it holds through descriptors, never by path.
// Every folder is opened without following a link and its entries are
// looked at and removed relative to that descriptor, so a name that is
// swapped for a link or another folder while the removal runs never leads
// it outside: what a folder held is removed from the folder that was
// opened, wherever it is now, and a name is removed as a folder only while
// it still names that folder. Only what the effective user owns is
// removed: a folder of another user is not entered, and another user's
// entry stays (with the folders that lead to it).
//
// Folders are given as descriptors open for reading, names as they are on
// disk. No function closes a descriptor it was given.
class FolderRemoval
{
public:
    FolderRemoval() = delete;

    // The names in the folder open at folder, without "." and "..".
    static QList<QByteArray> names(int folder);
    // The folder name inside the folder open at parent, opened for reading
    // without following a link; -1 when name is no folder (or cannot be
    // opened).
    static int openFolder(int parent, const QByteArray &name);
    // Removes what the folder open at folder holds, then name inside the
    // folder open at parent when it still is that folder. True when it is
    // gone; false, with nothing removed, for a folder of another user.
    static bool removeFolder(int parent, const QByteArray &name, int folder);
    // Removes what the folder open at folder holds; true when it is empty.
    static bool removeContents(int folder);
    // Removes name inside the folder open at parent when it is a regular
    // file of this user (not a link); true when it was removed.
    static bool removeOwnFile(int parent, const QByteArray &name);
};

} // namespace Tilewright
