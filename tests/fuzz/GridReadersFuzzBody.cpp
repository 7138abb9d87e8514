#include "GridReadersFuzzBody.h"

#include "ZipPackage.h"

#include "common/PackageReads.h"
#include "common/PastedTexts.h"

#include "grid/control/ExGrid.h"
#include "platform/WorkbookReader.h"
#include "platform/WorkbookWriter.h"
#include "platform/WorkbookWriter_Formulas.h"
#include "rtl/Forms.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
#include <set>
#include <tuple>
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
// size and checksum, and its bytes into Inflated; false where it does not
// inflate whole within the bound.
bool InflateFoundPart(const QByteArray& Bytes, qsizetype Data, TZipPart& Part, QByteArray& Inflated)
{
    z_stream Z{};
    if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
        return false;
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.constData() + Data));
    Z.avail_in = uInt(Bytes.size() - Data);
    int Status = Z_OK;
    while (Status == Z_OK && Z.total_out <= FoundPartMaxBytes) {
        Bytef Piece[16 * 1024];
        Z.next_out = Piece;
        Z.avail_out = sizeof Piece;
        Status = inflate(&Z, Z_NO_FLUSH);
        Inflated.append(reinterpret_cast<const char*>(Piece), qsizetype(sizeof Piece - Z.avail_out));
    }
    Part.Packed = Bytes.mid(Data, qsizetype(Z.total_in));
    Part.Size = quint32(Z.total_out);
    Part.Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Inflated.constData()), uInt(Inflated.size())));
    inflateEnd(&Z);
    return Status == Z_STREAM_END;
}

// The parts of a package by their local headers, one after the other from
// the start, each as its bytes stand now: a stored part runs to the next
// signature, a deflated one to its stream's end; each part's bytes into
// Inflated when given. Empty where one cannot be found so.
std::vector<TZipPart> FoundParts(const QByteArray& Bytes, std::vector<QByteArray>* Inflated)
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
        QByteArray PartBytes;
        if (Part.Method == 0) {
            Part.Packed = PartBytes = Bytes.mid(Data, StoredPartEnd(Bytes, Data) - Data);
            Part.Size = quint32(Part.Packed.size());
            Part.Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Part.Packed.constData()), uInt(Part.Size)));
        } else if (!InflateFoundPart(Bytes, Data, Part, PartBytes)) {
            return {};
        }
        Parts.push_back(Part);
        if (Inflated)
            Inflated->push_back(PartBytes);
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

// A package written anew from the parts found reads each part as found
// (its bytes inflated here), or, holding two of one name, is refused for
// it; any other gives the bytes of a part found or is refused naming why.
void CheckPackageReads(const QString& File, const QByteArray& Bytes)
{
    std::vector<QByteArray> Inflated;
    const std::vector<TZipPart> Parts = Bytes.size() % 8 == 0 ? std::vector<TZipPart>() : FoundParts(Bytes, &Inflated);
    std::vector<packagereads::TMadePart> Made;
    for (size_t I = 0; I < Parts.size(); ++I)
        Made.push_back({Parts[I].Name, Inflated[I]});
    packagereads::TReadCounts Counts;
    const QString Fault =
        packagereads::FirstFault(File, Made, !Parts.empty(), unsigned(Bytes.size()) * 2654435761u, Counts);
    if (!Fault.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(Fault));
    GridFuzzExpect(Fault.isEmpty(), "the package reads otherwise than its parts were found");
}

