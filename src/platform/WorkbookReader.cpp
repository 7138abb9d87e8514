// Workbook reading: cell addresses, the choice of reader by the file's
// signature, and the Office Open XML reader.
#include "platform/WorkbookReader.h"

#include "platform/OfficePackage.h"
#include "platform/TextCodec.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookReader_Biff.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

String ColumnLetters(int Col)
{
    String Letters;
    for (int N = Col; N > 0; N = (N - 1) / 26)
        Letters.prepend(QChar(u'A' + (N - 1) % 26));
    return Letters;
}

namespace {

// Addresses as texts and as the bytes of a package's attribute alike.
QChar CharOf(QChar C)
{
    return C;
}

QChar CharOf(char C)
{
    return QChar::fromLatin1(C);
}

// The column of up to three letters A to Z, either case; 0 for none.
template <typename TView> int ColumnOfLetters(TView Letters)
{
    if (Letters.isEmpty() || Letters.size() > 3)
        return 0;
    int Col = 0;
    for (const auto C : Letters) {
        const char16_t U = CharOf(C).toUpper().unicode();
        if (U < u'A' || U > u'Z')
            return 0;
        Col = Col * 26 + (U - u'A' + 1);
    }
    return Col <= WorkbookMaxCols ? Col : 0;
}

template <typename TView> bool ParseAddress(TView Address, int& Col, int& Row)
{
    qsizetype I = 0;
    const auto SkipDollar = [&] {
        if (I < Address.size() && CharOf(Address[I]) == u'$')
            ++I;
    };
    SkipDollar();
    const qsizetype LettersStart = I;
    while (I < Address.size() && CharOf(Address[I]).isLetter())
        ++I;
    const int C = ColumnOfLetters(Address.sliced(LettersStart, I - LettersStart));
    SkipDollar();
    if (C == 0 || I >= Address.size() || !CharOf(Address[I]).isDigit())
        return false;
    bool Ok = false;
    const int R = Address.sliced(I).toInt(&Ok);
    if (!Ok || R < 1 || R > WorkbookMaxRows)
        return false;
    Col = C;
    Row = R;
    return true;
}

} // namespace

int ColumnNumber(QStringView Letters)
{
    return ColumnOfLetters(Letters);
}

bool ParseCellAddress(QStringView Address, int& Col, int& Row)
{
    return ParseAddress(Address, Col, Row);
}

// The form a package writes ("B12": letters, then digits to the end) read
// without the rules of characters the other forms need.
bool ParseCellAddress(QByteArrayView Address, int& Col, int& Row)
{
    int C = 0;
    qsizetype I = 0;
    for (; I < Address.size() && I < 4; ++I) {
        const char Letter = char(Address[I] & ~0x20);
        if (Letter < 'A' || Letter > 'Z')
            break;
        C = C * 26 + (Letter - 'A' + 1);
    }
    const qsizetype Letters = I;
    qint64 R = 0;
    for (; I < Address.size() && I < Letters + 8; ++I) {
        if (Address[I] < '0' || Address[I] > '9')
            break;
        R = R * 10 + (Address[I] - '0');
    }
    if (Letters == 0 || Letters > 3 || I == Letters || I != Address.size() || C > WorkbookMaxCols || R < 1 ||
        R > WorkbookMaxRows)
        return ParseAddress(Address, Col, Row);
    Col = C;
    Row = int(R);
    return true;
}

int FindSheet(const QStringList& Names, const String& Name)
{
    const qsizetype Exact = Names.indexOf(Name);
    if (Exact >= 0)
        return int(Exact);
    for (qsizetype I = 0; I < Names.size(); ++I)
        if (Names[I].compare(Name, Qt::CaseInsensitive) == 0)
            return int(I);
    return -1;
}

void TCellRange::Include(int Col, int Row)
{
    if (IsEmpty()) {
        FirstCol = LastCol = Col;
        FirstRow = LastRow = Row;
        return;
    }
    FirstCol = std::min(FirstCol, Col);
    LastCol = std::max(LastCol, Col);
    FirstRow = std::min(FirstRow, Row);
    LastRow = std::max(LastRow, Row);
}

