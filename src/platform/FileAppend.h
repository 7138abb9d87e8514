#pragma once
// Adding to the end of a file in place: the file stays the one it is (its
// inode, owner, permissions and other names), and what other programs add
// to it meanwhile stays too, since every write goes at the end as the
// system finds it (O_APPEND). Appends of the program take turns on an
// advisory lock (flock) of the file while they read it and add to it.
#include "rtl/System.h"

#include <QByteArray>

namespace platform {

class TFileAppend {
public:
    // Opens FileName (through a link, as a save writes through one) to add
    // to it: a plain file the user may read and write, opened without
    // waiting (a FIFO is refused, not waited on); then waits for the lock.
    // EFOpenError names the file and the reason.
    explicit TFileAppend(const String& FileName);
    // Gives the lock up.
    ~TFileAppend();
    TFileAppend(const TFileAppend&) = delete;
    TFileAppend& operator=(const TFileAppend&) = delete;

    // The file's size as it is now; EFOpenError when it cannot be told.
    Int64 Size() const;
    // Up to Count of the file's bytes from Offset on, fewer only at its end:
    // what the caller needs of a file of any size; EReadError on a failure.
    QByteArray Read(Int64 Offset, qsizetype Count) const;
    // Bytes added at the end, in one write where the system takes them so,
    // and synced. On a failure (a full disk) the file is cut back to its
    // length before, unless another program has added to it since, and
    // EFCreateError names the file and the reason.
    void Append(QByteArrayView Bytes);

private:
    String FFileName;
    int FFd = -1;
};

} // namespace platform