void Workbook(const QByteArray& Bytes)
{
    const QString File = WriteInput(QStringLiteral("in.book"), AsConsistentPackage(Bytes));
    CheckPackageReads(File, Bytes);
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
// stored result reads as an empty text with its formula, the formula as
// openpyxl gives it (a shared group's other cells the text of its first
// with one, moved to them; none where it cannot be moved).
struct TBookCell {
    int Kind = 0;
    String Text;
    quint64 Number = 0;
    bool IsFormula = false;
    std::optional<String> Formula;
    QByteArray FormulaKind;
    QByteArray FormulaRange;
    bool operator==(const TBookCell&) const = default;
    // The same cell without its stored result.
    TBookCell WithoutResult() const
    {
        TBookCell Cell = *this;
        Cell.Kind = int(platform::TWorkbookValueKind::wvText);
        Cell.Text.clear();
        Cell.Number = 0;
        return Cell;
    }
    bool IsRanged() const { return IsFormula && (FormulaKind == "array" || FormulaKind == "dataTable"); }
};
// A sheet's cells by row and column, as the grid takes them: of a place
// given twice the first, all anew when the range begins anew.
using TSheetRead = std::map<std::pair<int, int>, TBookCell>;
struct TBookRead {
    QStringList Names;
    std::vector<TSheetRead> Sheets;
};

// The cell's formula as openpyxl gives it, by the first cell with a text of
// each shared group read so far (Shared: its place and text).
std::optional<String> FormulaAsGiven(const platform::TWorkbookCell& Cell,
                                     std::map<QByteArray, std::tuple<int, int, String>>& Shared)
{
    const String Own = String::fromUtf8(Cell.Formula);
    if (Cell.FormulaKind != "shared")
        return Own;
    const auto First = Shared.find(Cell.FormulaGroup.toByteArray());
    if (First != Shared.end()) {
        const auto& [Row, Col, Text] = First->second;
        return platform::MoveFormula(Text, Cell.Row - Row, Cell.Col - Col);
    }
    if (!Own.isEmpty())
        Shared.emplace(Cell.FormulaGroup.toByteArray(), std::tuple(Cell.Row, Cell.Col, Own));
    return Own;
}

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
            std::map<QByteArray, std::tuple<int, int, String>> Shared;
            platform::TCellRange Given;
            platform::TSheetVisitor Visitor;
            Visitor.FormulasWithoutResult = true;
            Visitor.OnRange = [&](const platform::TCellRange& Range) {
                if (!platform::Grows(Range, Given)) {
                    Cells.clear();
                    Shared.clear();
                }
                Given = Range;
            };
            Visitor.OnCell = [&](const platform::TWorkbookCell& Cell) {
                // An array and a data table by their ranges; a shared
                // formula and a cell's own alike, by their texts.
                const bool Ranged = Cell.IsFormula && (Cell.FormulaKind == "array" || Cell.FormulaKind == "dataTable");
                const TBookCell Read{int(Cell.Kind),
                                     Cell.Text,
                                     std::bit_cast<quint64>(Cell.Number),
                                     Cell.IsFormula,
                                     Cell.IsFormula ? FormulaAsGiven(Cell, Shared) : std::optional<String>(),
                                     Ranged ? Cell.FormulaKind.toByteArray() : QByteArray(),
                                     Ranged ? Cell.FormulaRange.toByteArray() : QByteArray()};
                Cells.emplace(std::pair(Cell.Row, Cell.Col), Read);
            };
            Reader->ReadSheet(Sheet, Visitor);
        }
        return Book;
    } catch (const EOfficeFileError&) {
        return std::nullopt;
    }
}

QByteArray BookBytes(const QString& File)
{
    QFile In(File);
    GridFuzzExpect(In.open(QIODevice::ReadOnly), "the workbook cannot be read back");
    return In.readAll();
}

// What a write puts from A1, chosen by the input: texts, numbers, an empty
// text (no cell), line breaks, characters beyond every code page, a
// character XML cannot hold and an escape's text; across a row (over a
// shared formula's first cell and those right of it, or into row 2 as far
// as column D, over the other cell of an array) or down a column.
const platform::TTextRows& WrittenRowsOf(size_t Choice)
{
    static const platform::TTextRows Choices[] = {
        {{QStringLiteral("w"), QStringLiteral("2.5"), QString()}, {QString(), QStringLiteral("two\nlines")}},
        {{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}},
        {{QStringLiteral("x")}, {QStringLiteral("1E20")}, {QString::fromUtf8("\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")}},
        {{QString::fromUtf8("\xC3\xA9t\xC3\xA9 \x01 _x0001_ _x0041_"), QStringLiteral("-0.5")}},
        {{QString()}, {QStringLiteral("a"), QString(), QStringLiteral("7"), QStringLiteral("d")}},
    };
    return Choices[Choice % std::size(Choices)];
}

// A sheet's name made of the input's bytes, each one of a few characters,
// some beyond every code page; always a valid name.
String NameFromInput(const QByteArray& Bytes)
{
    static const QString Characters = QString::fromUtf8("aZ9 _.-\xC3\xA9\xCE\xA9\xE2\x82\xAC\xD0\x96\xE4\xB8\xAD");
    String Name = QStringLiteral("S");
    for (qsizetype I = Bytes.size() / 2; I < Bytes.size() && Name.size() < 12; I += 7)
        Name += Characters[quint8(Bytes[I]) % Characters.size()];
    return Name;
}

