// The records of a legacy workbook that FreeXL reads without telling:
// the compound file around the workbook stream, the sheets' Boolean and
// error cells and formula results (with the date system and the formats
// that show dates), the shared texts' layout over the stream's records and
// every other counted string it reads.
// Every length and index is checked against the bytes there are.
#include "platform/WorkbookReader_Biff.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <iterator>
#include <map>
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
    // FreeXL converts each entry's name by the length the entry gives into
    // a buffer of the name field's 64 bytes.
    for (qsizetype At = 0; At + CfbEntrySize <= FDirectory.size(); At += CfbEntrySize)
        if (const quint16 NameBytes = U16(FDirectory, At + 0x40); NameBytes > 64 || NameBytes % 2 != 0)
            ScanFail(QStringLiteral("directory entry %1 has a name of %2 bytes").arg(At / CfbEntrySize + 1).arg(NameBytes));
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
constexpr quint16 BiffFormula = 0x0006;
constexpr quint16 BiffString = 0x0207;
constexpr quint16 BiffShrFmla = 0x04BC;
constexpr quint16 BiffArray = 0x0221;
constexpr quint16 BiffTable = 0x0236;
constexpr quint16 BiffDateMode = 0x0022;
constexpr quint16 BiffFormat = 0x041E;
constexpr quint16 BiffXf = 0x00E0;
constexpr quint16 BiffLabel = 0x0204;
constexpr quint16 BiffRString = 0x00D6;
constexpr quint16 BiffDimensions = 0x0200;
constexpr quint16 BiffVersion8 = 0x0600;
constexpr quint16 BiffNumber = 0x0203;
constexpr quint16 BiffRk = 0x027E;
constexpr quint16 BiffMulRk = 0x00BD;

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

// A record's data followed by its CONTINUE records, read as one run of
// bytes. Characters broken over a record's end continue after a flag byte
// that gives their width anew.
class TBiffSegments {
public:
    explicit TBiffSegments(std::vector<QByteArrayView> Segments) : FSegments(std::move(Segments)) {}

    bool Empty() const { return FSegments.empty(); }
    size_t Segment() const { return FSegment; }
    // At the first byte of the next segment when the current one is used
    // up; false at the end of the last.
    bool NextData()
    {
        if (FSegments.empty())
            return false;
        while (FOffset >= FSegments[FSegment].size())
            if (!NextSegment())
                return false;
        return true;
    }
    // The bytes left in the current segment.
    qsizetype Room() const { return FSegments.empty() ? 0 : FSegments[FSegment].size() - FOffset; }
    std::optional<Byte> RawByte()
    {
        if (!NextData())
            return std::nullopt;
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
            if (!NextData())
                return false;
            const qint64 Take = std::min<qint64>(Count, Room());
            FOffset += qsizetype(Take);
            Count -= Take;
        }
        return true;
    }
    // Chars characters, 8 or 16 bits wide, into Text when given.
    bool Chars(qint64 Chars, bool Wide, String* Text)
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
            if (Text)
                for (qsizetype At = 0; At < Bytes.size(); At += Wide ? 2 : 1)
                    *Text += Wide ? QChar(qFromLittleEndian<quint16>(Bytes.data() + At)) : QChar(char16_t(Byte(Bytes[At])));
            FOffset += Bytes.size();
            Chars -= Take;
        }
        return true;
    }

private:
    bool NextSegment()
    {
        if (FSegment + 1 >= FSegments.size())
            return false;
        ++FSegment;
        FOffset = 0;
        return true;
    }

    std::vector<QByteArrayView> FSegments;
    size_t FSegment = 0;
    qsizetype FOffset = 0;
};

// The shared texts over the SST record and its CONTINUE records, checked
// as FreeXL will read them: it takes the table's count as given, reads a
// text's head (length, flags, number of runs, size of the phonetic block)
// from one record without looking, and skips runs and phonetic block by
// their sizes. A head broken over a record's end, a size that leads
// beyond the table, or fewer texts than counted made it read past its
// buffers; such a table is refused.
class TSstCheck {
public:
    explicit TSstCheck(std::vector<QByteArrayView> Segments) : FTexts(std::move(Segments)) {}

