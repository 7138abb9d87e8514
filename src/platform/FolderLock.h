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

#include <chrono>
#include <functional>

namespace platform {

// Who holds a folder's lock, as its lock file or the system's table of
// locks says; what nothing tells stays empty.
struct TLockHolder {
    enum class TKind {
        // A copy of the program, as its lock file names it.
        lkCopy,
        // A process that kept the folder's own flock past the wait (a
        // backup, a sync tool, a user's `flock DIR cmd`), as the table names it.
        lkFolderKept,
        // A lock file this user may not read, which may be held by anyone
        // (File, its Owner); the table names its holder at most.
        lkUnreadable,
    };
    TKind Kind = TKind::lkCopy;
    qint64 Process = 0;
    String Program;
    String Host;
    String File;
    // The owner's user name, or number where it has none.
    String Owner;
};

class TLockTurn;
// Told, each moment a turn is waited for, how long the wait has lasted;
// answers false to give the wait up. It may let the windows paint.
using TLockTurnWaiting = std::function<bool(const TLockTurn& Turn, std::chrono::milliseconds Waited)>;

// The folder's own flock, waited for until LockWaitBound (rtl/SysUtils.h,
// as at the wait's start) has passed since Since on the monotonic clock,
// however slow each look is; past it, looked at once. Busy: another
// process kept it past the wait. Cancelled: the waiter gave it up. None of
// the three: the folder's file system gives folders no lock. Waiting is
// told the time since Since.
class TLockTurn {
public:
    // Since: where the bound is counted from; a user's action that takes
    // several turns gives them all its start, so that it waits once.
    explicit TLockTurn(const String& Folder, const TLockTurnWaiting& Waiting = {},
                       std::chrono::steady_clock::time_point Since = std::chrono::steady_clock::now());
    ~TLockTurn();
    TLockTurn(const TLockTurn&) = delete;
    TLockTurn& operator=(const TLockTurn&) = delete;
    bool Had() const { return FHad; }
    bool Busy() const { return FBusy; }
    bool Cancelled() const { return FCancelled; }
    // Who keeps the turn now, as the system's table of locks names it.
    TLockHolder Keeper() const;

private:
    int FFd = -1;
    bool FHad = false;
    bool FBusy = false;
    bool FCancelled = false;
};

class TFolderLock {
public:
    enum class TResult {
        lrTaken,
        // Another process holds it (Holder tells what its file or the
        // system says, which may be nothing, and why it counts as held),
        // or the turn stayed busy or its wait was given up.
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
