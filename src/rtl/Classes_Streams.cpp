// TStream, TMemoryStream, TStringStream and TFileStream.
#include "rtl/Classes.h"
#include "rtl/Classes_Internal.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The strerror text is decoded as local 8-bit.
String StreamFileErrorReason(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

// Repeats Step (a read or write of the bytes from Done on) until Count bytes
// moved, the end, or an error; -1 only when nothing moved before an error.
template <typename StepFn>
Integer StreamTransfer(Integer Count, StepFn&& Step)
{
    Integer Done = 0;
    while (Done < Count) {
        const ssize_t N = Step(Done);
        // A call cut short by a signal is retried without counting.
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            return Done == 0 && N < 0 ? -1 : Done;
        Done += static_cast<Integer>(N);
    }
    return Done;
}

// A memory stream's bytes move to or from another stream in pieces a
// 32-bit count holds: Move(Offset, Count) for each piece, in order.
template <typename MoveFn>
void InStreamPieces(Int64 Total, MoveFn&& Move)
{
    // Each piece is at most 2^30 bytes. Worked: 3 × 2^30 bytes moves as three calls, at offsets 0,
    // 2^30 and 2^31.
    constexpr Int64 MaxPiece = Int64(1) << 30;
    for (Int64 Done = 0; Done < Total;) {
        const auto Count = static_cast<Integer>(std::min(Total - Done, MaxPiece));
        Move(Done, Count);
        Done += Count;
    }
}

} // namespace

// ---------------------------------------------------------------- TStream

Int64 TStream::Size()
{
    // The size is found by seeking to the end and back, so the position is restored. This works
    // only for streams whose Seek reports positions.
    const Int64 Pos = Seek(0, soCurrent);
    const Int64 Result = Seek(0, soEnd);
    Seek(Pos, soBeginning);
    return Result;
}

// The base stream ignores a size change.
void TStream::SetSize(Int64) {}

