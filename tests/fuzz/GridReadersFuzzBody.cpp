#include "GridReadersFuzzBody.h"

#include "ZipPackage.h"

#include "common/PackageReads.h"
#include "common/PastedTexts.h"

#include "grid/control/ExGrid.h"
#include "platform/WorkbookReader.h"
#include "platform/WorkbookWriter.h"
#include "rtl/Forms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace fuzzbodies {

namespace {

void GridFuzzExpect(bool Holds, const char* What)
{
    if (Holds)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", What);
    std::abort();
}

// The most cells an input's round trip goes over.
constexpr Int64 FuzzRoundTripCells = 1000000;

// A grid on its form without fixed cells, holding cells of its own unless
// Empty.
struct TFuzzGrid {
    explicit TFuzzGrid(bool Empty = false) : Form(std::make_unique<TForm>(nullptr)), Grid(new TExStringGrid(Form.get()))
    {
        Grid->SetParent(Form.get());
        Grid->SetFixedCols(0);
        Grid->SetFixedRows(0);
        Grid->SetColCount(Empty ? 1 : 3);
        Grid->SetRowCount(Empty ? 1 : 3);
        if (Empty)
            return;
        for (Integer R = 0; R < 3; ++R)
            for (Integer C = 0; C < 3; ++C)
                Grid->SetCells(C, R, QStringLiteral("k%1%2").arg(C).arg(R));
        Grid->CellProperties(1, 1)->SetBrushColor(clYellow);
    }
    bool Small() const { return Int64(Grid->ColCount()) * Grid->RowCount() <= FuzzRoundTripCells; }
    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid;
};

// Every count, width and text of the grid and which cells have properties.
QStringList Look(TExStringGrid& G)
{
    QStringList S{QStringLiteral("%1x%2/%3x%4").arg(G.ColCount()).arg(G.RowCount()).arg(G.FixedCols()).arg(G.FixedRows())};
    for (Integer C = 0; C < G.ColCount(); ++C)
        S << QString::number(G.ColWidths(C));
    for (Integer R = 0; R < G.RowCount(); ++R)
        for (Integer C = 0; C < G.ColCount(); ++C)
            S << G.Cells(C, R) + (G.HasCellProperties(C, R) ? QStringLiteral("*") : QString());
    return S;
}

// The folder the inputs are written to for the readers that take files
// (named apart from the configurator bodies' folder, with which the replay
// builds it as one unit).
QString ReaderScratch()
{
    static QTemporaryDir Dir;
    return Dir.path();
}

QString WriteInput(const QString& Name, const QByteArray& Bytes)
{
    const QString File = ReaderScratch() + u'/' + Name;
    WriteFileAtomically(File, Bytes);
    return File;
}

// Runs Load on a grid of its own cells: true when it loaded; a refusal with
// the reader's error must leave the grid as it was when Unchanged.
bool LoadsOrLeaves(TExStringGrid& G, bool Unchanged, const std::function<void()>& Load)
{
    const QStringList Before = Look(G);
    try {
        Load();
        return true;
    } catch (const Exception&) {
        GridFuzzExpect(!Unchanged || Look(G) == Before, "a refused input changed the grid");
        return false;
    }
}

QByteArray BinBlock(TExStringGrid& G)
{
    TMemoryStream Stream;
    G.SaveToBinStream(&Stream);
    return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}

void LoadBin(TExStringGrid& G, const QByteArray& Bytes, TPoint At)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    Stream.SetPosition(0);
    G.LoadAtPointFromBinStream(At, &Stream);
}

// A text as the grid's XML export and import carry it: the characters XML
// cannot hold left out and the marker of an empty cell as one; line ends and
// texts of blanks only come back as they were.
QString AsXmlCarriesIt(const QString& Text)
{
    QString Out;
    for (const QChar C : Text)
        if ((C.unicode() >= 0x20 && C.unicode() != 0xFFFE && C.unicode() != 0xFFFF) || C == u'\t' || C == u'\n' ||
            C == u'\r')
            Out += C;
    return Out == QLatin1String("\"\"") ? QString() : Out;
}

