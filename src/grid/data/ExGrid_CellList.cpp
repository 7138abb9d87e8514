// The grid's own cell list: a line "C,R" with the counts, one "cw I,W" line
// per column width, then "C,R,text" per non-empty cell with its line breaks
// coded. As a file the coordinates are absolute; as a stream (UTF-16LE
// without mark, which AssignCells uses) relative to the savable area.
// Line breaks are coded for any text that holds one, a lone LF or CR too;
// reading decodes a text that holds the code of an LF, so a text whose
// breaks are all lone CRs is written with CR LF breaks.
#include "grid/data/ExGrid_TextIO.h"

#include "grid/base/ExUtil.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Beyond these a first line is taken for a corrupt file, not a size to
// allocate.
constexpr Integer MaxListRows = 10000000;
constexpr Integer MaxListCols = 100000;

const String CellListCorrupt = QStringLiteral("File contains no data or corrupt file ");

std::optional<Integer> ReadListNumber(const String& Text)
{
    bool Ok = false;
    const Integer Value = Text.trimmed().toInt(&Ok);
    return Ok ? std::optional<Integer>(Value) : std::nullopt;
}

bool ListCountsInRange(Integer Cols, Integer Rows)
{
    return Cols >= 0 && Rows >= 0 && Cols <= MaxListCols && Rows <= MaxListRows;
}

// "C,R": the counts, when both are numbers within the limits.
std::optional<std::pair<Integer, Integer>> ReadListCounts(const String& Line)
{
    const qsizetype Comma = Line.indexOf(u',');
    if (Comma < 0)
        return std::nullopt;
    const auto Cols = ReadListNumber(Line.left(Comma));
    const auto Rows = ReadListNumber(Line.mid(Comma + 1));
    if (!Cols || !Rows || !ListCountsInRange(*Cols, *Rows))
        return std::nullopt;
    return std::make_pair(*Cols, *Rows);
}

// A column and a row token before the first two commas.
bool HasListCellTokens(const String& Line)
{
    const qsizetype First = Line.indexOf(u',');
    return First > 0 && Line.indexOf(u',', First + 1) > First + 1;
}

bool IsListWidthLine(const String& Line) { return Line.startsWith(QLatin1String("cw")); }

// The units of a list stream, read a piece at a time rather than a unit
// per call (a stream on a file reads each call from the file). Position is
// that of the first unit not taken, where the stream is left at the end.
class TListStreamReader {
public:
    explicit TListStreamReader(TStream* Stream) : FStream(Stream), FPosition(Stream->Position()), FSize(Stream->Size())
    {
    }
    ~TListStreamReader() { FStream->SetPosition(FPosition); }
    TListStreamReader(const TListStreamReader&) = delete;
    TListStreamReader& operator=(const TListStreamReader&) = delete;

    bool AtEnd() const { return FPosition >= FSize; }
    Int64 Position() const { return FPosition; }
    void Rewind(Int64 Position)
    {
        FPosition = Position;
        FAt = FCount = 0;
    }
    // A line: units up to a CR; the unit after the CR is skipped. False at
    // the end of the stream. A line longer than Limit units is read up to
    // there and Cut tells it.
    bool ReadLine(String& Line, qsizetype Limit = -1)
    {
        Line.clear();
        FCut = false;
        bool Any = false;
        while (const std::optional<char16_t> Unit = Next()) {
            Any = true;
            if (*Unit == u'\r') {
                Next();
                return true;
            }
            if (Line.size() == Limit) {
                FCut = true;
                return true;
            }
            Line += QChar(*Unit);
        }
        return Any;
    }
    bool Cut() const { return FCut; }

private:
    static constexpr qsizetype PieceUnits = 32 * 1024;

    // Nullopt at the end; a last odd byte is passed over.
    std::optional<char16_t> Next()
    {
        if (FAt == FCount && !Fill())
            return std::nullopt;
        FPosition += 2;
        return FUnits[size_t(FAt++)];
    }
    bool Fill()
    {
        const Int64 Left = FSize - FPosition;
        if (Left < 2) {
            FPosition = std::max(FPosition, FSize);
            return false;
        }
        FCount = qsizetype(std::min<Int64>(Left / 2, PieceUnits));
        FUnits.resize(size_t(FCount));
        FStream->SetPosition(FPosition);
        FStream->ReadBuffer(FUnits.data(), Integer(FCount * 2));
        FAt = 0;
        return true;
    }