namespace {

[[noreturn]] void WorkbookFail(const String& FileName, const String& Reason)
{
    throw EOfficeFileError(FileName + QStringLiteral(": ") + Reason);
}

// A text of the file as a message quotes it: escaped and short.
String Quoted(const String& Text)
{
    return textcodec::MessageText(Text.toUtf8());
}

// The text of the string item the reader stands on (a shared text, a
// cell's inline text): its "t" and the first "t" of each of its runs, in
// their order (a plain text may come before the runs; phonetic runs are
// left out).
String ItemText(TXmlPartReader& Xml)
{
    const int Item = Xml.Depth();
    String Text;
    bool OwnSeen = false;
    bool InRun = false;
    bool RunHasText = false;
    while (Xml.NextWithin(Item)) {
        if (Xml.Depth() == Item + 1) {
            InRun = Xml.IsNamed("r");
            RunHasText = false;
            if (Xml.IsNamed("t") && !std::exchange(OwnSeen, true))
                Text += DecodeWorkbookEscapes(Xml.ElementText());
        } else if (Xml.Depth() == Item + 2 && InRun && !RunHasText && Xml.IsNamed("t")) {
            Text += DecodeWorkbookEscapes(Xml.ElementText());
            RunHasText = true;
        }
    }
    return Text;
}

// The day number of an ISO 8601 date, date and time or time of day, as a
// cell of type "d" holds it ("2026-12-13", "2026-12-13T14:15:00.123",
// "14:15", a "Z" after it); nullopt for another text or a day before
// 1899-12-30. A time past the last millisecond of 9999-12-31 (more places
// than a millisecond) stays on that day.
std::optional<double> IsoDayNumber(const String& Text)
{
    static const QRegularExpression Iso(QStringLiteral(
        "^(?:(\\d{4})-(\\d{2})-(\\d{2}))?T?(?:(\\d{2}):(\\d{2})(?::(\\d{2}(?:\\.\\d+)?))?)?Z?$"));
    const QRegularExpressionMatch Match = Iso.match(Text.trimmed());
    if (!Match.hasMatch() || (!Match.hasCaptured(1) && !Match.hasCaptured(4)))
        return std::nullopt;
    double Days = 0;
    if (Match.hasCaptured(1)) {
        const QDate Date(Match.captured(1).toInt(), Match.captured(2).toInt(), Match.captured(3).toInt());
        if (!Date.isValid() || Date < QDate(1899, 12, 30))
            return std::nullopt;
        Days = double(QDate(1899, 12, 30).daysTo(Date));
    }
    if (Match.hasCaptured(4)) {
        const int Hours = Match.captured(4).toInt();
        const int Minutes = Match.captured(5).toInt();
        const double Seconds = Match.hasCaptured(6) ? Match.captured(6).toDouble() : 0;
        if (Hours > 23 || Minutes > 59 || Seconds >= 60)
            return std::nullopt;
        Days += (Hours * 3600 + Minutes * 60 + Seconds) / 86400;
    }
    return std::min(Days, WorkbookLastDayNumber);
}

// The most sheets a workbook part may name; each is a name in every sheet
// list, and a part of a few megabytes could name millions.
constexpr qsizetype WorkbookMaxSheets = 65536;

// A Boolean attribute as spreadsheets write it ("1", "true").
bool IsTrueAttribute(const String& Value)
{
    return !Value.isEmpty() && QStringLiteral("1tTyY").contains(Value[0]);
}

// Each relationship of a part (the package's own for "") with its id, its
// type and its target resolved, read as a stream.
template <typename TVisit> void ForRelationships(const TOfficePackage& Package, const std::string& Part, TVisit&& Visit)
{
    const std::string RelsPart = Part.empty() ? "_rels/.rels" : RelationshipsPart(Part);
    if (!Package.Has(RelsPart))
        return;
    TXmlPartReader Xml(Package, RelsPart);
    if (!Xml.NextWithin(-1))
        return;
    while (Xml.NextWithin(0))
        if (Xml.Depth() == 1 && Xml.IsNamed("Relationship"))
            Visit(Xml.Attribute("Id"), Xml.Attribute("Type"),
                  ResolvePartTarget(PartFolder(Part), Xml.Attribute("Target").toStdString()));
}

// A sheet as the workbook part lists it: its name and its relationship.
struct TListedSheet {
    String Name;
    String RelId;
};

// What the reader takes from the workbook part.
struct TWorkbookPart {
    std::vector<TListedSheet> Sheets;
    int ActiveTab = 0;
    bool Date1904 = false;
};

// The workbook part read as a stream; false when its root is no workbook.
bool ReadWorkbookPart(const TOfficePackage& Package, const std::string& Part, TWorkbookPart& Book)
{
    TXmlPartReader Xml(Package, Part);
    if (!Xml.NextWithin(-1) || !Xml.IsNamed("workbook"))
        return false;
    bool SheetsSeen = false, ViewsSeen = false, PropertiesSeen = false;
    while (Xml.NextWithin(0)) {
        if (Xml.Depth() != 1)
            continue;
        if (Xml.IsNamed("sheets") && !std::exchange(SheetsSeen, true)) {
            while (Xml.NextWithin(1)) {
                if (Xml.Depth() != 2 || !Xml.IsNamed("sheet"))
                    continue;
                if (qsizetype(Book.Sheets.size()) >= WorkbookMaxSheets)
                    Xml.Refuse(QStringLiteral("names more than %1 sheets").arg(WorkbookMaxSheets));
                Book.Sheets.push_back({Xml.Attribute("name"), Xml.Attribute("r:id")});
            }
        } else if (Xml.IsNamed("bookViews") && !std::exchange(ViewsSeen, true)) {
            while (Xml.NextWithin(1))
                if (Xml.Depth() == 2 && Xml.IsNamed("workbookView")) {
                    Book.ActiveTab = Xml.Attribute("activeTab").trimmed().toInt();
                    break;
                }
        } else if (Xml.IsNamed("workbookPr") && !std::exchange(PropertiesSeen, true)) {
            Book.Date1904 = IsTrueAttribute(Xml.Attribute("date1904"));
        }
    }
    return true;
}

// The shared texts as far as the cells have asked for them: read on from
// their part's bytes (read whole before, in pieces each let go once read;
// none when the package lacks the part) when a cell asks for one beyond
// (no more than twice the part's bytes).
class TSharedTextPart {
public:
    TSharedTextPart(const TOfficePackage& Package, const std::string& Part,
                    std::optional<std::vector<QByteArray>> Pieces)
    {
        if (Part.empty())
            return;
        FXml = !Pieces ? std::make_unique<TXmlPartReader>(Package, Part)
                       : std::make_unique<TXmlPartReader>(Package, Part, std::move(*Pieces));
        if (!FXml->NextWithin(-1))
            FXml.reset();
    }
    // nullopt beyond the table. A text asked for again while it is among
    // the last ones made (kept by index) is the same string: the cells of
    // a text repeated down a sheet share it. A text just read is kept
    // among them as read, so the cell that asked for it takes that string
    // rather than a copy from the table.
    std::optional<String> Text(qint64 Index)
    {
        if (FMade.empty())
            FMade.resize(MadeKept);
        while (Index >= FTable.Count() && FXml) {
            if (!FXml->NextWithin(0))
                FXml.reset();
            else if (FXml->Depth() == 1 && FXml->IsNamed("si"))
                ReadItem();
        }
        if (Index >= FTable.Count())
            return std::nullopt;
        TMadeText& Made = MadeOf(Index);
        if (Made.Index != Index)
            Made = {Index, FTable.Text(qsizetype(Index))};
        return Made.Text;
    }

private:
    struct TMadeText {
        qint64 Index = -1;
        String Text;
    };
    // A few columns of a few dozen repeated texts each.
    static constexpr size_t MadeKept = 256;