// Whether every cell of Loaded, as XML carries it, is in Back at its place
// (empty beyond Back's size).
bool ReadsBack(TExStringGrid& Loaded, TExStringGrid& Back)
{
    if (Back.ColCount() > Loaded.ColCount() || Back.RowCount() > Loaded.RowCount())
        return false;
    for (Integer R = 0; R < Loaded.RowCount(); ++R)
        for (Integer C = 0; C < Loaded.ColCount(); ++C) {
            const QString Got = C < Back.ColCount() && R < Back.RowCount() ? Back.Cells(C, R) : QString();
            if (AsXmlCarriesIt(Loaded.Cells(C, R)) != Got)
                return false;
        }
    return true;
}

} // namespace

void GridXml(const QByteArray& Bytes)
{
    const QString File = WriteInput(QStringLiteral("in.xml"), Bytes);
    for (int Mode = 0; Mode < 4; ++Mode) {
        TFuzzGrid Target;
        if (!LoadsOrLeaves(*Target.Grid, true, [&] { Target.Grid->LoadFromXML(File, Mode & 1, Mode & 2); }))
            return;
        if (Mode != 0 || !Target.Small())
            continue;
        // The grid's own export of what it read, empty cells left out,
        // reads back to the same texts in the same places.
        Target.Grid->SetXMLEncoding(QStringLiteral("UTF-8"));
        const QString Out = ReaderScratch() + QStringLiteral("/out.xml");
        Target.Grid->SaveToXML(Out, QStringLiteral("L"), QStringLiteral("R"), nullptr, false);
        TFuzzGrid Back(true);
        Back.Grid->LoadFromXML(Out);
        GridFuzzExpect(ReadsBack(*Target.Grid, *Back.Grid), "the grid's XML export does not read back");
    }
}

void GridCsv(const QByteArray& Bytes)
{
    for (const bool Insert : {false, true}) {
        TFuzzGrid Target;
        LoadsOrLeaves(*Target.Grid, false, [&] {
            if (Insert) {
                Target.Grid->InsertFromCSV(WriteInput(QStringLiteral("in.csv"), Bytes), 1000);
            } else {
                TMemoryStream Stream;
                Stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
                Stream.SetPosition(0);
                Target.Grid->LoadFromCSVStream(&Stream);
            }
        });
    }
}

void GridText(const QByteArray& Bytes)
{
    TFuzzGrid File;
    LoadsOrLeaves(*File.Grid, true, [&] { File.Grid->LoadFromFile(WriteInput(QStringLiteral("in.txt"), Bytes)); });
    TFuzzGrid Stream;
    LoadsOrLeaves(*Stream.Grid, false, [&] {
        TMemoryStream In;
        In.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
        In.SetPosition(0);
        Stream.Grid->LoadFromStream(&In);
    });
}

void GridBin(const QByteArray& Bytes)
{
    TFuzzGrid AtCell;
    LoadsOrLeaves(*AtCell.Grid, true, [&] { LoadBin(*AtCell.Grid, Bytes, TPoint(2, 1)); });
    TFuzzGrid Target;
    if (!LoadsOrLeaves(*Target.Grid, true, [&] { LoadBin(*Target.Grid, Bytes, TPoint(0, 0)); }) || !Target.Small())
        return;
    const QByteArray First = BinBlock(*Target.Grid);
    TFuzzGrid Fresh;
    LoadBin(*Fresh.Grid, First, TPoint(0, 0));
    // Each save numbers its block anew, so the grids are compared, not the bytes.
    GridFuzzExpect(Look(*Fresh.Grid) == Look(*Target.Grid), "a saved block loads back as another grid");
}

