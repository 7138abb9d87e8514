#include "platform/WorkbookWriter_Cells.h"

#include "platform/WorkbookWriter_Formulas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace platform {

namespace {

// The namespaces whose elements the reader takes: a workbook's main ones,
// in both forms, and a package's relationships'.
bool IsReadNamespace(QByteArrayView Uri)
{
    return Uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           Uri == "http://purl.oclc.org/ooxml/spreadsheetml/main" ||
           Uri == "http://schemas.openxmlformats.org/package/2006/relationships";
}

QByteArrayView PrefixOf(QByteArrayView Name)
{
    const qsizetype Colon = Name.indexOf(':');
    return Colon < 0 ? QByteArrayView() : Name.first(Colon);
}

QByteArrayView LocalNameOf(QByteArrayView Name)
{
    const qsizetype Colon = Name.indexOf(':');
    return Colon < 0 ? Name : Name.sliced(Colon + 1);
}

QByteArray EscapeXmlAttribute(QByteArrayView Utf8)
{
    QByteArray Text = EscapeXmlText(Utf8);
    Text.replace('"', "&quot;").replace('\n', "&#10;").replace('\t', "&#9;");
    return Text;
}

using TXmlTag = TXmlTagScan::TTag;
using TXmlAttribute = TXmlTagScan::TAttribute;

// The tags of a part's text in order as the parser finds them
// (TXmlTagScan), each element's name resolved against the namespaces
// declared around it.
class TXmlScan {
public:
    explicit TXmlScan(QByteArrayView Text) : FTags(Text) {}

    bool Next(TXmlTag& Tag)
    {
        if (FPopPending) {
            PopScope();
            FPopPending = false;
        }
        if (!FTags.Next(Tag))
            return false;
        if (Tag.Kind == TXmlTag::tkEnd) {
            FPopPending = true;
        } else {
            PushScope(Tag);
            FPopPending = Tag.Kind == TXmlTag::tkEmpty;
        }
        return true;
    }
    // The text between the tag before and the last one Next gave.
    QByteArrayView TextBefore() const { return FTags.TextBefore(); }

    // Whether the element of the tag is one the reader reads as Local.
    bool IsReadAs(const TXmlTag& Tag, QByteArrayView Local) const
    {
        return LocalNameOf(Tag.Name) == Local && IsReadNamespace(NamespaceOf(PrefixOf(Tag.Name)));
    }
    // Elements open, the tag's own included after a start tag.
    int Depth() const { return int(FScopes.size()); }
    // A tag for the scan of an element's inside, kept from use to use.
    TXmlTag& Inner() { return FInner; }

private:
    void PushScope(const TXmlTag& Tag)
    {
        FScopes.push_back(FDeclared.size());
        for (const TXmlAttribute& A : Tag.Attributes) {
            if (!A.Name.startsWith("xmlns"))
                continue;
            if (A.Name == "xmlns")
                FDeclared.emplace_back(QByteArray(), A.Value.toByteArray());
            else if (A.Name.startsWith("xmlns:"))
                FDeclared.emplace_back(A.Name.sliced(6).toByteArray(), A.Value.toByteArray());
        }
    }
    void PopScope()
    {
        if (FScopes.empty())
            return;
        FDeclared.resize(FScopes.back());
        FScopes.pop_back();
    }
    QByteArrayView NamespaceOf(QByteArrayView Prefix) const
    {
        for (auto Declared = FDeclared.rbegin(); Declared != FDeclared.rend(); ++Declared)
            if (Declared->first == Prefix)
                return Declared->second;
        return QByteArrayView();
    }

