// The records of a legacy workbook that FreeXL reads without telling:
// the compound file around the workbook stream, the sheets' Boolean and
// error cells and the shared texts' layout over the stream's records.
// Every length and index is checked against the bytes there are.
#include "platform/WorkbookReader_Biff.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <optional>

namespace platform {

namespace {

// A damaged container or record; the reader adds the file's name.
struct EBiffScan {
    String Reason;
};

[[noreturn]] void ScanFail(const String& Reason)
{
    throw EBiffScan{Reason};
}

quint16 U16(QByteArrayView Data, qsizetype At)
{
    if (At < 0 || At + 2 > Data.size())
        ScanFail(QStringLiteral("a record ends early"));
    return qFromLittleEndian<quint16>(Data.data() + At);
}

quint32 U32(QByteArrayView Data, qsizetype At)
{
    if (At < 0 || At + 4 > Data.size())
        ScanFail(QStringLiteral("a record ends early"));
    return qFromLittleEndian<quint32>(Data.data() + At);
}

// ------------------------------------------------------------------ compound file

constexpr quint32 CfbEndOfChain = 0xFFFFFFFE;
constexpr quint32 CfbFree = 0xFFFFFFFF;
constexpr qsizetype CfbHeaderSize = 512;
constexpr int CfbHeaderFatEntries = 109;
constexpr qsizetype CfbEntrySize = 128;

// The compound file that holds the workbook stream, read from memory.
class TCompoundFile {
public:
    explicit TCompoundFile(QByteArrayView Data);
    // The stream of that name (ASCII, letter case ignored); nullopt when
    // the file holds none.
    std::optional<QByteArray> Stream(QLatin1String Name) const;

private:
    QByteArrayView Sector(quint32 Index) const;
    std::vector<quint32> Chain(quint32 Start, const std::vector<quint32>& Table) const;
    QByteArray ChainBytes(quint32 Start, const std::vector<quint32>& Table, qsizetype SectorBytes,
                          QByteArrayView (TCompoundFile::*Read)(quint32) const) const;
    QByteArrayView MiniSector(quint32 Index) const;
    static std::vector<quint32> Entries(QByteArrayView Bytes);

