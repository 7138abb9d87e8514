// A zip package of the plain form read with zlib: its directory and its
// entries' bytes (OfficePackage_Zip.h).
#include "platform/OfficePackage_Zip.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype EndRecordBytes = 22;
constexpr qsizetype MaxCommentBytes = 0xFFFF;
constexpr qsizetype Zip64LocatorBytes = 20;
constexpr qsizetype CentralEntryBytes = 46;
constexpr qsizetype LocalHeaderBytes = 30;
// The stored bytes read at a time.
constexpr qsizetype InputBytes = 16 * 1024;

constexpr quint16 Encrypted = 0x0001;
constexpr quint16 StrongEncryption = 0x0040;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
// Extra fields libzip reads into the entry: sizes of zip64, and a name or
// comment in Unicode beside the one of the entry.
constexpr quint16 Zip64Field = 0x0001;
constexpr quint16 UnicodeCommentField = 0x6375;
constexpr quint16 UnicodePathField = 0x7075;

quint16 U16(const char* At)
{
    return quint16(quint8(At[0]) | quint8(At[1]) << 8);
}

quint32 U32(const char* At)
{
    return quint32(U16(At)) | quint32(U16(At + 2)) << 16;
}

bool IsAscii(const char* Text, qsizetype Size)
{
    return std::all_of(Text, Text + Size, [](char C) { return quint8(C) < 0x80; });
}

// A name libzip takes as it stands: printable ASCII (a control character
// or a byte beyond ASCII it may take for code page 437: 0x01 is U+263A).
bool IsPlainName(const std::string& Name)
{
    return std::all_of(Name.begin(), Name.end(), [](char C) { return quint8(C) >= 0x20 && quint8(C) < 0x7F; });
}

// Size bytes at At of the file, all of them; false when the file has fewer
// (errno 0) or cannot be read.
bool ReadAt(int File, quint64 At, char* To, qsizetype Size)
{
    while (Size > 0) {
        const ssize_t Got = pread(File, To, size_t(Size), off_t(At));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got == 0)
            errno = 0;
        if (Got <= 0)
            return false;
        To += Got;
        Size -= Got;
        At += quint64(Got);
    }
    return true;
}

// Whether the extra fields fill Size bytes exactly, none of those libzip
// reads into the entry among them.
bool ExtraFieldsArePlain(const char* Fields, qsizetype Size)
{
    while (Size >= 4) {
        const quint16 Id = U16(Fields);
        const qsizetype Length = U16(Fields + 2);
        if (Id == Zip64Field || Id == UnicodeCommentField || Id == UnicodePathField || Length > Size - 4)
            return false;
        Fields += 4 + Length;
        Size -= 4 + Length;
    }
    return Size == 0;
}

// Where the end record of the package's last Tail bytes lies in them, when
// it is the only one there and ends the file; -1 otherwise. (The search
// for the first byte by memchr: a tenth of the instructions of a search
// for the four.)
qsizetype PlainEndRecord(const QByteArray& Tail)
{
    const std::string_view Bytes(Tail.constData(), size_t(Tail.size()));
    constexpr std::string_view Signature("PK\x05\x06", 4);
    const size_t At = Bytes.find(Signature);
    if (At == Bytes.npos || Bytes.find(Signature, At + 1) != Bytes.npos || At + EndRecordBytes > Bytes.size() ||
        At + EndRecordBytes + U16(Tail.constData() + At + 20) != Bytes.size())
        return -1;
    if (At >= Zip64LocatorBytes && Bytes.substr(At - Zip64LocatorBytes, 4) == std::string_view("PK\x06\x07", 4))
        return -1;
    return qsizetype(At);
}

} // namespace