    TStream* FStream;
    Int64 FPosition;
    Int64 FSize;
    std::vector<char16_t> FUnits;
    qsizetype FAt = 0;
    qsizetype FCount = 0;
    bool FCut = false;
};

// The counts line is a few characters; one far longer is no list, and a
// message quotes only its start, control characters as "?".
constexpr qsizetype MaxCountsLine = 64;
constexpr qsizetype QuotedLineStart = 24;

String QuotedStart(const String& Line)
{
    String Start = Line.left(QuotedLineStart);
    for (QChar& C : Start)
        if (C.unicode() < 0x20)
            C = u'?';
    return Start + QStringLiteral("...");
}

String CellListText(const String& Text)
{
    if (Text.contains(u'\n'))
        return CodeCellLineBreaks(Text);
    if (Text.contains(u'\r'))
        return CodeCellLineBreaks(String(Text).replace(u'\r', QStringLiteral("\r\n")));
    return Text;
}

void WriteListPair(textcodec::TTextWriter& Writer, Integer First, Integer Second)
{
    Writer.WriteNumber(First);
    Writer.WriteAscii(QLatin1StringView(","));
    Writer.WriteNumber(Second);
}

} // namespace

// ---------------------------------------------------------------- lines

void TGridTextIO::WriteCellList(TGridTextOut& Out, bool Relative)
{
    if (!Relative)
        ShowAllColumns();
    else
        FLastSaveCol = G.SaveEndCol();
    const Integer FirstCol = FirstSaveCol(), LastCol = LastSaveCol();
    const Integer FirstRow = G.SaveStartRow(), LastRow = G.SaveEndRow();
    textcodec::TTextWriter& Writer = Out.Writer();
    WriteListPair(Writer, LastCol - FirstCol + 1, G.SaveRowCount());
    Writer.EndLine();
    const Integer FirstWidth = Relative ? 0 : FirstCol;
    const Integer LastWidth = Relative ? G.ColCount() - 1 : LastCol;
    for (Integer C = FirstWidth; C <= LastWidth; ++C) {
        Writer.WriteAscii(QLatin1StringView("cw "));
        WriteListPair(Writer, C, G.ColWidths(C));
        Writer.EndLine();
    }
    TFileProgress Progress(G);
    Notify(esExportStart, FirstRow);
    for (Integer R = FirstRow; R <= LastRow; ++R) {
        Notify(esExportNextRow, R);
        for (Integer C = FirstCol; C <= LastCol; ++C) {
            const String Text = G.GetSaveCell(SaveRealCol(C), R);
            if (Text.isEmpty())
                continue;
            Out.CheckCell(C, R, Text);
            WriteListPair(Writer, Relative ? C - FirstCol : C, Relative ? R - FirstRow : R);
            Writer.WriteAscii(QLatin1StringView(","));
            Writer.WriteLine(CellListText(Text));
        }
        Out.CheckSize();
        if (!Relative)
            Progress.Report(R, G.SaveRowCount() - 1);
    }
    Notify(esExportDone, -1);
}

void TGridTextIO::ApplyWidthLine(const String& Line)
{
    const qsizetype Comma = Line.indexOf(u',');
    if (Comma < 0)
        return;
    const auto Index = ReadListNumber(Line.mid(3, Comma - 3));
    const auto Width = ReadListNumber(Line.mid(Comma + 1));
    if (Index && Width && *Index >= 0 && *Index < G.ColCount() && *Width >= 0)
        G.SetColWidths(*Index, *Width);
}