    // The characters of the first text that spans more than two records;
    // -1 when there is none.
    qint64 FirstTextBeyondTwoRecords()
    {
        if (FTexts.Empty())
            return -1;
        if (!FTexts.SkipRaw(4))
            ScanFail(QStringLiteral("the shared texts are cut short"));
        const std::optional<quint32> Count = FTexts.RawU32();
        if (!Count)
            ScanFail(QStringLiteral("the shared texts are cut short"));
        qint64 Beyond = -1;
        for (quint32 I = 0; I < *Count; ++I) {
            const qint64 Chars = NextText(I);
            if (Beyond < 0)
                Beyond = Chars;
        }
        return Beyond;
    }

private:
    [[noreturn]] static void Damaged(quint32 Index)
    {
        ScanFail(QStringLiteral("shared text %1 is damaged").arg(Index + 1));
    }

    // The text's characters when it spans more than two records, else -1.
    qint64 NextText(quint32 Index)
    {
        if (!FTexts.NextData())
            Damaged(Index);
        const size_t First = FTexts.Segment();
        if (FTexts.Room() < 3)
            Damaged(Index);
        const quint16 Chars = *FTexts.RawU16();
        const Byte Flags = *FTexts.RawByte();
        const qsizetype HeadRest = ((Flags & 0x08) ? 2 : 0) + ((Flags & 0x04) ? 4 : 0);
        if (FTexts.Room() < HeadRest)
            Damaged(Index);
        const quint16 Runs = (Flags & 0x08) ? *FTexts.RawU16() : 0;
        const quint32 Phonetic = (Flags & 0x04) ? *FTexts.RawU32() : 0;
        if (!FTexts.Chars(Chars, (Flags & 0x01) != 0, nullptr) || !FTexts.SkipRaw(qint64(Runs) * 4 + Phonetic))
            Damaged(Index);
        return FTexts.Segment() - First >= 2 ? qint64(Chars) : -1;
    }

    TBiffSegments FTexts;
};

// A record FreeXL reads a counted string from: where the count stands, how
// wide it is and whether an option byte follows (BIFF8).
struct TCountedString {
    quint16 Type;
    const char* Name;
    qsizetype At;
    int CountBytes8;
    int CountBytes5;
};

constexpr TCountedString CountedStrings[] = {
    {BiffLabel, "text cell (LABEL)", 6, 2, 2},       {BiffRString, "text cell (RSTRING)", 6, 2, 2},
    {BiffFormat, "number format (FORMAT)", 2, 2, 1}, {BiffBoundSheet, "sheet name (BOUNDSHEET)", 6, 1, 1},
    {BiffString, "formula text (STRING)", 0, 2, 2},
};

// Whether the string holds the bytes its count and option byte claim:
// the characters, and the runs and extra block the option byte announces.
bool HoldsCountedString(TBiffSegments Data, qsizetype At, int CountBytes, bool Biff8)
{
    if (!Data.SkipRaw(At))
        return false;
    const std::optional<quint16> Chars = CountBytes == 1 ? std::optional<quint16>(Data.RawByte()) : Data.RawU16();
    const std::optional<Byte> Flags = !Chars ? std::nullopt : Biff8 ? Data.RawByte() : std::optional<Byte>(0);
    if (!Flags)
        return false;
    const std::optional<quint16> Runs = (*Flags & 0x08) ? Data.RawU16() : std::optional<quint16>(0);
    const std::optional<quint32> Extra = (*Flags & 0x04) ? Data.RawU32() : std::optional<quint32>(0);
    return Runs && Extra && Data.Chars(*Chars, (*Flags & 0x01) != 0, nullptr) &&
           Data.SkipRaw(qint64(*Runs) * 4 + *Extra);
}

