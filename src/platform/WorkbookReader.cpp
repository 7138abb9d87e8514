// Workbook reading: cell addresses, the choice of reader by the file's
// signature, and the Office Open XML reader.
#include "platform/WorkbookReader.h"

#include "platform/OfficePackage.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookReader_Biff.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace platform {

String ColumnLetters(int Col)
{
    String Letters;
    for (int N = Col; N > 0; N = (N - 1) / 26)
        Letters.prepend(QChar(u'A' + (N - 1) % 26));
    return Letters;
}

int ColumnNumber(QStringView Letters)
{
    if (Letters.isEmpty() || Letters.size() > 3)
        return 0;
    int Col = 0;
    for (const QChar C : Letters) {
        const char16_t U = C.toUpper().unicode();
        if (U < u'A' || U > u'Z')
            return 0;
        Col = Col * 26 + (U - u'A' + 1);
    }
    return Col <= WorkbookMaxCols ? Col : 0;
}

bool ParseCellAddress(QStringView Address, int& Col, int& Row)
{
    qsizetype I = 0;
    const auto SkipDollar = [&] {
        if (I < Address.size() && Address[I] == u'$')
            ++I;
    };
    SkipDollar();
    const qsizetype LettersStart = I;
    while (I < Address.size() && Address[I].isLetter())
        ++I;
    const int C = ColumnNumber(Address.mid(LettersStart, I - LettersStart));
    SkipDollar();
    if (C == 0 || I >= Address.size() || !Address[I].isDigit())
        return false;
    bool Ok = false;
    const int R = Address.mid(I).toInt(&Ok);
    if (!Ok || R < 1 || R > WorkbookMaxRows)
        return false;
    Col = C;
    Row = R;
    return true;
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

// A text as the package writes it, its escapes decoded.
String PackageText(const char* Utf8)
{
    return DecodeWorkbookEscapes(String::fromUtf8(Utf8));
}

// The text of the string item the reader stands on (a shared text, a
// cell's inline text): its "t", or the first "t" of each of its runs joined.
String ItemText(TXmlPartReader& Xml)
{
    const int Item = Xml.Depth();
    std::optional<String> Own;
    String Runs;
    bool InRun = false;
    bool RunHasText = false;
    while (Xml.NextWithin(Item)) {
        if (Xml.Depth() == Item + 1) {
            InRun = Xml.IsNamed("r");
            RunHasText = false;
            if (Xml.IsNamed("t") && !Own)
                Own = DecodeWorkbookEscapes(Xml.ElementText());
        } else if (Xml.Depth() == Item + 2 && InRun && !RunHasText && Xml.IsNamed("t")) {
            Runs += DecodeWorkbookEscapes(Xml.ElementText());
            RunHasText = true;
        }
    }
    return Own ? *Own : Runs;
}

// The day number of an ISO 8601 date, date and time or time of day, as a
// cell of type "d" holds it ("2026-12-13", "2026-12-13T14:15:00.123",
// "14:15", a "Z" after it); nullopt for another text or a day before
// 1899-12-30.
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
    return Days;
}

struct TSheetEntry {
    String Name;
    std::string Part;
};

// A cell as its sheet part holds it.
struct TCellXml {
    String Type;
    int Style = 0;
    String Value;   // the first "v"
    String Inline;  // the text of "is"
};

// A cell kept from a sheet; a shared text is looked up once the whole
// sheet is read, and only the texts its cells use are kept.
struct TSheetCell {
    TWorkbookCell Cell;
    qint64 SharedText = -1;
};

bool IsBefore(const TSheetCell& A, const TSheetCell& B)
{
    return std::tie(A.Cell.Row, A.Cell.Col) < std::tie(B.Cell.Row, B.Cell.Col);
}

