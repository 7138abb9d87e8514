#include "platform/WorkbookWriter.h"

#include "rtl/LazyLibrary.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookWriter_Cells.h"
#include "platform/WorkbookWriter_Reach.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace platform {

namespace {

// libxlsxwriter, with the zip and crypto libraries it brings, is opened at
// the first workbook written; these stand for its functions in this file.
constexpr TSymbolName Libxlsxwriter("libxlsxwriter.so.4");

constexpr auto lxw_strerror = LazyFunction<Libxlsxwriter, "lxw_strerror", decltype(&::lxw_strerror)>;
constexpr auto workbook_add_worksheet = LazyFunction<Libxlsxwriter, "workbook_add_worksheet", decltype(&::workbook_add_worksheet)>;
constexpr auto workbook_close = LazyFunction<Libxlsxwriter, "workbook_close", decltype(&::workbook_close)>;
constexpr auto workbook_new_opt = LazyFunction<Libxlsxwriter, "workbook_new_opt", decltype(&::workbook_new_opt)>;
constexpr auto worksheet_write_number = LazyFunction<Libxlsxwriter, "worksheet_write_number", decltype(&::worksheet_write_number)>;
constexpr auto worksheet_write_string = LazyFunction<Libxlsxwriter, "worksheet_write_string", decltype(&::worksheet_write_string)>;

} // namespace

namespace {

[[noreturn]] void WriterFail(const String& FileName, const String& Reason)
{
    throw EOfficeFileError(FileName + QStringLiteral(": ") + Reason);
}

void CheckSheetName(const String& FileName, const String& SheetName)
{
    if (!IsValidSheetName(SheetName))
        WriterFail(FileName, QStringLiteral("\"%1\" is no valid sheet name: %2").arg(SheetName, SheetNameFault(SheetName)));
}

// The library writes its failures to the standard error stream, the
// user's terminal. While it runs that stream is a buffer of ours (the
// variable is swapped, not the descriptor, so nothing else is caught), and
// the reason it wrote goes into the message instead.
class TLibraryLog {
public:
    TLibraryLog() : FTerminal(stderr)
    {
        if (FILE* Log = open_memstream(&FText, &FSize))
            stderr = Log;
    }
    ~TLibraryLog()
    {
        Restore();
        std::free(FText);
    }
    TLibraryLog(const TLibraryLog&) = delete;
    TLibraryLog& operator=(const TLibraryLog&) = delete;

    // The reasons the library wrote, without their "[ERROR][file:line]: "
    // heads, joined by "; ".
    String Reasons()
    {
        Restore();
        QStringList Lines;
        for (String Line : String::fromUtf8(FText, qsizetype(FSize)).split(u'\n', Qt::SkipEmptyParts)) {
            // "[ERROR][file:line]: text" or "[ERROR] text"
            if (Line.startsWith(u'[')) {
                const qsizetype Head = Line.indexOf(QLatin1String("]: "));
                Line.remove(0, Head > 0 ? Head + 3 : Line.indexOf(u']') + 1);
            }
            Lines << Line.trimmed();
        }
        return Lines.join(QStringLiteral("; "));
    }

private:
    void Restore()
    {
        if (stderr == FTerminal)
            return;
        std::fclose(stderr);
        stderr = FTerminal;
    }