// Whether the sheet holds the rows written in their places: a plain number
// as that number, or as a text where the cell's format shows a date; an
// empty text no cell.
bool HoldsWrittenRows(const TSheetRead& Cells, const platform::TTextRows& Rows)
{
    using platform::TWorkbookValueKind;
    for (size_t Row = 0; Row < Rows.size(); ++Row)
        for (size_t Col = 0; Col < Rows[Row].size(); ++Col) {
            const String& Text = Rows[Row][Col];
            const auto Cell = Cells.find(std::pair(int(Row) + 1, int(Col) + 1));
            if (Text.isEmpty()) {
                if (Cell != Cells.end())
                    return false;
                continue;
            }
            if (Cell == Cells.end() || Cell->second.IsFormula)
                return false;
            bool Number = false;
            const double Value = Text.toDouble(&Number);
            const bool AsNumber = Number && Cell->second.Kind == int(TWorkbookValueKind::wvNumber) &&
                                  Cell->second.Number == std::bit_cast<quint64>(Value);
            const bool AsText = Cell->second.Kind == int(TWorkbookValueKind::wvText) &&
                                Cell->second.Text == String::fromUtf8(Text.toUtf8());
            if (!AsNumber && !AsText)
                return false;
        }
    return true;
}

// The cells of a sheet but the places written.
TSheetRead Unwritten(const TSheetRead& Cells, const platform::TTextRows* Rows)
{
    TSheetRead Left;
    for (const auto& [Place, Cell] : Cells)
        if (!Rows || size_t(Place.first - 1) >= Rows->size() || size_t(Place.second - 1) >= (*Rows)[size_t(Place.first - 1)].size())
            Left.emplace(Place, Cell);
    return Left;
}

// The ranges of the sheet's arrays and data tables.
bool InRangedFormula(const TSheetRead& Cells, std::pair<int, int> Place)
{
    for (const auto& [At, Cell] : Cells) {
        if (!Cell.IsRanged())
            continue;
        const QList<QByteArray> Corners = Cell.FormulaRange.split(':');
        int C1 = 0, R1 = 0, C2 = 0, R2 = 0;
        if (Corners.size() <= 2 && platform::ParseCellAddress(QByteArrayView(Corners.first()), C1, R1) &&
            platform::ParseCellAddress(QByteArrayView(Corners.last()), C2, R2) &&
            Place.first >= std::min(R1, R2) && Place.first <= std::max(R1, R2) && Place.second >= std::min(C1, C2) &&
            Place.second <= std::max(C1, C2))
            return true;
    }
    return false;
}

// How an old cell (Before, not written) reads after the write: as it was
// (kept), a formula's without its stored result (dropped), a cell of an
// array or a data table of the sheet as it was (Whole) not at all; a
// place that held nothing holds nothing.
enum class TOldCell { ocKept, ocDropped, ocOther };
TOldCell HowItReads(const TBookCell& Before, const TBookCell* After, std::pair<int, int> Place, const TSheetRead& Whole)
{
    if (After && *After == Before)
        return TOldCell::ocKept;
    if (Before.IsFormula)
        return After && *After == Before.WithoutResult() ? TOldCell::ocDropped : TOldCell::ocOther;
    return !After && InRangedFormula(Whole, Place) ? TOldCell::ocDropped : TOldCell::ocOther;
}

String Shown(const TBookCell* Cell)
{
    return !Cell ? QStringLiteral("nothing")
                 : QStringLiteral("%1 \"%2\" %3, formula %4 \"%5\" %6 %7")
                       .arg(Cell->Kind)
                       .arg(Cell->Text)
                       .arg(Cell->Number)
                       .arg(Cell->IsFormula)
                       .arg(Cell->Formula.value_or(QStringLiteral("(none)")), QString::fromUtf8(Cell->FormulaKind),
                            QString::fromUtf8(Cell->FormulaRange));
}

// The formula's text outside its texts in double quotes, case folded.
String OutsideTexts(const String& Formula)
{
    String Outside;
    bool InText = false;
    for (const QChar C : Formula) {
        if (C == u'"')
            InText = !InText;
        else if (!InText)
            Outside += C.toCaseFolded();
    }
    return Outside;
}