    TMadeText& MadeOf(qint64 Index) { return FMade[size_t(Index) % MadeKept]; }
    void ReadItem()
    {
        const qint64 Index = FTable.Count();
        String Text = ItemText(*FXml);
        FTable.Append(Text);
        MadeOf(Index) = {Index, std::move(Text)};
    }

    // Null once the part has ended.
    std::unique_ptr<TXmlPartReader> FXml;
    TTextTable FTable;
    std::vector<TMadeText> FMade;
};

struct TSheetEntry {
    String Name;
    std::string Part;
};

// The part of each listed sheet's relationship: none while the
// relationship is missing, empty for a sheet that is no worksheet.
using TSheetTargets = std::map<String, std::optional<std::string>>;

// A whole number as a package writes it, digits alone (at most Most of
// them), read in place: a row, a style, a shared text's index. Any other
// text as Read reads it.
template <typename TRead> qint64 WholeNumber(QByteArrayView Text, qsizetype Most, TRead&& Read)
{
    if (Text.isEmpty() || Text.size() > Most)
        return Read();
    qint64 Value = 0;
    for (const char C : Text) {
        if (C < '0' || C > '9')
            return Read();
        Value = Value * 10 + (C - '0');
    }
    return Value;
}

// The same as QByteArrayView's toInt reads it (0 for none: a cell
// without a style).
int IntOf(QByteArrayView Text)
{
    return Text.isEmpty() ? 0 : int(WholeNumber(Text, 9, [&] { return Text.toInt(); }));
}

// A cell's type ("t"); another one reads as a number.
enum class TCellType { ctNumber, ctShared, ctString, ctInline, ctDate, ctError, ctBoolean };

TCellType CellTypeOf(QByteArrayView Type)
{
    static const std::pair<QByteArrayView, TCellType> Types[] = {
        {"s", TCellType::ctShared}, {"str", TCellType::ctString}, {"inlineStr", TCellType::ctInline},
        {"d", TCellType::ctDate},   {"e", TCellType::ctError},    {"b", TCellType::ctBoolean}};
    // Most cells are numbers, without a type.
    if (Type.isEmpty())
        return TCellType::ctNumber;
    for (const auto& [Name, Kind] : Types)
        if (Type == Name)
            return Kind;
    return TCellType::ctNumber;
}

// A cell as its sheet part holds it.
struct TCellXml {
    TCellType Type = TCellType::ctNumber;
    int Style = 0;
    QByteArrayView Value;  // the first "v", as UTF-8
    String Inline;         // the text of "is"
};

// A sheet's used range as it is found: the dimension the sheet gives (a
// spreadsheet's used range counts formatted cells) and the span of its
// cell elements. The range is their union; where that passes
// WorkbookMaxCells, the cells' span alone (a dimension may claim the whole
// sheet for a comment in its last cell).
class TSheetRange {
public:
    explicit TSheetRange(const String& FileName) : FFileName(FileName) {}
    void SetDimension(const String& Ref)
    {
        const QStringList Corners = Ref.split(u':');
        int C1 = 0, R1 = 0, C2 = 0, R2 = 0;
        if (Corners.size() > 2 || !ParseCellAddress(Corners.first(), C1, R1) || !ParseCellAddress(Corners.last(), C2, R2))
            return;
        FDimension.Include(C1, R1);
        FDimension.Include(C2, R2);
    }
    void IncludeCell(int Col, int Row)
    {
        if (FCells.Contains(Col, Row))
            return;
        FCells.Include(Col, Row);
        if (FCells.CellCount() > WorkbookMaxCells)
            WorkbookFail(FFileName, QStringLiteral("the used range holds more than %1 cells").arg(WorkbookMaxCells));
    }
    bool HasCells() const { return !FCells.IsEmpty(); }
    TCellRange Range() const
    {
        TCellRange Both = FCells;
        if (!FDimension.IsEmpty()) {
            Both.Include(FDimension.FirstCol, FDimension.FirstRow);
            Both.Include(FDimension.LastCol, FDimension.LastRow);
        }
        return Both.CellCount() <= WorkbookMaxCells ? Both : FCells;
    }

private:
    String FFileName;
    TCellRange FDimension;
    TCellRange FCells;
};

// One reading of a sheet's part: cells are handed on while the range given
// to the sink stays or grows at its end; once it would have to begin
// elsewhere only the places of the cells are taken in.
struct TSheetPass {
    TSheetPass(IWorkbookSheetSink& ASink, TSheetRange& ARange, bool AReadDimension)
        : Sink(ASink), Range(ARange), ReadDimension(AReadDimension)
    {
    }
    IWorkbookSheetSink& Sink;
    TSheetRange& Range;
    // Whether the sheet's dimension is taken in (the first reading) or
    // known already.
    const bool ReadDimension;
    bool Handing = false;
    TCellRange Given;
};

class TOpenXmlWorkbook : public IWorkbookReader {
public:
    explicit TOpenXmlWorkbook(const String& FileName);
    QStringList SheetNames() const override;
    int ActiveSheet() const override { return FActive; }
    void ReadSheet(int Sheet, IWorkbookSheetSink& Sink) override;

private:
    [[noreturn]] void Fail(const String& Reason) const { WorkbookFail(FFileName, Reason); }
    void ReadSheetList(const TWorkbookPart& Book, const TSheetTargets& Targets);
    void ReadStyles();
    void ReadSharedTexts();
    // Reads the sheet's part once; true when every cell was handed on.
    bool PassSheet(const TSheetEntry& Sheet, TSheetPass& Pass);
    void BeginHanding(TSheetPass& Pass);
    void ReadRow(TXmlPartReader& Xml, int& Row, TSheetPass& Pass);
    // Takes in a cell's place; false when its value is not to be handed on.
    bool TakePlace(int Col, int Row, TSheetPass& Pass);
    void ReadCell(TXmlPartReader& Xml, int Col, int Row, IWorkbookSheetSink& Sink);
    std::optional<TWorkbookCell> CellValue(const TCellXml& Node, int Col, int Row);