// What FreeXL takes as given in every record of the stream, in every
// substream and between them. A counted string: it reads that many
// characters from its record buffer, past the record and, for a count near
// 65,535, past the buffer (a STRING record's text may go on in the CONTINUE
// records after it; the others hold theirs alone). The extent of a sheet:
// a second DIMENSIONS record after the cells made it read past the cells
// it keeps and end the program.
void CheckRecordsTakenAsGiven(QByteArrayView Stream, bool Biff8)
{
    qsizetype Substream = 0;
    int Dimensions = 0;
    for (qsizetype At = 0; At + 4 <= Stream.size();) {
        const quint16 Type = U16(Stream, At);
        const qsizetype Length = U16(Stream, At + 2);
        if (At + 4 + Length > Stream.size())
            return;
        const auto Counted = std::find_if(std::begin(CountedStrings), std::end(CountedStrings),
                                          [Type](const TCountedString& C) { return C.Type == Type; });
        const qsizetype Start = At;
        At += 4 + Length;
        if (Type == BiffBof) {
            Substream = Start;
            Dimensions = 0;
        } else if (Type == BiffDimensions && ++Dimensions > 1) {
            ScanFail(QStringLiteral("the sheet at byte %1 of the workbook stream holds more than one DIMENSIONS record")
                         .arg(Substream));
        }
        if (Counted == std::end(CountedStrings))
            continue;
        std::vector<QByteArrayView> Segments{Stream.sliced(Start + 4, Length)};
        for (qsizetype Next = At; Type == BiffString && Next + 4 <= Stream.size() && U16(Stream, Next) == BiffContinue;) {
            const qsizetype Part = U16(Stream, Next + 2);
            if (Next + 4 + Part > Stream.size())
                break;
            Segments.push_back(Stream.sliced(Next + 4, Part));
            Next += 4 + Part;
        }
        if (!HoldsCountedString(TBiffSegments(std::move(Segments)), Counted->At,
                                Biff8 ? Counted->CountBytes8 : Counted->CountBytes5, Biff8))
            ScanFail(QStringLiteral("the %1 at byte %2 of the workbook stream claims more characters than it holds")
                         .arg(QLatin1String(Counted->Name))
                         .arg(Start));
    }
}

// The text result of a formula: its STRING record and the CONTINUE
// records after it.
std::optional<String> StringRecordText(std::vector<QByteArrayView> Segments, bool Biff8)
{
    TBiffSegments Data(std::move(Segments));
    const std::optional<quint16> Chars = Data.RawU16();
    const std::optional<Byte> Flags = !Chars ? std::nullopt : Biff8 ? Data.RawByte() : std::optional<Byte>(0);
    String Text;
    if (!Flags || !Data.Chars(*Chars, (*Flags & 0x01) != 0, &Text))
        return std::nullopt;
    return Text;
}

