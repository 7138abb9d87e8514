#pragma once
// What a save in place leaves when it is killed at one of its steps: its
// copy of the old bytes and its record, made by the save layer itself, and
// the file as the step leaves it. For the tests of what an opening settles.
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace saveleftovers {

// The steps a kill may stop a save in place after.
enum class TKilledAt { RecordNamed, CopyNamed, MidWrite, Written, Cut, CopyRemoved };

// The save of New into File killed after the step At (in the middle of
// the write: once Written of the new bytes went over the old ones; after
// its copy was named, the file untouched, which only needs reading).
// Throws what the layer throws; false where the file cannot be opened or
// written.
inline bool LeaveInterruptedSave(const QString& File, const QByteArray& New, TKilledAt At, qsizetype Written = 0)
{
    rtl_fileio::TFileIOReplaced Of;
    Of.Name = File;
    Of.Path = QFile::encodeName(File);
    Of.Had = true;
    const rtl_fileio::TFileIOFd Fd(::open(Of.Path.constData(), O_RDONLY | O_CLOEXEC));
    const rtl_fileio::TFileIOFd Source(::open(rtl_fileio::FileIOFolderOf(Of.Path).constData(), O_TMPFILE | O_RDWR, 0600));
    if (Fd.Get() < 0 || Source.Get() < 0 || rtl_fileio::FileIOAttributesOf(Of.Path, Of.Old) != 0
        || ::write(Source.Get(), New.constData(), std::size_t(New.size())) != New.size())
        return false;
    rtl_fileio::TFileIOBeside Beside(File, Of, Fd.Get(), Source.Get());
    Beside.Keep();
    if (At == TKilledAt::RecordNamed || At == TKilledAt::CopyRemoved)
        ::unlink(Beside.Copy().constData());
    const qsizetype Over = At == TKilledAt::MidWrite ? std::min(Written, New.size())
                           : At >= TKilledAt::Written && At != TKilledAt::RecordNamed ? New.size() : 0;
    if (Over == 0 && At < TKilledAt::Cut)
        return true;
    const rtl_fileio::TFileIOFd Into(::open(Of.Path.constData(), O_WRONLY | O_CLOEXEC));
    if (Into.Get() < 0 || ::pwrite(Into.Get(), New.constData(), std::size_t(Over), 0) != Over)
        return false;
    return At < TKilledAt::Cut || ::ftruncate(Into.Get(), New.size()) == 0;
}

} // namespace saveleftovers