// Whether a formula of the sheet Own keeps a result that a written cell can
// change, as far as its text alone tells: it finds its cells at run time
// (INDIRECT, OFFSET) or changes by itself (NOW, TODAY, RAND), or a cell or
// range it names ("A1", "B2:C3", "Data!A1", "'My Sheet'!A1") meets the
// cells written into the sheet Written, or it names the sheet added
// (Added). Defined names and chains of formulas are not followed: a check
// that a kept result can fail, not the whole rule.
bool SeesWrittenCell(const String& Formula, const String& Own, const String& Written, bool Added,
                     const platform::TTextRows& Rows)
{
    const String Outside = OutsideTexts(Formula);
    for (const char* Function : {"indirect(", "offset(", "now(", "today(", "rand(", "randbetween("})
        if (Outside.contains(QLatin1StringView(Function)))
            return true;
    static const QRegularExpression Reference(QStringLiteral(
        "(?<![\\w.$'!])(?:('(?:[^']|'')+'|[\\w.]+)!)?(\\$?[a-z]{1,3}\\$?[0-9]{1,7})(?::(\\$?[a-z]{1,3}\\$?[0-9]{1,7}))?(?![\\w(!])"));
    for (const QRegularExpressionMatch& Match : Reference.globalMatch(Outside)) {
        String Sheet = Match.captured(1);
        if (Sheet.startsWith(u'\''))
            Sheet = Sheet.mid(1, Sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        const String Named = Sheet.isEmpty() ? Own.toCaseFolded() : Sheet;
        if (Named != Written.toCaseFolded())
            continue;
        if (Added)
            return true;
        platform::TCellRange Area;
        int Col = 0, Row = 0;
        for (const String& Corner : {Match.captured(2), Match.captured(3).isEmpty() ? Match.captured(2) : Match.captured(3)})
            if (platform::ParseCellAddress(QStringView(Corner), Col, Row))
                Area.Include(Col, Row);
        for (size_t R = 0; R < Rows.size() && !Area.IsEmpty(); ++R)
            if (int(R) + 1 >= Area.FirstRow && int(R) + 1 <= Area.LastRow && !Rows[R].empty() && Area.FirstCol <= int(Rows[R].size()))
                return true;
    }
    return false;
}

// For the outcome told: what of the formulas of the sheet written (its
// index in File) the rows written meet: the first cell of a shared group
// whose other cells stay, an array formula, a data table.
QStringList WhatTheWriteMeets(const QString& File, int Sheet, const platform::TTextRows& Rows)
{
    std::set<QByteArray> FirstWritten, OtherLeft;
    QStringList Met;
    const auto IsWritten = [&](int Row, int Col) {
        return size_t(Row - 1) < Rows.size() && size_t(Col - 1) < Rows[size_t(Row - 1)].size();
    };
    platform::TSheetVisitor Visitor;
    Visitor.FormulasWithoutResult = true;
    Visitor.OnCell = [&](const platform::TWorkbookCell& Cell) {
        if (Cell.FormulaKind == "shared" && !IsWritten(Cell.Row, Cell.Col))
            OtherLeft.insert(Cell.FormulaGroup.toByteArray());
        else if (Cell.FormulaKind == "shared" && !Cell.Formula.isEmpty())
            FirstWritten.insert(Cell.FormulaGroup.toByteArray());
        for (const char* Kind : {"array", "dataTable"})
            if (Cell.FormulaKind == Kind && !Met.contains(QLatin1StringView(Kind)))
                Met << QLatin1StringView(Kind);
    };
    try {
        platform::OpenWorkbook(File)->ReadSheet(Sheet, Visitor);
    } catch (const EOfficeFileError&) {
        return {};
    }
    if (std::any_of(FirstWritten.begin(), FirstWritten.end(), [&](const QByteArray& Group) { return OtherLeft.count(Group) > 0; }))
        Met << QStringLiteral("shared first cell written");
    return Met;
}

} // namespace