    TXmlTagScan FTags;
    std::vector<size_t> FScopes;
    std::vector<std::pair<QByteArray, QByteArray>> FDeclared;
    bool FPopPending = false;
    TXmlTag FInner;
};

// "x:" for an element named "x:row"; empty for no prefix.
QByteArray PrefixLike(QByteArrayView Name)
{
    const QByteArrayView Prefix = PrefixOf(Name);
    return Prefix.isEmpty() ? QByteArray() : Prefix.toByteArray() + ':';
}

QByteArray CellRefUtf8(int Col, int Row)
{
    return (ColumnLetters(Col) + String::number(Row)).toUtf8();
}

QByteArray RangeRefUtf8(const TCellRange& Range)
{
    return Range.CellCount() == 1 ? CellRefUtf8(Range.FirstCol, Range.FirstRow)
                                  : CellRefUtf8(Range.FirstCol, Range.FirstRow) + ':' + CellRefUtf8(Range.LastCol, Range.LastRow);
}

TCellRange RangeOfRef(QByteArrayView Ref)
{
    TCellRange Range;
    const qsizetype Colon = Ref.indexOf(':');
    int Col = 0, Row = 0;
    for (const QByteArrayView Corner : {Colon < 0 ? Ref : Ref.first(Colon), Colon < 0 ? Ref : Ref.sliced(Colon + 1)}) {
        if (Corner.contains(':') || !ParseCellAddress(Corner, Col, Row))
            return TCellRange();
        Range.Include(Col, Row);
    }
    return Range;
}

// A start tag with its attributes but those Without, then Added ones.
QByteArray StartTag(const TXmlTag& Tag, const std::vector<QByteArrayView>& Without,
                    const std::vector<std::pair<QByteArray, QByteArray>>& Added, bool Closed)
{
    QByteArray Text = '<' + Tag.Name.toByteArray();
    for (const TXmlAttribute& A : Tag.Attributes)
        if (std::find(Without.begin(), Without.end(), A.Name) == Without.end())
            Text += ' ' + A.Name.toByteArray() + "=\"" + A.Raw.toByteArray().replace('"', "&quot;") + '"';
    for (const auto& [Name, Value] : Added)
        Text += ' ' + Name + "=\"" + EscapeXmlAttribute(Value) + '"';
    return Text + (Closed ? "/>" : ">");
}

// A cell's element as the scan found it: its start tag (the scan's), its
// children's places (their names, where each begins and ends), where it ends, and of its first formula the start tag and
// the text (as the parser reads it: CDATA sections' insides too, the
// texts of what it holds). Kept from cell to cell, so that a sheet's
// cells cost no allocation each.
struct TCellElement {
    struct TChild {
        QByteArrayView Name;
        qsizetype From;
        qsizetype To;
        bool Read;
        bool Empty;
    };
    const TXmlTag* Start = nullptr;
    std::vector<TChild> Children;
    qsizetype To = 0;
    // An index into Children; -1 for none.
    qsizetype FormulaIndex = -1;
    TXmlTag FormulaTag;
    QByteArray FormulaText;
    const TChild* Formula() const { return FormulaIndex < 0 ? nullptr : &Children[size_t(FormulaIndex)]; }
};

// The cell's element read from its start tag (Tag, just scanned) to its
// end, into Cell.
void ReadCellElement(TXmlScan& Scan, const TXmlTag& Tag, TCellElement& Cell)
{
    Cell.Start = &Tag;
    Cell.Children.clear();
    Cell.To = Tag.To;
    Cell.FormulaIndex = -1;
    Cell.FormulaText.clear();
    if (Tag.Kind == TXmlTag::tkEmpty)
        return;
    const int Depth = Scan.Depth();
    TXmlTag& Inner = Scan.Inner();
    // Inside the first formula: the texts before each tag belong to it.
    bool InFormula = false;
    while (Scan.Next(Inner)) {
        if (InFormula)
            Cell.FormulaText += Scan.TextBefore();
        if (Inner.Kind == TXmlTag::tkEnd && Scan.Depth() == Depth) {
            Cell.To = Inner.To;
            break;
        }
        if (Inner.Kind == TXmlTag::tkEnd && Scan.Depth() == Depth + 1) {
            Cell.Children.back().To = Inner.To;
            InFormula = false;
        } else if ((Inner.Kind == TXmlTag::tkStart || Inner.Kind == TXmlTag::tkEmpty) && Scan.Depth() == Depth + 1) {
            const bool Read = Scan.IsReadAs(Inner, LocalNameOf(Inner.Name));
            Cell.Children.push_back({Inner.Name, Inner.From, Inner.To, Read, Inner.Kind == TXmlTag::tkEmpty});
            if (Read && Cell.FormulaIndex < 0 && LocalNameOf(Inner.Name) == "f") {
                Cell.FormulaIndex = qsizetype(Cell.Children.size()) - 1;
                Cell.FormulaTag = Inner;
                InFormula = Inner.Kind == TXmlTag::tkStart;
            }
        }
    }
}

// What a walk of the rows finds of a cell: its place, as the reader finds
// it (a row's number its "r" or one past the row before; a cell's place
// its "r" or the next column of its row).
struct TPlaces {
    int Row = 0;
    int Col = 0;
    void EnterRow(const TXmlTag& Tag)
    {
        const TXmlAttribute* Number = Tag.Attribute("r");
        Row = Number ? Number->Value.toInt() : Row + 1;
        Col = 0;
    }
    // The cell's place; RefRead: whether its "r" gave it.
    std::pair<int, int> Cell(const TXmlTag& Tag, bool& RefRead)
    {
        int CellRow = Row;
        const TXmlAttribute* Ref = Tag.Attribute("r");
        RefRead = Ref && ParseCellAddress(Ref->Value, Col, CellRow);
        if (!RefRead)
            ++Col;
        return {Col, Ref ? CellRow : Row};
    }
};

// A shared formula group's cells from its first with a text on, where a
// write covers that first one.
struct TCarriedGroup {
    int Col = 0;
    int Row = 0;
    String Text;
    std::vector<std::pair<QByteArray, QByteArray>> Attributes;
    // The cells after it that the write leaves: ordinal and place.
    std::vector<std::tuple<qsizetype, int, int>> Left;
};

// What the edit does to a cell element of the part, by its ordinal.
struct TCellChange {
    enum TKind { ccWrite, ccRemove, ccFormula } Kind = ccFormula;
    // ccWrite: the text written.
    String Text;
    // ccFormula: the formula element's attributes but those dropped, those
    // set, and its text.
    std::vector<QByteArray> Dropped;
    std::vector<std::pair<QByteArray, QByteArray>> Set;
    String FormulaText;
};

// The edited text handed on in pieces of about 64 KiB, each a run of
// whole items (markup, text between it, cells made), so that no
// character is split between two.
class TPieceWriter {
public:
    explicit TPieceWriter(const std::function<void(QByteArrayView)>& Sink) : FSink(Sink) {}
    TPieceWriter& operator+=(QByteArrayView Item)
    {
        if (FBuffer.size() + Item.size() > PieceBytes)
            Flush();
        if (Item.size() >= PieceBytes)
            FSink(Item);
        else
            FBuffer += Item;
        return *this;
    }
    void Flush()
    {
        if (!FBuffer.isEmpty())
            FSink(FBuffer);
        FBuffer.resize(0);
    }

private:
    static constexpr qsizetype PieceBytes = qsizetype(64) << 10;
    const std::function<void(QByteArrayView)>& FSink;
    QByteArray FBuffer;
};

class TSheetTextEditor {
public:
    TSheetTextEditor(QByteArrayView Text, const TSheetEdit& Edit) : FText(Text), FEdit(Edit) {}