    FILE* FTerminal;
    char* FText = nullptr;
    size_t FSize = 0;
};

String WithLibraryReasons(const String& Reason, TLibraryLog& Log)
{
    const String Logged = Log.Reasons();
    return Logged.isEmpty() ? Reason : Reason + QStringLiteral(" (") + Logged + u')';
}

void CheckSize(const String& FileName, const TTextRows& Rows)
{
    if (qint64(Rows.size()) > WorkbookMaxRows)
        WriterFail(FileName, QStringLiteral("more than %1 rows").arg(WorkbookMaxRows));
    for (const auto& Row : Rows)
        if (qint64(Row.size()) > WorkbookMaxCols)
            WriterFail(FileName, QStringLiteral("more than %1 columns").arg(WorkbookMaxCols));
}

// A cell's text as the package carries it, in UTF-8.
std::string PackageUtf8(const String& Text)
{
    return EscapeWorkbookText(Text).toStdString();
}

// A sheet's name likewise.
std::string PackageName(const String& Name)
{
    return EscapeSheetName(Name).toStdString();
}

// The invariant settings, made once: a check reads every cell.
const TFormatSettings& PlainNumbers()
{
    static const TFormatSettings Plain = TFormatSettings::Create();
    return Plain;
}

String CellRef(int Col, int Row)
{
    return ColumnLetters(Col) + QString::number(Row);
}

bool IsWrittenPlace(const TTextRows* Rows, int Col, int Row)
{
    return Rows && size_t(Row - 1) < Rows->size() && size_t(Col - 1) < (*Rows)[size_t(Row - 1)].size();
}

// "B1:C2" or "B1" as a range; empty for another text.
TCellRange RangeOf(QByteArrayView Ref)
{
    const QList<QByteArray> Corners = Ref.toByteArray().split(':');
    TCellRange Range;
    int Col = 0, Row = 0;
    for (const QByteArray& Corner : Corners) {
        if (Corners.size() > 2 || !ParseCellAddress(QByteArrayView(Corner), Col, Row))
            return TCellRange();
        Range.Include(Col, Row);
    }
    return Range;
}

// The text of a cell as it reads back from the package: its escapes
// decoded, a lone surrogate as UTF-8 carries it.
String ReadBackText(const String& Text)
{
    return String::fromUtf8(Text.toUtf8());
}

[[noreturn]] void PackageDamaged(const String& Reason)
{
    throw EOfficeFileError(Reason);
}

// A text as it reads back from a cell: a plain number as that number, or
// as its text where a cell's format made the writer put it in as one.
bool ReadsBack(const TWorkbookCell& Cell, const String& Text)
{
    double Number = 0;
    if (IsPlainNumber(Text, Number) && Cell.Kind == TWorkbookValueKind::wvNumber)
        return FloatToStr(Cell.Number, PlainNumbers()) == Text;
    return Cell.Kind == TWorkbookValueKind::wvText && Cell.Text == ReadBackText(Text);
}

// A sheet's cells read back by (row, column), of a place given twice the
// first; their views are not kept.
using TCellsRead = std::map<std::pair<int, int>, TWorkbookCell>;

// The cells read back hold the rows' texts in their places (an empty text
// no cell, none a formula); Only: and no cell beside them.
void CheckRowsHeld(TCellsRead& Cells, const TTextRows& Rows, bool Only)
{
    for (size_t Row = 0; Row < Rows.size(); ++Row)
        for (size_t Col = 0; Col < Rows[Row].size(); ++Col) {
            const String& Text = Rows[Row][Col];
            const auto Found = Cells.find(std::pair(int(Row) + 1, int(Col) + 1));
            if (Found == Cells.end() ? !Text.isEmpty() : Found->second.IsFormula || !ReadsBack(Found->second, Text))
                PackageDamaged(QStringLiteral("cell %1 does not read back as written").arg(CellRef(int(Col) + 1, int(Row) + 1)));
            if (Found != Cells.end())
                Cells.erase(Found);
        }
    if (Only && !Cells.empty())
        PackageDamaged(QStringLiteral("cell %1 was not written").arg(CellRef(Cells.begin()->second.Col, Cells.begin()->second.Row)));
}

void CheckSheetHolds(IWorkbookReader& Reader, int Sheet, const TTextRows& Rows, bool Only)
{
    TCellsRead Cells;
    TCellRange Given;
    TSheetVisitor ReadBack;
    ReadBack.OnRange = [&](const TCellRange& Range) {
        if (!Grows(Range, Given))
            Cells.clear();
        Given = Range;
    };
    ReadBack.OnCell = [&](const TWorkbookCell& Cell) { Cells.emplace(std::pair(Cell.Row, Cell.Col), Cell); };
    Reader.ReadSheet(Sheet, ReadBack);
    CheckRowsHeld(Cells, Rows, Only);
}

// A formula's kinds the check tells apart: one of a cell (plain, or of a
// shared group), an array's over its range, a data table's.
int FormulaKindOf(const TWorkbookCell& Cell)
{
    return Cell.FormulaKind == "array" ? 1 : Cell.FormulaKind == "dataTable" ? 2 : 0;
}

// The first cell with a text of each shared formula group of a sheet, as
// read so far, its text taken apart once: the other cells of the group
// take it moved to them.
class TSharedGroups {
public:
    // The cell's formula text as openpyxl gives it: its own, or for a cell
    // of a group the text of the group's first cell with one, moved to it
    // (none while no cell of the group had one); nullopt where it cannot
    // be moved.
    std::optional<String> TextOf(const TWorkbookCell& Cell)
    {
        const String Own = String::fromUtf8(Cell.Formula);
        if (Cell.FormulaKind != "shared")
            return Own;
        if (const TFirst* First = FirstOf(Cell))
            return First->Text.Moved(Cell.Row - First->Row, Cell.Col - First->Col);
        if (!Own.isEmpty())
            FFirst.emplace(Cell.FormulaGroup.toByteArray(), TFirst{Cell.Col, Cell.Row, TFormulaText(Own)});
        return Own;
    }
    // What the cell's formula sees, after TextOf: a cell of a group that
    // had no text yet cannot tell.
    TFormulaReach ReachOf(const TWorkbookCell& Cell, const QSet<String>& DefinedNames) const
    {
        if (Cell.FormulaKind != "shared")
            return TFormulaText(String::fromUtf8(Cell.Formula)).Reach(0, 0, DefinedNames);
        if (const TFirst* First = FirstOf(Cell))
            return First->Text.Reach(Cell.Row - First->Row, Cell.Col - First->Col, DefinedNames);
        TFormulaReach Unknown;
        Unknown.Unknown = true;
        return Unknown;
    }

private:
    struct TFirst {
        int Col;
        int Row;
        TFormulaText Text;
    };
    const TFirst* FirstOf(const TWorkbookCell& Cell) const
    {
        const auto First = FFirst.find(Cell.FormulaGroup.toByteArray());
        return First == FFirst.end() ? nullptr : &First->second;
    }
    std::map<QByteArray, TFirst> FFirst;
};

// What a data table's results are computed from: the row of formulas
// above its range and the column of inputs left of it (or the other way
// round), whose own precedents drop them where they change.
TFormulaReach DataTableReach(const TCellRange& Range)
{
    TFormulaReach Reach;
    TFormulaRef Around;
    Around.Area = Range;
    Around.Area.Include(std::max(1, Range.FirstCol - 1), std::max(1, Range.FirstRow - 1));
    Reach.Refs.push_back(Around);
    return Reach;
}

// Every cell of a workbook that a write into one of its sheets leaves, as
// our reader reads it: the cells of the other sheets, and of that sheet
// those outside the rows written (each row as far as it goes); a formula's
// with its text as openpyxl gives it. The write drops the stored result of
// each formula a written cell can change (Drops), which reads without it
// then, and the other cells of its array or data table not at all. Each
// cell is kept as its place and a hash of what it holds, so that a
// workbook of millions of cells costs a few bytes a cell.
class TKeptCells {
public:
    // Written: the index of the sheet written, or -1 when the write adds
    // the sheet SheetName.
    TKeptCells(IWorkbookReader& Reader, int Written, const String& SheetName, const TTextRows& Rows,
               const TDefinedNames& DefinedNames)
        : FNames(Reader.SheetNames()), FDefinedNames(&DefinedNames),
          FDrops(FNames, Written < 0 ? SheetName : String(), DefinedNames)
    {
        for (int Sheet = 0; Sheet < FNames.size(); ++Sheet)
            ReadSheet(Reader, Sheet, Sheet == Written ? &Rows : nullptr, true);
        AddWritten(Written < 0 ? FDrops.AddedSheet() : Written, Rows, Written < 0);
        FDrops.Resolve();
        DropResults();
    }
    // Which stored results the write drops.
    const TResultDrops& Drops() const { return FDrops; }
    const String& SheetName(int Sheet) const { return FNames[Sheet]; }
    // Whether a formula's cell is written over.
    bool WritesOverFormulas() const { return FWritesOverFormulas; }
    // Raises naming the first cell of Before that Reader does not read
    // back as it was (Written as when it was read), or the sheet whose name
    // changed, or a cell of the sheet written that does not hold the text
    // written: the book read once.
    static void CheckSame(const TKeptCells& Before, IWorkbookReader& Reader, int Written, const TTextRows& Rows)
    {
        const QStringList Names = Reader.SheetNames();
        for (int Sheet = 0; Sheet < Before.FNames.size(); ++Sheet)
            if (Sheet >= Names.size() || Names[Sheet] != Before.FNames[Sheet])
                PackageDamaged(QStringLiteral("sheet %1 is not listed as it was").arg(Before.FNames[Sheet]));
        TKeptCells After(Before.FNames);
        for (int Sheet = 0; Sheet < Before.FNames.size(); ++Sheet)
            After.ReadSheet(Reader, Sheet, Sheet == Written ? &Rows : nullptr, false);
        if (Written >= 0)
            CheckRowsHeld(After.FWrittenCells, Rows, false);
        const auto Differ = std::mismatch(Before.FCells.begin(), Before.FCells.end(), After.FCells.begin(), After.FCells.end(),
                                          [](const TCell& A, const TCell& B) { return A.Place() == B.Place() && A.Held == B.Held; });
        if (Differ.first == Before.FCells.end() && Differ.second == After.FCells.end())
            return;
        const TCell& Cell = Differ.first == Before.FCells.end()                                                 ? *Differ.second
                            : Differ.second == After.FCells.end() || Differ.first->Place() < Differ.second->Place() ? *Differ.first
                                                                                                                   : *Differ.second;
        PackageDamaged(QStringLiteral("cell %1 of sheet %2 does not read back as it was")
                           .arg(CellRef(Cell.Col, Cell.Row), Before.FNames[Cell.Sheet]));
    }

private:
    struct TCell {
        int Sheet;
        int Row;
        int Col;
        bool Formula;
        size_t Held;
        std::tuple<int, int, int> Place() const { return {Sheet, Row, Col}; }
    };
    explicit TKeptCells(const QStringList& Names) : FNames(Names), FDrops(Names, String(), NoNames()) {}
    static const TDefinedNames& NoNames()
    {
        static const TDefinedNames None;
        return None;
    }

