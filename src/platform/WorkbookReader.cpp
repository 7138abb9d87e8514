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
#include <cstring>
#include <map>
#include <optional>
#include <string>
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

// A cell's place as a message names it ("B12").
String CellRef(int Col, int Row)
{
    return ColumnLetters(Col) + String::number(Row);
}

// The text of a string item (a shared text, a cell's inline text) from
// the events inside it: its "t" and the first "t" of each of its runs, in
// their order (a plain text may come before the runs; phonetic runs are
// left out), each with the texts of what it holds.
class TItemText {
public:
    // The item opens at Depth.
    void Begin(int Depth)
    {
        FItem = Depth;
        FText.clear();
        FOwnSeen = FInRun = FRunHasText = false;
        FTaking = false;
    }
    void Start(int Depth, const TXmlStart& Element)
    {
        if (FTaking)
            return;
        if (Depth == FItem + 1) {
            FInRun = Element.IsNamed("r");
            FRunHasText = false;
            if (Element.IsNamed("t") && !std::exchange(FOwnSeen, true))
                Take(Depth);
        } else if (Depth == FItem + 2 && FInRun && !FRunHasText && Element.IsNamed("t")) {
            FRunHasText = true;
            Take(Depth);
        }
    }
    void Text(QByteArrayView Utf8)
    {
        if (FTaking)
            FPiece.append(Utf8.data(), size_t(Utf8.size()));
    }
    void End(int Depth)
    {
        if (FTaking && Depth == FTakenDepth) {
            FTaking = false;
            // An escape begins with "_", which most texts lack.
            String Piece = String::fromUtf8(FPiece.data(), qsizetype(FPiece.size()));
            if (std::memchr(FPiece.data(), '_', FPiece.size()))
                Piece = DecodeWorkbookEscapes(Piece);
            if (FText.isNull())
                FText = std::move(Piece);
            else
                FText += Piece;
        }
    }
    // The item's text, once its end has come.
    String Taken() { return std::move(FText); }

private:
    void Take(int Depth)
    {
        FTaking = true;
        FTakenDepth = Depth;
        FPiece.clear();
    }

    int FItem = 0;
    String FText;
    bool FOwnSeen = false;
    bool FInRun = false;
    bool FRunHasText = false;
    // Inside a "t" taken, which opened at FTakenDepth; its bytes so far.
    bool FTaking = false;
    int FTakenDepth = 0;
    std::string FPiece;
};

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
class TSharedTextPart : private IXmlPartHandler {
public:
    TSharedTextPart(const TOfficePackage& Package, const std::string& Part,
                    std::optional<std::vector<QByteArray>> Pieces)
    {
        if (Part.empty())
            return;
        FXml = !Pieces ? std::make_unique<TXmlPartReader>(Package, Part)
                       : std::make_unique<TXmlPartReader>(Package, Part, std::move(*Pieces));
        // Up to the root.
        if (!FXml->Walk(*this))
            FXml.reset();
    }
    // Null beyond the table; valid until the next call. A text asked for
    // again while it is among the last ones made (kept by index) is the
    // same string: the cells of a text repeated down a sheet share it. A
    // text just read is kept among them as read, so the cell that asked
    // for it takes that string rather than a copy from the table.
    const String* Text(qint64 Index)
    {
        if (FMade.empty())
            FMade.resize(MadeKept);
        // The walk pauses after each item.
        while (Index >= FTable.Count() && FXml)
            if (!FXml->Walk(*this))
                FXml.reset();
        if (Index >= FTable.Count())
            return nullptr;
        TMadeText& Made = MadeOf(Index);
        if (Made.Index != Index)
            Made = {Index, FTable.Text(qsizetype(Index))};
        return &Made.Text;
    }

private:
    struct TMadeText {
        qint64 Index = -1;
        String Text;
    };
    // A few columns of a few dozen repeated texts each.
    static constexpr size_t MadeKept = 256;

    TMadeText& MadeOf(qint64 Index) { return FMade[size_t(Index) % MadeKept]; }