// Reads a sheet as the grid does, every cell inside the range given last;
// Given is told of the first range.
void ReadSheetChecked(platform::IWorkbookReader& Reader, int Sheet, const std::function<void()>& Given)
{
    platform::TCellRange Range;
    platform::TSheetVisitor Check;
    Check.OnRange = [&](const platform::TCellRange& Next) {
        GridFuzzExpect(Next.CellCount() <= platform::WorkbookMaxCells, "a used range beyond the cap");
        if (Range.IsEmpty())
            Given();
        Range = Next;
    };
    Check.OnCell = [&](const platform::TWorkbookCell& Cell) {
        GridFuzzExpect(Range.Contains(Cell.Col, Cell.Row), "a cell outside the used range");
    };
    Reader.ReadSheet(Sheet, Check);
}

quint32 LittleEndianAt(const QByteArray& Bytes, qsizetype At, int Size)
{
    quint32 Value = 0;
    for (int I = Size - 1; I >= 0; --I)
        Value = Value << 8 | quint8(Bytes[At + I]);
    return Value;
}

// The most a part of an input inflates to here.
constexpr uInt FoundPartMaxBytes = 1u << 22;

// Where the data of a part stored from Data ends: at the next signature of
// a local header, a data descriptor, the directory or its end.
qsizetype StoredPartEnd(const QByteArray& Bytes, qsizetype Data)
{
    qsizetype End = Bytes.size();
    for (const char* Signature : {"PK\x03\x04", "PK\x07\x08", "PK\x01\x02", "PK\x05\x06"}) {
        const qsizetype At = Bytes.indexOf(QByteArrayView(Signature, 4), Data);
        if (At >= 0)
            End = std::min(End, At);
    }
    return End;
}

// The part deflated from Data: its packed bytes where its stream ends, its
// size and checksum; false where it does not inflate whole within the
// bound.
bool InflateFoundPart(const QByteArray& Bytes, qsizetype Data, TZipPart& Part)
{
    z_stream Z{};
    if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
        return false;
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.constData() + Data));
    Z.avail_in = uInt(Bytes.size() - Data);
    uLong Crc = crc32(0, nullptr, 0);
    int Status = Z_OK;
    while (Status == Z_OK && Z.total_out <= FoundPartMaxBytes) {
        Bytef Piece[16 * 1024];
        Z.next_out = Piece;
        Z.avail_out = sizeof Piece;
        Status = inflate(&Z, Z_NO_FLUSH);
        Crc = crc32(Crc, Piece, uInt(sizeof Piece - Z.avail_out));
    }
    Part.Packed = Bytes.mid(Data, qsizetype(Z.total_in));
    Part.Size = quint32(Z.total_out);
    Part.Crc = quint32(Crc);
    inflateEnd(&Z);
    return Status == Z_STREAM_END;
}

// The parts of a package by their local headers, one after the other from
// the start, each as its bytes stand now: a stored part runs to the next
// signature, a deflated one to its stream's end. Empty where one cannot
// be found so.
std::vector<TZipPart> FoundParts(const QByteArray& Bytes)
{
    std::vector<TZipPart> Parts;
    for (qsizetype At = 0; At >= 0 && Bytes.mid(At, 4) == QByteArray("PK\x03\x04", 4);) {
        if (At + 30 > Bytes.size())
            return {};
        TZipPart Part;
        Part.Method = quint16(LittleEndianAt(Bytes, At + 8, 2));
        const qsizetype NameBytes = LittleEndianAt(Bytes, At + 26, 2);
        const qsizetype Data = At + 30 + NameBytes + LittleEndianAt(Bytes, At + 28, 2);
        if (Data > Bytes.size() || (Part.Method != 0 && Part.Method != 8))
            return {};
        Part.Name = Bytes.mid(At + 30, NameBytes);
        if (Part.Method == 0) {
            Part.Packed = Bytes.mid(Data, StoredPartEnd(Bytes, Data) - Data);
            Part.Size = quint32(Part.Packed.size());
            Part.Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Part.Packed.constData()), uInt(Part.Size)));
        } else if (!InflateFoundPart(Bytes, Data, Part)) {
            return {};
        }
        Parts.push_back(Part);
        At = Bytes.indexOf(QByteArrayView("PK\x03\x04", 4), Data + Part.Packed.size());
    }
    return Parts;
}