std::unique_ptr<TZipDirectory> TZipDirectory::Open(const String& FileName)
{
    // Not blocking on a FIFO: anything but a regular file is libzip's.
    const int File = open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (File < 0)
        return nullptr;
    std::unique_ptr<TZipDirectory> Directory(new TZipDirectory(File));
    struct stat Info {};
    if (fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size < EndRecordBytes)
        return nullptr;
    const auto FileSize = quint64(Info.st_size);
    const qsizetype TailBytes = qsizetype(std::min<quint64>(FileSize, EndRecordBytes + MaxCommentBytes + Zip64LocatorBytes));
    QByteArray Tail(TailBytes, Qt::Uninitialized);
    if (!ReadAt(File, FileSize - quint64(TailBytes), Tail.data(), TailBytes))
        return nullptr;
    const qsizetype End = PlainEndRecord(Tail);
    if (End < 0)
        return nullptr;
    const char* Record = Tail.constData() + End;
    const quint64 EndAt = FileSize - quint64(TailBytes) + quint64(End);
    const quint16 Count = U16(Record + 10);
    const quint64 DirectoryBytes = U32(Record + 12);
    const quint64 DirectoryAt = U32(Record + 16);
    if (U16(Record + 4) != 0 || U16(Record + 6) != 0 || U16(Record + 8) != Count || Count == 0xFFFF ||
        DirectoryBytes == 0xFFFFFFFF || DirectoryAt == 0xFFFFFFFF || DirectoryAt + DirectoryBytes != EndAt ||
        (Count == 0) != (DirectoryBytes == 0))
        return nullptr;
    QByteArray Entries(qsizetype(DirectoryBytes), Qt::Uninitialized);
    if (!ReadAt(File, DirectoryAt, Entries.data(), Entries.size()) || !Directory->ReadEntries(Entries, DirectoryAt) ||
        Directory->FEntries.size() != Count)
        return nullptr;
    return Directory;
}

TZipDirectory::~TZipDirectory()
{
    if (FFile >= 0)
        close(FFile);
}

const TZipEntry* TZipDirectory::Find(const std::string& Name) const
{
    const auto Found = FNamed.find(Name);
    return Found != FNamed.end() ? &FEntries[Found->second] : nullptr;
}

bool TZipDirectory::ReadEntries(const QByteArray& Directory, quint64 DirectoryAt)
{
    for (qsizetype At = 0; At < Directory.size();) {
        const char* Entry = Directory.constData() + At;
        if (Directory.size() - At < CentralEntryBytes || std::memcmp(Entry, "PK\x01\x02", 4) != 0)
            return false;
        const quint16 Flags = U16(Entry + 8);
        const quint16 Method = U16(Entry + 10);
        const qsizetype NameBytes = U16(Entry + 28);
        const qsizetype ExtraBytes = U16(Entry + 30);
        const qsizetype CommentBytes = U16(Entry + 32);
        const qsizetype EntryBytes = CentralEntryBytes + NameBytes + ExtraBytes + CommentBytes;
        if (EntryBytes > Directory.size() - At)
            return false;
        TZipEntry Read;
        Read.Name.assign(Entry + CentralEntryBytes, size_t(NameBytes));
        Read.Crc = U32(Entry + 16);
        Read.StoredSize = U32(Entry + 20);
        Read.Size = U32(Entry + 24);
        Read.Deflated = Method == Deflated;
        const char* Comment = Entry + CentralEntryBytes + NameBytes + ExtraBytes;
        if ((Flags & (Encrypted | StrongEncryption)) || (Method != Stored && Method != Deflated) ||
            (Method == Stored && Read.StoredSize != Read.Size) || U16(Entry + 34) != 0 ||
            !IsPlainName(Read.Name) || !IsAscii(Comment, CommentBytes) ||
            !ExtraFieldsArePlain(Entry + CentralEntryBytes + NameBytes, ExtraBytes) ||
            !FindData(Read, U32(Entry + 42), DirectoryAt))
            return false;
        FNamed.emplace(Read.Name, FEntries.size());
        FEntries.push_back(std::move(Read));
        At += EntryBytes;
    }
    return true;
}

// Where libzip takes an entry's data to begin: after the local header at
// HeaderAt and the name and extra field its lengths give, which need not
// agree with the central entry; the data must lie before the directory.
bool TZipDirectory::FindData(TZipEntry& Entry, quint64 HeaderAt, quint64 DirectoryAt)
{
    char Header[LocalHeaderBytes];
    if (HeaderAt + LocalHeaderBytes > DirectoryAt || !ReadAt(FFile, HeaderAt, Header, LocalHeaderBytes))
        return false;
    Entry.DataAt = HeaderAt + LocalHeaderBytes + U16(Header + 26) + U16(Header + 28);
    return Entry.DataAt + Entry.StoredSize <= DirectoryAt;
}

// ---------------------------------------------------------------- an entry's bytes

struct TZipEntryReader::TInflate {
    TInflate() { Ready = inflateInit2(&Stream, -MAX_WBITS) == Z_OK; }
    ~TInflate()
    {
        if (Ready)
            inflateEnd(&Stream);
    }
    z_stream Stream{};
    bool Ready = false;
    bool StreamEnded = false;
    QByteArray Input{InputBytes, Qt::Uninitialized};
};

