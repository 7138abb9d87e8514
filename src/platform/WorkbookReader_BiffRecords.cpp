// The bytes of a legacy workbook: the compound file around the workbook
// stream, the stream's records and the strings in them.
#include "platform/WorkbookReader_Biff_Internal.h"

#include <QtEndian>

#include <algorithm>

namespace platform::biff {

// Every damage found in the bytes leaves through this exception; the workbook reader catches
// EDamage and adds the file's name, so no code here needs to know the file.
void Fail(const String& Reason)
{
    throw EDamage{Reason};
}

// The bounds check comes before the read, so a field that runs past its record or stream becomes
// damage and not a read outside the buffer. Example: with 3 bytes of Data, At 2 fails because 2 +
// 2 > 3.
quint16 U16(QByteArrayView Data, qsizetype At)
{
    if (At < 0 || At + 2 > Data.size())
        Fail(QStringLiteral("a field lies beyond the end of its data"));
    return qFromLittleEndian<quint16>(Data.data() + At);
}

// The same as U16 for four bytes. Offset 0 needs at least 4 bytes of Data.
quint32 U32(QByteArrayView Data, qsizetype At)
{
    if (At < 0 || At + 4 > Data.size())
        Fail(QStringLiteral("a field lies beyond the end of its data"));
    return qFromLittleEndian<quint32>(Data.data() + At);
}

namespace {

// ------------------------------------------------------------------ compound file

// The layouts of [MS-CFB], the published compound file format.
constexpr quint32 CfbEndOfChain = 0xFFFFFFFE;  // [MS-CFB] 2.1 Compound File Sector Numbers and Types
// Chain stops at either this value or end-of-chain, so a chain ending in a free entry reads as
// ended.
constexpr quint32 CfbFree = 0xFFFFFFFF;        // the same section
constexpr quint32 CfbNoEntry = 0xFFFFFFFF;     // [MS-CFB] 2.6.1 Compound File Directory Entry
// The header fills the first 512 bytes. With 4096-byte sectors it is padded to a whole sector,
// which is why Sector counts from Index + 1.
constexpr qsizetype CfbHeaderSize = 512;       // [MS-CFB] 2.2 Compound File Header
constexpr int CfbHeaderFatEntries = 109;       // the header's DIFAT, the same section
constexpr qsizetype CfbEntrySize = 128;        // [MS-CFB] 2.6.1 Compound File Directory Entry
constexpr Byte CfbStream = 2;                  // an entry's object type, the same section
constexpr Byte CfbRoot = 5;                    // the root storage's

// The compound file that holds the workbook stream, read from memory.
class TCompoundFile {
public:
    // Reads the header, the allocation table, the directory, the MiniFAT and the mini stream, in
    // that order. WorkbookStream then only walks the directory.
    explicit TCompoundFile(QByteArrayView Data);
    QByteArray WorkbookStream() const;

private:
    QByteArrayView Sector(quint32 Index) const;
    std::vector<quint32> Chain(quint32 Start, const std::vector<quint32>& Table) const;
    // Read selects whole sectors or mini sectors, so the same chain walk serves both allocation
    // tables.
    QByteArray ChainBytes(quint32 Start, const std::vector<quint32>& Table, qsizetype SectorBytes,
                          QByteArrayView (TCompoundFile::*Read)(quint32) const) const;
    QByteArrayView MiniSector(quint32 Index) const;
    static std::vector<quint32> Entries(QByteArrayView Bytes);
    QByteArrayView Entry(quint32 Index) const;
    String EntryName(quint32 Index) const;
    std::vector<quint32> RootChildren() const;
    QByteArray StreamBytes(quint32 Index, const String& Name) const;