// Row by row, of cells in one place the first the sheet gives.
void SortKeepingFirst(std::vector<TSheetCell>& Cells)
{
    std::stable_sort(Cells.begin(), Cells.end(), IsBefore);
    Cells.erase(std::unique(Cells.begin(), Cells.end(),
                            [](const TSheetCell& A, const TSheetCell& B) { return !IsBefore(A, B); }),
                Cells.end());
}

class TOpenXmlWorkbook : public IWorkbookReader {
public:
    explicit TOpenXmlWorkbook(const String& FileName);
    QStringList SheetNames() const override;
    int ActiveSheet() const override { return FActive; }
    TCellRange UsedRange(int Sheet) override;
    void ReadCells(int Sheet, const std::function<void(const TWorkbookCell&)>& Visit) override;

private:
    [[noreturn]] void Fail(const String& Reason) const { WorkbookFail(FFileName, Reason); }
    std::map<std::string, std::pair<std::string, std::string>> Relationships(const std::string& Part) const;
    std::string RelatedPart(const std::map<std::string, std::pair<std::string, std::string>>& Rels,
                            const char* TypeTail) const;
    void ReadSheetList(const pugi::xml_node& Workbook,
                       const std::map<std::string, std::pair<std::string, std::string>>& Rels);
    void ReadStyles();
    // Reads a sheet's part as a stream: its used range (its dimension and
    // every cell there is) and the cells with a value.
    void LoadSheet(int Sheet);
    void IncludeInRange(int Col, int Row);
    void ReadRow(TXmlPartReader& Xml, int& Row);
    void ReadCell(TXmlPartReader& Xml, int Col, int Row);
    void KeepCell(TSheetCell Cell);
    void LookUpSharedTexts();
    // The shared texts of the sorted indexes Wanted, as far as the table
    // holds them.
    std::vector<String> SharedTexts(const std::vector<qint64>& Wanted) const;
    std::optional<TWorkbookCell> CellValue(const TCellXml& Node, int Col, int Row, qint64& SharedText) const;

    String FFileName;
    TOfficePackage FPackage;
    std::vector<TSheetEntry> FSheets;
    int FActive = 0;
    std::string FSharedStringsPart;
    std::string FStylesPart;
    std::vector<TCellFormat> FStyleFormats;
    bool FDate1904 = false;
    int FLoadedSheet = -1;
    TCellRange FRange;
    std::vector<TSheetCell> FCells;
    // Whether FCells is in row order without two cells in one place; when
    // not, it is put so whenever it has doubled.
    bool FCellsInOrder = true;
    size_t FCellsOrdered = 0;
};

TOpenXmlWorkbook::TOpenXmlWorkbook(const String& FileName)
    : FFileName(FileName), FPackage(FileName, TOfficePackage::TMode::pmRead)
{
    const auto RootRels = Relationships("");
    std::string WorkbookPart = RelatedPart(RootRels, "/officeDocument");
    if (WorkbookPart.empty())
        WorkbookPart = "xl/workbook.xml";
    if (!FPackage.Has(WorkbookPart))
        Fail(QStringLiteral("the package holds no workbook"));
    const pugi::xml_document Doc = FPackage.ReadXml(WorkbookPart);
    const pugi::xml_node Workbook = Doc.document_element();
    if (!IsNamed(Workbook, "workbook"))
        Fail(QStringLiteral("the package holds no workbook"));
    const auto Rels = Relationships(WorkbookPart);
    ReadSheetList(Workbook, Rels);
    FDate1904 = AttributeNamed(ChildNamed(Workbook, "workbookPr"), "date1904").as_bool();
    FSharedStringsPart = RelatedPart(Rels, "/sharedStrings");
    FStylesPart = RelatedPart(Rels, "/styles");
}