    // What a cell holds, hashed; a formula's by its kind, its text as
    // openpyxl gives it (Formula) and its range where it is an array's or
    // a data table's; without its stored result where Dropped.
    static size_t Held(const TWorkbookCell& Cell, const std::optional<String>& Formula, bool Dropped)
    {
        const int Kind = Cell.IsFormula ? FormulaKindOf(Cell) : 0;
        const QByteArrayView Range = Kind != 0 ? Cell.FormulaRange : QByteArrayView();
        // No formula holds a U+FFFF: a formula that cannot be moved.
        const String Text = Formula.value_or(String(QChar(0xFFFF)));
        return Dropped ? qHashMulti(0, true, Kind, Range, Text, int(TWorkbookValueKind::wvText), String(), quint64(0))
                       : qHashMulti(0, Cell.IsFormula, Kind, Range, Text, int(Cell.Kind), Cell.Text,
                                    std::bit_cast<quint64>(Cell.Number));
    }

    // Rows: those written into this sheet, whose places are left out;
    // Before: the workbook before the write, whose formulas' reach is taken
    // and whose formulas' cells are kept both ways.
    void ReadSheet(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows, bool Before)
    {
        // Of a place given twice the first, all anew when the range begins anew.
        const size_t First = FCells.size(), FirstFormula = FFormulasDropped.size(), FirstReach = FDrops.FormulaCount();
        bool WritesOverFormulas = false;
        TSharedGroups Groups;
        TCellRange Given;
        TSheetVisitor Visitor;
        Visitor.FormulasWithoutResult = true;
        Visitor.OnRange = [&](const TCellRange& Range) {
            if (!Grows(Range, Given)) {
                FCells.resize(First);
                FFormulasDropped.resize(FirstFormula);
                FDrops.ForgetFormulasFrom(FirstReach);
                if (Rows)
                    FWrittenCells.clear();
                WritesOverFormulas = false;
                Groups = TSharedGroups();
            }
            Given = Range;
        };
        Visitor.OnCell = [&](const TWorkbookCell& Cell) {
            const std::optional<String> Formula = Cell.IsFormula ? Groups.TextOf(Cell) : std::optional<String>(String());
            const bool Written = IsWrittenPlace(Rows, Cell.Col, Cell.Row);
            if (Written && !Before)
                FWrittenCells.emplace(std::pair(Cell.Row, Cell.Col), Cell);
            if (Before && Cell.IsFormula) {
                const TCellRange Own = FormulaKindOf(Cell) != 0 ? RangeOf(Cell.FormulaRange) : TCellRange();
                FDrops.AddFormula(Sheet, Cell.Col, Cell.Row, Own,
                                  Cell.FormulaKind == "dataTable" ? DataTableReach(Own.IsEmpty() ? CellRange(Cell) : Own)
                                                                  : Groups.ReachOf(Cell, FDefinedNames->Names()));
                WritesOverFormulas |= Written;
            }
            if (Written)
                return;
            FCells.push_back({Sheet, Cell.Row, Cell.Col, Cell.IsFormula, Held(Cell, Formula, false)});
            if (Before && Cell.IsFormula)
                FFormulasDropped.push_back({Sheet, Cell.Row, Cell.Col, true, Held(Cell, Formula, true)});
        };
        Reader.ReadSheet(Sheet, Visitor);
        SortedFirstOfEachPlace(FCells, First);
        SortedFirstOfEachPlace(FFormulasDropped, FirstFormula);
        FWritesOverFormulas |= WritesOverFormulas;
    }