// The package written anew from its parts: each local header and
// directory entry with the part's sizes, checksum and offset as its bytes
// now give them, so that a mutation that changes a part's length or bytes
// reaches the part's reader instead of failing the package's checks. An
// input of a length divisible by eight stays as it is, for the damage
// path, and so does anything that is no such package.
QByteArray AsConsistentPackage(const QByteArray& Bytes)
{
    const std::vector<TZipPart> Parts = Bytes.size() % 8 == 0 ? std::vector<TZipPart>() : FoundParts(Bytes);
    if (Parts.empty())
        return Bytes;
    return ZipPackage(Parts);
}

void Workbook(const QByteArray& Bytes)
{
    const QString File = WriteInput(QStringLiteral("in.book"), AsConsistentPackage(Bytes));
    const unsigned PieceSeed = unsigned(Bytes.size()) * 2654435761u;
    const QString Read = packagereads::Outcome(File, platform::TOfficePackage::TMode::pmRead, {}, PieceSeed);
    const QString ByLibzip = packagereads::Outcome(File, platform::TOfficePackage::TMode::pmReadByLibzip, {}, PieceSeed);
    if (Read != ByLibzip)
        std::fprintf(stderr, "without libzip:\n%s\nby libzip:\n%s\n", qPrintable(Read), qPrintable(ByLibzip));
    GridFuzzExpect(Read == ByLibzip, "the package reads otherwise without libzip than by libzip");
    // A refusal before the active sheet's range is given leaves the grid as
    // it was; damage found later leaves the cells read before it.
    bool RefusedGridStays = true;
    try {
        auto Reader = platform::OpenWorkbook(File);
        const QStringList Sheets = Reader->SheetNames();
        GridFuzzExpect(Sheets.isEmpty() || (Reader->ActiveSheet() >= 0 && Reader->ActiveSheet() < Sheets.size()),
                       "the active sheet is no sheet");
        if (!Sheets.isEmpty())
            ReadSheetChecked(*Reader, Reader->ActiveSheet(), [&] { RefusedGridStays = false; });
        for (int Sheet = 0; Sheet < Sheets.size(); ++Sheet)
            ReadSheetChecked(*Reader, Sheet, [] {});
    } catch (const EOfficeFileError&) {
    }
    TFuzzGrid Target;
    Target.Grid->SetSaveFixedCells(true);
    LoadsOrLeaves(*Target.Grid, RefusedGridStays, [&] { Target.Grid->LoadFromXLS(File); });
}