// Id -> (type, resolved target part) of a part's relationships ("" for the
// package's own).
std::map<std::string, std::pair<std::string, std::string>> TOpenXmlWorkbook::Relationships(const std::string& Part) const
{
    std::map<std::string, std::pair<std::string, std::string>> Rels;
    const std::string RelsPart = Part.empty() ? "_rels/.rels" : RelationshipsPart(Part);
    if (!FPackage.Has(RelsPart))
        return Rels;
    const pugi::xml_document Doc = FPackage.ReadXml(RelsPart);
    ForChildren(Doc.document_element(), "Relationship", [&](const pugi::xml_node& Rel) {
        Rels[Rel.attribute("Id").value()] = {Rel.attribute("Type").value(),
                                            ResolvePartTarget(PartFolder(Part), Rel.attribute("Target").value())};
    });
    return Rels;
}

std::string TOpenXmlWorkbook::RelatedPart(const std::map<std::string, std::pair<std::string, std::string>>& Rels,
                                          const char* TypeTail) const
{
    for (const auto& [Id, Rel] : Rels)
        if (EndsWith(Rel.first.c_str(), TypeTail))
            return Rel.second;
    return std::string();
}

void TOpenXmlWorkbook::ReadSheetList(const pugi::xml_node& Workbook,
                                     const std::map<std::string, std::pair<std::string, std::string>>& Rels)
{
    int Tab = 0;
    const int ActiveTab = AttributeNamed(ChildNamed(ChildNamed(Workbook, "bookViews"), "workbookView"), "activeTab").as_int(0);
    bool ActiveFound = false;
    ForChildren(ChildNamed(Workbook, "sheets"), "sheet", [&](const pugi::xml_node& Sheet) {
        const auto Rel = Rels.find(AttributeNamed(Sheet, "id").value());
        if (Rel == Rels.end())
            Fail(QStringLiteral("sheet %1 points nowhere").arg(String::fromUtf8(Sheet.attribute("name").value())));
        if (EndsWith(Rel->second.first.c_str(), "/worksheet")) {
            if (Tab == ActiveTab)
                FActive = int(FSheets.size());
            FSheets.push_back({PackageText(Sheet.attribute("name").value()), Rel->second.second});
        }
        ActiveFound |= Tab == ActiveTab;
        ++Tab;
    });
    if (!ActiveFound && ActiveTab != 0)
        Fail(QStringLiteral("the active sheet %1 points nowhere").arg(ActiveTab));
}

QStringList TOpenXmlWorkbook::SheetNames() const
{
    QStringList Names;
    for (const TSheetEntry& Sheet : FSheets)
        Names << Sheet.Name;
    return Names;
}

void TOpenXmlWorkbook::ReadStyles()
{
    if (FStylesPart.empty() || !FStyleFormats.empty())
        return;
    FStyleFormats = CellFormats(FPackage.ReadXml(FStylesPart).document_element());
}

void TOpenXmlWorkbook::LoadSheet(int Sheet)
{
    if (Sheet < 0 || Sheet >= int(FSheets.size()))
        Fail(QStringLiteral("sheet %1 points nowhere").arg(Sheet + 1));
    if (FLoadedSheet == Sheet)
        return;
    FLoadedSheet = -1;
    FRange = TCellRange();
    FCells.clear();
    FCellsInOrder = true;
    FCellsOrdered = 0;
    ReadStyles();
    TXmlPartReader Xml(FPackage, FSheets[size_t(Sheet)].Part);
    if (!Xml.NextWithin(-1) || !Xml.IsNamed("worksheet"))
        Fail(QStringLiteral("sheet %1 is no worksheet").arg(FSheets[size_t(Sheet)].Name));
    bool DimensionSeen = false;
    bool CellsSeen = false;
    int Row = 0;
    while (Xml.NextWithin(0)) {
        if (Xml.Depth() == 1 && Xml.IsNamed("dimension") && !DimensionSeen) {
            DimensionSeen = true;
            const QStringList Corners = Xml.Attribute("ref").split(u':');
            int C1 = 0, R1 = 0, C2 = 0, R2 = 0;
            if (Corners.size() <= 2 && ParseCellAddress(Corners.first(), C1, R1) && ParseCellAddress(Corners.last(), C2, R2)) {
                IncludeInRange(C1, R1);
                IncludeInRange(C2, R2);
            }
        } else if (Xml.Depth() == 1 && Xml.IsNamed("sheetData") && !CellsSeen) {
            CellsSeen = true;
            while (Xml.NextWithin(1))
                if (Xml.Depth() == 2 && Xml.IsNamed("row"))
                    ReadRow(Xml, Row);
        }
    }
    if (!FCellsInOrder)
        SortKeepingFirst(FCells);
    LookUpSharedTexts();
    FLoadedSheet = Sheet;
}