    static TCellRange CellRange(const TWorkbookCell& Cell)
    {
        TCellRange Range;
        Range.Include(Cell.Col, Cell.Row);
        return Range;
    }

    // The rows written into the sheet, those of one length as one area; a
    // sheet Added changes whole, as every reference to it does.
    void AddWritten(int Sheet, const TTextRows& Rows, bool Added)
    {
        if (Added) {
            FDrops.AddWritten(Sheet, TCellRange{1, 1, WorkbookMaxCols, WorkbookMaxRows});
            return;
        }
        for (size_t From = 0; From < Rows.size();) {
            size_t To = From + 1;
            while (To < Rows.size() && Rows[To].size() == Rows[From].size())
                ++To;
            if (!Rows[From].empty())
                FDrops.AddWritten(Sheet, TCellRange{1, int(From) + 1, int(Rows[From].size()), int(To)});
            From = To;
        }
    }

    // The cells of a sheet as read, by their places, of a place given
    // twice the first.
    static void SortedFirstOfEachPlace(std::vector<TCell>& Cells, size_t First)
    {
        const auto Place = [](const TCell& A, const TCell& B) { return A.Place() < B.Place(); };
        std::stable_sort(Cells.begin() + qsizetype(First), Cells.end(), Place);
        Cells.erase(std::unique(Cells.begin() + qsizetype(First), Cells.end(),
                                [](const TCell& A, const TCell& B) { return A.Place() == B.Place(); }),
                    Cells.end());
    }

    // The cells as they read after the write: a formula's whose result
    // goes without it, the other cells of its array or data table not at
    // all.
    void DropResults()
    {
        auto Dropped = FFormulasDropped.begin();
        for (TCell& Cell : FCells) {
            if (!Cell.Formula || !FDrops.Drops(Cell.Sheet, Cell.Col, Cell.Row))
                continue;
            while (Dropped != FFormulasDropped.end() && Dropped->Place() < Cell.Place())
                ++Dropped;
            if (Dropped != FFormulasDropped.end() && Dropped->Place() == Cell.Place())
                Cell.Held = Dropped->Held;
        }
        FFormulasDropped = {};
        std::erase_if(FCells, [&](const TCell& Cell) { return !Cell.Formula && FDrops.InDroppedRange(Cell.Sheet, Cell.Col, Cell.Row); });
    }

    QStringList FNames;
    std::vector<TCell> FCells;
    // Before the write: each formula's cell as it reads without its stored
    // result.
    std::vector<TCell> FFormulasDropped;
    const TDefinedNames* FDefinedNames = nullptr;
    TResultDrops FDrops;
    bool FWritesOverFormulas = false;
    // After the write: the cells read at the places written.
    TCellsRead FWrittenCells;
};

// The workbook library ignores failed writes of its parts: every part of
// the package must be there, not empty and well-formed, and the cells must
// read back as they were written. Raises with the reason.
void CheckNewWorkbook(const String& Path, const TTextRows& Rows)
{
    const TOfficePackage Package(Path, TOfficePackage::TMode::pmRead);
    for (const std::string& Part : Package.PartNames()) {
        if (Package.Read(Part).isEmpty())
            PackageDamaged(QStringLiteral("part %1 is empty").arg(String::fromStdString(Part)));
        if (EndsWith(Part.c_str(), ".xml") || EndsWith(Part.c_str(), ".rels"))
            CheckXmlPart(Package, Part);
    }
    const pugi::xml_document Types = Package.ReadXml("[Content_Types].xml");
    ForChildren(Types.document_element(), "Override", [&](const pugi::xml_node& Override) {
        const std::string Part = ResolvePartTarget("", Override.attribute("PartName").value());
        if (!Package.Has(Part))
            PackageDamaged(QStringLiteral("part %1 is missing").arg(String::fromStdString(Part)));
    });
    CheckSheetHolds(*OpenWorkbook(Path), 0, Rows, true);
}

} // namespace

String SheetNameFault(const String& Name)
{
    if (Name.isEmpty())
        return QStringLiteral("a sheet name is not empty");
    if (Name.size() > 31)
        return QStringLiteral("a sheet name is at most 31 characters long");
    for (const QChar C : Name) {
        if (QStringLiteral("[]:*?/\\").contains(C))
            return QStringLiteral("a sheet name holds none of [ ] : * ? / \\");
        if (!IsPlainXmlCharacter(C))
            return QStringLiteral("a sheet name holds no control character");
    }
    if (Name.startsWith(u'\'') || Name.endsWith(u'\''))
        return QStringLiteral("a sheet name neither begins nor ends with an apostrophe");
    return String();
}

bool IsValidSheetName(const String& Name)
{
    return SheetNameFault(Name).isEmpty();
}

