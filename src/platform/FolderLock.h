#pragma once
// A lock a copy of the program holds on a folder while it works in it: an
// exclusive flock on a file in the folder, which the system keeps on the
// open descriptor. So the lock ends with the process that holds it, however
// it ends, and never travels with a copy of the folder; nothing is ever
// stale. The file names its holder (process, program, host) for a second
// copy to tell; what it says counts only while its lock is held.
//
// Whatever else is found under the lock file's name (a file of several
// names, another user's file, a link, a FIFO, a socket, an empty folder) is
// put out of the way for a fresh file where the folder allows, and a file
// that cannot be replaced is locked as it is. Takers of one folder take
// turns on the folder's own flock while they look and replace, so none
// replaces what another has just taken; a holder's saves check on the same
// turn that the name still holds its file (Intact), since anyone may remove
// or replace it after the take.
#include "rtl/System.h"

namespace platform {

// Who holds a folder's lock, as its lock file says.
struct TLockHolder {
    qint64 Process = 0;
    String Program;
    String Host;
};

// The folder's own flock, waited for at most as long as the program waits
// for any other lock. Busy: another process kept it past the wait. Neither
// had nor busy: the folder's file system gives folders no lock.
class TLockTurn {
public:
    explicit TLockTurn(const String& Folder);
    ~TLockTurn();
    TLockTurn(const TLockTurn&) = delete;
    TLockTurn& operator=(const TLockTurn&) = delete;
    bool Had() const { return FHad; }
    bool Busy() const { return FBusy; }

private:
    int FFd = -1;
    bool FHad = false;
    bool FBusy = false;
};

class TFolderLock {
public:
    enum class TResult {
        lrTaken,
        // Another process holds it (Holder tells what its file or the
        // system says, which may be nothing), or the turn stayed busy.
        lrHeld,
        // No lock can be had there: the file system has no locks, or the
        // folder can neither be written nor holds a file that can be locked.
        lrUnavailable,
    };

    // Name is the lock file's name in Folder.
    TFolderLock(const String& Folder, const String& Name);
    // Gives the lock up, its file removed where the folder lets it.
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // Takes the lock without waiting on its holder, on the takers' turn;
    // opens nothing but a regular file or a folder, never follows a link,
    // never waits on a FIFO.
    TResult Take(TLockHolder& Holder);
    // The same on the turn the caller holds on the folder.
    TResult Take(const TLockTurn& Turn, TLockHolder& Holder);
    // Whether the lock's name still holds what this lock holds.
    bool Intact() const;
    // Lets go of what it held, which the name no longer holds, and takes
    // the lock again on the caller's turn.
    TResult Retake(const TLockTurn& Turn, TLockHolder& Holder);

private:
    String FFolder;
    String FFileName;
    int FFd = -1;
    // Whether the held file is this copy's own, naming it.
    bool FNamed = false;
};

} // namespace platform