TZipEntryReader::TZipEntryReader(const TZipDirectory& Directory, const TZipEntry& Entry)
    : FDirectory(Directory), FEntry(Entry), FCrc(quint32(crc32(0, nullptr, 0)))
{
    if (Entry.Deflated)
        FInflate = std::make_unique<TInflate>();
}

TZipEntryReader::~TZipEntryReader() = default;

qint64 TZipEntryReader::Read(char* To, qint64 Size)
{
    if (!FError.isEmpty())
        return -1;
    // An entry of no stored bytes is empty, its checksum unread, as libzip has it.
    if (FAtEnd || Size <= 0 || FEntry.StoredSize == 0)
        return 0;
    const qint64 Got = FEntry.Deflated ? ReadDeflated(To, Size) : ReadStored(To, Size);
    if (Got < 0)
        return -1;
    FCrc = quint32(crc32_z(FCrc, reinterpret_cast<const Bytef*>(To), size_t(Got)));
    // As libzip: the bytes of a read that met the end come first, what the
    // end found comes with the next read.
    if (Got < Size)
        Ended();
    return Got > 0 ? Got : (FError.isEmpty() ? 0 : -1);
}

qint64 TZipEntryReader::ReadStored(char* To, qint64 Size)
{
    const qint64 Wanted = qint64(std::min<quint64>(quint64(Size), FEntry.StoredSize - FStoredTaken));
    if (!ReadAt(FDirectory.Descriptor(), FEntry.DataAt + FStoredTaken, To, Wanted))
        return FailRead();
    FStoredTaken += quint64(Wanted);
    return Wanted;
}

qint64 TZipEntryReader::ReadDeflated(char* To, qint64 Size)
{
    TInflate& Z = *FInflate;
    if (!Z.Ready)
        return Fail(QStringLiteral("Zlib error: %1").arg(QLatin1String(zError(Z_MEM_ERROR))));
    qint64 Given = 0;
    while (Given < Size && !Z.StreamEnded) {
        Z.Stream.next_out = reinterpret_cast<Bytef*>(To + Given);
        Z.Stream.avail_out = uInt(std::min<qint64>(Size - Given, 1 << 30));
        const uInt Before = Z.Stream.avail_out;
        const int Result = inflate(&Z.Stream, Z_SYNC_FLUSH);
        const qint64 Made = qint64(Before - Z.Stream.avail_out);
        if (Result == Z_STREAM_END) {
            Z.StreamEnded = true;
        } else if (Result == Z_BUF_ERROR && Z.Stream.avail_in == 0) {
            if (FStoredTaken == FEntry.StoredSize)
                break;
            if (!FillInput())
                return Given > 0 ? Given : -1;
        } else if (Result != Z_OK) {
            // The bytes of the failing call are not handed on, as libzip.
            Fail(QStringLiteral("Zlib error: %1").arg(QLatin1String(zError(Result))));
            return Given > 0 ? Given : -1;
        }
        Given += Made;
    }
    return Given;
}

bool TZipEntryReader::FillInput()
{
    TInflate& Z = *FInflate;
    const qint64 Wanted = qint64(std::min<quint64>(quint64(Z.Input.size()), FEntry.StoredSize - FStoredTaken));
    if (!ReadAt(FDirectory.Descriptor(), FEntry.DataAt + FStoredTaken, Z.Input.data(), Wanted)) {
        FailRead();
        return false;
    }
    FStoredTaken += quint64(Wanted);
    Z.Stream.next_in = reinterpret_cast<Bytef*>(Z.Input.data());
    Z.Stream.avail_in = uInt(Wanted);
    return true;
}

// In libzip's words.
qint64 TZipEntryReader::FailRead()
{
    return Fail(errno ? QStringLiteral("Read error: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))
                      : QStringLiteral("Premature end of file"));
}

qint64 TZipEntryReader::Fail(const String& Why)
{
    if (FError.isEmpty())
        FError = Why;
    return -1;
}

// At the entry's end: its checksum against the one declared (its size is
// the reader's to compare, as libzip leaves it).
qint64 TZipEntryReader::Ended()
{
    if (!FError.isEmpty())
        return -1;
    FAtEnd = true;
    return FCrc != FEntry.Crc ? Fail(QStringLiteral("CRC error")) : 0;
}

} // namespace platform