namespace {

// A cell as the write's invariant compares it; a formula's cell without a
// stored result reads as an empty text with its formula.
struct TBookCell {
    int Kind = 0;
    String Text;
    quint64 Number = 0;
    bool IsFormula = false;
    QByteArray Formula;
    bool operator==(const TBookCell&) const = default;
};
// A sheet's cells by row and column, as the grid takes them: of a place
// given twice the first, all anew when the range begins anew.
using TSheetRead = std::map<std::pair<int, int>, TBookCell>;
struct TBookRead {
    QStringList Names;
    std::vector<TSheetRead> Sheets;
};

// Every sheet of the book, formulas' cells without a stored result too;
// nullopt when the reader refuses it.
std::optional<TBookRead> ReadWholeBook(const QString& File)
{
    try {
        const auto Reader = platform::OpenWorkbook(File);
        TBookRead Book;
        Book.Names = Reader->SheetNames();
        for (int Sheet = 0; Sheet < Book.Names.size(); ++Sheet) {
            TSheetRead& Cells = Book.Sheets.emplace_back();
            platform::TCellRange Given;
            platform::TSheetVisitor Visitor;
            Visitor.FormulasWithoutResult = true;
            Visitor.OnRange = [&](const platform::TCellRange& Range) {
                if (!platform::Grows(Range, Given))
                    Cells.clear();
                Given = Range;
            };
            Visitor.OnCell = [&](const platform::TWorkbookCell& Cell) {
                Cells.emplace(std::pair(Cell.Row, Cell.Col),
                              TBookCell{int(Cell.Kind), Cell.Text, std::bit_cast<quint64>(Cell.Number), Cell.IsFormula,
                                        Cell.Formula.toByteArray()});
            };
            Reader->ReadSheet(Sheet, Visitor);
        }
        return Book;
    } catch (const EOfficeFileError&) {
        return std::nullopt;
    }
}

// The cell once a write dropped the stored results: a formula's as its
// formula alone.
TBookCell WithoutResult(TBookCell Cell)
{
    if (Cell.IsFormula)
        Cell = {int(platform::TWorkbookValueKind::wvText), String(), 0, true, Cell.Formula};
    return Cell;
}

QByteArray BookBytes(const QString& File)
{
    QFile In(File);
    GridFuzzExpect(In.open(QIODevice::ReadOnly), "the workbook cannot be read back");
    return In.readAll();
}

// What the write puts from A1: a text, a number, an empty text (no cell),
// a text of two lines.
const platform::TTextRows WrittenRows = {{QStringLiteral("w"), QStringLiteral("2.5"), QString()},
                                         {QString(), QStringLiteral("two\nlines")}};

bool IsWrittenPlace(int Row, int Col)
{
    return size_t(Row - 1) < WrittenRows.size() && size_t(Col - 1) < WrittenRows[size_t(Row - 1)].size();
}

// Whether the sheet holds the rows written in their places: "2.5" as that
// number, or as a text where the cell's format shows a date; an empty text
// no cell.
bool HoldsWrittenRows(const TSheetRead& Cells)
{
    using platform::TWorkbookValueKind;
    for (size_t Row = 0; Row < WrittenRows.size(); ++Row)
        for (size_t Col = 0; Col < WrittenRows[Row].size(); ++Col) {
            const String& Text = WrittenRows[Row][Col];
            const auto Cell = Cells.find(std::pair(int(Row) + 1, int(Col) + 1));
            if (Text.isEmpty()) {
                if (Cell != Cells.end())
                    return false;
                continue;
            }
            const bool AsNumber = Text == u"2.5" && Cell != Cells.end() &&
                                  Cell->second.Kind == int(TWorkbookValueKind::wvNumber) &&
                                  Cell->second.Number == std::bit_cast<quint64>(2.5);
            if (!AsNumber && (Cell == Cells.end() || Cell->second.Kind != int(TWorkbookValueKind::wvText) ||
                              Cell->second.Text != Text || Cell->second.IsFormula))
                return false;
        }
    return true;
}

// The cells of a sheet but the places written.
TSheetRead Unwritten(const TSheetRead& Cells, bool Written)
{
    TSheetRead Left;
    for (const auto& [Place, Cell] : Cells)
        if (!Written || !IsWrittenPlace(Place.first, Place.second))
            Left.emplace(Place, Cell);
    return Left;
}

} // namespace

