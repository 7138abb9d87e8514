#pragma once
// A lock a copy of the program holds on a folder while it works in it: an
// exclusive flock on a file in the folder, which the system keeps on the
// open descriptor. So the lock ends with the process that holds it, however
// it ends, and never travels with a copy of the folder; nothing is ever
// stale. The file names its holder (process, program, host) for a second
// copy to tell; what it says counts only while its lock is held.
#include "rtl/System.h"

namespace platform {

// Who holds a folder's lock, as its lock file says.
struct TLockHolder {
    qint64 Process = 0;
    String Program;
    String Host;
};

class TFolderLock {
public:
    enum class TResult {
        lrTaken,
        // Another process holds it (Holder tells what its file says).
        lrHeld,
        // No lock can be had there: a folder or medium that cannot be
        // written, a file system without locks, or something else than a
        // plain file under the lock file's name. Nobody is told of it.
        lrUnavailable,
    };

    // Name is the lock file's name in Folder.
    TFolderLock(const String& Folder, const String& Name);
    // Gives the lock up, its file removed where the folder lets it.
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // Takes the lock without waiting; opens nothing but a plain file, and
    // that without following a link or waiting on it.
    TResult Take(TLockHolder& Holder);
    String FileName() const { return FFileName; }

private:
    String FFileName;
    int FFd = -1;
};

} // namespace platform