// The texts of the error codes, as a workbook package writes them.
String BiffErrorText(int Code)
{
    switch (Code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

TWorkbookCell BoolErrCell(bool IsError, int Value)
{
    TWorkbookCell Cell;
    Cell.Kind = IsError ? TWorkbookValueKind::wvError : TWorkbookValueKind::wvBoolean;
    Cell.Number = IsError ? 0 : Value != 0;
    if (IsError)
        Cell.Text = BiffErrorText(Value);
    return Cell;
}

// What the workbook's globals tell of its cells: the date system and which
// cell formats show dates or times.
struct TBiffFormats {
    bool Biff8 = true;
    bool Date1904 = false;
    std::vector<TFormatShows> XfShows;
    TFormatShows Shows(quint16 Xf) const { return Xf < XfShows.size() ? XfShows[Xf] : TFormatShows::fsNumber; }
    bool IsDate(quint16 Xf) const { return Shows(Xf) != TFormatShows::fsNumber; }
};

// The code of a FORMAT record: 16-bit length and flags in BIFF8, an 8-bit
// length before.
String FormatCode(QByteArrayView Data, bool Biff8)
{
    if (!Biff8) {
        const qsizetype Chars = Data.size() > 2 ? Byte(Data[2]) : 0;
        String Code;
        for (qsizetype At = 3; At < Data.size() && At < 3 + Chars; ++At)
            Code += QChar(char16_t(Byte(Data[At])));
        return Code;
    }
    TBiffSegments Code({Data.sliced(std::min<qsizetype>(2, Data.size()))});
    const std::optional<quint16> Chars = Code.RawU16();
    const std::optional<Byte> Flags = Chars ? Code.RawByte() : std::nullopt;
    String Text;
    if (Flags)
        Code.Chars(*Chars, (*Flags & 0x01) != 0, &Text);
    return Text;
}

// A formula's stored result: a number (a date by its format), a Boolean,
// an error, an empty text, or a text in the STRING record that follows.
// Returns false when the result is a text still to come.
bool FormulaResult(QByteArrayView Data, const TBiffFormats& Formats, TWorkbookCell& Cell)
{
    const QByteArrayView Result = Data.sliced(6, 8);
    if (U16(Result, 6) != 0xFFFF) {
        const double Number = qFromLittleEndian<double>(Result.data());
        const TFormatShows Shows = Formats.Shows(U16(Data, 4));
        Cell = Shows == TFormatShows::fsNumber ? NumberCell(Number)
                                               : DateCell(Number, Formats.Date1904, Shows == TFormatShows::fsTime);
        return true;
    }
    switch (Byte(Result[0])) {
    case 0: return false;
    case 1: Cell = BoolErrCell(false, Byte(Result[2])); return true;
    case 2: Cell = BoolErrCell(true, Byte(Result[2])); return true;
    default: Cell.Text.clear(); return true;
    }
}

// An RK number: 30 bits of an integer or the high bits of a double,
// divided by 100 when flagged.
double RkNumber(quint32 Rk)
{
    const double Number = (Rk & 0x02) ? double(qint32(Rk) >> 2) : std::bit_cast<double>(quint64(Rk & 0xFFFFFFFCu) << 32);
    return (Rk & 0x01) ? Number / 100 : Number;
}

// The numbers of the NUMBER, RK and MULRK cells whose format shows a date.
void ReadDateNumbers(const TBiffRecord& Record, const TBiffFormats& Formats, TBiffSheetFacts& Sheet)
{
    const QByteArrayView Data = Record.Data;
    const auto Put = [&](quint16 Col, qsizetype XfAt, double Number) {
        if (Formats.IsDate(U16(Data, XfAt)))
            Sheet.DateNumbers[quint32(U16(Data, 0)) << 16 | Col] = Number;
    };
    if (Record.Type == BiffNumber && Data.size() >= 14)
        Put(U16(Data, 2), 4, qFromLittleEndian<double>(Data.data() + 6));
    else if (Record.Type == BiffRk && Data.size() >= 10)
        Put(U16(Data, 2), 4, RkNumber(U32(Data, 6)));
    else if (Record.Type == BiffMulRk && Data.size() >= 4)
        for (qsizetype At = 4, Col = U16(Data, 2); At + 6 + 2 <= Data.size(); At += 6, ++Col)
            Put(quint16(Col), At, RkNumber(U32(Data, At + 2)));
}

void ScanSheet(QByteArrayView Stream, qsizetype Start, const TBiffFormats& Formats, TBiffSheetFacts& Sheet)
{
    if (Start < 0 || Start + 4 > Stream.size() || U16(Stream, Start) != BiffBof)
        ScanFail(QStringLiteral("sheet %1 does not begin where the workbook says").arg(Sheet.Name));
    TBiffRecords Records(Stream, Start);
    TBiffRecord Record;
    // The formula whose text result is still to come, and that text's records.
    std::optional<quint32> Pending;
    std::vector<QByteArrayView> Text;
    const auto Cell = [&](quint32 Key) {
        return String(QStringLiteral("cell %1 of sheet %2")).arg(ColumnLetters(int(Key & 0xFFFF) + 1) + String::number((Key >> 16) + 1), Sheet.Name);
    };
    const auto EndText = [&] {
        if (!Pending)
            return;
        if (Text.empty())
            ScanFail(Cell(*Pending) + QStringLiteral(": the text its formula gave is missing"));
        const std::optional<String> Result = StringRecordText(std::move(Text), Formats.Biff8);
        if (!Result)
            ScanFail(Cell(*Pending) + QStringLiteral(": the text its formula gave is cut short"));
        Sheet.Cells[*Pending].Text = *Result;
        Pending.reset();
        Text.clear();
    };
    while (Records.Next(Record)) {
        if (Pending && (Record.Type == BiffString || (Record.Type == BiffContinue && !Text.empty()))) {
            Text.push_back(Record.Data);
            continue;
        }
        // Shared and array formulas stand between a formula and its text.
        if (Pending && Text.empty() && (Record.Type == BiffShrFmla || Record.Type == BiffArray || Record.Type == BiffTable))
            continue;
        EndText();
        if (Record.Type == BiffBoolErr && Record.Data.size() >= 8) {
            const quint32 Key = quint32(U16(Record.Data, 0)) << 16 | U16(Record.Data, 2);
            Sheet.Cells[Key] = BoolErrCell(Byte(Record.Data[7]) != 0, Byte(Record.Data[6]));
        } else if (Record.Type == BiffFormula) {
            if (Record.Data.size() < 20)
                ScanFail(QStringLiteral("a formula of sheet %1 is cut short").arg(Sheet.Name));
            const quint32 Key = quint32(U16(Record.Data, 0)) << 16 | U16(Record.Data, 2);
            TWorkbookCell Result;
            if (!FormulaResult(Record.Data, Formats, Result))
                Pending = Key;
            Sheet.Cells[Key] = Result;
        } else if (Record.Type == BiffNumber || Record.Type == BiffRk || Record.Type == BiffMulRk) {
            ReadDateNumbers(Record, Formats, Sheet);
        }
    }
    EndText();
}

TBiffFacts ScanStream(QByteArrayView Stream)
{
    if (Stream.size() < 8 || U16(Stream, 0) != BiffBof)
        ScanFail(QStringLiteral("the workbook stream does not begin with its BOF record"));
    TBiffFormats Formats;
    Formats.Biff8 = U16(Stream, 4) == BiffVersion8;
    TBiffFacts Facts;
    std::vector<qsizetype> Starts;
    std::vector<QByteArrayView> Sst;
    std::map<quint16, TFormatShows> CustomShows;
    std::vector<quint16> XfFormats;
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
            Facts.Sheets.push_back({BoundSheetName(Record.Data, Formats.Biff8), {}});
        } else if (Record.Type == BiffDateMode && Record.Data.size() >= 2) {
            Formats.Date1904 = U16(Record.Data, 0) == 1;
        } else if (Record.Type == BiffFormat && Record.Data.size() >= 2) {
            CustomShows[U16(Record.Data, 0)] = FormatCodeShows(FormatCode(Record.Data, Formats.Biff8));
        } else if (Record.Type == BiffXf && Record.Data.size() >= 4) {
            XfFormats.push_back(U16(Record.Data, 2));
        }
    }
    for (const quint16 Format : XfFormats) {
        const auto Custom = CustomShows.find(Format);
        Formats.XfShows.push_back(Custom != CustomShows.end() ? Custom->second : BuiltInFormatShows(Format));
    }
    Facts.UnreadableText = TSstCheck(std::move(Sst)).FirstTextBeyondTwoRecords();
    for (size_t I = 0; I < Starts.size(); ++I)
        ScanSheet(Stream, Starts[I], Formats, Facts.Sheets[I]);
    CheckRecordsTakenAsGiven(Stream, Formats.Biff8);
    return Facts;
}

} // namespace

TBiffFacts ScanBiffWorkbook(const String& FileName)
{
    QByteArray Data;
    try {
        Data = ReadFileBytes(FileName);
    } catch (const EStreamError& E) {
        throw EOfficeFileError(QStringLiteral("%1: %2").arg(FileName, E.Message()));
    }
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