    String FFileName;
    TOfficePackage FPackage;
    std::vector<TSheetEntry> FSheets;
    int FActive = 0;
    std::string FSharedStringsPart;
    std::string FStylesPart;
    bool FStylesRead = false;
    bool FSharedRead = false;
    // The shared texts' part, read whole at the first sheet, until the
    // first cell of a shared text takes it.
    std::optional<std::vector<QByteArray>> FSharedPieces;
    std::vector<TCellFormat> FStyleFormats;
    bool FDate1904 = false;
    // Opened at the first cell of a shared text.
    std::unique_ptr<TSharedTextPart> FShared;
    // The value and the formula of the cell being read.
    std::string FValue;
    std::string FFormula;
    std::string FFormulaKind;
    std::string FFormulaGroup;
    std::string FFormulaRange;
};

TOpenXmlWorkbook::TOpenXmlWorkbook(const String& FileName)
    : FFileName(FileName), FPackage(FileName, TOfficePackage::TMode::pmRead)
{
    std::string WorkbookPart;
    ForRelationships(FPackage, "", [&](const String&, const String& Type, std::string Target) {
        if (WorkbookPart.empty() && Type.endsWith(u"/officeDocument"))
            WorkbookPart = std::move(Target);
    });
    if (WorkbookPart.empty())
        WorkbookPart = "xl/workbook.xml";
    TWorkbookPart Book;
    if (!FPackage.Has(WorkbookPart) || !ReadWorkbookPart(FPackage, WorkbookPart, Book))
        Fail(QStringLiteral("the package holds no workbook"));
    FDate1904 = Book.Date1904;
    // Only the relationships the reader follows are kept: the sheets' (the
    // part of a worksheet, empty for another kind of sheet), the shared
    // texts' and the styles'.
    TSheetTargets Targets;
    for (const TListedSheet& Sheet : Book.Sheets)
        Targets[Sheet.RelId];
    ForRelationships(FPackage, WorkbookPart, [&](const String& Id, const String& Type, std::string Target) {
        if (Type.endsWith(u"/sharedStrings") && FSharedStringsPart.empty())
            FSharedStringsPart = Target;
        if (Type.endsWith(u"/styles") && FStylesPart.empty())
            FStylesPart = Target;
        // Of an id given twice the first, as openpyxl and LibreOffice take it.
        if (const auto Wanted = Targets.find(Id); Wanted != Targets.end() && !Wanted->second)
            Wanted->second = Type.endsWith(u"/worksheet") ? std::move(Target) : std::string();
    });
    ReadSheetList(Book, Targets);
}

// The worksheets in the workbook's order (chart sheets and others left
// out); the active sheet by its tab, which counts them all.
void TOpenXmlWorkbook::ReadSheetList(const TWorkbookPart& Book, const TSheetTargets& Targets)
{
    bool ActiveFound = false;
    for (int Tab = 0; Tab < int(Book.Sheets.size()); ++Tab) {
        const TListedSheet& Sheet = Book.Sheets[size_t(Tab)];
        const std::optional<std::string>& Part = Targets.at(Sheet.RelId);
        if (!Part)
            Fail(QStringLiteral("sheet %1 points nowhere").arg(Quoted(Sheet.Name)));
        if (!Part->empty()) {
            if (Tab == Book.ActiveTab)
                FActive = int(FSheets.size());
            FSheets.push_back({DecodeSheetNameEscapes(Sheet.Name), *Part});
        }
        ActiveFound |= Tab == Book.ActiveTab;
    }
    if (!ActiveFound && Book.ActiveTab != 0)
        Fail(QStringLiteral("the active sheet %1 points nowhere").arg(Book.ActiveTab));
}

QStringList TOpenXmlWorkbook::SheetNames() const
{
    QStringList Names;
    for (const TSheetEntry& Sheet : FSheets)
        Names << Sheet.Name;
    return Names;
}

// A styles part the package lacks gives no formats, as LibreOffice reads
// such a book (it was refused at the first sheet read, after a workbook
// of no worksheet had been read).
void TOpenXmlWorkbook::ReadStyles()
{
    if (std::exchange(FStylesRead, true) || FStylesPart.empty() || !FPackage.Has(FStylesPart))
        return;
    FStyleFormats = CellFormats(FPackage, FStylesPart);
}

// A sheet whose cells lie where its dimension said, or beyond its last
// row or column, is read once; one whose dimension is missing, passes the
// cap or begins after a cell is read a second time with the range the
// first reading found.
void TOpenXmlWorkbook::ReadSheet(int Sheet, IWorkbookSheetSink& Sink)
{
    if (Sheet < 0 || Sheet >= int(FSheets.size()))
        Fail(QStringLiteral("sheet %1 points nowhere").arg(Sheet + 1));
    ReadStyles();
    ReadSharedTexts();
    const TSheetEntry& Entry = FSheets[size_t(Sheet)];
    TSheetRange Range(FFileName);
    TSheetPass First(Sink, Range, true);
    if (PassSheet(Entry, First))
        return;
    if (!Range.HasCells()) {
        // A dimension and no cell element.
        if (const TCellRange Dimension = Range.Range(); !Dimension.IsEmpty())
            Sink.Range(Dimension);
        return;
    }
    TSheetPass Second(Sink, Range, false);
    PassSheet(Entry, Second);
}

// A part's checksum is compared only at its end, and the cells go to the
// sink as the sheet is read: the sheet's part and the shared texts (read
// only as far as the cells ask) are inflated whole once for a reading,
// their checksums compared on that pass (TOfficePackage::ReadPieces), and
// read from those bytes, so that damage anywhere in them is refused before
// any cell. The bytes are held in pieces let go as they are read: at the
// sheet's end the reading holds none of them beside the cells it handed
// on.
void TOpenXmlWorkbook::ReadSharedTexts()
{
    if (!std::exchange(FSharedRead, true) && !FSharedStringsPart.empty() && FPackage.Has(FSharedStringsPart))
        FSharedPieces = FPackage.ReadPieces(FSharedStringsPart);
}

bool TOpenXmlWorkbook::PassSheet(const TSheetEntry& Sheet, TSheetPass& Pass)
{
    TXmlPartReader Xml(FPackage, Sheet.Part, FPackage.ReadPieces(Sheet.Part));
    if (!Xml.NextWithin(-1) || !Xml.IsNamed("worksheet"))
        Fail(QStringLiteral("sheet %1 is no worksheet").arg(Quoted(Sheet.Name)));
    bool DimensionSeen = false;
    bool CellsSeen = false;
    int Row = 0;
    while (Xml.NextWithin(0)) {
        if (Xml.Depth() != 1)
            continue;
        if (Xml.IsNamed("dimension") && !std::exchange(DimensionSeen, true)) {
            if (Pass.ReadDimension)
                Pass.Range.SetDimension(Xml.Attribute("ref"));
        } else if (Xml.IsNamed("sheetData") && !std::exchange(CellsSeen, true)) {
            BeginHanding(Pass);
            while (Xml.NextWithin(1))
                if (Xml.Depth() == 2 && Xml.IsNamed("row"))
                    ReadRow(Xml, Row, Pass);
        }
    }
    return Pass.Handing;
}

void TOpenXmlWorkbook::BeginHanding(TSheetPass& Pass)
{
    Pass.Given = Pass.Range.Range();
    Pass.Handing = !Pass.Given.IsEmpty();
    if (Pass.Handing)
        Pass.Sink.Range(Pass.Given);
}

void TOpenXmlWorkbook::ReadRow(TXmlPartReader& Xml, int& Row, TSheetPass& Pass)
{
    const QByteArrayView RowRef = Xml.AttributeUtf8("r");
    Row = !RowRef.isNull() ? IntOf(RowRef) : Row + 1;
    if (Row < 1 || Row > WorkbookMaxRows)
        Fail(QStringLiteral("row %1 is out of range").arg(textcodec::MessageText(RowRef)));
    int Col = 0;
    while (Xml.NextWithin(2)) {
        if (Xml.Depth() != 3 || !Xml.IsNamed("c"))
            continue;
        int CellRow = Row;
        if (const QByteArrayView Ref = Xml.AttributeUtf8("r"); !Ref.isNull()) {
            if (!ParseCellAddress(Ref, Col, CellRow))
                Fail(QStringLiteral("cell address %1 is invalid").arg(textcodec::MessageText(Ref)));
        } else if (++Col > WorkbookMaxCols) {
            Fail(QStringLiteral("row %1 holds too many cells").arg(Row));
        }
        if (TakePlace(Col, CellRow, Pass))
            ReadCell(Xml, Col, CellRow, Pass.Sink);
    }
}

bool TOpenXmlWorkbook::TakePlace(int Col, int Row, TSheetPass& Pass)
{
    Pass.Range.IncludeCell(Col, Row);
    if (!Pass.Handing || Pass.Given.Contains(Col, Row))
        return Pass.Handing;
    const TCellRange Grown = Pass.Range.Range();
    Pass.Handing = Grows(Grown, Pass.Given);
    if (Pass.Handing) {
        Pass.Given = Grown;
        Pass.Sink.Range(Grown);
    }
    return Pass.Handing;
}

void TOpenXmlWorkbook::ReadCell(TXmlPartReader& Xml, int Col, int Row, IWorkbookSheetSink& Sink)
{
    TCellXml Node;
    Node.Type = CellTypeOf(Xml.AttributeUtf8("t"));
    Node.Style = IntOf(Xml.AttributeUtf8("s"));
    bool ValueSeen = false;
    bool InlineSeen = false;
    bool FormulaSeen = false;
    while (Xml.NextWithin(3)) {
        if (Xml.Depth() != 4)
            continue;
        // Each kept past the reader's next step.
        if (Xml.IsNamed("v") && !ValueSeen) {
            ValueSeen = true;
            const QByteArrayView Value = Xml.ElementUtf8();
            FValue.assign(Value.data(), size_t(Value.size()));
            Node.Value = QByteArrayView(FValue.data(), qsizetype(FValue.size()));
        } else if (Xml.IsNamed("is") && !InlineSeen) {
            InlineSeen = true;
            Node.Inline = ItemText(Xml);
        } else if (Xml.IsNamed("f") && !FormulaSeen) {
            FormulaSeen = true;
            for (auto& [Attribute, Kept] : {std::pair("t", &FFormulaKind), std::pair("si", &FFormulaGroup), std::pair("ref", &FFormulaRange)}) {
                const QByteArrayView Value = Xml.AttributeUtf8(Attribute);
                Kept->assign(Value.data(), size_t(Value.size()));
            }
            const QByteArrayView Formula = Xml.ElementUtf8();
            FFormula.assign(Formula.data(), size_t(Formula.size()));
        }
    }
    std::optional<TWorkbookCell> Cell = CellValue(Node, Col, Row);
    if (!Cell && FormulaSeen && Sink.TakesFormulasWithoutResult())
        Cell.emplace();
    if (!Cell)
        return;
    Cell->Col = Col;
    Cell->Row = Row;
    Cell->IsFormula = FormulaSeen;
    if (FormulaSeen) {
        const auto View = [](const std::string& Kept) { return QByteArrayView(Kept.data(), qsizetype(Kept.size())); };
        Cell->Formula = View(FFormula);
        Cell->FormulaKind = View(FFormulaKind);
        Cell->FormulaGroup = View(FFormulaGroup);
        Cell->FormulaRange = View(FFormulaRange);
    }
    Sink.Cell(*Cell);
}

// A cell without a stored value is empty: a formula whose writer left the
// computing to the spreadsheet (an empty "v") has no value to take.
std::optional<TWorkbookCell> TOpenXmlWorkbook::CellValue(const TCellXml& Node, int Col, int Row)
{
    TWorkbookCell Cell;
    if (Node.Type == TCellType::ctInline) {
        Cell.Text = Node.Inline;
        return Cell;
    }
    const QByteArrayView Value = Node.Value;
    if (Value.isEmpty())
        return std::nullopt;
    const auto Ref = [&] { return ColumnLetters(Col) + String::number(Row); };
    switch (Node.Type) {
    case TCellType::ctShared: {
        bool Ok = true;
        const qint64 Index = WholeNumber(Value, 18, [&] { return Value.trimmed().toLongLong(&Ok); });
        if (!FShared)
            FShared = std::make_unique<TSharedTextPart>(FPackage, FSharedStringsPart, std::exchange(FSharedPieces, {}));
        std::optional<String> Shared = Ok && Index >= 0 ? FShared->Text(Index) : std::nullopt;
        if (!Shared)
            Fail(QStringLiteral("cell %1: shared string %2 points nowhere").arg(Ref(), textcodec::MessageText(Value)));
        Cell.Text = std::move(*Shared);
        break;
    }
    case TCellType::ctString:
        Cell.Text = DecodeWorkbookEscapes(String::fromUtf8(Value));
        break;
    case TCellType::ctDate:
        if (const std::optional<double> Days = IsoDayNumber(String::fromUtf8(Value))) {
            Cell.Kind = TWorkbookValueKind::wvDate;
            Cell.Number = *Days;
        } else {
            Cell.Text = String::fromUtf8(Value);
        }
        break;
    case TCellType::ctError:
        Cell.Kind = TWorkbookValueKind::wvError;
        Cell.Text = String::fromUtf8(Value);
        break;
    case TCellType::ctBoolean:
        Cell.Kind = TWorkbookValueKind::wvBoolean;
        Cell.Number = Value.trimmed().toInt() != 0 ? 1 : 0;
        break;
    default: {
        bool Ok = false;
        double Number = WorkbookNumberValue(Value, Ok);
        // The bytes' reader takes no "NaN" or "inf", which a text's does.
        if (!Ok)
            Number = String::fromUtf8(Value).trimmed().toDouble(&Ok);
        if (!Ok)
            Fail(QStringLiteral("cell %1: value %2 is no number").arg(Ref(), textcodec::MessageText(Value)));
        Cell = FormattedCell(Number, StyleFormat(FStyleFormats, Node.Style), FDate1904);
        if (Cell.Kind == TWorkbookValueKind::wvNumber)
            Cell.Written = Value;
    }
    }
    return Cell;
}

// The signature, read only from a regular file within the cap: the
// libraries open the file by name and would wait for ever on a FIFO.
QByteArray WorkbookSignature(const String& FileName)
{
    if (!QFile::exists(FileName))
        WorkbookFail(FileName, QStringLiteral("the file does not exist"));
    try {
        return ReadFileHead(FileName, 4);
    } catch (const EStreamError& E) {
        WorkbookFail(FileName, E.Message());
    }
}

} // namespace

std::unique_ptr<IWorkbookReader> OpenWorkbook(const String& FileName)
{
    const QByteArray Signature = WorkbookSignature(FileName);
    if (Signature == QByteArray("PK\x03\x04", 4))
        return std::make_unique<TOpenXmlWorkbook>(FileName);
    if (IsBiffSignature(Signature))
        return OpenBiffWorkbook(FileName);
    WorkbookFail(FileName, QStringLiteral("the file is no workbook"));
}

} // namespace platform