// "C,R,text" at (ColOffset + C, RowOffset + R); lines outside the grid are
// skipped.
void TGridTextIO::ApplyCellLine(const String& Line, Integer ColOffset, Integer RowOffset)
{
    const qsizetype First = Line.indexOf(u','), Second = First < 0 ? -1 : Line.indexOf(u',', First + 1);
    if (Second < 0)
        return;
    const auto Col = ReadListNumber(Line.left(First));
    const auto Row = ReadListNumber(Line.mid(First + 1, Second - First - 1));
    if (!Col || !Row)
        return;
    const Integer C = ColOffset + *Col, R = RowOffset + *Row;
    if (*Col < 0 || *Row < 0 || C >= G.ColCount() || R >= G.RowCount())
        return;
    G.PutLoadCell(C, R, DecodeCellLineBreaks(Line.mid(Second + 1), MultiLine()));
}

// ---------------------------------------------------------------- file

void TGridTextIO::SaveToFile(const String& FileName, bool Unicode)
{
    TGridTextOut Out(G, FileName, Unicode ? textcodec::TTextEncoding::teUtf16LE : textcodec::TTextEncoding::teAnsi,
                     Unicode, true);
    Out.Save([&] { WriteCellList(Out, false); });
}

void TGridTextIO::LoadFromFile(const String& FileName)
{
    const QStringList Lines = textcodec::ReadDetectedTextLines(FileName);
    const Integer FC = G.SaveFixedCells() || G.SaveFixedCols() ? 0 : G.FixedCols();
    const Integer FR = G.SaveFixedCells() || G.SaveFixedRows() ? 0 : G.FixedRows();
    Integer Cols = G.ColCount(), Rows = G.RowCount();
    if (!Lines.isEmpty() && !Lines.first().isEmpty()) {
        const auto Counts = ReadListCounts(Lines.first());
        if (!Counts)
            throw EExGridError(CellListCorrupt + FileName);
        Cols = FC + Counts->first;
        Rows = FR + Counts->second;
    }
    if (Cols == 0 || Rows == 0)
        throw EExGridError(CellListCorrupt + FileName);
    G.SetColCount(Cols);
    G.SetRowCount(Rows);
    TFileProgress Progress(G);
    for (qsizetype I = 1; I < Lines.size(); ++I) {
        if (IsListWidthLine(Lines[I])) {
            ApplyWidthLine(Lines[I]);
            continue;
        }
        ApplyCellLine(Lines[I], 0, 0);
        if (Progress.Wanted()) {
            const auto Row = ReadListNumber(Lines[I].section(u',', 1, 1));
            Progress.Report(Row.value_or(0), G.RowCount() - 1);
        }
    }
    ImportDone();
}

// ---------------------------------------------------------------- stream

void TGridTextIO::SaveToStream(TStream* Stream)
{
    TGridTextOut Out(G, String(), textcodec::TTextEncoding::teUtf16LE, false, false);
    WriteCellList(Out, true);
    const QByteArrayView Bytes = Out.Writer().Bytes();
    Stream->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
}

void TGridTextIO::LoadFromStream(TStream* Stream)
{
    TListStreamReader Reader(Stream);
    String Line;
    if (!Reader.AtEnd() && Reader.ReadLine(Line, MaxCountsLine) && !Line.isEmpty()) {
        if (Reader.Cut())
            throw EConvertError(Format(SInvalidInteger, {QuotedStart(Line)}));
        const qsizetype Comma = Line.indexOf(u',');
        const Integer Cols = StrToInt(Line.left(Comma < 0 ? Line.size() : Comma));
        const Integer Rows = StrToInt(Comma < 0 ? String() : Line.mid(Comma + 1));
        if (!ListCountsInRange(Cols, Rows))
            throw EExGridError(QStringLiteral("Invalid stream format"));
        G.SetColCount(G.SaveStartCol() + Cols);
        G.SetRowCount(G.SaveStartRow() + Rows);
    }
    while (!Reader.AtEnd()) {
        const Int64 LineStart = Reader.Position();
        Reader.ReadLine(Line);
        if (IsListWidthLine(Line)) {
            ApplyWidthLine(Line);
            continue;
        }
        if (!HasListCellTokens(Line)) {
            Reader.Rewind(LineStart);
            break;
        }
        ApplyCellLine(Line, G.SaveStartCol(), G.SaveStartRow());
    }
    ImportDone();
}
