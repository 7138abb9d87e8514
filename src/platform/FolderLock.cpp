#include "platform/FolderLock.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSysInfo>

namespace platform {

TFolderLock::TFolderLock(const String& Folder, const String& Name)
    : FFileName(Folder + QLatin1Char('/') + Name), FLock(std::make_unique<QLockFile>(FFileName))
{
    // A lock is stale only when its holder is gone, never by its age: a
    // copy keeps a configuration open for days.
    FLock->setStaleLockTime(0);
}

TFolderLock::~TFolderLock() = default;

TFolderLock::TResult TFolderLock::Take(TLockHolder& Holder)
{
    if (FLock->isLocked() || FLock->tryLock(0))
        return TResult::lrTaken;
    if (FLock->error() != QLockFile::LockFailedError)
        return TResult::lrUnavailable;
    Holder = TLockHolder();
    const bool Named = FLock->getLockInfo(&Holder.Process, &Holder.Host, &Holder.Program);
    // A file that names no holder (cut short as it was written) or names
    // this process (a killed copy's number given to it since) holds
    // nobody's lock: it goes, unless a copy holds it open and locked.
    const bool Ours = Named && Holder.Process == QCoreApplication::applicationPid() &&
                      Holder.Host == QSysInfo::machineHostName();
    if ((!Named || Ours) && FLock->removeStaleLockFile() && FLock->tryLock(0))
        return TResult::lrTaken;
    return TResult::lrHeld;
}

} // namespace platform
