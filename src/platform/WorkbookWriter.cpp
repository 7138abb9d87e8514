#include "platform/WorkbookWriter.h"

#include "rtl/LazyLibrary.h"
#include "platform/WorkbookCells.h"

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

// A text as the package carries it, in UTF-8.
std::string PackageUtf8(const String& Text)
{
    return EscapeWorkbookText(Text).toStdString();
}

// The invariant settings, made once: a check reads every cell.
const TFormatSettings& PlainNumbers()
{
    static const TFormatSettings Plain = TFormatSettings::Create();
    return Plain;
}

// A text a spreadsheet takes for a number and the grid reads back as it
// was: the invariant form of FloatToStr, so no leading zeros or "+", no
// thousands separators and at most 15 significant digits.
bool IsPlainNumber(const String& Text, double& Number)
{
    if (Text.isEmpty() || Text.size() > 32)
        return false;
    const QByteArray Latin = Text.toLatin1();
    const auto [End, Error] = std::from_chars(Latin.constData(), Latin.constData() + Latin.size(), Number);
    return Error == std::errc() && End == Latin.constData() + Latin.size() && std::isfinite(Number) &&
           FloatToStr(Number, PlainNumbers()) == Text;
}

String CellRef(int Col, int Row)
{
    return ColumnLetters(Col) + QString::number(Row);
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

// The sheet's cells read back hold the rows' texts in their places (an
// empty text no cell); Only: and no cell beside them.
void CheckSheetHolds(IWorkbookReader& Reader, int Sheet, const TTextRows& Rows, bool Only)
{
    // Of a place given twice the first, all anew when the range begins anew.
    std::map<std::pair<int, int>, TWorkbookCell> Cells;
    TCellRange Given;
    TSheetVisitor ReadBack;
    ReadBack.OnRange = [&](const TCellRange& Range) {
        if (!Grows(Range, Given))
            Cells.clear();
        Given = Range;
    };
    ReadBack.OnCell = [&](const TWorkbookCell& Cell) { Cells.emplace(std::pair(Cell.Row, Cell.Col), Cell); };
    Reader.ReadSheet(Sheet, ReadBack);
    for (size_t Row = 0; Row < Rows.size(); ++Row)
        for (size_t Col = 0; Col < Rows[Row].size(); ++Col) {
            const String& Text = Rows[Row][Col];
            const auto Found = Cells.find(std::pair(int(Row) + 1, int(Col) + 1));
            if (Found == Cells.end() ? !Text.isEmpty() : !ReadsBack(Found->second, Text))
                PackageDamaged(QStringLiteral("cell %1 does not read back as written").arg(CellRef(int(Col) + 1, int(Row) + 1)));
            if (Found != Cells.end())
                Cells.erase(Found);
        }
    if (Only && !Cells.empty())
        PackageDamaged(QStringLiteral("cell %1 was not written").arg(CellRef(Cells.begin()->second.Col, Cells.begin()->second.Row)));
}

// Every cell of a workbook that a write into one of its sheets leaves, as
// our reader reads it: the cells of the other sheets, and of that sheet
// those outside the rows written (each row as far as it goes); a formula's
// cell as it reads once the write has dropped its stored result (its
// formula, an empty text). Each cell is kept as its place and a hash of
// what it holds, so that a workbook of millions of cells costs a few bytes
// a cell.
class TKeptCells {
public:
    // Written: the index of the sheet written, or -1 when it is added.
    TKeptCells(IWorkbookReader& Reader, int Written, const TTextRows& Rows) : FNames(Reader.SheetNames())
    {
        for (int Sheet = 0; Sheet < FNames.size(); ++Sheet)
            ReadSheet(Reader, Sheet, Sheet == Written ? &Rows : nullptr, true);
    }
    // Whether a cell of the workbook holds a formula.
    bool HoldsFormulas() const { return FFormulas; }
    // Raises naming the first cell of Before that Reader does not read
    // back as it was (Written as when it was read), or the sheet whose name
    // changed.
    static void CheckSame(const TKeptCells& Before, IWorkbookReader& Reader, int Written, const TTextRows& Rows)
    {
        const QStringList Names = Reader.SheetNames();
        for (int Sheet = 0; Sheet < Before.FNames.size(); ++Sheet)
            if (Sheet >= Names.size() || Names[Sheet] != Before.FNames[Sheet])
                PackageDamaged(QStringLiteral("sheet %1 is not listed as it was").arg(Before.FNames[Sheet]));
        TKeptCells After;
        for (int Sheet = 0; Sheet < Before.FNames.size(); ++Sheet)
            After.ReadSheet(Reader, Sheet, Sheet == Written ? &Rows : nullptr, false);
        const auto Differ = std::mismatch(Before.FCells.begin(), Before.FCells.end(), After.FCells.begin(), After.FCells.end());
        if (Differ.first == Before.FCells.end() && Differ.second == After.FCells.end())
            return;
        const TCell& Cell = Differ.first == Before.FCells.end()                                   ? *Differ.second
                            : Differ.second == After.FCells.end() || *Differ.first < *Differ.second ? *Differ.first
                                                                                                     : *Differ.second;
        PackageDamaged(QStringLiteral("cell %1 of sheet %2 does not read back as it was")
                           .arg(CellRef(Cell.Col, Cell.Row), Before.FNames[Cell.Sheet]));
    }

private:
    struct TCell {
        int Sheet;
        int Row;
        int Col;
        size_t Held;
        auto operator<=>(const TCell&) const = default;
    };
    TKeptCells() = default;

    // What a cell holds, hashed; a formula's cell as it reads without its
    // stored result where ResultDropped.
    static size_t Held(const TWorkbookCell& Cell, bool ResultDropped)
    {
        const bool Computed = Cell.IsFormula && ResultDropped;
        return qHashMulti(0, Cell.IsFormula, Cell.Formula, int(Computed ? TWorkbookValueKind::wvText : Cell.Kind),
                          Computed ? String() : Cell.Text, Computed ? quint64(0) : std::bit_cast<quint64>(Cell.Number));
    }

    // Rows: those written into this sheet, whose places are left out;
    // ResultsDropped: the formulas' stored results as the write leaves them.
    void ReadSheet(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows, bool ResultsDropped)
    {
        const auto Written = [&](const TWorkbookCell& Cell) {
            return Rows && size_t(Cell.Row - 1) < Rows->size() && size_t(Cell.Col - 1) < (*Rows)[size_t(Cell.Row - 1)].size();
        };
        // Of a place given twice the first, all anew when the range begins anew.
        const size_t First = FCells.size();
        TCellRange Given;
        TSheetVisitor Visitor;
        Visitor.FormulasWithoutResult = true;
        Visitor.OnRange = [&](const TCellRange& Range) {
            if (!Grows(Range, Given))
                FCells.resize(First);
            Given = Range;
        };
        Visitor.OnCell = [&](const TWorkbookCell& Cell) {
            FFormulas |= Cell.IsFormula;
            if (!Written(Cell))
                FCells.push_back({Sheet, Cell.Row, Cell.Col, Held(Cell, ResultsDropped)});
        };
        Reader.ReadSheet(Sheet, Visitor);
        const auto Place = [](const TCell& A, const TCell& B) { return std::tie(A.Row, A.Col) < std::tie(B.Row, B.Col); };
        std::stable_sort(FCells.begin() + qsizetype(First), FCells.end(), Place);
        FCells.erase(std::unique(FCells.begin() + qsizetype(First), FCells.end(),
                                 [](const TCell& A, const TCell& B) { return A.Row == B.Row && A.Col == B.Col; }),
                     FCells.end());
    }

    QStringList FNames;
    std::vector<TCell> FCells;
    bool FFormulas = false;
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
    QByteArray Folder = QFile::encodeName(Scratch->Folder());
    lxw_workbook_options Options = {LXW_FALSE, Folder.data(), LXW_FALSE};
    TLibraryLog Log;
    lxw_workbook* Book = workbook_new_opt(QFile::encodeName(Scratch->Path()).constData(), &Options);
    if (!Book)
        WriterFail(FileName, WithLibraryReasons(QStringLiteral("the workbook cannot be created"), Log));
    const std::string Name = PackageUtf8(SheetName);
    lxw_worksheet* Sheet = workbook_add_worksheet(Book, Name.empty() ? nullptr : Name.c_str());
    if (!Sheet) {
        workbook_close(Book);
        WriterFail(FileName, WithLibraryReasons(QStringLiteral("the sheet cannot be added"), Log));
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
        WriterFail(FileName,
                   WithLibraryReasons(String::fromUtf8(lxw_strerror(Error != LXW_NO_ERROR ? Error : Closed)), Log));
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
    std::string FindOrAddSheet();
    std::string AddSheet(pugi::xml_node Sheets);
    void WriteXml(const std::string& Part, const pugi::xml_document& Doc);
    void WriteCells(pugi::xml_node Worksheet, const TTextRows& Rows);
    void SetCellText(pugi::xml_node Cell, const String& Text);
    // What the cell's format shows, by the package's styles.
    TFormatShows CellShows(const pugi::xml_node& Cell);
    void UpdateDimension(pugi::xml_node Worksheet, pugi::xml_node SheetData);
    void DropFormulaResults(const std::string& SheetPart, pugi::xml_node Worksheet);
    void DropCalcChain();
    void CalculateOnLoad();
    pugi::xml_document& ContentTypes();

    String FFileName;
    String FSheetName;
    TOfficePackage FPackage;
    std::string FWorkbookPart;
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
    // The part of a sheet added here (libzip reads only parts it holds).
    QByteArray FAddedSheet;
    // The XML parts written, checked before the package replaces the file.
    std::vector<std::string> FChanged;
};

std::string TSheetEditor::FindWorkbookPart() const
{
    if (FPackage.Has("_rels/.rels")) {
        const pugi::xml_document Rels = FPackage.ReadXml("_rels/.rels");
        for (pugi::xml_node Rel : Rels.document_element().children())
            if (EndsWith(Rel.attribute("Type").value(), "/officeDocument"))
                return ResolvePartTarget("", Rel.attribute("Target").value());
    }
    return "xl/workbook.xml";
}

void TSheetEditor::Write(const TTextRows& Rows)
{
    {
        const std::unique_ptr<IWorkbookReader> Reader = OpenWorkbook(FFileName);
        FWrittenSheet = FindSheet(Reader->SheetNames(), FSheetName);
        FKept.emplace(*Reader, FWrittenSheet, Rows);
    }
    FWorkbookPart = FindWorkbookPart();
    if (!FPackage.Has(FWorkbookPart))
        Fail(QStringLiteral("the package holds no workbook"));
    FWorkbook = FPackage.ReadXml(FWorkbookPart);
    FWorkbookRels = FPackage.ReadXml(RelationshipsPart(FWorkbookPart));
    const std::string SheetPart = FindOrAddSheet();
    pugi::xml_document Sheet;
    if (FAddedSheet.isEmpty())
        Sheet = FPackage.ReadXml(SheetPart);
    else
        Sheet.load_buffer(FAddedSheet.constData(), size_t(FAddedSheet.size()));
    if (!IsNamed(Sheet.document_element(), "worksheet"))
        Fail(QStringLiteral("sheet %1 is no worksheet").arg(FSheetName));
    WriteCells(Sheet.document_element(), Rows);
    if (FKept->HoldsFormulas())
        DropFormulaResults(SheetPart, Sheet.document_element());
    WriteXml(SheetPart, Sheet);
    DropCalcChain();
    CalculateOnLoad();
    WriteXml(FWorkbookPart, FWorkbook);
    WriteXml(RelationshipsPart(FWorkbookPart), FWorkbookRels);
    if (FTypesChanged)
        WriteXml(ContentTypesPart, *FTypes);
    FPackage.CommitChecked(QStringLiteral("workbook"), [&](const String& Written) {
        const TOfficePackage Package(Written, TOfficePackage::TMode::pmRead);
        for (const std::string& Part : FChanged)
            CheckXmlPart(Package, Part);
        const std::unique_ptr<IWorkbookReader> Reader = OpenWorkbook(Written);
        const int Index = FindSheet(Reader->SheetNames(), FSheetName);
        if (Index < 0)
            PackageDamaged(QStringLiteral("sheet %1 is missing").arg(FSheetName));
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

// The sheet found by its name as reading finds it (FindSheet): LibreOffice
// and openpyxl rename a second sheet whose name differs only in case; the
// sheet written keeps its name.
std::string TSheetEditor::FindOrAddSheet()
{
    const pugi::xml_node Sheets = ChildNamed(FWorkbook.document_element(), "sheets");
    if (!Sheets)
        Fail(QStringLiteral("the workbook lists no sheets"));
    const auto NameOf = [](const pugi::xml_node& Sheet) {
        return DecodeWorkbookEscapes(String::fromUtf8(Sheet.attribute("name").value()));
    };
    std::vector<pugi::xml_node> Listed;
    QStringList Names;
    for (pugi::xml_node Sheet = Sheets.first_child(); Sheet; Sheet = Sheet.next_sibling())
        if (IsNamed(Sheet, "sheet")) {
            Listed.push_back(Sheet);
            Names << NameOf(Sheet);
        }
    const int Index = FindSheet(Names, FSheetName);
    const pugi::xml_node Found = Index >= 0 ? Listed[size_t(Index)] : pugi::xml_node();
    if (!Found)
        return AddSheet(Sheets);
    FSheetName = NameOf(Found);
    const char* Id = RelationshipIdOf(Found);
    for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
        if (std::strcmp(Rel.attribute("Id").value(), Id) == 0)
            return ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value());
    Fail(QStringLiteral("sheet %1 points nowhere").arg(FSheetName));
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
    Sheet.append_attribute("name") = PackageUtf8(FSheetName).c_str();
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

void TSheetEditor::WriteCells(pugi::xml_node Worksheet, const TTextRows& Rows)
{
    pugi::xml_node SheetData = ChildNamed(Worksheet, "sheetData");
    if (!SheetData)
        Fail(QStringLiteral("sheet %1 holds no cell data").arg(FSheetName));
    // Rows and cells by number; cells without an address get theirs.
    std::map<int, pugi::xml_node> RowNodes;
    int LastRow = 0;
    for (pugi::xml_node Row : SheetData.children()) {
        if (!IsNamed(Row, "row"))
            continue;
        LastRow = Row.attribute("r") ? Row.attribute("r").as_int() : LastRow + 1;
        if (!Row.attribute("r"))
            Row.append_attribute("r") = LastRow;
        RowNodes[LastRow] = Row;
    }
    for (size_t R = 0; R < Rows.size(); ++R) {
        const int RowNumber = int(R) + 1;
        auto Found = RowNodes.lower_bound(RowNumber);
        pugi::xml_node Row;
        if (Found != RowNodes.end() && Found->first == RowNumber) {
            Row = Found->second;
        } else {
            Row = Found == RowNodes.end() ? SheetData.append_child(NameLike(SheetData, "row").c_str())
                                          : SheetData.insert_child_before(NameLike(SheetData, "row").c_str(), Found->second);
            Row.append_attribute("r") = RowNumber;
            RowNodes[RowNumber] = Row;
        }
        Row.remove_attribute("spans");
        std::map<int, pugi::xml_node> Cells;
        int Col = 0;
        for (pugi::xml_node Cell : Row.children()) {
            if (!IsNamed(Cell, "c"))
                continue;
            int CellRow = RowNumber;
            if (!Cell.attribute("r") || !ParseCellAddress(String::fromUtf8(Cell.attribute("r").value()), Col, CellRow)) {
                ++Col;
                Cell.remove_attribute("r");
                Cell.prepend_attribute("r") = CellRef(Col, RowNumber).toStdString().c_str();
            }
            Cells[Col] = Cell;
        }
        for (size_t C = 0; C < Rows[R].size(); ++C) {
            const int ColNumber = int(C) + 1;
            auto At = Cells.lower_bound(ColNumber);
            pugi::xml_node Cell;
            if (At != Cells.end() && At->first == ColNumber) {
                Cell = At->second;
            } else {
                Cell = At == Cells.end() ? Row.append_child(NameLike(Row, "c").c_str())
                                         : Row.insert_child_before(NameLike(Row, "c").c_str(), At->second);
                Cell.append_attribute("r") = CellRef(ColNumber, RowNumber).toStdString().c_str();
                Cells[ColNumber] = Cell;
            }
            SetCellText(Cell, Rows[R][C]);
        }
    }
    UpdateDimension(Worksheet, SheetData);
}

// The cell's value, formula and type give way to a number or an inline
// string; its style stays. A number in a cell whose format shows a date
// would read back as a date, so it goes in as a text there.
void TSheetEditor::SetCellText(pugi::xml_node Cell, const String& Text)
{
    for (pugi::xml_node Child = Cell.first_child(); Child;) {
        const pugi::xml_node Next = Child.next_sibling();
        if (IsNamed(Child, "f") || IsNamed(Child, "v") || IsNamed(Child, "is"))
            Cell.remove_child(Child);
        Child = Next;
    }
    Cell.remove_attribute("t");
    double Number = 0;
    if (IsPlainNumber(Text, Number) && CellShows(Cell) == TFormatShows::fsNumber) {
        Cell.append_child(NameLike(Cell, "v").c_str()).text() = Text.toStdString().c_str();
        return;
    }
    if (Text.isEmpty())
        return;
    Cell.append_attribute("t") = "inlineStr";
    pugi::xml_node T = Cell.append_child(NameLike(Cell, "is").c_str()).append_child(NameLike(Cell, "t").c_str());
    T.append_attribute("xml:space") = "preserve";
    T.text() = PackageUtf8(Text).c_str();
}

TFormatShows TSheetEditor::CellShows(const pugi::xml_node& Cell)
{
    if (!FStylesRead) {
        FStylesRead = true;
        for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
            if (EndsWith(Rel.attribute("Type").value(), "/styles"))
                if (const std::string Part = ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value());
                    FPackage.Has(Part))
                    FStyleFormats = CellFormats(FPackage, Part);
    }
    return StyleFormat(FStyleFormats, Cell.attribute("s").as_int(0)).Shows;
}

void TSheetEditor::UpdateDimension(pugi::xml_node Worksheet, pugi::xml_node SheetData)
{
    TCellRange Range;
    for (pugi::xml_node Row : SheetData.children())
        for (pugi::xml_node Cell : Row.children()) {
            int Col = 0, CellRow = 0;
            if (IsNamed(Cell, "c") && ParseCellAddress(String::fromUtf8(Cell.attribute("r").value()), Col, CellRow))
                Range.Include(Col, CellRow);
        }
    if (Range.IsEmpty())
        Range.Include(1, 1);
    pugi::xml_node Dimension = ChildNamed(Worksheet, "dimension");
    if (!Dimension) {
        const pugi::xml_node SheetPr = ChildNamed(Worksheet, "sheetPr");
        Dimension = SheetPr ? Worksheet.insert_child_after(NameLike(Worksheet, "dimension").c_str(), SheetPr)
                            : Worksheet.prepend_child(NameLike(Worksheet, "dimension").c_str());
    }
    const String Ref = Range.CellCount() == 1 ? CellRef(Range.FirstCol, Range.FirstRow)
                                              : CellRef(Range.FirstCol, Range.FirstRow) + u':' + CellRef(Range.LastCol, Range.LastRow);
    Dimension.remove_attribute("ref");
    Dimension.append_attribute("ref") = Ref.toStdString().c_str();
}

pugi::xml_document& TSheetEditor::ContentTypes()
{
    if (!FTypes)
        FTypes = FPackage.ReadXml(ContentTypesPart);
    return *FTypes;
}

// Each formula's cell keeps its formula and loses its stored result: the
// value, an inline text and the type that described them. False when no
// cell had one.
bool DropResultsIn(pugi::xml_node Worksheet)
{
    bool Dropped = false;
    for (pugi::xml_node Row : ChildNamed(Worksheet, "sheetData").children())
        for (pugi::xml_node Cell : Row.children()) {
            if (!IsNamed(Row, "row") || !IsNamed(Cell, "c") || !ChildNamed(Cell, "f"))
                continue;
            for (pugi::xml_node Child = Cell.first_child(); Child;) {
                const pugi::xml_node Next = Child.next_sibling();
                if (IsNamed(Child, "v") || IsNamed(Child, "is"))
                    Dropped |= Cell.remove_child(Child);
                Child = Next;
            }
            Dropped |= Cell.remove_attribute("t");
        }
    return Dropped;
}

// A spreadsheet shows a formula's stored result without computing it
// (LibreOffice even where the workbook asks for a full calculation on
// load): a stored result may be stale once a cell it depends on was
// written, in this sheet or another, so every worksheet's formulas lose
// theirs and are computed when the book is opened. Worksheet: the tree
// of SheetPart, the sheet written.
void TSheetEditor::DropFormulaResults(const std::string& SheetPart, pugi::xml_node Worksheet)
{
    DropResultsIn(Worksheet);
    std::set<std::string> Done{SheetPart};
    for (const pugi::xml_node Rel : FWorkbookRels.document_element().children()) {
        if (!EndsWith(Rel.attribute("Type").value(), "/worksheet"))
            continue;
        const std::string Part = ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value());
        if (!Done.insert(Part).second || !FPackage.Has(Part))
            continue;
        pugi::xml_document Sheet = FPackage.ReadXml(Part);
        if (DropResultsIn(Sheet.document_element()))
            WriteXml(Part, Sheet);
    }
}

// The calculation chain lists the formulas' cells in the order they were
// last computed; it goes with their results, its relationship and content
// type with it (a spreadsheet builds it anew).
void TSheetEditor::DropCalcChain()
{
    std::set<std::string> Chains;
    pugi::xml_node Rels = FWorkbookRels.document_element();
    for (pugi::xml_node Rel = Rels.first_child(); Rel;) {
        const pugi::xml_node Next = Rel.next_sibling();
        if (EndsWith(Rel.attribute("Type").value(), "/calcChain")) {
            Chains.insert(ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value()));
            Rels.remove_child(Rel);
        }
        Rel = Next;
    }
    if (FPackage.Has(ContentTypesPart)) {
        pugi::xml_node Types = ContentTypes().document_element();
        for (pugi::xml_node Override = Types.first_child(); Override;) {
            const pugi::xml_node Next = Override.next_sibling();
            const std::string Part = ResolvePartTarget("", Override.attribute("PartName").value());
            if (IsNamed(Override, "Override") &&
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