void WriteNewWorkbook(const String& FileName, const TTextRows& Rows, const String& SheetName)
{
    if (!SheetName.isEmpty())
        CheckSheetName(FileName, SheetName);
    CheckSize(FileName, Rows);
    // The library builds the package and its parts in temporary files of a
    // held folder beside the target (a full system temporary folder cannot
    // empty them), which the next save of the target removes when a kill
    // left it.
    std::optional<TTemporaryFile> Scratch;
    try {
        Scratch.emplace(FileName);
    } catch (const Exception& E) {
        WriterFail(FileName, E.Message());
    }
    // The library names the file it writes, the temporary one: the user is
    // told of theirs.
    const auto Fail = [&](String Reason) {
        Reason.replace(Scratch->Path(), FileName).replace(Scratch->Folder(), ExtractFileDir(FileName));
        WriterFail(FileName, Reason);
    };
    QByteArray Folder = QFile::encodeName(Scratch->Folder());
    lxw_workbook_options Options = {LXW_FALSE, Folder.data(), LXW_FALSE};
    TLibraryLog Log;
    lxw_workbook* Book = workbook_new_opt(QFile::encodeName(Scratch->Path()).constData(), &Options);
    if (!Book)
        Fail(WithLibraryReasons(QStringLiteral("the workbook cannot be created"), Log));
    const std::string Name = PackageName(SheetName);
    lxw_worksheet* Sheet = workbook_add_worksheet(Book, Name.empty() ? nullptr : Name.c_str());
    if (!Sheet) {
        workbook_close(Book);
        Fail(WithLibraryReasons(QStringLiteral("the sheet cannot be added"), Log));
    }
    lxw_error Error = LXW_NO_ERROR;
    for (size_t R = 0; R < Rows.size() && Error == LXW_NO_ERROR; ++R)
        for (size_t C = 0; C < Rows[R].size() && Error == LXW_NO_ERROR; ++C) {
            const String& Text = Rows[R][C];
            double Number = 0;
            if (IsPlainNumber(Text, Number))
                Error = worksheet_write_number(Sheet, lxw_row_t(R), lxw_col_t(C), Number, nullptr);
            else if (!Text.isEmpty())
                Error = worksheet_write_string(Sheet, lxw_row_t(R), lxw_col_t(C), PackageUtf8(Text).c_str(), nullptr);
        }
    const lxw_error Closed = workbook_close(Book);
    if (Error != LXW_NO_ERROR || Closed != LXW_NO_ERROR)
        Fail(WithLibraryReasons(String::fromUtf8(lxw_strerror(Error != LXW_NO_ERROR ? Error : Closed)), Log));
    ReplaceWithCheckedPackage(FileName, Scratch->Path(), QStringLiteral("workbook"),
                              [&](const String& Written) { CheckNewWorkbook(Written, Rows); });
}

namespace {

const char* const WorksheetContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const CalcChainContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
const char* const ContentTypesPart = "[Content_Types].xml";

// The namespaces of a workbook's parts in its two forms; a sheet is added
// in the form of the workbook it joins.
struct TWorkbookForm {
    const char* Main;
    const char* Relationships;
};
const TWorkbookForm TransitionalForm{"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                     "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
const TWorkbookForm StrictForm{"http://purl.oclc.org/ooxml/spreadsheetml/main",
                               "http://purl.oclc.org/ooxml/officeDocument/relationships"};

// An element name with the prefix of the element Like ("x:c" beside "x:row").
std::string NameLike(const pugi::xml_node& Like, const char* Local)
{
    const std::string Name = Like.name();
    const size_t Colon = Name.find(':');
    return Colon == std::string::npos ? std::string(Local) : Name.substr(0, Colon + 1) + Local;
}

std::string PrefixOf(const char* QualifiedName)
{
    const char* Colon = std::strchr(QualifiedName, ':');
    return Colon ? std::string(QualifiedName, size_t(Colon - QualifiedName)) : std::string();
}

// The namespace Prefix ("" for the default one) is bound to where Node
// stands; empty when none.
const char* NamespaceOfPrefix(pugi::xml_node Node, const std::string& Prefix)
{
    const std::string Declaration = Prefix.empty() ? std::string("xmlns") : "xmlns:" + Prefix;
    for (; Node.type() == pugi::node_element; Node = Node.parent())
        if (const pugi::xml_attribute Declared = Node.attribute(Declaration.c_str()))
            return Declared.value();
    return "";
}

bool IsRelationshipsNamespace(const char* Uri)
{
    return std::strcmp(Uri, TransitionalForm.Relationships) == 0 || std::strcmp(Uri, StrictForm.Relationships) == 0;
}

// A sheet's relationship ("r:id"): its attribute "id" in a relationships
// namespace, whatever the prefix.
const char* RelationshipIdOf(const pugi::xml_node& Sheet)
{
    for (const pugi::xml_attribute A : Sheet.attributes()) {
        const std::string Prefix = PrefixOf(A.name());
        if (!Prefix.empty() && Prefix != "xmlns" && std::strcmp(A.name() + Prefix.size() + 1, "id") == 0 &&
            IsRelationshipsNamespace(NamespaceOfPrefix(Sheet, Prefix)))
            return A.value();
    }
    return "";
}

// A prefix bound to Uri where Node stands; empty when none.
std::string PrefixBoundTo(const pugi::xml_node& Node, const char* Uri)
{
    for (pugi::xml_node Holder = Node; Holder.type() == pugi::node_element; Holder = Holder.parent())
        for (const pugi::xml_attribute A : Holder.attributes())
            if (std::strncmp(A.name(), "xmlns:", 6) == 0 && std::strcmp(A.value(), Uri) == 0 &&
                std::strcmp(NamespaceOfPrefix(Node, A.name() + 6), Uri) == 0)
                return A.name() + 6;
    return std::string();
}

const char* const PackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// Whether an element is one the reader takes: of its name (without a
// prefix) in a workbook's main namespace, either form, or the package
// relationships' (an element of no namespace or another one it passes).
bool IsReadAs(const pugi::xml_node& Node, const char* Name)
{
    if (!IsNamed(Node, Name))
        return false;
    const char* Uri = NamespaceOfPrefix(Node, PrefixOf(Node.name()));
    return std::strcmp(Uri, TransitionalForm.Main) == 0 || std::strcmp(Uri, StrictForm.Main) == 0 ||
           std::strcmp(Uri, PackageRelationships) == 0;
}

pugi::xml_node FirstReadChild(const pugi::xml_node& Parent, const char* Name)
{
    for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling())
        if (IsReadAs(Child, Name))
            return Child;
    return pugi::xml_node();
}

// The text of an element as the reader takes it: its text and its CDATA.
String ElementText(const pugi::xml_node& Node)
{
    std::string Text;
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling())
        if (Child.type() == pugi::node_pcdata || Child.type() == pugi::node_cdata)
            Text += Child.value();
    return String::fromStdString(Text);
}