    // The items ("si") among the root's children.
    void Start(int Depth, const TXmlStart& Element) override
    {
        if (Depth == 0)
            FXml->Pause();
        else if (FInItem)
            FItem.Start(Depth, Element);
        else if (Depth == 1 && Element.IsNamed("si"))
            BeginItem();
    }
    void End(int Depth) override
    {
        if (!FInItem)
            return;
        if (Depth > 1)
            return FItem.End(Depth);
        FInItem = false;
        const qint64 Index = FTable.Count();
        String Text = FItem.Taken();
        FTable.Append(Text);
        MadeOf(Index) = {Index, std::move(Text)};
        FXml->Pause();
    }
    void Text(QByteArrayView Utf8) override
    {
        if (FInItem)
            FItem.Text(Utf8);
    }
    void BeginItem()
    {
        FInItem = true;
        FItem.Begin(1);
    }

    // Null once the part has ended.
    std::unique_ptr<TXmlPartReader> FXml;
    bool FInItem = false;
    TItemText FItem;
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

// Digits alone, at most Most of them, read in place from an attribute's
// value as the parser gives it (ending in a NUL); -1 for any other text.
qint64 DigitsAt(const char* Value, qsizetype Most)
{
    qint64 Number = 0;
    const char* At = Value;
    for (; At - Value < Most && *At >= '0' && *At <= '9'; ++At)
        Number = Number * 10 + (*At - '0');
    return At != Value && *At == '\0' ? Number : -1;
}

// A cell's style ("s") as IntOf reads it; 0 without one.
int StyleAt(const char* Value)
{
    if (!Value)
        return 0;
    const qint64 Digits = DigitsAt(Value, 9);
    return Digits >= 0 ? int(Digits) : IntOf(QByteArrayView(Value));
}

// A cell's address ("r") as a package writes it ("B12": capitals, then
// digits) read in place; any other form as ParseCellAddress reads it.
bool ParseCellRef(const char* Ref, int& Col, int& Row)
{
    int C = 0;
    const char* At = Ref;
    for (; At - Ref < 3 && *At >= 'A' && *At <= 'Z'; ++At)
        C = C * 26 + (*At - 'A' + 1);
    const char* const Digits = At;
    int R = 0;
    for (; At - Digits < 7 && *At >= '0' && *At <= '9'; ++At)
        R = R * 10 + (*At - '0');
    if (*At != '\0' || Digits == Ref || At == Digits || C > WorkbookMaxCols || R < 1 || R > WorkbookMaxRows)
        return ParseCellAddress(QByteArrayView(Ref), Col, Row);
    Col = C;
    Row = R;
    return true;
}

// A cell's type ("t"); another one reads as a number.
enum class TCellType { ctNumber, ctShared, ctString, ctInline, ctDate, ctError, ctBoolean };

TCellType CellTypeAt(const char* Type)
{
    if (!Type)
        return TCellType::ctNumber;
    const bool OneLetter = Type[0] != '\0' && Type[1] == '\0';
    switch (Type[0]) {
    case 's':
        return OneLetter ? TCellType::ctShared : std::strcmp(Type, "str") == 0 ? TCellType::ctString : TCellType::ctNumber;
    case 'i': return std::strcmp(Type, "inlineStr") == 0 ? TCellType::ctInline : TCellType::ctNumber;
    case 'd': return OneLetter ? TCellType::ctDate : TCellType::ctNumber;
    case 'e': return OneLetter ? TCellType::ctError : TCellType::ctNumber;
    case 'b': return OneLetter ? TCellType::ctBoolean : TCellType::ctNumber;
    default: return TCellType::ctNumber;
    }
}

// A cell as its sheet part holds it.
struct TCellXml {
    TCellType Type = TCellType::ctNumber;
    int Style = 0;
    QByteArrayView Value;  // the first "v", as UTF-8
    String Inline;         // the text of "is"
};

// A cell's first formula ("f") as its sheet part holds it: its text and
// its attributes "t", "si" and "ref", as UTF-8.
struct TFormulaXml {
    std::string Text;
    std::string Kind;
    std::string Group;
    std::string Range;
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
        if (!FCells.Contains(Col, Row))
            Grow(Col, Row);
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
    // Once a row, not once a cell.
    [[gnu::noinline]] void Grow(int Col, int Row)
    {
        FCells.Include(Col, Row);
        if (FCells.CellCount() > WorkbookMaxCells)
            WorkbookFail(FFileName, QStringLiteral("the used range holds more than %1 cells").arg(WorkbookMaxCells));
    }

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
    friend class TSheetWalk;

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
    // Takes in a cell's place; false when its value is not to be handed on.
    bool TakePlace(int Col, int Row, TSheetPass& Pass);
    // A place beyond the range given.
    [[gnu::noinline]] bool TakePlaceBeyond(TSheetPass& Pass);
    // A cell read whole (Formula null without one) to the sink.
    void HandCell(TCellXml& Node, const TFormulaXml* Formula, int Col, int Row, IWorkbookSheetSink& Sink);
    bool CellValue(TCellXml& Node, int Col, int Row, TWorkbookCell& Cell);
    // The values of most cells are set here; the others, and what is
    // refused, out of their way.
    void SetNumber(QByteArrayView Value, int Style, int Col, int Row, TWorkbookCell& Cell);
    void SetSharedText(QByteArrayView Value, int Col, int Row, TWorkbookCell& Cell);
    [[gnu::noinline]] double TextNumber(QByteArrayView Value, int Col, int Row) const;
    [[gnu::noinline]] void OpenSharedTexts();
    [[gnu::noinline]] void SetOtherValue(TCellType Type, QByteArrayView Value, TWorkbookCell& Cell);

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
};

// One reading of a sheet's part, its events taken as the parser reports
// them: among the root's children the first dimension and the first sheet
// data, the rows in it, their cells, and of each cell its first value,
// inline text and formula, each with the texts of what it holds. Elements
// of other namespaces, and others where these stand, are passed over with
// what they hold.
class TSheetWalk : public IXmlPartHandler {
public:
    TSheetWalk(TOpenXmlWorkbook& Book, const TSheetEntry& Sheet, TSheetPass& Pass)
        : B(Book), FSheet(Sheet), FPass(Pass)
    {
    }