void WorkbookWrite(const QByteArray& Bytes)
{
    const QByteArray Book = AsConsistentPackage(Bytes);
    const QString File = WriteInput(QStringLiteral("write.xlsx"), Book);
    const std::optional<TBookRead> Before = ReadWholeBook(File);
    // Into the first sheet or a sheet added, by a bit of the input.
    const bool IntoFirst = Before && !Before->Names.isEmpty() && (qHash(Bytes) & 1);
    const String SheetName = IntoFirst ? Before->Names.first() : QStringLiteral("Fuzz");
    try {
        platform::WriteWorkbookSheet(File, SheetName, WrittenRows);
    } catch (const EOfficeFileError&) {
        GridFuzzExpect(BookBytes(File) == Book, "a refused write changed the file");
        return;
    }
    GridFuzzExpect(Before.has_value(), "a book the reader refuses was written into");
    const std::optional<TBookRead> After = ReadWholeBook(File);
    GridFuzzExpect(After.has_value(), "the book written is refused by the reader");
    const int Written = platform::FindSheet(Before->Names, SheetName);
    GridFuzzExpect(After->Names.mid(0, Before->Names.size()) == Before->Names &&
                       After->Names.size() == Before->Names.size() + (Written < 0 ? 1 : 0),
                   "the sheets are not listed as they were");
    for (int Sheet = 0; Sheet < Before->Names.size(); ++Sheet) {
        TSheetRead Kept;
        for (const auto& [Place, Cell] : Unwritten(Before->Sheets[size_t(Sheet)], Sheet == Written))
            Kept.emplace(Place, WithoutResult(Cell));
        GridFuzzExpect(Unwritten(After->Sheets[size_t(Sheet)], Sheet == Written) == Kept,
                       "an old cell does not read as it was, a formula's without its result");
    }
    const int Into = Written >= 0 ? Written : int(Before->Names.size());
    GridFuzzExpect(HoldsWrittenRows(After->Sheets[size_t(Into)]), "the rows written do not read back");
    GridFuzzExpect(Written >= 0 || Unwritten(After->Sheets[size_t(Into)], true).empty(), "the sheet added holds more");
}

void WriteSeeds(const QString& Folder)
{
    QDir().mkpath(Folder);
    TFuzzGrid Source;
    TExStringGrid& G = *Source.Grid;
    G.SetColCount(5);
    G.SetRowCount(4);
    const char* const Texts[] = {"plain", "", "two\r\nlines", "quote \"q\", comma", "\xC3\x96l \xCE\x94p & <b>",
                                 "  padded ", "1.5", "=A1", "tab\there", "last"};
    for (Integer I = 0; I < 20; ++I)
        G.SetCells(I % 5, I / 5, String::fromUtf8(Texts[I % 10]));
    G.AddCheckBox(3, 3, true, false);
    G.CellProperties(4, 0)->SetFontName(QStringLiteral("Sans"));
    const auto Seed = [&](const char* Name) { return Folder + u'/' + QLatin1String(Name); };
    G.SaveToXML(Seed("gridxml-export.xml"), QStringLiteral("LIST"), QStringLiteral("ROW"), nullptr, false);
    G.SaveToXML(Seed("gridxml-empty-cells.xml"), QStringLiteral("LIST"), QStringLiteral("ROW"), nullptr, true);
    G.SaveToCSV(Seed("gridcsv-export.csv"));
    G.SaveToCSV(Seed("gridcsv-unicode.csv"), true);
    G.SaveToFile(Seed("gridtext-export.txt"));
    G.SaveToFile(Seed("gridtext-unicode.txt"), true);
    TMemoryStream Stream;
    G.SaveToStream(&Stream);
    Stream.SaveToFile(Seed("gridtext-stream"));
    G.SaveToBinFile(Seed("gridbin-whole.bin"));
    TMemoryStream Rect;
    G.SaveRectToBinStream(TRect(1, 1, 3, 2), &Rect);
    Rect.SaveToFile(Seed("gridbin-rect.bin"));
    G.SaveToXLS(Seed("workbook-new.xlsx"));
    G.SaveToXLSSheet(Seed("workbook-new.xlsx"), QStringLiteral("Second"));
    // The texts other programs put on the clipboard, which the tests paste:
    // quotes, tabs and line breaks of every kind, for each text reader.
    const auto& Pasted = pastedtexts::Texts();
    for (std::size_t I = 0; I < Pasted.size(); ++I)
        for (const char* Target : {"gridcsv", "gridtext", "gridbin"}) {
            QFile File(Folder + QStringLiteral("/%1-pasted-%2").arg(QLatin1String(Target)).arg(I));
            GridFuzzExpect(File.open(QIODevice::WriteOnly) && File.write(Pasted[I].Text) >= 0, "a seed cannot be written");
        }
}

} // namespace fuzzbodies