    QByteArrayView FData;
    qsizetype FSectorSize = 512;
    qsizetype FMiniSectorSize = 64;
    quint32 FMiniCutoff = 4096;
    bool FVersion4 = false;
    std::vector<quint32> FFat;
    std::vector<quint32> FMiniFat;
    QByteArray FDirectory;
    QByteArray FMiniStream;
};

TCompoundFile::TCompoundFile(QByteArrayView Data) : FData(Data)
{
    if (Data.size() < CfbHeaderSize || Data.first(8) != QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        ScanFail(QStringLiteral("it is no compound file"));
    const quint16 Shift = U16(Data, 0x1E);
    if (Shift != 9 && Shift != 12)
        ScanFail(QStringLiteral("its sector size is invalid"));
    FSectorSize = qsizetype(1) << Shift;
    FVersion4 = Shift == 12;
    if (U16(Data, 0x20) != 6)
        ScanFail(QStringLiteral("its mini sector size is invalid"));
    FMiniCutoff = U32(Data, 0x38);
    // The sectors of the allocation table: up to 109 in the header, the
    // rest listed in a chain of its own.
    const quint32 FatSectors = U32(Data, 0x2C);
    const qsizetype MaxSectors = Data.size() / FSectorSize;
    if (FatSectors > quint32(MaxSectors))
        ScanFail(QStringLiteral("its allocation table is larger than the file"));
    std::vector<quint32> FatIndexes;
    for (int I = 0; I < CfbHeaderFatEntries && FatIndexes.size() < FatSectors; ++I)
        FatIndexes.push_back(U32(Data, 0x4C + 4 * I));
    quint32 Next = U32(Data, 0x44);
    for (qsizetype Steps = 0; FatIndexes.size() < FatSectors; ++Steps) {
        if (Next == CfbEndOfChain || Next == CfbFree || Steps > MaxSectors)
            ScanFail(QStringLiteral("its allocation table is cut short"));
        const QByteArrayView Block = Sector(Next);
        const qsizetype PerBlock = FSectorSize / 4 - 1;
        for (qsizetype I = 0; I < PerBlock && FatIndexes.size() < FatSectors; ++I)
            FatIndexes.push_back(U32(Block, 4 * I));
        Next = U32(Block, 4 * PerBlock);
    }
    for (const quint32 Index : FatIndexes) {
        const std::vector<quint32> Part = Entries(Sector(Index));
        FFat.insert(FFat.end(), Part.begin(), Part.end());
    }
    FDirectory = ChainBytes(U32(Data, 0x30), FFat, FSectorSize, &TCompoundFile::Sector);
    if (FDirectory.size() < CfbEntrySize)
        ScanFail(QStringLiteral("it has no directory"));
    FMiniFat = Entries(ChainBytes(U32(Data, 0x3C), FFat, FSectorSize, &TCompoundFile::Sector));
    // The root entry holds the mini stream.
    FMiniStream = ChainBytes(U32(FDirectory, 0x74), FFat, FSectorSize, &TCompoundFile::Sector);
    FMiniStream.truncate(qsizetype(std::min<quint64>(U32(FDirectory, 0x78), quint64(FMiniStream.size()))));
}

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
        ScanFail(QStringLiteral("a sector lies beyond the end of the file"));
    return FData.sliced(qsizetype(Start), qsizetype(std::min<qint64>(FSectorSize, FData.size() - Start)));
}

QByteArrayView TCompoundFile::MiniSector(quint32 Index) const
{
    const qint64 Start = qint64(Index) * FMiniSectorSize;
    if (Start + FMiniSectorSize > FMiniStream.size())
        ScanFail(QStringLiteral("a mini sector lies beyond the mini stream"));
    return QByteArrayView(FMiniStream).sliced(qsizetype(Start), FMiniSectorSize);
}

// The sectors from Start to the end of its chain; a chain that loops or
// leaves the table is damaged.
std::vector<quint32> TCompoundFile::Chain(quint32 Start, const std::vector<quint32>& Table) const
{
    std::vector<quint32> Sectors;
    for (quint32 At = Start; At != CfbEndOfChain && At != CfbFree;) {
        if (At >= Table.size() || Sectors.size() >= Table.size())
            ScanFail(QStringLiteral("a chain of sectors is broken"));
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

std::optional<QByteArray> TCompoundFile::Stream(QLatin1String Name) const
{
    for (qsizetype At = 0; At + CfbEntrySize <= FDirectory.size(); At += CfbEntrySize) {
        const QByteArrayView Entry = QByteArrayView(FDirectory).sliced(At, CfbEntrySize);
        const quint16 NameBytes = std::min<quint16>(U16(Entry, 0x40), 64);
        if (Entry[0x42] != 2 || NameBytes < 2)
            continue;
        String EntryName;
        for (qsizetype I = 0; I + 2 < NameBytes; I += 2)
            EntryName += QChar(U16(Entry, I));
        if (EntryName.compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        const quint64 Size = FVersion4 ? quint64(U32(Entry, 0x78)) | (quint64(U32(Entry, 0x7C)) << 32) : U32(Entry, 0x78);
        if (Size > quint64(FData.size()))
            ScanFail(QStringLiteral("stream %1 is larger than the file").arg(Name));
        QByteArray Bytes = Size < FMiniCutoff
                               ? ChainBytes(U32(Entry, 0x74), FMiniFat, FMiniSectorSize, &TCompoundFile::MiniSector)
                               : ChainBytes(U32(Entry, 0x74), FFat, FSectorSize, &TCompoundFile::Sector);
        if (quint64(Bytes.size()) < Size)
            ScanFail(QStringLiteral("stream %1 is cut short").arg(Name));
        Bytes.truncate(qsizetype(Size));
        return Bytes;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ workbook records

constexpr quint16 BiffBof = 0x0809;
constexpr quint16 BiffEof = 0x000A;
constexpr quint16 BiffBoundSheet = 0x0085;
constexpr quint16 BiffBoolErr = 0x0205;
constexpr quint16 BiffSst = 0x00FC;
constexpr quint16 BiffContinue = 0x003C;
constexpr quint16 BiffVersion8 = 0x0600;

struct TBiffRecord {
    quint16 Type = 0;
    QByteArrayView Data;
};

// The records of one substream, from its BOF at Start to its EOF.
class TBiffRecords {
public:
    TBiffRecords(QByteArrayView Stream, qsizetype Start) : FStream(Stream), FAt(Start) {}
    // False after the EOF record or at the end of the stream.
    bool Next(TBiffRecord& Record)
    {
        if (FDone || FAt + 4 > FStream.size())
            return false;
        Record.Type = U16(FStream, FAt);
        const quint16 Length = U16(FStream, FAt + 2);
        if (FAt + 4 + Length > FStream.size())
            ScanFail(QStringLiteral("a record ends beyond the workbook stream"));
        Record.Data = FStream.sliced(FAt + 4, Length);
        FAt += 4 + Length;
        FDone = Record.Type == BiffEof;
        return true;
    }

private:
    QByteArrayView FStream;
    qsizetype FAt;
    bool FDone = false;
};

// A sheet's name in its BOUNDSHEET record: 8-bit characters before BIFF8,
// then 8 or 16 bits by a flag.
String BoundSheetName(QByteArrayView Data, bool Biff8)
{
    const qsizetype Chars = Data.size() > 6 ? Byte(Data[6]) : 0;
    const bool Wide = Biff8 && Data.size() > 7 && (Byte(Data[7]) & 1);
    const qsizetype First = Biff8 ? 8 : 7;
    const qsizetype Width = Wide ? 2 : 1;
    String Name;
    for (qsizetype At = First; At + Width <= Data.size() && Name.size() < Chars; At += Width)
        Name += Wide ? QChar(U16(Data, At)) : QChar(char16_t(Byte(Data[At])));
    return Name;
}

// The shared texts over the SST record and its CONTINUE records: which
// record each text begins and ends in. Characters broken over a record's
// end continue after a flag byte that gives their width anew.
class TSstLayout {
public:
    explicit TSstLayout(std::vector<QByteArrayView> Segments) : FSegments(std::move(Segments)) {}

    // The characters of the first text that spans more than two records;
    // -1 when there is none (or the table ends early, which FreeXL reports).
    qint64 FirstTextBeyondTwoRecords()
    {
        if (FSegments.empty() || FSegments.front().size() < 8)
            return -1;
        const quint32 Count = U32(FSegments.front(), 4);
        FOffset = 8;
        for (quint32 I = 0; I < Count; ++I) {
            const std::optional<qint64> Chars = NextText();
            if (!Chars)
                return -1;
            if (*Chars >= 0)
                return *Chars;
        }
        return -1;
    }

private:
    // nullopt at the end of the table; the text's characters when it spans
    // more than two records, else -1.
    std::optional<qint64> NextText()
    {
        const std::optional<quint16> Chars = RawU16();
        if (!Chars)
            return std::nullopt;
        FFirst = FLast;
        std::optional<Byte> Flags = RawByte();
        if (!Flags)
            return std::nullopt;
        std::optional<quint16> Runs = quint16(0);
        std::optional<quint32> Extra = quint32(0);
        if (*Flags & 0x08)
            Runs = RawU16();
        if (*Flags & 0x04)
            Extra = RawU32();
        if (!Runs || !Extra || !SkipChars(*Chars, (*Flags & 0x01) != 0) || !SkipRaw(qint64(*Runs) * 4 + *Extra))
            return std::nullopt;
        return FLast - FFirst >= 2 ? qint64(*Chars) : -1;
    }

    bool AtSegmentEnd() const { return FOffset >= FSegments[FSegment].size(); }
    bool NextSegment()
    {
        if (FSegment + 1 >= FSegments.size())
            return false;
        ++FSegment;
        FOffset = 0;
        return true;
    }
    std::optional<Byte> RawByte()
    {
        while (AtSegmentEnd())
            if (!NextSegment())
                return std::nullopt;
        FLast = FSegment;
        return Byte(FSegments[FSegment][FOffset++]);
    }
    std::optional<quint16> RawU16()
    {
        const std::optional<Byte> Low = RawByte();
        const std::optional<Byte> High = Low ? RawByte() : std::nullopt;
        return High ? std::optional<quint16>(quint16(*Low | (*High << 8))) : std::nullopt;
    }
    std::optional<quint32> RawU32()
    {
        const std::optional<quint16> Low = RawU16();
        const std::optional<quint16> High = Low ? RawU16() : std::nullopt;
        return High ? std::optional<quint32>(quint32(*Low) | (quint32(*High) << 16)) : std::nullopt;
    }
    bool SkipRaw(qint64 Count)
    {
        while (Count > 0) {
            while (AtSegmentEnd())
                if (!NextSegment())
                    return false;
            const qint64 Take = std::min<qint64>(Count, FSegments[FSegment].size() - FOffset);
            FOffset += qsizetype(Take);
            Count -= Take;
            FLast = FSegment;
        }
        return true;
    }
    bool SkipChars(qint64 Chars, bool Wide)
    {
        while (Chars > 0) {
            const qint64 Room = (FSegments[FSegment].size() - FOffset) / (Wide ? 2 : 1);
            if (Room == 0) {
                if (!NextSegment())
                    return false;
                const std::optional<Byte> Flag = RawByte();
                if (!Flag)
                    return false;
                Wide = (*Flag & 0x01) != 0;
                continue;
            }
            const qint64 Take = std::min(Chars, Room);
            FOffset += qsizetype(Take * (Wide ? 2 : 1));
            Chars -= Take;
            FLast = FSegment;
        }
        return true;
    }

    std::vector<QByteArrayView> FSegments;
    size_t FSegment = 0;
    qsizetype FOffset = 0;
    size_t FFirst = 0;
    size_t FLast = 0;
};

void ScanSheet(QByteArrayView Stream, qsizetype Start, TBiffSheetFacts& Sheet)
{
    if (Start < 0 || Start + 4 > Stream.size() || U16(Stream, Start) != BiffBof)
        ScanFail(QStringLiteral("sheet %1 does not begin where the workbook says").arg(Sheet.Name));
    TBiffRecords Records(Stream, Start);
    TBiffRecord Record;
    while (Records.Next(Record)) {
        if (Record.Type != BiffBoolErr || Record.Data.size() < 8)
            continue;
        const quint32 Key = quint32(U16(Record.Data, 0)) << 16 | U16(Record.Data, 2);
        Sheet.Cells[Key] = {Byte(Record.Data[7]) != 0, Byte(Record.Data[6])};
    }
}

TBiffFacts ScanStream(QByteArrayView Stream)
{
    if (Stream.size() < 8 || U16(Stream, 0) != BiffBof)
        ScanFail(QStringLiteral("the workbook stream does not begin with its BOF record"));
    const bool Biff8 = U16(Stream, 4) == BiffVersion8;
    TBiffFacts Facts;
    std::vector<qsizetype> Starts;
    std::vector<QByteArrayView> Sst;
    TBiffRecords Records(Stream, 0);
    TBiffRecord Record;
    // The shared texts: the SST record and the CONTINUE records right after it.
    bool InSst = false;
    while (Records.Next(Record)) {
        InSst = (Record.Type == BiffSst && Sst.empty()) || (InSst && Record.Type == BiffContinue);
        if (InSst)
            Sst.push_back(Record.Data);
        if (Record.Type == BiffBoundSheet) {
            Starts.push_back(qsizetype(U32(Record.Data, 0)));
            Facts.Sheets.push_back({BoundSheetName(Record.Data, Biff8), {}});
        }
    }
    Facts.UnreadableText = TSstLayout(std::move(Sst)).FirstTextBeyondTwoRecords();
    for (size_t I = 0; I < Starts.size(); ++I)
        ScanSheet(Stream, Starts[I], Facts.Sheets[I]);
    return Facts;
}

} // namespace

TBiffFacts ScanBiffWorkbook(const String& FileName)
{
    QFile File(FileName);
    if (!QFileInfo(FileName).isFile() || !File.open(QIODevice::ReadOnly))
        throw EOfficeFileError(QStringLiteral("%1: the file cannot be read").arg(FileName));
    if (File.size() > OfficeMaxPartBytes)
        throw EOfficeFileError(QStringLiteral("%1: the workbook is larger than %2 bytes").arg(FileName).arg(OfficeMaxPartBytes));
    const QByteArray Data = File.readAll();
    try {
        const TCompoundFile Container(Data);
        std::optional<QByteArray> Stream = Container.Stream(QLatin1String("Workbook"));
        if (!Stream)
            Stream = Container.Stream(QLatin1String("Book"));
        if (!Stream)
            ScanFail(QStringLiteral("it holds no workbook stream"));
        return ScanStream(*Stream);
    } catch (const EBiffScan& E) {
        throw EOfficeFileError(QStringLiteral("%1: the workbook cannot be read (%2)").arg(FileName, E.Reason));
    }
}

} // namespace platform