    void Start(int Depth, const TXmlStart& Element) override
    {
        if (FTaking)
            return;
        if (FInInline)
            return FItem.Start(Depth, Element);
        switch (Depth) {
        case 0: return StartRoot(Element);
        case 1: return StartInRoot(Element);
        case 2:
            if (FInData && Element.IsNamed("row"))
                StartRow(Element);
            return;
        case 3:
            if (FInRow && Element.IsNamed("c"))
                StartCell(Element);
            return;
        case 4:
            if (FInCell)
                StartInCell(Element);
            return;
        default: return;
        }
    }

    void End(int Depth) override
    {
        if (FTaking) {
            if (Depth == 4)
                EndTaken();
            return;
        }
        if (FInInline && Depth == 4) {
            FInInline = false;
            FNode.Inline = FItem.Taken();
        } else if (FInInline) {
            FItem.End(Depth);
        } else if (Depth == 3 && FInCell) {
            FInCell = false;
            B.HandCell(FNode, FFormulaSeen ? &FFormula : nullptr, FCol, FCellRow, FPass.Sink);
        } else if (Depth == 2) {
            FInRow = false;
        } else if (Depth == 1) {
            FInData = false;
        }
    }

    void Text(QByteArrayView Utf8) override
    {
        if (FTaking)
            FTaken->append(Utf8.data(), size_t(Utf8.size()));
        else if (FInInline)
            FItem.Text(Utf8);
    }

    bool RootSeen() const { return FRootSeen; }

private:
    [[gnu::noinline]] void StartRoot(const TXmlStart& Element)
    {
        FRootSeen = true;
        if (!Element.IsNamed("worksheet"))
            B.Fail(QStringLiteral("sheet %1 is no worksheet").arg(Quoted(FSheet.Name)));
    }

    [[gnu::noinline]] void StartInRoot(const TXmlStart& Element)
    {
        if (Element.IsNamed("dimension") && !std::exchange(FDimensionSeen, true)) {
            if (FPass.ReadDimension)
                FPass.Range.SetDimension(String::fromUtf8(Element.AttributeUtf8("ref")));
        } else if (Element.IsNamed("sheetData") && !std::exchange(FCellsSeen, true)) {
            B.BeginHanding(FPass);
            FInData = true;
        }
    }

    [[gnu::noinline]] void StartRow(const TXmlStart& Element)
    {
        FInRow = true;
        const QByteArrayView RowRef = Element.AttributeUtf8("r");
        FRow = !RowRef.isNull() ? IntOf(RowRef) : FRow + 1;
        if (FRow < 1 || FRow > WorkbookMaxRows)
            B.Fail(QStringLiteral("row %1 is out of range").arg(textcodec::MessageText(RowRef)));
        FCol = 0;
    }