// One sheet of an existing package, edited in place.
class TSheetEditor {
public:
    TSheetEditor(const String& FileName, const String& SheetName)
        : FFileName(FileName), FSheetName(SheetName), FPackage(FileName, TOfficePackage::TMode::pmEdit)
    {
    }
    void Write(const TTextRows& Rows);

private:
    [[noreturn]] void Fail(const String& Reason) const { WriterFail(FFileName, Reason); }
    std::string FindWorkbookPart() const;
    TDefinedNames DefinedNames() const;
    std::vector<std::string> WorksheetParts() const;
    std::string SheetPartOf(const std::vector<std::string>& Parts, const QStringList& Names);
    std::string AddSheet(pugi::xml_node Sheets);
    void WriteXml(const std::string& Part, const pugi::xml_document& Doc);
    // A sheet's part edited (Rows: those written; none for a sheet whose
    // results alone go); false when nothing of it changed.
    bool EditSheet(const std::string& Part, int Sheet, const TTextRows* Rows);
    // What a cell's style shows, by the package's styles.
    TFormatShows StyleShows(int Style);
    void DropFormulaResults(const std::vector<std::string>& Parts, const std::string& SheetPart);
    void DropCalcChain();
    void CalculateOnLoad();
    pugi::xml_document& ContentTypes();

    String FFileName;
    String FSheetName;
    TOfficePackage FPackage;
    std::string FWorkbookPart;
    TDefinedNames FDefinedNames;
    // The cells the write leaves, read before anything changed.
    std::optional<TKeptCells> FKept;
    int FWrittenSheet = -1;
    pugi::xml_document FWorkbook;
    pugi::xml_document FWorkbookRels;
    // Read at its first need, written when it changed.
    std::optional<pugi::xml_document> FTypes;
    bool FTypesChanged = false;
    bool FStylesRead = false;
    std::vector<TCellFormat> FStyleFormats;
    // The text of a sheet added here (libzip reads only parts it holds).
    QByteArray FAddedSheet;
    // The XML parts written, checked before the package replaces the file.
    std::vector<std::string> FChanged;
};

std::string TSheetEditor::FindWorkbookPart() const
{
    if (FPackage.Has("_rels/.rels")) {
        const pugi::xml_document Rels = FPackage.ReadXml("_rels/.rels");
        for (pugi::xml_node Rel : Rels.document_element().children())
            if (IsReadAs(Rel, "Relationship") && EndsWith(Rel.attribute("Type").value(), "/officeDocument"))
                return ResolvePartTarget("", Rel.attribute("Target").value());
    }
    return "xl/workbook.xml";
}

// The names a formula may use and what they name.
TDefinedNames TSheetEditor::DefinedNames() const
{
    TDefinedNames Names;
    ForChildren(FirstReadChild(FWorkbook.document_element(), "definedNames"), "definedName", [&](const pugi::xml_node& Name) {
        Names.Add(String::fromUtf8(Name.attribute("name").value()), ElementText(Name));
    });
    return Names;
}

// The part of each worksheet in the reader's order, found as the reader
// finds them: the workbook's first sheet list, each sheet by the first
// relationship of its id, of a worksheet's type.
std::vector<std::string> TSheetEditor::WorksheetParts() const
{
    std::map<std::string, pugi::xml_node> Relationships;
    for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
        if (IsReadAs(Rel, "Relationship"))
            Relationships.emplace(Rel.attribute("Id").value(), Rel);
    std::vector<std::string> Parts;
    for (pugi::xml_node Sheet : FirstReadChild(FWorkbook.document_element(), "sheets").children()) {
        const auto Rel = Relationships.find(RelationshipIdOf(Sheet));
        if (IsReadAs(Sheet, "sheet") && Rel != Relationships.end() && EndsWith(Rel->second.attribute("Type").value(), "/worksheet"))
            Parts.push_back(ResolvePartTarget(PartFolder(FWorkbookPart), Rel->second.attribute("Target").value()));
    }
    return Parts;
}

void TSheetEditor::Write(const TTextRows& Rows)
{
    std::vector<std::string> Parts;
    std::string SheetPart;
    {
        const std::unique_ptr<IWorkbookReader> Reader = OpenWorkbook(FFileName);
        FWorkbookPart = FindWorkbookPart();
        if (!FPackage.Has(FWorkbookPart))
            Fail(QStringLiteral("the package holds no workbook"));
        FWorkbook = FPackage.ReadXml(FWorkbookPart);
        FWorkbookRels = FPackage.ReadXml(RelationshipsPart(FWorkbookPart));
        const QStringList Names = Reader->SheetNames();
        FWrittenSheet = FindSheet(Names, FSheetName);
        FDefinedNames = DefinedNames();
        FKept.emplace(*Reader, FWrittenSheet, FSheetName, Rows, FDefinedNames);
        Parts = WorksheetParts();
        if (Parts.size() != size_t(Names.size()))
            Fail(QStringLiteral("the workbook's sheets cannot be told apart"));
        SheetPart = SheetPartOf(Parts, Names);
    }
    EditSheet(SheetPart, FWrittenSheet, &Rows);
    const bool Dropped = FKept->Drops().DropsAny() || FKept->WritesOverFormulas();
    if (Dropped) {
        DropFormulaResults(Parts, SheetPart);
        DropCalcChain();
        CalculateOnLoad();
    }
    if (Dropped || !FAddedSheet.isEmpty()) {
        WriteXml(FWorkbookPart, FWorkbook);
        WriteXml(RelationshipsPart(FWorkbookPart), FWorkbookRels);
    }
    if (FTypesChanged)
        WriteXml(ContentTypesPart, *FTypes);
    FPackage.CommitChecked(QStringLiteral("workbook"), [&](const String& Written) {
        // The sheets' parts are read whole below, by the reader, which
        // refuses one that is not well-formed.
        const TOfficePackage Package(Written, TOfficePackage::TMode::pmRead);
        for (const std::string& Part : FChanged)
            if (Part != SheetPart && std::find(Parts.begin(), Parts.end(), Part) == Parts.end())
                CheckXmlPart(Package, Part);
        const std::unique_ptr<IWorkbookReader> Reader = OpenWorkbook(Written);
        const int Index = FindSheet(Reader->SheetNames(), FSheetName);
        if (Index < 0)
            PackageDamaged(QStringLiteral("sheet %1 is missing").arg(FSheetName));
        if (FWrittenSheet < 0)
            CheckSheetHolds(*Reader, Index, Rows, false);
        TKeptCells::CheckSame(*FKept, *Reader, FWrittenSheet, Rows);
    });
}