// The sheet's cells as far as its dimension says, and every cell beyond
// it: spreadsheets show what is there.
void TOpenXmlWorkbook::IncludeInRange(int Col, int Row)
{
    FRange.Include(Col, Row);
    if (FRange.CellCount() > WorkbookMaxCells)
        Fail(QStringLiteral("the used range holds more than %1 cells").arg(WorkbookMaxCells));
}

void TOpenXmlWorkbook::ReadRow(TXmlPartReader& Xml, int& Row)
{
    const String RowRef = Xml.Attribute("r");
    Row = Xml.HasAttribute("r") ? RowRef.toInt() : Row + 1;
    if (Row < 1 || Row > WorkbookMaxRows)
        Fail(QStringLiteral("row %1 is out of range").arg(RowRef));
    int Col = 0;
    while (Xml.NextWithin(2)) {
        if (Xml.Depth() != 3 || !Xml.IsNamed("c"))
            continue;
        int CellRow = Row;
        if (Xml.HasAttribute("r")) {
            const String Ref = Xml.Attribute("r");
            if (!ParseCellAddress(Ref, Col, CellRow))
                Fail(QStringLiteral("cell address %1 is invalid").arg(Ref));
        } else if (++Col > WorkbookMaxCols) {
            Fail(QStringLiteral("row %1 holds too many cells").arg(Row));
        }
        IncludeInRange(Col, CellRow);
        ReadCell(Xml, Col, CellRow);
    }
}

void TOpenXmlWorkbook::ReadCell(TXmlPartReader& Xml, int Col, int Row)
{
    TCellXml Node;
    Node.Type = Xml.Attribute("t");
    Node.Style = Xml.Attribute("s").toInt();
    bool ValueSeen = false;
    bool InlineSeen = false;
    while (Xml.NextWithin(3)) {
        if (Xml.Depth() == 4 && Xml.IsNamed("v") && !ValueSeen) {
            ValueSeen = true;
            Node.Value = Xml.ElementText();
        } else if (Xml.Depth() == 4 && Xml.IsNamed("is") && !InlineSeen) {
            InlineSeen = true;
            Node.Inline = ItemText(Xml);
        }
    }
    TSheetCell Kept;
    if (std::optional<TWorkbookCell> Cell = CellValue(Node, Col, Row, Kept.SharedText)) {
        Kept.Cell = *Cell;
        Kept.Cell.Col = Col;
        Kept.Cell.Row = Row;
        KeepCell(std::move(Kept));
    }
}

// A sheet may give a place twice or out of order: the cells are put in
// order whenever they have doubled, so that repeated places take no more
// than twice the room of the cells there are.
void TOpenXmlWorkbook::KeepCell(TSheetCell Cell)
{
    if (!FCells.empty() && !IsBefore(FCells.back(), Cell))
        FCellsInOrder = false;
    FCells.push_back(std::move(Cell));
    if (!FCellsInOrder && FCells.size() >= 2 * FCellsOrdered + 4096) {
        SortKeepingFirst(FCells);
        FCellsInOrder = true;
        FCellsOrdered = FCells.size();
    }
}