    // A cell's address, type and style, its attributes read in one pass.
    void StartCell(const TXmlStart& Element)
    {
        const char* Address = nullptr;
        const char* Type = nullptr;
        const char* Style = nullptr;
        Element.ForEachAttribute([&](const char* Name, const char* Value) {
            if (Name[0] == '\0' || Name[1] != '\0')
                return;
            switch (Name[0]) {
            case 'r': Address = Value; break;
            case 't': Type = Value; break;
            case 's': Style = Value; break;
            default: break;
            }
        });
        FCellRow = FRow;
        if (Address) {
            if (!ParseCellRef(Address, FCol, FCellRow))
                FailAddress(Address);
        } else if (++FCol > WorkbookMaxCols) {
            FailRowFull();
        }
        FInCell = B.TakePlace(FCol, FCellRow, FPass);
        if (!FInCell)
            return;
        FNode.Type = CellTypeAt(Type);
        FNode.Style = StyleAt(Style);
        FNode.Value = QByteArrayView();
        FNode.Inline.clear();
        FValueSeen = FInlineSeen = FFormulaSeen = false;
    }

    [[noreturn, gnu::noinline]] void FailAddress(const char* Address) const
    {
        B.Fail(QStringLiteral("cell address %1 is invalid").arg(textcodec::MessageText(QByteArrayView(Address))));
    }
    [[noreturn, gnu::noinline]] void FailRowFull() const
    {
        B.Fail(QStringLiteral("row %1 holds too many cells").arg(FRow));
    }

    // Most cells hold a value alone.
    void StartInCell(const TXmlStart& Element)
    {
        if (Element.IsNamed("v") && !FValueSeen) {
            FValueSeen = true;
            Take(FValue);
        } else {
            StartOtherInCell(Element);
        }
    }

    [[gnu::noinline]] void StartOtherInCell(const TXmlStart& Element)
    {
        if (Element.IsNamed("is") && !FInlineSeen) {
            FInlineSeen = FInInline = true;
            FItem.Begin(4);
        } else if (Element.IsNamed("f") && !FFormulaSeen) {
            FFormulaSeen = true;
            for (auto& [Attribute, Kept] : {std::pair("t", &FFormula.Kind), std::pair("si", &FFormula.Group),
                                            std::pair("ref", &FFormula.Range)}) {
                const QByteArrayView Value = Element.AttributeUtf8(Attribute);
                Kept->assign(Value.data(), size_t(Value.size()));
            }
            Take(FFormula.Text);
        }
    }

    // The texts of the element just opened at depth 4, into Into.
    void Take(std::string& Into)
    {
        FTaking = true;
        FTaken = &Into;
        Into.clear();
    }

    void EndTaken()
    {
        FTaking = false;
        if (FTaken == &FValue)
            FNode.Value = QByteArrayView(FValue.data(), qsizetype(FValue.size()));
    }