void TSheetEditor::WriteXml(const std::string& Part, const pugi::xml_document& Doc)
{
    FPackage.WriteXml(Part, Doc);
    if (std::find(FChanged.begin(), FChanged.end(), Part) == FChanged.end())
        FChanged.push_back(Part);
}

// The part of the sheet written, found by its name as reading finds it
// (FindSheet: LibreOffice and openpyxl rename a second sheet whose name
// differs only in case; the sheet written keeps its name), or of the sheet
// added. A part that is another sheet's too is not written into, nor is a
// sheet added beside another kind of sheet of its name.
std::string TSheetEditor::SheetPartOf(const std::vector<std::string>& Parts, const QStringList& Names)
{
    const pugi::xml_node Sheets = FirstReadChild(FWorkbook.document_element(), "sheets");
    if (!Sheets)
        Fail(QStringLiteral("the workbook lists no sheets"));
    if (FWrittenSheet >= 0) {
        FSheetName = Names[FWrittenSheet];
        const std::string& Part = Parts[size_t(FWrittenSheet)];
        for (size_t Other = 0; Other < Parts.size(); ++Other)
            if (int(Other) != FWrittenSheet && Parts[Other] == Part)
                Fail(QStringLiteral("sheets %1 and %2 are one part").arg(FSheetName, Names[qsizetype(Other)]));
        return Part;
    }
    QStringList Listed;
    for (pugi::xml_node Sheet : Sheets.children())
        if (IsReadAs(Sheet, "sheet"))
            Listed << DecodeSheetNameEscapes(String::fromUtf8(Sheet.attribute("name").value()));
    if (const int Other = FindSheet(Listed, FSheetName); Other >= 0)
        Fail(QStringLiteral("sheet %1 is no worksheet").arg(Listed[Other]));
    return AddSheet(Sheets);
}

// The sheet goes in with the names of the sheets beside it; its part,
// relationship and content type in the workbook's form (strict or
// transitional), its relationship's prefix the one the workbook binds
// there or one declared on the sheet itself.
std::string TSheetEditor::AddSheet(pugi::xml_node Sheets)
{
    const TWorkbookForm& Form =
        std::strcmp(NamespaceOfPrefix(FWorkbook.document_element(), PrefixOf(FWorkbook.document_element().name())),
                    StrictForm.Main) == 0
            ? StrictForm
            : TransitionalForm;
    int SheetId = 0;
    for (pugi::xml_node Sheet : Sheets.children())
        SheetId = std::max(SheetId, Sheet.attribute("sheetId").as_int());
    int Number = 1;
    while (FPackage.Has(PartFolder(FWorkbookPart) + "worksheets/sheet" + std::to_string(Number) + ".xml"))
        ++Number;
    const std::string Target = "worksheets/sheet" + std::to_string(Number) + ".xml";
    int RelNumber = 1;
    const auto IdTaken = [&](const std::string& Id) {
        for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
            if (Id == Rel.attribute("Id").value())
                return true;
        return false;
    };
    while (IdTaken("rId" + std::to_string(RelNumber)))
        ++RelNumber;
    const std::string RelId = "rId" + std::to_string(RelNumber);
    pugi::xml_node Rel = FWorkbookRels.document_element().append_child(NameLike(FWorkbookRels.document_element(), "Relationship").c_str());
    Rel.append_attribute("Id") = RelId.c_str();
    Rel.append_attribute("Type") = (std::string(Form.Relationships) + "/worksheet").c_str();
    Rel.append_attribute("Target") = Target.c_str();

    pugi::xml_node Sheet = Sheets.append_child(NameLike(Sheets, "sheet").c_str());
    Sheet.append_attribute("name") = PackageName(FSheetName).c_str();
    Sheet.append_attribute("sheetId") = SheetId + 1;
    std::string Prefix = PrefixBoundTo(Sheets, Form.Relationships);
    if (Prefix.empty()) {
        Prefix = "r";
        Sheet.append_attribute("xmlns:r") = Form.Relationships;
    }
    Sheet.append_attribute((Prefix + ":id").c_str()) = RelId.c_str();

    pugi::xml_node Types = ContentTypes().document_element();
    pugi::xml_node Override = Types.append_child(NameLike(Types, "Override").c_str());
    const std::string Part = PartFolder(FWorkbookPart) + Target;
    Override.append_attribute("PartName") = ("/" + Part).c_str();
    Override.append_attribute("ContentType") = WorksheetContentType;
    FTypesChanged = true;
    FAddedSheet = QByteArray("<worksheet xmlns=\"") + Form.Main + "\" xmlns:r=\"" + Form.Relationships +
                  "\"><dimension ref=\"A1\"/><sheetData/></worksheet>";
    return Part;
}

pugi::xml_document& TSheetEditor::ContentTypes()
{
    if (!FTypes)
        FTypes = FPackage.ReadXml(ContentTypesPart);
    return *FTypes;
}