    bool Edited(const std::function<void(QByteArrayView)>& Sink)
    {
        if (FEdit.Rows) {
            Survey();
            CheckRangesWrittenWhole();
            PlanCarries();
            PlanWrites();
        }
        return Emit(Sink);
    }

private:
    [[noreturn]] void Refuse(const String& Reason) const
    {
        FEdit.Fail(Reason);
        throw EOfficeFileError(Reason);
    }
    bool Written(int Col, int Row) const
    {
        const TTextRows* Rows = FEdit.Rows;
        return Rows && size_t(Row - 1) < Rows->size() && size_t(Col - 1) < (*Rows)[size_t(Row - 1)].size();
    }
    int WrittenRows() const { return FEdit.Rows ? int(FEdit.Rows->size()) : 0; }

    // The first pass: the cells at the places written, the rows of their
    // numbers, the shared groups whose first cell is written, the arrays'
    // and data tables' ranges, and the used range.
    void Survey()
    {
        TXmlScan Scan(FText);
        TXmlTag Tag;
        TPlaces Places;
        // In the first sheet data, in one of its rows the reader reads.
        bool InData = false, DataSeen = false, InRow = false;
        std::map<QByteArray, bool> GroupsSeen;
        while (Scan.Next(Tag)) {
            const int Depth = Scan.Depth();
            const bool Opens = Tag.Kind == TXmlTag::tkStart || Tag.Kind == TXmlTag::tkEmpty;
            if (Opens && Depth == 1 && !FRootSeen) {
                FRootSeen = true;
                FRootEmpty = Tag.Kind == TXmlTag::tkEmpty;
            } else if (Opens && Depth == 2 && !DataSeen && Scan.IsReadAs(Tag, "sheetData")) {
                DataSeen = true;
                InData = Tag.Kind == TXmlTag::tkStart;
            } else if (Opens && Depth == 2 && Scan.IsReadAs(Tag, "dimension") && FDimension < 0) {
                FDimension = Tag.From;
            } else if (Opens && Depth == 2 && Scan.IsReadAs(Tag, "sheetPr") && FAfterSheetPr < 0) {
                FAfterSheetPr = Tag.Kind == TXmlTag::tkEmpty ? Tag.To : -2;
            } else if (Tag.Kind == TXmlTag::tkEnd && Depth == 2 && FAfterSheetPr == -2) {
                FAfterSheetPr = Tag.To;
            } else if (Tag.Kind == TXmlTag::tkEnd && Depth == 2 && InData) {
                InData = false;
            } else if (InData && Opens && Depth == 3 && Scan.IsReadAs(Tag, "row")) {
                Places.EnterRow(Tag);
                FRowNumbers.emplace_back(Places.Row, int(FRowNumbers.size()));
                InRow = Tag.Kind == TXmlTag::tkStart;
            } else if (InData && Tag.Kind == TXmlTag::tkEnd && Depth == 3) {
                InRow = false;
            } else if (InRow && Opens && Depth == 4 && Scan.IsReadAs(Tag, "c")) {
                SurveyCell(Scan, Tag, Places, int(FRowNumbers.size()) - 1, GroupsSeen);
            }
        }
        if (!DataSeen)
            Refuse(QStringLiteral("sheet %1 holds no cell data").arg(FEdit.SheetName));
        std::stable_sort(FRowNumbers.begin(), FRowNumbers.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    }

    void SurveyCell(TXmlScan& Scan, const TXmlTag& Tag, TPlaces& Places, int RowIndex, std::map<QByteArray, bool>& GroupsSeen)
    {
        bool RefRead = false;
        const auto [Col, Row] = Places.Cell(Tag, RefRead);
        const qsizetype Ordinal = FCellCount++;
        FUsed.Include(Col, Row);
        if (Written(Col, Row))
            FAtWritten[{Row, Col}].emplace_back(Ordinal, RowIndex);
        if (Places.Row <= WrittenRows())
            FRowCells[RowIndex].emplace_back(Ordinal, Col);
        ReadCellElement(Scan, Tag, FCell);
        const TCellElement::TChild* Formula = FCell.Formula();
        if (!Formula)
            return;
        const TXmlTag& FormulaTag = FCell.FormulaTag;
        const QByteArrayView Kind = FormulaTag.Value("t");
        if (Kind == "array" || Kind == "dataTable") {
            if (const TCellRange Range = RangeOfRef(FormulaTag.Value("ref")); Range.CellCount() > 1)
                FRanges.push_back({Range, Kind == "array", Col, Row});
            return;
        }
        if (Kind != "shared" || !FEdit.Rows)
            return;
        const QByteArray Group = FormulaTag.Value("si").toByteArray();
        const auto Seen = GroupsSeen.find(Group);
        if (Seen == GroupsSeen.end()) {
            const String Text = Formula->Empty ? String() : String::fromUtf8(FCell.FormulaText);
            if (Text.isEmpty())
                return;
            GroupsSeen.emplace(Group, Written(Col, Row));
            if (!Written(Col, Row))
                return;
            TCarriedGroup& Carried = FCarried[Group];
            Carried.Col = Col;
            Carried.Row = Row;
            Carried.Text = Text;
            for (const TXmlAttribute& A : FormulaTag.Attributes)
                Carried.Attributes.emplace_back(A.Name.toByteArray(), A.Value.toByteArray());
        } else if (Seen->second && !Written(Col, Row)) {
            FCarried[Group].Left.emplace_back(Ordinal, Col, Row);
        }
    }

    // An array or a data table is written whole or not at all, as a
    // spreadsheet changes it: a write over some of its cells (over its
    // first, which holds the formula, it would empty the others) is
    // refused before anything is written.
    void CheckRangesWrittenWhole() const
    {
        for (const TRange& Range : FRanges) {
            qint64 Covered = 0;
            for (int Row = Range.Range.FirstRow; Row <= std::min(Range.Range.LastRow, WrittenRows()); ++Row)
                Covered += std::max(0, std::min(Range.Range.LastCol, int((*FEdit.Rows)[size_t(Row - 1)].size())) - Range.Range.FirstCol + 1);
            if (Covered > 0 && Covered < Range.Range.CellCount())
                Refuse(QStringLiteral("the %1 of cell %2 (%3) would be written in part: a write covers all of its cells or none")
                               .arg(Range.Array ? QStringLiteral("array formula") : QStringLiteral("data table"),
                                    ColumnLetters(Range.Col) + String::number(Range.Row),
                                    String::fromUtf8(RangeRefUtf8(Range.Range))));
        }
    }

    // A shared formula whose first cell (the one that holds its text) is
    // written gives its text, moved, to the first of its cells left, as a
    // spreadsheet does when the first cell of a formula filled down is
    // overwritten: never a cell of a group without its text. Each cell
    // left keeps the text it read before: the group's range shrinks to the
    // first cell left and those right of and below it whose text the move
    // keeps; any other cell gets its text as a formula of its own.
    void PlanCarries()
    {
        for (const auto& Entry : FCarried) {
            const TCarriedGroup& Carried = Entry.second;
            if (Carried.Left.empty())
                continue;
            const TFormulaText Text(Carried.Text);
            const auto TextAt = [&](int Col, int Row) {
                const std::optional<String> Moved = Text.Moved(Row - Carried.Row, Col - Carried.Col);
                if (!Moved)
                    Refuse(QStringLiteral("the shared formula of cell %1 cannot be given to cell %2: a reference would leave the sheet")
                                   .arg(ColumnLetters(Carried.Col) + String::number(Carried.Row), ColumnLetters(Col) + String::number(Row)));
                return *Moved;
            };
            const auto& [NewOrdinal, NewCol, NewRow] = Carried.Left.front();
            const String NewText = TextAt(NewCol, NewRow);
            const TFormulaText New(NewText);
            TCellRange Range;
            Range.Include(NewCol, NewRow);
            for (auto Cell = Carried.Left.begin() + 1; Cell != Carried.Left.end(); ++Cell) {
                const auto& [Ordinal, Col, Row] = *Cell;
                const String Kept = TextAt(Col, Row);
                if (Col >= NewCol && Row >= NewRow && New.Moved(Row - NewRow, Col - NewCol) == Kept) {
                    Range.Include(Col, Row);
                    continue;
                }
                TCellChange& Own = FChanges[Ordinal];
                Own.Dropped = {"t", "si", "ref"};
                Own.FormulaText = Kept;
            }
            TCellChange& First = FChanges[NewOrdinal];
            First.Dropped = {"ref"};
            First.Set = Carried.Attributes;
            std::erase_if(First.Set, [](const auto& A) { return A.first == "ref"; });
            First.Set.emplace_back("ref", RangeRefUtf8(Range));
            First.FormulaText = NewText;
        }
    }

    // Each text goes into the cell the reader reads at its place (another
    // cell of that place, which other readers may take, goes), or into a
    // new cell of the first row of the place's number, before its cells of
    // later columns; a new row goes before the first of a higher number.
    void PlanWrites()
    {
        for (int R = 1; R <= WrittenRows(); ++R) {
            const auto Number = std::lower_bound(FRowNumbers.begin(), FRowNumbers.end(), R,
                                                 [](const auto& Row, int Wanted) { return Row.first < Wanted; });
            const bool HasRow = Number != FRowNumbers.end() && Number->first == R;
            std::vector<int> New;
            for (int C = 1; C <= int((*FEdit.Rows)[size_t(R - 1)].size()); ++C) {
                const auto Found = FAtWritten.find({R, C});
                if (Found == FAtWritten.end()) {
                    New.push_back(C);
                    continue;
                }
                FChanges[Found->second.front().first] = {TCellChange::ccWrite, (*FEdit.Rows)[size_t(R - 1)][size_t(C - 1)], {}, {}, {}};
                FRowsWritten.insert(Found->second.front().second);
                for (size_t Later = 1; Later < Found->second.size(); ++Later)
                    FChanges[Found->second[Later].first].Kind = TCellChange::ccRemove;
            }
            if (New.empty())
                continue;
            if (!HasRow) {
                const int Before = Number == FRowNumbers.end() ? -1 : Number->second;
                FNewRows[Before].emplace_back(R, New);
                continue;
            }
            PlaceNewCells(Number->second, New);
        }
    }

    // New cells of the row element RowIndex, each before the cell of the
    // smallest later column there (its cells without a readable address
    // get theirs), or at its end.
    void PlaceNewCells(int RowIndex, const std::vector<int>& Cols)
    {
        TRowChange& Change = FRowChanges[RowIndex];
        std::map<int, qsizetype> ByCol;
        for (const auto& [Ordinal, Col] : FRowCells[RowIndex])
            if (const auto Found = FChanges.find(Ordinal); Found == FChanges.end() || Found->second.Kind != TCellChange::ccRemove)
                ByCol.emplace(Col, Ordinal);
        for (const int Col : Cols) {
            const auto After = ByCol.upper_bound(Col);
            if (After == ByCol.end())
                Change.AtEnd.push_back(Col);
            else
                Change.Before[After->second].push_back(Col);
        }
    }

    // The second pass: the part's text again, the changes made in it.
    bool Emit(const std::function<void(QByteArrayView)>& Sink)
    {
        if (!FEdit.Rows && !FEdit.DropsResult)
            return false;
        TXmlScan Scan(FText);
        TXmlTag Tag;
        TPlaces Places;
        TPieceWriter Out(Sink);
        qsizetype Copied = 0;
        const auto CopyTo = [&](qsizetype At) {
            Out += FText.sliced(Copied, At - Copied);
            Copied = At;
        };
        bool InData = false, DataSeen = false, InRow = false, Changed = false;
        int RowIndex = -1;
        qsizetype Ordinal = 0;
        QByteArray CellName;
        while (Scan.Next(Tag)) {
            const int Depth = Scan.Depth();
            const bool Opens = Tag.Kind == TXmlTag::tkStart || Tag.Kind == TXmlTag::tkEmpty;
            if (FEdit.Rows && Opens && Depth == 1 && FDimension < 0 && FAfterSheetPr < 0 && !FRootEmpty) {
                CopyTo(Tag.To);
                Out += DimensionElement(Tag.Name);
            } else if (FEdit.Rows && Opens && Depth == 2 && Tag.From == FDimension) {
                CopyTo(Tag.From);
                Out += StartTag(Tag, {"ref"}, {{"ref", RangeRefUtf8(NewUsedRange())}}, Tag.Kind == TXmlTag::tkEmpty);
                Copied = Tag.To;
            } else if (FEdit.Rows && FDimension < 0 && Tag.To == FAfterSheetPr) {
                CopyTo(Tag.To);
                Out += DimensionElement(Tag.Name);
            } else if (Opens && Depth == 2 && !DataSeen && Scan.IsReadAs(Tag, "sheetData")) {
                DataSeen = true;
                InData = true;
                if (Tag.Kind == TXmlTag::tkEmpty && !FNewRows.empty()) {
                    CopyTo(Tag.From);
                    Out += StartTag(Tag, {}, {}, false) + NewRowsBefore(-1, Tag.Name) + "</" + Tag.Name.toByteArray() + '>';
                    Copied = Tag.To;
                }
                InData = Tag.Kind == TXmlTag::tkStart;
            } else if (InData && Tag.Kind == TXmlTag::tkEnd && Depth == 2) {
                CopyTo(Tag.From);
                Out += NewRowsBefore(-1, PrefixLike(Tag.Name) + "sheetData");
                InData = false;
            } else if (InData && Opens && Depth == 3 && Scan.IsReadAs(Tag, "row")) {
                ++RowIndex;
                const bool Numbered = Tag.Attribute("r");
                Places.EnterRow(Tag);
                CopyTo(Tag.From);
                Out += NewRowsBefore(RowIndex, Tag.Name);
                const auto Change = FRowChanges.find(RowIndex);
                const bool Spans = FEdit.Rows && (Change != FRowChanges.end() || FRowsWritten.count(RowIndex));
                std::vector<std::pair<QByteArray, QByteArray>> Added;
                if (FEdit.Rows && !Numbered)
                    Added.emplace_back("r", QByteArray::number(Places.Row));
                const bool Expands = Tag.Kind == TXmlTag::tkEmpty && Change != FRowChanges.end();
                if (Spans || !Added.empty() || Expands) {
                    Out += StartTag(Tag, Spans ? std::vector<QByteArrayView>{"spans"} : std::vector<QByteArrayView>{}, Added,
                                    Tag.Kind == TXmlTag::tkEmpty && !Expands);
                    if (Expands)
                        Out += NewCells(Change->second.AtEnd, Places.Row, PrefixLike(Tag.Name) + "c") + "</" + Tag.Name.toByteArray() + '>';
                    Copied = Tag.To;
                }
                CellName = PrefixLike(Tag.Name) + "c";
                InRow = Tag.Kind == TXmlTag::tkStart;
            } else if (InRow && Tag.Kind == TXmlTag::tkEnd && Depth == 3) {
                InRow = false;
                const auto Change = FRowChanges.find(RowIndex);
                if (Change != FRowChanges.end()) {
                    CopyTo(Tag.From);
                    Out += NewCells(Change->second.AtEnd, Places.Row, CellName);
                }
            } else if (InRow && Opens && Depth == 4 && Scan.IsReadAs(Tag, "c")) {
                bool RefRead = false;
                const auto [Col, Row] = Places.Cell(Tag, RefRead);
                ReadCellElement(Scan, Tag, FCell);
                const TCellElement& Cell = FCell;
                CopyTo(Tag.From);
                const auto RowChange = FRowChanges.find(RowIndex);
                if (RowChange != FRowChanges.end())
                    if (const auto Before = RowChange->second.Before.find(Ordinal); Before != RowChange->second.Before.end())
                        Out += NewCells(Before->second, Places.Row, CellName);
                const bool Readdressed = RowChange != FRowChanges.end() && !RefRead;
                if (std::optional<QByteArray> Edited = EditedCell(Cell, Ordinal, Col, Row, Readdressed ? Places.Row : 0)) {
                    Out += *Edited;
                    Copied = Cell.To;
                    Changed = true;
                }
                ++Ordinal;
            }
        }
        CopyTo(FText.size());
        Out.Flush();
        return FEdit.Rows || Changed;
    }

    // The cell as the edit leaves it; nullopt when it stays as it is.
    // AddressRow: the row of the address it gets, where it lacks one the
    // reader reads (0: none).
    std::optional<QByteArray> EditedCell(const TCellElement& Cell, qsizetype Ordinal, int Col, int Row, int AddressRow)
    {
        const auto Change = FChanges.find(Ordinal);
        if (Change != FChanges.end() && Change->second.Kind == TCellChange::ccRemove)
            return QByteArray();
        std::vector<std::pair<QByteArray, QByteArray>> Address;
        std::vector<QByteArrayView> Without;
        if (AddressRow > 0) {
            Address.emplace_back("r", CellRefUtf8(Col, AddressRow));
            Without.push_back("r");
        }
        if (Change != FChanges.end() && Change->second.Kind == TCellChange::ccWrite)
            return WrittenCell(Cell, Change->second.Text, Address, Without);
        const TCellElement::TChild* Formula = Cell.Formula();
        const bool Drops = Formula ? FEdit.DropsResult && FEdit.DropsResult(Col, Row)
                                   : FEdit.InDroppedRange && FEdit.InDroppedRange(Col, Row) && !Written(Col, Row);
        if (!Drops && Change == FChanges.end() && Address.empty())
            return std::nullopt;
        if (Drops)
            Without.push_back("t");
        QByteArray Text = StartTag(*Cell.Start, Without, Address, false);
        for (const TCellElement::TChild& Child : Cell.Children) {
            const QByteArrayView Local = LocalNameOf(Child.Name);
            if (Drops && (Local == "v" || Local == "is"))
                continue;
            if (&Child == Formula && Change != FChanges.end()) {
                Text += FormulaElement(Cell.FormulaTag, Change->second);
            } else
                Text += FText.sliced(Child.From, Child.To - Child.From);
        }
        return Text + "</" + Cell.Start->Name.toByteArray() + '>';
    }

    QByteArray FormulaElement(const TXmlTag& Start, const TCellChange& Change) const
    {
        std::vector<QByteArrayView> Without(Change.Dropped.begin(), Change.Dropped.end());
        for (const auto& [Name, Value] : Change.Set)
            Without.push_back(Name);
        QByteArray Text = '<' + Start.Name.toByteArray();
        for (const TXmlAttribute& A : Start.Attributes)
            if (std::find(Without.begin(), Without.end(), A.Name) == Without.end())
                Text += ' ' + A.Name.toByteArray() + "=\"" + A.Raw.toByteArray().replace('"', "&quot;") + '"';
        for (const auto& [Name, Value] : Change.Set)
            Text += ' ' + Name + "=\"" + EscapeXmlAttribute(Value) + '"';
        return Text + '>' + EscapeXmlText(Change.FormulaText.toUtf8()) + "</" + Start.Name.toByteArray() + '>';
    }

    // The cell's value, formula and type give way to a number or an inline
    // string; its style and other children stay. A number in a cell whose
    // format shows a date would read back as a date, so it goes in as a
    // text there.
    QByteArray WrittenCell(const TCellElement& Cell, const String& Written, std::vector<std::pair<QByteArray, QByteArray>> Added,
                           std::vector<QByteArrayView> Without)
    {
        const QByteArray Prefix = PrefixLike(Cell.Start->Name);
        const auto [Value, Inline] = ValueOf(Written, Cell.Start->Value("s").toInt(), Prefix);
        if (Inline)
            Added.emplace_back("t", "inlineStr");
        Without.push_back("t");
        QByteArray Text = StartTag(*Cell.Start, Without, Added, false);
        for (const TCellElement::TChild& Child : Cell.Children) {
            const QByteArrayView Local = LocalNameOf(Child.Name);
            if (Local != "f" && Local != "v" && Local != "is")
                Text += FText.sliced(Child.From, Child.To - Child.From);
        }
        return Text + Value + "</" + Cell.Start->Name.toByteArray() + '>';
    }

    // A written text's value element, and whether it is an inline string.
    std::pair<QByteArray, bool> ValueOf(const String& Text, int Style, const QByteArray& Prefix) const
    {
        double Number = 0;
        if (IsPlainNumber(Text, Number) && (!FEdit.Shows || FEdit.Shows(Style) == TFormatShows::fsNumber))
            return {'<' + Prefix + "v>" + Text.toUtf8() + "</" + Prefix + "v>", false};
        if (Text.isEmpty())
            return {QByteArray(), false};
        return {'<' + Prefix + "is><" + Prefix + "t xml:space=\"preserve\">" + EscapeXmlText(EscapeWorkbookText(Text).toUtf8()) + "</" +
                    Prefix + "t></" + Prefix + "is>",
                true};
    }

    QByteArray NewCells(const std::vector<int>& Cols, int Row, const QByteArray& Name) const
    {
        QByteArray Text;
        const QByteArray Prefix = PrefixLike(Name);
        for (const int Col : Cols) {
            const auto [Value, Inline] = ValueOf((*FEdit.Rows)[size_t(Row - 1)][size_t(Col - 1)], 0, Prefix);
            Text += '<' + Name + " r=\"" + CellRefUtf8(Col, Row) + '"' + (Inline ? " t=\"inlineStr\"" : "") + '>' + Value + "</" + Name + '>';
        }
        return Text;
    }

    QByteArray NewRowsBefore(int RowIndex, QByteArrayView Like)
    {
        const auto Rows = FNewRows.find(RowIndex);
        if (Rows == FNewRows.end())
            return QByteArray();
        const QByteArray Prefix = PrefixLike(Like);
        QByteArray Text;
        for (const auto& [Row, Cols] : Rows->second)
            Text += '<' + Prefix + "row r=\"" + QByteArray::number(Row) + "\">" + NewCells(Cols, Row, Prefix + 'c') + "</" + Prefix + "row>";
        FNewRows.erase(Rows);
        return Text;
    }

    TCellRange NewUsedRange() const
    {
        TCellRange Range = FUsed;
        for (int Row = 1; Row <= WrittenRows(); ++Row)
            if (const int Cols = int((*FEdit.Rows)[size_t(Row - 1)].size()); Cols > 0) {
                Range.Include(1, Row);
                Range.Include(Cols, Row);
            }
        if (Range.IsEmpty())
            Range.Include(1, 1);
        return Range;
    }

    QByteArray DimensionElement(QByteArrayView Like) const
    {
        return '<' + PrefixLike(Like) + "dimension ref=\"" + RangeRefUtf8(NewUsedRange()) + "\"/>";
    }

    struct TRange {
        TCellRange Range;
        bool Array;
        int Col;
        int Row;
    };
    struct TRowChange {
        std::map<qsizetype, std::vector<int>> Before;
        std::vector<int> AtEnd;
    };

    QByteArrayView FText;
    const TSheetEdit& FEdit;
    // Kept from cell to cell.
    TCellElement FCell;
    bool FRootSeen = false;
    bool FRootEmpty = false;
    qsizetype FDimension = -1;
    // Where the sheet's properties end (-2 while open); -1 for none.
    qsizetype FAfterSheetPr = -1;
    qsizetype FCellCount = 0;
    TCellRange FUsed;
    // Each row element's number and index, by number (of a number the
    // first element first).
    std::vector<std::pair<int, int>> FRowNumbers;
    // The cells of each row element numbered within the rows written:
    // ordinal and column.
    std::map<int, std::vector<std::pair<qsizetype, int>>> FRowCells;
    // The row elements holding a cell written.
    std::set<int> FRowsWritten;
    // The cells at each place written (row, column), in order: ordinal and
    // row element.
    std::map<std::pair<int, int>, std::vector<std::pair<qsizetype, int>>> FAtWritten;
    std::vector<TRange> FRanges;
    std::map<QByteArray, TCarriedGroup> FCarried;
    std::map<qsizetype, TCellChange> FChanges;
    std::map<int, TRowChange> FRowChanges;
    // New rows before a row element by its index (-1: at the end).
    std::map<int, std::vector<std::pair<int, std::vector<int>>>> FNewRows;
};

} // namespace

QByteArray EscapeXmlText(QByteArrayView Utf8)
{
    QByteArray Text;
    Text.reserve(Utf8.size());
    for (const char C : Utf8)
        switch (C) {
        case '&':
            Text += "&amp;";
            break;
        case '<':
            Text += "&lt;";
            break;
        case '>':
            Text += "&gt;";
            break;
        case '\r':
            Text += "&#13;";
            break;
        default:
            Text += C;
        }
    return Text;
}

bool IsPlainNumber(const String& Text, double& Number)
{
    static const TFormatSettings Plain = TFormatSettings::Create();
    if (Text.isEmpty() || Text.size() > 32)
        return false;
    const QByteArray Latin = Text.toLatin1();
    const auto [End, Error] = std::from_chars(Latin.constData(), Latin.constData() + Latin.size(), Number);
    return Error == std::errc() && End == Latin.constData() + Latin.size() && std::isfinite(Number) &&
           FloatToStr(Number, Plain) == Text;
}

bool EditSheetText(QByteArrayView Utf8, const TSheetEdit& Edit, const std::function<void(QByteArrayView)>& Out)
{
    return TSheetTextEditor(Utf8, Edit).Edited(Out);
}

} // namespace platform