    TOpenXmlWorkbook& B;
    const TSheetEntry& FSheet;
    TSheetPass& FPass;
    bool FRootSeen = false;
    bool FDimensionSeen = false;
    bool FCellsSeen = false;
    // Inside the first sheet data, one of its rows, a cell whose value is
    // handed on, its first inline text.
    bool FInData = false;
    bool FInRow = false;
    bool FInCell = false;
    bool FInInline = false;
    // A row's number (its "r", or one past the row before), the column of
    // its last cell, and the row of the cell being read.
    int FRow = 0;
    int FCol = 0;
    int FCellRow = 0;
    TCellXml FNode;
    bool FValueSeen = false;
    bool FInlineSeen = false;
    bool FFormulaSeen = false;
    std::string FValue;
    TFormulaXml FFormula;
    TItemText FItem;
    // Inside a value or a formula taken into FTaken.
    bool FTaking = false;
    std::string* FTaken = nullptr;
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
    TSheetWalk Walk(*this, Sheet, Pass);
    Xml.Walk(Walk);
    if (!Walk.RootSeen())
        Fail(QStringLiteral("sheet %1 is no worksheet").arg(Quoted(Sheet.Name)));
    return Pass.Handing;
}

void TOpenXmlWorkbook::BeginHanding(TSheetPass& Pass)
{
    Pass.Given = Pass.Range.Range();
    Pass.Handing = !Pass.Given.IsEmpty();
    if (Pass.Handing)
        Pass.Sink.Range(Pass.Given);
}

bool TOpenXmlWorkbook::TakePlace(int Col, int Row, TSheetPass& Pass)
{
    Pass.Range.IncludeCell(Col, Row);
    if (!Pass.Handing || Pass.Given.Contains(Col, Row))
        return Pass.Handing;
    return TakePlaceBeyond(Pass);
}

bool TOpenXmlWorkbook::TakePlaceBeyond(TSheetPass& Pass)
{
    const TCellRange Grown = Pass.Range.Range();
    Pass.Handing = Grows(Grown, Pass.Given);
    if (Pass.Handing) {
        Pass.Given = Grown;
        Pass.Sink.Range(Grown);
    }
    return Pass.Handing;
}

void TOpenXmlWorkbook::HandCell(TCellXml& Node, const TFormulaXml* Formula, int Col, int Row, IWorkbookSheetSink& Sink)
{
    TWorkbookCell Cell;
    if (!CellValue(Node, Col, Row, Cell) && !(Formula && Sink.TakesFormulasWithoutResult()))
        return;
    Cell.Col = Col;
    Cell.Row = Row;
    Cell.IsFormula = Formula;
    if (Formula) {
        const auto View = [](const std::string& Kept) { return QByteArrayView(Kept.data(), qsizetype(Kept.size())); };
        Cell.Formula = View(Formula->Text);
        Cell.FormulaKind = View(Formula->Kind);
        Cell.FormulaGroup = View(Formula->Group);
        Cell.FormulaRange = View(Formula->Range);
    }
    Sink.Cell(Cell);
}

// A cell without a stored value is empty (false, Cell as it was): a
// formula whose writer left the computing to the spreadsheet (an empty
// "v") has no value to take. An inline text is taken from Node.
bool TOpenXmlWorkbook::CellValue(TCellXml& Node, int Col, int Row, TWorkbookCell& Cell)
{
    if (Node.Type == TCellType::ctInline) {
        Cell.Text = std::move(Node.Inline);
        return true;
    }
    const QByteArrayView Value = Node.Value;
    if (Value.isEmpty())
        return false;
    switch (Node.Type) {
    case TCellType::ctNumber: SetNumber(Value, Node.Style, Col, Row, Cell); break;
    case TCellType::ctShared: SetSharedText(Value, Col, Row, Cell); break;
    default: SetOtherValue(Node.Type, Value, Cell); break;
    }
    return true;
}

// Most cells show their number, which is set in place.
void TOpenXmlWorkbook::SetNumber(QByteArrayView Value, int Style, int Col, int Row, TWorkbookCell& Cell)
{
    bool Ok = false;
    double Number = WorkbookNumberValue(Value, Ok);
    if (!Ok)
        Number = TextNumber(Value, Col, Row);
    if (const TCellFormat& Format = StyleFormat(FStyleFormats, Style); Format.Shows != TFormatShows::fsNumber) {
        SetFormattedValue(Cell, Number, Format, FDate1904);
    } else {
        Cell.Kind = TWorkbookValueKind::wvNumber;
        Cell.Number = Number;
    }
    if (Cell.Kind == TWorkbookValueKind::wvNumber)
        Cell.Written = Value;
}

// The bytes' reader takes no "NaN" or "inf", which a text's does.
double TOpenXmlWorkbook::TextNumber(QByteArrayView Value, int Col, int Row) const
{
    bool Ok = false;
    const double Number = String::fromUtf8(Value).trimmed().toDouble(&Ok);
    if (!Ok)
        Fail(QStringLiteral("cell %1: value %2 is no number").arg(CellRef(Col, Row), textcodec::MessageText(Value)));
    return Number;
}

void TOpenXmlWorkbook::SetSharedText(QByteArrayView Value, int Col, int Row, TWorkbookCell& Cell)
{
    bool Ok = true;
    const qint64 Index = WholeNumber(Value, 18, [&] { return Value.trimmed().toLongLong(&Ok); });
    if (!FShared)
        OpenSharedTexts();
    const String* Shared = Ok && Index >= 0 ? FShared->Text(Index) : nullptr;
    if (!Shared)
        Fail(QStringLiteral("cell %1: shared string %2 points nowhere").arg(CellRef(Col, Row), textcodec::MessageText(Value)));
    Cell.Text = *Shared;
}

void TOpenXmlWorkbook::OpenSharedTexts()
{
    FShared = std::make_unique<TSharedTextPart>(FPackage, FSharedStringsPart, std::exchange(FSharedPieces, {}));
}

void TOpenXmlWorkbook::SetOtherValue(TCellType Type, QByteArrayView Value, TWorkbookCell& Cell)
{
    switch (Type) {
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
    default: break;
    }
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
