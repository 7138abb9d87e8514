#pragma once
// A lock a copy of the program holds on a folder while it works in it: a
// lock file in the folder naming the holder (its process, program and
// host), held open and locked by the system while the copy runs, so that a
// second copy is told who holds it, and the file a killed copy left is
// taken over.
#include "rtl/System.h"

#include <memory>

class QLockFile;

namespace platform {

// Who holds a folder's lock.
struct TLockHolder {
    qint64 Process = 0;
    String Program;
    String Host;
};

class TFolderLock {
public:
    enum class TResult {
        lrTaken,
        // Another copy holds it (Holder tells which).
        lrHeld,
        // No lock file can be made there (a folder that cannot be written).
        lrUnavailable,
    };

    // Name is the lock file's name in Folder.
    TFolderLock(const String& Folder, const String& Name);
    // Gives the lock up, its file removed.
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // Takes the lock without waiting. A lock file whose holder no longer
    // runs on this host is taken over; one of another host stays its own.
    TResult Take(TLockHolder& Holder);
    String FileName() const { return FFileName; }

private:
    String FFileName;
    std::unique_ptr<QLockFile> FLock;
};

} // namespace platform