void WorkbookWrite(const QByteArray& Bytes)
{
    const QByteArray Book = AsConsistentPackage(Bytes);
    const QString File = WriteInput(QStringLiteral("write.xlsx"), Book);
    const std::optional<TBookRead> Before = ReadWholeBook(File);
    // Into the first sheet, another by its name in capitals, or a sheet
    // added by a name of the input's, by bits of the input.
    const size_t Choice = qHash(Bytes);
    const platform::TTextRows& Rows = WrittenRowsOf(Choice >> 2);
    const bool HasSheets = Before && !Before->Names.isEmpty();
    const String SheetName = !HasSheets || Choice % 4 == 3 ? NameFromInput(Bytes)
                             : Choice % 4 == 2          ? QStringLiteral("Fuzz")
                             : Choice % 4 == 1          ? Before->Names.last().toUpper()
                                                        : Before->Names.first();
    // With CFG_FUZZ_OUTCOMES set each input's outcome is told, so that a
    // corpus shows how many inputs reach a write.
    static const bool TellOutcome = qEnvironmentVariableIsSet("CFG_FUZZ_OUTCOMES");
    const int Existing = HasSheets ? platform::FindSheet(Before->Names, SheetName) : -1;
    const QStringList Meets = TellOutcome && Existing >= 0 ? WhatTheWriteMeets(File, Existing, Rows) : QStringList();
    try {
        platform::WriteWorkbookSheet(File, SheetName, Rows);
        if (TellOutcome)
            std::printf("outcome: written%s%s\n", Meets.isEmpty() ? "" : ", meeting ", qPrintable(Meets.join(u", ")));
    } catch (const EOfficeFileError& E) {
        if (TellOutcome)
            std::printf("outcome: refused: %s\n", qPrintable(E.Message().section(QStringLiteral(": "), 1)));
        GridFuzzExpect(BookBytes(File) == Book, "a refused write changed the file");
        if (E.Message().contains(QLatin1StringView("the workbook written is damaged")))
            std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
        GridFuzzExpect(!E.Message().contains(QLatin1StringView("the workbook written is damaged")),
                       "the book written reads back otherwise than it was written");
        return;
    }
    GridFuzzExpect(Before.has_value(), "a book the reader refuses was written into");
    const std::optional<TBookRead> After = ReadWholeBook(File);
    GridFuzzExpect(After.has_value(), "the book written is refused by the reader");
    const int Written = platform::FindSheet(Before->Names, SheetName);
    GridFuzzExpect(After->Names.mid(0, Before->Names.size()) == Before->Names &&
                       After->Names.size() == Before->Names.size() + (Written < 0 ? 1 : 0),
                   "the sheets are not listed as they were");
    // Each old cell reads as it was, or without its stored result; a kept
    // result sees no written cell. A sheet where some results go and
    // others stay shows the rule at work cell by cell.
    const String Changed = Written < 0 ? SheetName : Before->Names[Written];
    int KeptResults = 0, DroppedResults = 0, SheetsOfBoth = 0;
    for (int Sheet = 0; Sheet < Before->Names.size(); ++Sheet) {
        const platform::TTextRows* Over = Sheet == Written ? &Rows : nullptr;
        const TSheetRead& Whole = Before->Sheets[size_t(Sheet)];
        const TSheetRead Old = Unwritten(Whole, Over);
        const TSheetRead New = Unwritten(After->Sheets[size_t(Sheet)], Over);
        int Kept = 0, Dropped = 0;
        for (const auto& [Place, Cell] : Old) {
            const auto Found = New.find(Place);
            const TBookCell* Now = Found == New.end() ? nullptr : &Found->second;
            const TOldCell How = HowItReads(Cell, Now, Place, Whole);
            if (How == TOldCell::ocOther)
                std::fprintf(stderr, "sheet %s, written into %s: %s%d was %s, is %s\n", qPrintable(Before->Names[Sheet]),
                             qPrintable(SheetName), qPrintable(platform::ColumnLetters(Place.second)), Place.first,
                             qPrintable(Shown(&Cell)), qPrintable(Shown(Now)));
            GridFuzzExpect(How != TOldCell::ocOther, "an old cell does not read as it was, nor without its result");
            if (!Cell.IsFormula || Cell == Cell.WithoutResult())
                continue;
            Kept += How == TOldCell::ocKept;
            Dropped += How == TOldCell::ocDropped;
            const bool Sees = SeesWrittenCell(Cell.Formula.value_or(String()), Before->Names[Sheet], Changed, Written < 0, Rows);
            if (How == TOldCell::ocKept && Sees)
                std::fprintf(stderr, "sheet %s, written into %s: %s%d: %s keeps its result\n", qPrintable(Before->Names[Sheet]),
                             qPrintable(SheetName), qPrintable(platform::ColumnLetters(Place.second)), Place.first,
                             qPrintable(Cell.Formula.value_or(String())));
            GridFuzzExpect(How != TOldCell::ocKept || !Sees, "a formula keeps a result that a written cell can change");
        }
        for (const auto& [Place, Cell] : New)
            GridFuzzExpect(Old.count(Place) > 0, "an old place that held nothing holds a cell");
        KeptResults += Kept;
        DroppedResults += Dropped;
        SheetsOfBoth += Kept > 0 && Dropped > 0;
    }
    if (TellOutcome)
        std::printf("outcome: stored results kept %d, dropped %d, both in %d sheets\n", KeptResults, DroppedResults, SheetsOfBoth);
    const int Into = Written >= 0 ? Written : int(Before->Names.size());
    GridFuzzExpect(HoldsWrittenRows(After->Sheets[size_t(Into)], Rows), "the rows written do not read back");
    GridFuzzExpect(Written >= 0 || Unwritten(After->Sheets[size_t(Into)], &Rows).empty(), "the sheet added holds more");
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