void TOpenXmlWorkbook::LookUpSharedTexts()
{
    std::vector<qint64> Wanted;
    for (const TSheetCell& Cell : FCells)
        if (Cell.SharedText >= 0)
            Wanted.push_back(Cell.SharedText);
    if (Wanted.empty())
        return;
    std::sort(Wanted.begin(), Wanted.end());
    Wanted.erase(std::unique(Wanted.begin(), Wanted.end()), Wanted.end());
    const std::vector<String> Texts = SharedTexts(Wanted);
    for (TSheetCell& Cell : FCells) {
        if (Cell.SharedText < 0)
            continue;
        const size_t At = size_t(std::lower_bound(Wanted.begin(), Wanted.end(), Cell.SharedText) - Wanted.begin());
        if (At >= Texts.size())
            Fail(QStringLiteral("cell %1: shared string %2 points nowhere")
                     .arg(ColumnLetters(Cell.Cell.Col) + String::number(Cell.Cell.Row))
                     .arg(Cell.SharedText));
        Cell.Cell.Text = Texts[At];
    }
}

std::vector<String> TOpenXmlWorkbook::SharedTexts(const std::vector<qint64>& Wanted) const
{
    std::vector<String> Texts;
    if (FSharedStringsPart.empty())
        return Texts;
    TXmlPartReader Xml(FPackage, FSharedStringsPart);
    if (!Xml.NextWithin(-1))
        return Texts;
    qint64 Index = 0;
    while (Texts.size() < Wanted.size() && Xml.NextWithin(0)) {
        if (Xml.Depth() != 1 || !Xml.IsNamed("si"))
            continue;
        if (Index++ == Wanted[Texts.size()])
            Texts.push_back(ItemText(Xml));
    }
    return Texts;
}

TCellRange TOpenXmlWorkbook::UsedRange(int Sheet)
{
    LoadSheet(Sheet);
    return FRange;
}

void TOpenXmlWorkbook::ReadCells(int Sheet, const std::function<void(const TWorkbookCell&)>& Visit)
{
    LoadSheet(Sheet);
    for (const TSheetCell& Cell : FCells)
        Visit(Cell.Cell);
}

// A cell without a stored value is empty: a formula whose writer left the
// computing to the spreadsheet (an empty "v") has no value to take. A
// shared text is given by its index in SharedText.
std::optional<TWorkbookCell> TOpenXmlWorkbook::CellValue(const TCellXml& Node, int Col, int Row, qint64& SharedText) const
{
    const String& Type = Node.Type;
    TWorkbookCell Cell;
    if (Type == u"inlineStr") {
        Cell.Text = Node.Inline;
        return Cell;
    }
    const String& Text = Node.Value;
    if (Text.isEmpty())
        return std::nullopt;
    const String Ref = ColumnLetters(Col) + String::number(Row);
    if (Type == u"s") {
        bool Ok = false;
        SharedText = Text.trimmed().toLongLong(&Ok);
        if (!Ok || SharedText < 0)
            Fail(QStringLiteral("cell %1: shared string %2 points nowhere").arg(Ref, Text));
    } else if (Type == u"str") {
        Cell.Text = DecodeWorkbookEscapes(Text);
    } else if (Type == u"d") {
        if (const std::optional<double> Days = IsoDayNumber(Text)) {
            Cell.Kind = TWorkbookValueKind::wvDate;
            Cell.Number = *Days;
        } else {
            Cell.Text = Text;
        }
    } else if (Type == u"e") {
        Cell.Kind = TWorkbookValueKind::wvError;
        Cell.Text = Text;
    } else if (Type == u"b") {
        Cell.Kind = TWorkbookValueKind::wvBoolean;
        Cell.Number = Text.trimmed().toInt() != 0 ? 1 : 0;
    } else {
        bool Ok = false;
        const double Number = Text.trimmed().toDouble(&Ok);
        if (!Ok)
            Fail(QStringLiteral("cell %1: value %2 is no number").arg(Ref, Text));
        Cell = FormattedCell(Number, StyleFormat(FStyleFormats, Node.Style), FDate1904);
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