    // Only a view of the caller's bytes. The data must live as long as the object, which
    // WorkbookStream's temporary satisfies.
    QByteArrayView FData;
    qsizetype FSectorSize = 512;
    qsizetype FMiniSectorSize = 64;
    // Streams smaller than this cutoff are stored in the mini stream. The header's value replaces
    // this default.
    quint32 FMiniCutoff = 4096;
    bool FVersion4 = false;
    // FFat holds the next sector of each sector, indexed by sector number. FMiniFat holds the same
    // for mini sectors.
    std::vector<quint32> FFat;
    std::vector<quint32> FMiniFat;
    QByteArray FDirectory;
    QByteArray FMiniStream;
};

// The header's fields at their offsets ([MS-CFB] 2.2 Compound File
// Header); the allocation table's sectors by the header's DIFAT and the
// chain after it ([MS-CFB] 2.5 Compound File DIFAT Sectors).
TCompoundFile::TCompoundFile(QByteArrayView Data) : FData(Data)
{
    // The eight-byte compound file signature. A file shorter than the header fails here, before
    // any field is read.
    if (Data.size() < CfbHeaderSize || Data.first(8) != QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        Fail(QStringLiteral("it is no compound file"));
    // A shift of 9 gives 512-byte sectors. A shift of 12 gives 4096-byte sectors and marks version
    // 4, whose stream sizes are 64-bit.
    const quint16 Shift = U16(Data, 0x1E);
    if (Shift != 9 && Shift != 12)
        Fail(QStringLiteral("its sector size is invalid"));
    FSectorSize = qsizetype(1) << Shift;
    FVersion4 = Shift == 12;
    // A mini sector shift of 6 means 64 bytes, which is the fixed FMiniSectorSize.
    if (U16(Data, 0x20) != 6)
        Fail(QStringLiteral("its mini sector size is invalid"));
    FMiniCutoff = U32(Data, 0x38);
    // The sectors of the allocation table: up to 109 in the header, the
    // rest listed in a chain of its own.
    const quint32 FatSectors = U32(Data, 0x2C);
    // MaxSectors caps both the allocation table's size and the steps along the DIFAT chain, so a
    // looping chain cannot run forever. Example: a 10240-byte file with 512-byte sectors allows
    // 20.
    const qsizetype MaxSectors = Data.size() / FSectorSize;
    if (FatSectors > quint32(MaxSectors))
        Fail(QStringLiteral("its allocation table is larger than the file"));
    std::vector<quint32> FatIndexes;
    // The header's DIFAT starts at 0x4C and holds 109 entries, ending at 0x4C + 436 = 512.
    for (int I = 0; I < CfbHeaderFatEntries && FatIndexes.size() < FatSectors; ++I)
        FatIndexes.push_back(U32(Data, 0x4C + 4 * I));
    quint32 Next = U32(Data, 0x44);
    for (qsizetype Steps = 0; FatIndexes.size() < FatSectors; ++Steps) {
        if (Next == CfbEndOfChain || Next == CfbFree || Steps > MaxSectors)
            Fail(QStringLiteral("its allocation table is cut short"));
        const QByteArrayView Block = Sector(Next);
        // Each DIFAT sector holds one entry fewer than it has room for; its last four bytes name
        // the next DIFAT sector. Example: a 512-byte sector gives 127 table sectors, and the link
        // sits at byte 508.
        const qsizetype PerBlock = FSectorSize / 4 - 1;
        for (qsizetype I = 0; I < PerBlock && FatIndexes.size() < FatSectors; ++I)
            FatIndexes.push_back(U32(Block, 4 * I));
        Next = U32(Block, 4 * PerBlock);
    }
    // The table sectors are joined in DIFAT order. Each 512-byte sector adds 128 entries.
    for (const quint32 Index : FatIndexes) {
        const std::vector<quint32> Part = Entries(Sector(Index));
        FFat.insert(FFat.end(), Part.begin(), Part.end());
    }
    // [MS-CFB] 2.3 Compound File FAT Sectors, 2.4 Compound File MiniFAT Sectors.
    FDirectory = ChainBytes(U32(Data, 0x30), FFat, FSectorSize, &TCompoundFile::Sector);
    // Entry 0, the root, must exist, and Entry's later reads of the root rely on this.
    if (FDirectory.size() < CfbEntrySize)
        Fail(QStringLiteral("it has no directory"));
    // A MiniFAT start of end-of-chain gives an empty chain, so the table is empty rather than an
    // error.
    FMiniFat = Entries(ChainBytes(U32(Data, 0x3C), FFat, FSectorSize, &TCompoundFile::Sector));
    // The root entry holds the mini stream ([MS-CFB] 2.6.2 Root Directory Entry).
    FMiniStream = ChainBytes(U32(FDirectory, 0x74), FFat, FSectorSize, &TCompoundFile::Sector);
    // The stream is cut to the root's stated size but never grown. Only the low 32 bits at 0x78
    // are used here.
    FMiniStream.truncate(qsizetype(std::min<quint64>(U32(FDirectory, 0x78), quint64(FMiniStream.size()))));
}

// Trailing bytes that do not make a whole entry are dropped. Example: 10 bytes give 2 entries.
std::vector<quint32> TCompoundFile::Entries(QByteArrayView Bytes)
{
    std::vector<quint32> Table;
    Table.reserve(size_t(Bytes.size() / 4));
    for (qsizetype At = 0; At + 4 <= Bytes.size(); At += 4)
        Table.push_back(qFromLittleEndian<quint32>(Bytes.data() + At));
    return Table;
}

// The file's last sector may be cut short.
QByteArrayView TCompoundFile::Sector(quint32 Index) const
{
    const qint64 Start = (qint64(Index) + 1) * FSectorSize;
    if (Start >= FData.size())
        Fail(QStringLiteral("a sector lies beyond the end of the file"));
    // A short last sector returns only the bytes that exist. A chain ending there yields fewer
    // bytes, which StreamBytes then catches.
    return FData.sliced(qsizetype(Start), qsizetype(std::min<qint64>(FSectorSize, FData.size() - Start)));
}

QByteArrayView TCompoundFile::MiniSector(quint32 Index) const
{
    // Unlike Sector, a mini sector that is not whole is damage.
    const qint64 Start = qint64(Index) * FMiniSectorSize;
    if (Start + FMiniSectorSize > FMiniStream.size())
        Fail(QStringLiteral("a mini sector lies beyond the mini stream"));
    return QByteArrayView(FMiniStream).sliced(qsizetype(Start), FMiniSectorSize);
}

// The sectors from Start to the end of its chain; a chain that loops or
// leaves the table is damaged.
std::vector<quint32> TCompoundFile::Chain(quint32 Start, const std::vector<quint32>& Table) const
{
    std::vector<quint32> Sectors;
    for (quint32 At = Start; At != CfbEndOfChain && At != CfbFree;) {
        // The first test catches a link outside the table. The second catches a loop: a chain
        // cannot be longer than the table. Example: table [1, 0] from 0 gives 0 and 1, then the
        // third step fails.
        if (At >= Table.size() || Sectors.size() >= Table.size())
            Fail(QStringLiteral("a chain of sectors is broken"));
        Sectors.push_back(At);
        At = Table[At];
    }
    return Sectors;
}

QByteArray TCompoundFile::ChainBytes(quint32 Start, const std::vector<quint32>& Table, qsizetype SectorBytes,
                                     QByteArrayView (TCompoundFile::*Read)(quint32) const) const
{
    const std::vector<quint32> Sectors = Chain(Start, Table);
    QByteArray Bytes;
    Bytes.reserve(qsizetype(Sectors.size()) * SectorBytes);
    for (const quint32 Index : Sectors)
        Bytes.append((this->*Read)(Index));
    return Bytes;
}

QByteArrayView TCompoundFile::Entry(quint32 Index) const
{
    // The count of whole 128-byte entries bounds the index, so a trailing partial entry is never
    // read.
    if (qint64(Index) >= FDirectory.size() / CfbEntrySize)
        Fail(QStringLiteral("the directory names entry %1, which it does not hold").arg(qint64(Index) + 1));
    return QByteArrayView(FDirectory).sliced(qsizetype(Index) * CfbEntrySize, CfbEntrySize);
}

// The name of its stated length: even, at most the field's 64 bytes, its
// last character the one NUL.
String TCompoundFile::EntryName(quint32 Index) const
{
    const QByteArrayView Entry = this->Entry(Index);
    // The length at 0x40 is in bytes and counts the terminating NUL.
    const quint16 NameBytes = U16(Entry, 0x40);
    if (NameBytes < 2 || NameBytes > 64 || NameBytes % 2 != 0)
        Fail(QStringLiteral("directory entry %1 has a name of %2 bytes").arg(qint64(Index) + 1).arg(NameBytes));
    String Name;
    // The last two-byte unit is left out of the name. Example: 18 bytes give 8 characters, as in
    // "Workbook".
    for (qsizetype At = 0; At + 2 < NameBytes; At += 2)
        Name += QChar(U16(Entry, At));
    if (U16(Entry, NameBytes - 2) != 0 || Name.contains(QChar(0)))
        Fail(QStringLiteral("directory entry %1 has a damaged name").arg(qint64(Index) + 1));
    return Name;
}

// The entries directly in the root storage: the tree of siblings below
// the root entry's child ([MS-CFB] section "Red-Black Tree", whose colours
// are not needed to walk it). A tree that loops or points nowhere is damaged.
// The root's own name is not read: nothing hangs on it, and some writers
// leave out its terminator ("R" in 2 bytes), which other readers take.
std::vector<quint32> TCompoundFile::RootChildren() const
{
    // Byte 0x42 of an entry is its object type; entry 0 must be the root.
    if (Byte(Entry(0)[0x42]) != CfbRoot)
        Fail(QStringLiteral("its directory has no root entry"));
    std::vector<bool> Seen(size_t(FDirectory.size() / CfbEntrySize));
    std::vector<quint32> Children;
    std::vector<quint32> ToVisit{U32(Entry(0), 0x4C)};
    while (!ToVisit.empty()) {
        const quint32 Index = ToVisit.back();
        ToVisit.pop_back();
        // A missing child or sibling is a leaf, not damage.
        if (Index == CfbNoEntry)
            continue;
        // Entry checks the index's range first, so Seen is never indexed outside the directory.
        const QByteArrayView Child = Entry(Index);
        // Index 0 is the root, so reaching it again from its own tree is a loop as well.
        if (Seen[Index] || Index == 0)
            Fail(QStringLiteral("its directory tree loops at entry %1").arg(qint64(Index) + 1));
        Seen[Index] = true;
        // Called only for its check, so a damaged name anywhere in the root's tree fails the file.
        EntryName(Index);
        Children.push_back(Index);
        // The left sibling sits at 0x44 and the right at 0x48. The stack visits both subtrees and
        // their children in turn.
        ToVisit.push_back(U32(Child, 0x44));
        ToVisit.push_back(U32(Child, 0x48));
    }
    // Sorting by entry number makes the result independent of the tree's shape, which
    // WorkbookStream's duplicate check then scans.
    std::sort(Children.begin(), Children.end());
    return Children;
}

QByteArray TCompoundFile::StreamBytes(quint32 Index, const String& Name) const
{
    const QByteArrayView Entry = this->Entry(Index);
    // A version 3 file ignores the high half at 0x7C.
    const quint64 Size = FVersion4 ? quint64(U32(Entry, 0x78)) | (quint64(U32(Entry, 0x7C)) << 32) : U32(Entry, 0x78);
    if (Size > quint64(FData.size()))
        Fail(QStringLiteral("stream %1 is larger than the file").arg(Name));
    // Example: a 3000-byte stream under a 4096 cutoff is read from 47 mini sectors of 64 bytes,
    // and the last is cut to size.
    QByteArray Bytes = Size < FMiniCutoff
                           ? ChainBytes(U32(Entry, 0x74), FMiniFat, FMiniSectorSize, &TCompoundFile::MiniSector)
                           : ChainBytes(U32(Entry, 0x74), FFat, FSectorSize, &TCompoundFile::Sector);
    if (quint64(Bytes.size()) < Size)
        Fail(QStringLiteral("stream %1 is cut short").arg(Name));
    Bytes.truncate(qsizetype(Size));
    return Bytes;
}

QByteArray TCompoundFile::WorkbookStream() const
{
    // Both names are looked for. When both exist, "Workbook" is returned first.
    const String Names[] = {QStringLiteral("Workbook"), QStringLiteral("Book")};
    std::optional<quint32> Found[2];
    for (const quint32 Index : RootChildren()) {
        // Storages and other entries named like a workbook are passed over.
        if (Byte(Entry(Index)[0x42]) != CfbStream)
            continue;
        const String Name = EntryName(Index);
        for (int I = 0; I < 2; ++I)
            if (Name.compare(Names[I], Qt::CaseInsensitive) == 0) {
                if (Found[I])
                    Fail(QStringLiteral("it holds two streams named %1").arg(Names[I]));
                Found[I] = Index;
            }
    }
    for (int I = 0; I < 2; ++I)
        if (Found[I])
            return StreamBytes(*Found[I], Names[I]);
    Fail(QStringLiteral("it holds no workbook stream"));
}

} // namespace

// The compound file is a temporary over File. Only the returned stream bytes outlive the call.
QByteArray WorkbookStream(QByteArrayView File)
{
    return TCompoundFile(File).WorkbookStream();
}

// ------------------------------------------------------------------ records

String RecordName(quint16 Type)
{
    // A type missing from RecordKinds is named by four upper-case hex digits. Example: 0x1A gives
    // "record 0x001A".
    for (const TRecordKind& Kind : RecordKinds)
        if (Kind.Type == Type)
            return QStringLiteral("%1 (%2)").arg(QLatin1StringView(Kind.What), QLatin1StringView(Kind.Code));
    return QStringLiteral("record 0x%1").arg(String::number(Type, 16).toUpper().rightJustified(4, QChar(u'0')));
}

void RecordFail(const TRecord& Record, const char* What)
{
    Fail(QStringLiteral("the %1 at byte %2 of the workbook stream %3")
             .arg(RecordName(Record.Type))
             .arg(Record.Offset)
             .arg(QLatin1StringView(What)));
}

bool TRecords::Next(TRecord& Record)
{
    // Fewer than 4 bytes left, or the end of the outermost substream, ends the walk quietly,
    // without damage.
    if (FDone || FAt + 4 > FStream.size())
        return false;
    Record.Type = U16(FStream, FAt);
    Record.Offset = FAt;
    const quint16 Length = U16(FStream, FAt + 2);
    // The length is 16 bits, so one record holds at most 65535 bytes. Longer data goes on in
    // CONTINUE records.
    if (FAt + 4 + Length > FStream.size())
        RecordFail(Record, "claims more bytes than the stream has left");
    Record.Data = FStream.sliced(FAt + 4, Length);
    FAt += 4 + Length;
    // BOF and EOF nest, for example a chart inside a sheet. Sheet BOF gives depth 1, chart BOF 2,
    // chart EOF 1, and sheet EOF 0, which ends the walk.
    if (Record.Type == BiffBof)
        ++FDepth;
    else if (Record.Type == BiffEof)
        FDone = --FDepth <= 0;
    return true;
}

// Looks ahead from FAt without moving it, so Next still returns those CONTINUE records and the
// caller must skip them. A CONTINUE cut short ends the list without damage.
std::vector<QByteArrayView> TRecords::WithContinues(const TRecord& Record) const
{
    std::vector<QByteArrayView> Segments{Record.Data};
    for (qsizetype At = FAt; At + 4 <= FStream.size() && U16(FStream, At) == BiffContinue;) {
        const qsizetype Length = U16(FStream, At + 2);
        if (At + 4 + Length > FStream.size())
            break;
        Segments.push_back(FStream.sliced(At + 4, Length));
        At += 4 + Length;
    }
    return Segments;
}

// ------------------------------------------------------------------ strings

bool TSegments::NextData()
{
    if (FSegments.empty())
        return false;
    // The loop also passes over empty segments.
    while (FOffset >= FSegments[FSegment].size())
        if (!NextSegment())
            return false;
    return true;
}

bool TSegments::NextSegment()
{
    if (FSegment + 1 >= FSegments.size())
        return false;
    ++FSegment;
    FOffset = 0;
    return true;
}

std::optional<Byte> TSegments::RawByte()
{
    if (!NextData())
        return std::nullopt;
    return Byte(FSegments[FSegment][FOffset++]);
}

std::optional<quint16> TSegments::RawU16()
{
    // The value is assembled byte by byte, so it may straddle two segments.
    const std::optional<Byte> Low = RawByte();
    const std::optional<Byte> High = Low ? RawByte() : std::nullopt;
    return High ? std::optional<quint16>(quint16(*Low | (*High << 8))) : std::nullopt;
}

std::optional<quint32> TSegments::RawU32()
{
    const std::optional<quint16> Low = RawU16();
    const std::optional<quint16> High = Low ? RawU16() : std::nullopt;
    return High ? std::optional<quint32>(quint32(*Low) | (quint32(*High) << 16)) : std::nullopt;
}

bool TSegments::SkipRaw(qint64 Count)
{
    while (Count > 0) {
        if (!NextData())
            return false;
        // The skip advances at most Room() bytes within a segment, then moves on to the next
        // segment.
        const qint64 Take = std::min<qint64>(Count, Room());
        FOffset += qsizetype(Take);
        Count -= Take;
    }
    return true;
}

std::optional<QByteArray> TSegments::RawBytes(qint64 Count)
{
    QByteArray Bytes;
    while (Count > 0) {
        if (!NextData())
            return std::nullopt;
        const qsizetype Take = qsizetype(std::min<qint64>(Count, Room()));
        Bytes.append(FSegments[FSegment].sliced(FOffset, Take));
        FOffset += Take;
        Count -= Take;
    }
    return Bytes;
}

// In BIFF8 a string broken across CONTINUE records resumes with one option byte whose bit 0 gives
// the width of the rest. Example: 10 wide characters with 6 bytes left take 3, then a flag of 0
// reads 7 single bytes.
bool TSegments::Chars(qint64 Chars, bool Wide, String& Text)
{
    while (Chars > 0) {
        const qint64 Fit = Room() / (Wide ? 2 : 1);
        if (Fit == 0) {
            if (!NextSegment())
                return false;
            const std::optional<Byte> Flag = RawByte();
            if (!Flag)
                return false;
            Wide = (*Flag & 0x01) != 0;
            continue;
        }
        const qint64 Take = std::min(Chars, Fit);
        const QByteArrayView Bytes = FSegments[FSegment].sliced(FOffset, qsizetype(Take * (Wide ? 2 : 1)));
        if (Wide)
            for (qsizetype At = 0; At < Bytes.size(); At += 2)
                Text += QChar(qFromLittleEndian<quint16>(Bytes.data() + At));
        else
            Text += QLatin1StringView(Bytes.data(), Bytes.size());
        FOffset += Bytes.size();
        Chars -= Take;
    }
    return true;
}

bool ReadString(TSegments& Data, int CountBytes, const TStringForm& Form, String& Text)
{
    // The character count is one or two bytes, as the record's layout requires.
    const std::optional<quint16> Count = CountBytes == 1 ? std::optional<quint16>(Data.RawByte()) : Data.RawU16();
    if (!Count)
        return false;
    // BIFF5 texts are code-page bytes. Form.CodePage is set by UseCodePage only when the workbook
    // is not BIFF8.
    if (!Form.Biff8) {
        const std::optional<QByteArray> Bytes = Data.RawBytes(*Count);
        if (Bytes)
            Text += Form.CodePage->Decode(*Bytes);
        return Bytes.has_value();
    }
    // Flag 0x01 marks 16-bit characters, 0x04 an extension block, and 0x08 formatting runs. The
    // run count comes before the extension size.
    const std::optional<Byte> Flags = Data.RawByte();
    if (!Flags)
        return false;
    const std::optional<quint16> Runs = (*Flags & 0x08) ? Data.RawU16() : std::optional<quint16>(0);
    const std::optional<quint32> Extra = (*Flags & 0x04) ? Data.RawU32() : std::optional<quint32>(0);
    // Runs and the extension follow the characters and are skipped. Example: 3 runs and 10 extra
    // bytes skip 22 bytes.
    return Runs && Extra && Data.Chars(*Count, (*Flags & 0x01) != 0, Text) && Data.SkipRaw(qint64(*Runs) * 4 + *Extra);
}

} // namespace platform::biff
