// What a save in place that was killed before its end left beside its file
// (SysUtils_FileIOInPlace.cpp: a copy of the old bytes and the record of
// the save) is acted on only once it is proven to be that save's: the
// record and the copy are made by one user, the record's saver, who may
// write the file; the file is still the one the record names; and its bytes
// are exactly what that save's interruption can leave. Then the old bytes
// go back (the file was left between old and new), or the leftovers go
// (the file holds the old or the new bytes whole). Anything else (the file
// changed or replaced since, a copy its maker could not have written, a
// copy without a record) is never written over: it is left as it is and
// the user told which file holds which bytes. Like a journal that is rolled
// back only when it is hot and belongs to its file.
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include <sys/file.h>

namespace rtl_fileio {

namespace {

// A record as read: who saved, into which file, the old and new bytes'
// sizes and digests, and where the new bytes begin in it.
struct TFileIORecord {
    uid_t Saver = 0;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t OldSize = 0, NewSize = 0;
    QByteArray OldDigest, NewDigest;
    off_t NewAt = 0;
};

// The header of the record open as Fd, whose size is Size; none where it
// is no record of the program's.
std::optional<TFileIORecord> FileIOReadRecord(int Fd, off_t Size)
{
    char Head[1024];
    const ssize_t N = ::pread(Fd, Head, sizeof Head, 0);
    if (N <= 0)
        return std::nullopt;
    const QByteArray Text(Head, N);
    const qsizetype End = Text.indexOf("\n\n");
    if (End < 0)
        return std::nullopt;
    const QList<QByteArray> Lines = Text.left(End).split('\n');
    if (Lines.size() != 5 || Lines[0] != FileIORecordMark)
        return std::nullopt;
    const auto Fields = [&Lines](int Line, const char* Key) {
        QList<QByteArray> F = Lines[Line].split(' ');
        return !F.isEmpty() && F[0] == Key ? F.mid(1) : QList<QByteArray>();
    };
    const QList<QByteArray> Saver = Fields(1, "saver"), File = Fields(2, "file"), Old = Fields(3, "old"),
                            New = Fields(4, "new");
    if (Saver.size() != 1 || File.size() != 2 || Old.size() != 2 || New.size() != 2)
        return std::nullopt;
    bool Ok[6] = {};
    TFileIORecord R;
    R.Saver = uid_t(Saver[0].toULongLong(&Ok[0]));
    R.Dev = dev_t(File[0].toULongLong(&Ok[1]));
    R.Ino = ino_t(File[1].toULongLong(&Ok[2]));
    R.OldSize = off_t(Old[0].toLongLong(&Ok[3]));
    R.NewSize = off_t(New[0].toLongLong(&Ok[4]));
    R.OldDigest = Old[1];
    R.NewDigest = New[1];
    R.NewAt = off_t(End + 2);
    Ok[5] = R.OldSize >= 0 && R.NewSize >= 0 && R.NewAt + R.NewSize == Size;
    if (!std::all_of(std::begin(Ok), std::end(Ok), [](bool B) { return B; }))
        return std::nullopt;
    return R;
}

// A file of the settling opened without following a link, with its status.
struct TFileIOSettleFile {
    TFileIOFd Fd;
    struct stat St {};
    bool Open(const QByteArray& Path, int Access)
    {
        Fd.Reset(::open(Path.constData(), Access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        return Fd.Get() >= 0 && ::fstat(Fd.Get(), &St) == 0 && S_ISREG(St.st_mode);
    }
};

// Size bytes of Fd from At, fewer at its end.
QByteArray FileIOReadAt(int Fd, off_t At, qsizetype Size)
{
    QByteArray Bytes(Size, Qt::Uninitialized);
    qsizetype Got = 0;
    while (Got < Size) {
        const ssize_t N = ::pread(Fd, Bytes.data() + Got, std::size_t(Size - Got), At + Got);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Got += N;
    }
    Bytes.truncate(Got);
    return Bytes;
}

// The SHA-256 of Size bytes of Fd from At, in hexadecimal; empty where
// fewer are there.
QByteArray FileIODigestAt(int Fd, off_t At, off_t Size)
{
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    constexpr qsizetype Step = 64 * 1024;
    for (off_t Done = 0; Done < Size;) {
        const QByteArray Piece = FileIOReadAt(Fd, At + Done, qsizetype(std::min<off_t>(Step, Size - Done)));
        if (Piece.isEmpty())
            return QByteArray();
        Hash.addData(Piece);
        Done += Piece.size();
    }
    return Hash.result().toHex();
}

// The length of the longest run the two agree on: from the start (Forward)
// of A's bytes at AAt and B's at BAt, or back from the ends A at AAt + Size
// and B at BAt + Size; at most Size.
off_t FileIOAgreeing(int A, off_t AAt, int B, off_t BAt, off_t Size, bool Forward)
{
    constexpr off_t Step = 64 * 1024;
    off_t Same = 0;
    while (Same < Size) {
        const off_t Count = std::min(Step, Size - Same);
        const off_t From = Forward ? Same : Size - Same - Count;
        const QByteArray X = FileIOReadAt(A, AAt + From, qsizetype(Count)), Y = FileIOReadAt(B, BAt + From, qsizetype(Count));
        if (X.size() != Count || Y.size() != Count)
            return Same;
        for (off_t I = 0; I < Count; ++I) {
            const off_t At = Forward ? I : Count - 1 - I;
            if (X[qsizetype(At)] != Y[qsizetype(At)])
                return Same + I;
        }
        Same += Count;
    }
    return Same;
}

enum class TFileIOState {
    // Whole with the old bytes or the new: the save left nothing to undo.
    fsWhole,
    // The new bytes' first part over the old: an interrupted write.
    fsInterrupted,
    // Anything else: changed since.
    fsChanged,
};

// What the file (open as File, of size FileSize) is against the old bytes
// (Copy) and the new (the record at R.NewAt): a write of the new bytes from
// the start over the old leaves, when it stops after K bytes, the new
// bytes' first K and then the old ones' from K, as long as the longer.
TFileIOState FileIOStateOf(int File, off_t FileSize, int Copy, int Record, const TFileIORecord& R)
{
    const QByteArray Digest = FileIODigestAt(File, 0, FileSize);
    if ((FileSize == R.NewSize && Digest == R.NewDigest) || (FileSize == R.OldSize && Digest == R.OldDigest))
        return TFileIOState::fsWhole;
    // Before the cut the file is as long as the longer of the two.
    if (FileSize < R.OldSize || FileSize > std::max(R.NewSize, R.OldSize))
        return TFileIOState::fsChanged;
    const off_t Written = FileIOAgreeing(File, 0, Record, R.NewAt, std::min(FileSize, R.NewSize), true);
    if (FileSize > R.OldSize)
        return Written == FileSize ? TFileIOState::fsInterrupted : TFileIOState::fsChanged;
    const off_t Kept = FileIOAgreeing(File, 0, Copy, 0, FileSize, false);
    return Written + Kept >= FileSize ? TFileIOState::fsInterrupted : TFileIOState::fsChanged;
}

String FileIONative(const QByteArray& Path) { return QFile::decodeName(Path); }

// One save's leftovers in a folder: the file, the copy and the record.
struct TFileIOLeftovers {
    QByteArray File, Copy, Record;
};

// The copy and the record removed, each only while it is the one proven.
void FileIODropLeftovers(const TFileIOLeftovers& L, const struct stat& Copy, const struct stat& Record)
{
    FileIORemoveIfSame(L.Copy, Copy);
    FileIORemoveIfSame(L.Record, Record);
}

String FileIOLeftAsItIs(const TFileIOLeftovers& L, const String& Why)
{
    return QStringLiteral("\"%1\": %2. It was left as it is; the bytes it held before that save are kept in \"%3\"")
        .arg(FileIONative(L.File), Why, FileIONative(L.Copy));
}

// Settles one save's leftovers; what the user is told of them, or empty.
// The old bytes of the copy open as Copy put back into the file L names
// (open as File); what the user is told where they cannot be, or empty.
String FileIOPutOldBack(const TFileIOLeftovers& L, const String& Saver, const TFileIOSettleFile& File, int Copy)
{
    TFileIOSettleFile Into;
    if (!Into.Open(L.File, O_RDWR) || !FileIOSameFile(Into.St, File.St))
        return FileIOLeftAsItIs(L, QStringLiteral("a save into it by %1 was interrupted, and this user may not write "
                                                  "it to put its old bytes back")
                                       .arg(Saver));
    if (const int Error = FileIOCopyOver(Copy, Into.Fd.Get()))
        return FileIOLeftAsItIs(L, QStringLiteral("a save into it by %1 was interrupted, and its old bytes could not be "
                                                  "put back (%2)")
                                       .arg(Saver, FileIOReason(Error)));
    return String();
}

// Settles the leftovers of a save whose record R (open as Record) is its
// saver's own, File (held) the file it names.
String FileIOSettleProven(const TFileIOLeftovers& L, const TFileIORecord& R, const TFileIOSettleFile& Record,
                          const TFileIOSettleFile& File)
{
    const String Saver = FileIOUserName(R.Saver);
    TFileIOSettleFile Copy;
    const bool CopyThere = Copy.Open(L.Copy, O_RDONLY) && Copy.St.st_nlink == 1 && Copy.St.st_uid == R.Saver
                           && Copy.St.st_size == R.OldSize && FileIODigestAt(Copy.Fd.Get(), 0, R.OldSize) == R.OldDigest;
    if (File.St.st_dev != R.Dev || File.St.st_ino != R.Ino) {
        if (CopyThere)
            return FileIOLeftAsItIs(L, QStringLiteral("it was replaced after a save into it by %1 was interrupted").arg(Saver));
        // A record alone of a file another took the place of tells nothing.
        FileIORemoveIfSame(L.Record, Record.St);
        return String();
    }
    if (!FileIOMayWrite(R.Saver, File.Fd.Get()))
        return QStringLiteral("\"%1\" beside \"%2\" claims to hold its bytes from before a save by %3, but the file's "
                              "owner, group, mode and access list do not show that %3 may write it: it was not put "
                              "back and is left as it is")
            .arg(FileIONative(CopyThere ? L.Copy : L.Record), FileIONative(L.File), Saver);
    const TFileIOState State =
        FileIOStateOf(File.Fd.Get(), File.St.st_size, CopyThere ? Copy.Fd.Get() : -1, Record.Fd.Get(), R);
    if (State != TFileIOState::fsWhole && !CopyThere)
        return QStringLiteral("\"%1\": a save into it by %2 was interrupted and the copy of its old bytes is gone: "
                              "it was left as it is")
            .arg(FileIONative(L.File), Saver);
    if (State == TFileIOState::fsChanged)
        return FileIOLeftAsItIs(L, QStringLiteral("it was changed after a save into it by %1 was interrupted").arg(Saver));
    if (State == TFileIOState::fsInterrupted)
        if (const String Told = FileIOPutOldBack(L, Saver, File, Copy.Fd.Get()); !Told.isEmpty())
            return Told;
    FileIODropLeftovers(L, Copy.St, Record.St);
    return String();
}

// Settles one save's leftovers; what the user is told of them, or empty.
String FileIOSettleSave(const TFileIOLeftovers& L)
{
    TFileIOSettleFile Record, File;
    if (!Record.Open(L.Record, O_RDONLY) || Record.St.st_nlink != 1)
        return String();
    const std::optional<TFileIORecord> R = FileIOReadRecord(Record.Fd.Get(), Record.St.st_size);
    // Only a record of the program's form; one made by another user than
    // the saver it names is no save's, though it claims to be.
    if (!R)
        return String();
    if (R->Saver != Record.St.st_uid) {
        struct stat Copy {};
        const QByteArray& Named = ::lstat(L.Copy.constData(), &Copy) == 0 ? L.Copy : L.Record;
        return QStringLiteral("\"%1\" beside \"%2\" claims a save by %3, but its record was made by %4: nothing was "
                              "put back and it is left as it is")
            .arg(FileIONative(Named), FileIONative(L.File), FileIOUserName(R->Saver), FileIOUserName(Record.St.st_uid));
    }
    if (!File.Open(L.File, O_RDONLY))
        return FileIOLeftAsItIs(L, QStringLiteral("a save into it by %1 was interrupted, and it cannot be opened "
                                                  "now (%2)")
                                       .arg(FileIOUserName(R->Saver), FileIOReason(errno)));
    // A save running holds the file; its leftovers are its own.
    if (::flock(File.Fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return String();
    return FileIOSettleProven(L, *R, Record, File);
}

const QRegularExpression& FileIOLeftoverShape()
{
    static const QRegularExpression Shape(QStringLiteral("^(.+)\\.~([0-9a-f]{16})\\.(backup|saving)$"));
    return Shape;
}

// A copy of the earlier form, no record beside it: its bytes give its name's
// digits. Nothing proves what it holds.
bool FileIOIsEarlierCopy(const QByteArray& Path, const QString& Digits)
{
    TFileIOSettleFile Copy;
    return Copy.Open(Path, O_RDONLY) && FileIODigestAt(Copy.Fd.Get(), 0, Copy.St.st_size).left(FileIOSaveIdDigits) == Digits.toLatin1();
}

} // namespace

} // namespace rtl_fileio

using namespace rtl_fileio;

QStringList SettleInterruptedSaves(const String& Folder)
{
    QStringList Said;
    const QStringList Entries = QDir(Folder).entryList({QStringLiteral("*.~*.saving"), QStringLiteral("*.~*.backup")},
                                                       QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const String& Entry : Entries) {
        const QRegularExpressionMatch M = FileIOLeftoverShape().match(Entry);
        if (!M.hasMatch())
            continue;
        const String Base = Folder + u'/' + M.captured(1) + QStringLiteral(".~") + M.captured(2);
        const TFileIOLeftovers L{QFile::encodeName(Folder + u'/' + M.captured(1)),
                                 QFile::encodeName(Base + FileIOCopySuffix), QFile::encodeName(Base + FileIORecordSuffix)};
        String Told;
        if (M.captured(3) == u"saving")
            Told = FileIOSettleSave(L);
        else if (!Entries.contains(M.captured(1) + QStringLiteral(".~") + M.captured(2) + FileIORecordSuffix)
                 && QFileInfo::exists(FileIONative(L.File)) && FileIOIsEarlierCopy(L.Copy, M.captured(2)))
            Told = QStringLiteral("\"%1\" beside \"%2\" holds bytes of an interrupted save that nothing ties to the "
                                  "file now: it was not put back and is left as it is")
                       .arg(FileIONative(L.Copy), FileIONative(L.File));
        if (!Told.isEmpty())
            Said << Told;
    }
    return Said;
}