void TStream::ReadBuffer(void* Buffer, Integer Count)
{
    // A zero count never calls Read. Any short read throws.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, Integer Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count)
{
    // A non-positive Count copies the whole source from its start.
    if (Count <= 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    // The copy goes through a buffer of at most 0xF000 (61440) bytes. Worked: 100000 bytes move as
    // 61440 and then 38560.
    constexpr Int64 MaxBufSize = 0xF000;
    std::vector<Byte> Buffer(static_cast<std::size_t>(std::min(Count, MaxBufSize)));
    const Int64 Result = Count;
    while (Count > 0) {
        const auto N = static_cast<Integer>(std::min(Count, MaxBufSize));
        Source->ReadBuffer(Buffer.data(), N);
        WriteBuffer(Buffer.data(), N);
        Count -= N;
    }
    return Result;
}

// ---------------------------------------------------------------- TStreamBytes

namespace {

// Blocks of 2 MiB and up are memory mappings. Smaller blocks come from the C heap.
constexpr qsizetype MappedStep = qsizetype(2) << 20;

void* MapHugePages(qsizetype Room)
{
    // A private anonymous mapping; its failure turns into std::bad_alloc.
    void* Block = ::mmap(nullptr, std::size_t(Room), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Block == MAP_FAILED)
        throw std::bad_alloc();
    // Only a hint: without huge pages the mapping works as well.
    ::madvise(Block, std::size_t(Room), MADV_HUGEPAGE);
    return Block;
}

} // namespace

char* TStreamBytes::EmptyData()
{
    // One static byte array shared by every caller; nothing frees it.
    static char Empty[1] = {};
    return Empty;
}

void TStreamBytes::Resize(qsizetype NewSize)
{
    // Room at least doubles when it grows. Worked: room 1000 and a new size of 1200 reserves 2000.
    // Shrinking keeps the room.
    if (NewSize > FRoom)
        Reserve(std::max(NewSize, 2 * FRoom));
    FSize = NewSize;
}

void TStreamBytes::Reserve(qsizetype Room)
{
    // realloc on a null FData allocates anew.
    if (Room < MappedStep) {
        auto* Grown = static_cast<char*>(std::realloc(FData, std::size_t(Room)));
        if (!Grown)
            throw std::bad_alloc();
        FData = Grown;
    } else {
        // Rounds up to a whole number of 2 MiB steps. Worked: 3,000,000 becomes 4,194,304.
        Room = (Room + MappedStep - 1) / MappedStep * MappedStep;
        void* Grown = nullptr;
        if (FRoom >= MappedStep) {
            Grown = ::mremap(FData, std::size_t(FRoom), std::size_t(Room), MREMAP_MAYMOVE);
            if (Grown == MAP_FAILED)
                throw std::bad_alloc();
        } else {
            // Moving from the heap to a mapping copies only the FSize bytes in use, then frees the
            // heap block.
            Grown = MapHugePages(Room);
            if (FSize > 0)
                std::memcpy(Grown, FData, std::size_t(FSize));
            std::free(FData);
        }
        FData = static_cast<char*>(Grown);
    }
    FRoom = Room;
}

void TStreamBytes::Release()
{
    // FRoom alone tells a mapping from a heap block, so it must always match how FData was
    // obtained.
    if (FRoom >= MappedStep)
        ::munmap(FData, std::size_t(FRoom));
    else
        std::free(FData);
    FData = nullptr;
    FSize = 0;
    FRoom = 0;
}

// ---------------------------------------------------------------- TMemoryStream

Integer TMemoryStream::Read(void* Buffer, Integer Count)
{
    // A negative position or a non-positive count reads nothing.
    if (FPosition < 0 || Count <= 0)
        return 0;
    const Int64 Available = Size() - FPosition;
    if (Available <= 0)
        return 0;
    const auto N = static_cast<Integer>(std::min<Int64>(Available, Count));
    std::memcpy(Buffer, FData.Data() + FPosition, static_cast<std::size_t>(N));
    FPosition += N;
    return N;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count)
{
    if (FPosition < 0 || Count <= 0)
        return 0;
    const Int64 End = FPosition + Count;
    // Writing past the end grows the data first. Only the gap between the old end and the position
    // is zeroed.
    if (End > Size())
        Grow(End, FPosition);
    std::memcpy(FData.Data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = End;
    return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    switch (Origin) {
    // No position is clamped. A negative one makes Read and Write return 0.
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = Size() + Offset; break;
    }
    return FPosition;
}

// Only bytes that no write fills are zeroed.
void TMemoryStream::Grow(Int64 NewSize, Int64 ZeroedUpTo)
{
    // Worked: at size 10, a write of 5 bytes at position 20 resizes to 25, zeroes bytes 10 to 19,
    // and the write fills 20 to 24.
    const Int64 Old = Size();
    FData.Resize(qsizetype(NewSize));
    if (ZeroedUpTo > Old)
        std::memset(FData.Data() + Old, 0, std::size_t(ZeroedUpTo - Old));
}

void TMemoryStream::SetSize(Int64 NewSize)
{
    // A negative size counts as zero. Growing zeroes every new byte, and the position is pulled
    // back inside the new end.
    NewSize = std::max<Int64>(NewSize, 0);
    if (NewSize > Size())
        Grow(NewSize, NewSize);
    else
        FData.Resize(qsizetype(NewSize));
    if (FPosition > Size())
        FPosition = Size();
}

void TMemoryStream::Clear()
{
    // Frees the storage, not just the size.
    FData.Release();
    FPosition = 0;
}

// One allocation of the source's size, not zeroed first (every byte is
// read over); a failed read leaves the stream empty.
void TMemoryStream::LoadFromStream(TStream* Stream)
{
    // The source is read whole from its start.
    Stream->SetPosition(0);
    const Int64 Count = std::max<Int64>(Stream->Size(), 0);
    // Released first, so the new block starts from zero room and the old bytes are never copied
    // into it.
    FData.Release();
    FData.Resize(qsizetype(Count));
    FPosition = std::min(FPosition, Count);
    try {
        InStreamPieces(Count, [&](Int64 Offset, Integer Piece) { Stream->ReadBuffer(FData.Data() + Offset, Piece); });
    } catch (...) {
        // Clear runs before the rethrow, so a failed read leaves the stream empty.
        Clear();
        throw;
    }
}

void TMemoryStream::LoadFromFile(const String& FileName)
{
    // The constructor shown here looks only at fmCreate and the low two bits of the mode.
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

void TMemoryStream::SaveToStream(TStream* Stream)
{
    InStreamPieces(FData.Size(),
                   [&](Int64 Offset, Integer Piece) { Stream->WriteBuffer(FData.Data() + Offset, Piece); });
}

void TMemoryStream::SaveToFile(const String& FileName)
{
    // The whole buffer goes to WriteFileAtomically in one call, not through a file stream.
    WriteFileAtomically(FileName, QByteArrayView(FData.Data(), FData.Size()));
}

// ---------------------------------------------------------------- TStringStream

TStringStream::TStringStream(const String& AString)
{
    const QByteArray Bytes = AString.toUtf8();
    // The text is stored as UTF-8, and the position returns to 0 so that reads start at the
    // beginning.
    WriteBuffer(Bytes.constData(), static_cast<Integer>(Bytes.size()));
    SetPosition(0);
}

String TStringStream::DataString() const
{
    // Size() is not const, hence the const_cast; all stored bytes are decoded as UTF-8.
    return QString::fromUtf8(static_cast<const char*>(Memory()),
                             static_cast<qsizetype>(const_cast<TStringStream*>(this)->Size()));
}

// ---------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const String& AFileName, Word Mode) : FFileName(AFileName)
{
    const bool Create = (Mode & fmCreate) == fmCreate;
    // Create needs every fmCreate bit set. Any access other than fmOpenRead opens for writing:
    // fmOpenWrite as write-only, the others read-write.
    if (Create || (Mode & 3) != fmOpenRead) {
        OpenToWrite(Create, (Mode & 3) == fmOpenWrite ? O_WRONLY : O_RDWR);
        return;
    }
    // Opened without waiting, so a FIFO is refused below rather than
    // waited on.
    FHandle = AFileName.isEmpty() ? -1
                                  : ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // errno is taken right after open, before fstat can change it. An empty name reports ENOENT
    // without calling open.
    int Error = AFileName.isEmpty() ? ENOENT : errno;
    String Reason;
    // A folder opens for reading here, a device or FIFO too, but neither is
    // a file to stream.
    struct stat Info {};
    if (FHandle >= 0 && ::fstat(FHandle, &Info) == 0 && !S_ISREG(Info.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        // A folder reports the EISDIR text. Other non-regular files get their own reason.
        Error = S_ISDIR(Info.st_mode) ? EISDIR : 0;
        if (Error == 0)
            Reason = QStringLiteral("Not a regular file");
    }
    if (FHandle < 0) {
        if (Reason.isEmpty())
            Reason = StreamFileErrorReason(Error);
        // The message names the expanded path.
        const String Name = ExpandFileName(AFileName);
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Name, Reason));
    }
}

// A new file takes the name as a save's does (links written through, a
// file of several names parted from the others), empty; then it, or an
// existing file, is opened in place through the save layer.
void TFileStream::OpenToWrite(bool Create, int Access)
{
    const String Name = ExpandFileName(FFileName);
    // The file is first created empty through the atomic save, then opened in place.
    if (Create)
        WriteFileAtomically(Name, QByteArrayView());
    FHandle = OpenFileInPlace(Name, Access);
}

TFileStream::~TFileStream()
{
    // A handle below zero was never opened.
    if (FHandle >= 0)
        ::close(FHandle);
}

Integer TFileStream::Read(void* Buffer, Integer Count)
{
    // Retries through StreamTransfer until Count bytes, the end, or an error.
    return StreamTransfer(Count, [&](Integer Done) {
        return ::read(FHandle, static_cast<char*>(Buffer) + Done, static_cast<std::size_t>(Count - Done));
    });
}

Integer TFileStream::Write(const void* Buffer, Integer Count)
{
    return StreamTransfer(Count, [&](Integer Done) {
        return ::write(FHandle, static_cast<const char*>(Buffer) + Done, static_cast<std::size_t>(Count - Done));
    });
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const int Whence = Origin == soBeginning ? SEEK_SET : (Origin == soCurrent ? SEEK_CUR : SEEK_END);
    // lseek's -1 on failure is passed through unchanged.
    return static_cast<Int64>(::lseek(FHandle, static_cast<off_t>(Offset), Whence));
}

void TFileStream::SetSize(Int64 NewSize)
{
    // ftruncate failure throws with the system's reason. After that, the position moves to the new
    // end.
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError(StreamFileErrorReason(errno));
    Seek(NewSize, soBeginning);
}