// A spreadsheet shows a formula's stored result without computing it
// (LibreOffice even where the workbook asks for a full calculation on
// load): a stored result that a written cell can change goes, so that the
// formula is computed when the book is opened. The sheet written
// (SheetPart) has lost its own already.
void TSheetEditor::DropFormulaResults(const std::vector<std::string>& Parts, const std::string& SheetPart)
{
    std::set<std::string> Done{SheetPart};
    for (size_t Sheet = 0; Sheet < Parts.size(); ++Sheet)
        if (FKept->Drops().DropsIn(int(Sheet)) && Done.insert(Parts[Sheet]).second)
            EditSheet(Parts[Sheet], int(Sheet), nullptr);
}

// The sheet's part is edited in its text, which goes back in the form it
// was read in (its encoding, mark and declaration).
bool TSheetEditor::EditSheet(const std::string& Part, int Sheet, const TTextRows* Rows)
{
    TPartText Text;
    if (FAddedSheet.isEmpty() || Sheet >= 0)
        Text = ReadPartText(FPackage, Part);
    else
        Text.Utf8 = FAddedSheet;
    TSheetEdit Edit;
    Edit.SheetName = Sheet >= 0 ? FKept->SheetName(Sheet) : FSheetName;
    Edit.Rows = Rows;
    const TResultDrops& Drops = FKept->Drops();
    Edit.DropsResult = [&](int Col, int Row) { return Drops.Drops(Sheet, Col, Row); };
    Edit.InDroppedRange = [&](int Col, int Row) { return Drops.InDroppedRange(Sheet, Col, Row); };
    Edit.Shows = [&](int Style) { return StyleShows(Style); };
    Edit.Fail = [&](const String& Reason) { Fail(Reason); };
    const QByteArray Edited = EditSheetText(Text.Utf8, Edit);
    if (Edited.isEmpty())
        return false;
    // A sheet's text is held once at a time.
    Text.Utf8 = QByteArray();
    FPackage.Write(Part, Text.Form.Encoding || Text.Form.Mark ? EncodePartText(Edited, Text.Form) : Edited);
    if (std::find(FChanged.begin(), FChanged.end(), Part) == FChanged.end())
        FChanged.push_back(Part);
    return true;
}

TFormatShows TSheetEditor::StyleShows(int Style)
{
    if (!FStylesRead) {
        FStylesRead = true;
        for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
            if (EndsWith(Rel.attribute("Type").value(), "/styles"))
                if (const std::string Part = ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value());
                    FPackage.Has(Part))
                    FStyleFormats = CellFormats(FPackage, Part);
    }
    return StyleFormat(FStyleFormats, Style).Shows;
}

// The calculation chain lists the formulas' cells in the order they were
// last computed; it goes with their results, its relationship and content
// type with it (a spreadsheet builds it anew). A chain a listed sheet
// points at (a damaged book, which the reader takes without that sheet)
// stays, so that the book reads as it did.
void TSheetEditor::DropCalcChain()
{
    std::set<std::string> SheetIds;
    for (pugi::xml_node Sheet : FirstReadChild(FWorkbook.document_element(), "sheets").children())
        SheetIds.insert(RelationshipIdOf(Sheet));
    std::set<std::string> Chains, Kept;
    pugi::xml_node Rels = FWorkbookRels.document_element();
    for (pugi::xml_node Rel = Rels.first_child(); Rel;) {
        const pugi::xml_node Next = Rel.next_sibling();
        if (EndsWith(Rel.attribute("Type").value(), "/calcChain")) {
            const std::string Part = ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value());
            if (SheetIds.count(Rel.attribute("Id").value()))
                Kept.insert(Part);
            else if (Rels.remove_child(Rel))
                Chains.insert(Part);
        }
        Rel = Next;
    }
    if (FPackage.Has(ContentTypesPart)) {
        pugi::xml_node Types = ContentTypes().document_element();
        for (pugi::xml_node Override = Types.first_child(); Override;) {
            const pugi::xml_node Next = Override.next_sibling();
            const std::string Part = ResolvePartTarget("", Override.attribute("PartName").value());
            if (IsNamed(Override, "Override") && !Kept.count(Part) &&
                (std::strcmp(Override.attribute("ContentType").value(), CalcChainContentType) == 0 || Chains.count(Part))) {
                Chains.insert(Part);
                FTypesChanged |= Types.remove_child(Override);
            }
            Override = Next;
        }
    }
    for (const std::string& Part : Chains)
        FPackage.Remove(Part);
}

// Spreadsheets that honour it compute every formula as the book opens.
// The element goes where the workbook's schema puts it, after the ones
// named here.
void TSheetEditor::CalculateOnLoad()
{
    pugi::xml_node Book = FWorkbook.document_element();
    pugi::xml_node Calc = ChildNamed(Book, "calcPr");
    if (!Calc) {
        pugi::xml_node Before;
        for (pugi::xml_node Child : Book.children())
            for (const char* Name : {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
                                     "functionGroups", "externalReferences", "definedNames"})
                if (IsNamed(Child, Name))
                    Before = Child;
        const std::string Name = NameLike(Book, "calcPr");
        Calc = Before ? Book.insert_child_after(Name.c_str(), Before) : Book.prepend_child(Name.c_str());
    }
    Calc.remove_attribute("fullCalcOnLoad");
    Calc.append_attribute("fullCalcOnLoad") = "1";
}

} // namespace

void WriteWorkbookSheet(const String& FileName, const String& SheetName, const TTextRows& Rows)
{
    CheckSheetName(FileName, SheetName);
    CheckSize(FileName, Rows);
    if (!QFile::exists(FileName)) {
        WriteNewWorkbook(FileName, Rows, SheetName);
        return;
    }
    if (!HasZipSignature(FileName))
        WriterFail(FileName, QStringLiteral("the file cannot be read as an Office Open XML workbook"));
    TSheetEditor(FileName, SheetName).Write(Rows);
}

} // namespace platform
