// The string grid's grouping: data rows sorted on one column and gathered
// under node header rows (with summary rows when asked), the column itself
// taken out until the grouping is removed; sub-groups inside the groups;
// per-group values written into the header or summary rows.
#include "grid/control/ExGrid.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

// Compared against the first data row's text, so that it starts a group.
static const String GroupStartText = QString(QChar(0xFF)) + QChar(0xFE);

namespace {

// Restores a flag when a grouping step ends, also by an exception.
class TFlagScope {
public:
    TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FSaved(std::exchange(Flag, Value)) {}
    ~TFlagScope() { FFlag = FSaved; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

class TUpdateScope {
public:
    explicit TUpdateScope(TExStringGrid& G) : FGrid(G) { FGrid.BeginUpdate(); }
    ~TUpdateScope() { FGrid.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TExStringGrid& FGrid;
};

} // namespace

void TExStringGrid::SetGroupColumn(Integer Value)
{
    if (Value == -1)
        UnGroup();
    else if (Value > 0)
        Group(Value);
}

// ---------------------------------------------------------------- looks

void TExStringGrid::SetGroupRowLook(Integer ARow, TColor AColor, TColor AColorTo, TColor ATextColor)
{
    if (AColor != clNone)
        SetRowColor(ARow, AColor);
    if (AColorTo != clNone)
        SetRowColorTo(ARow, AColorTo);
    if (ATextColor != clNone)
        SetRowFontColor(ARow, ATextColor);
}

void TExStringGrid::MergeGroupRow(Integer ACol, Integer ARow, TColor AColor, TColor AColorTo, TColor ATextColor)
{
    if (ACol >= ColCount())
        return;
    MergeCells(ACol, ARow, ColCount() - ACol, 1);
    if (AColor != clNone)
        SetColors(ACol, ARow, AColor);
    if (AColorTo != clNone)
        SetColorsTo(ACol, ARow, AColorTo);
    if (ATextColor != clNone)
        SetFontColors(ACol, ARow, ATextColor);
}

void TExStringGrid::ApplyHeaderLook(Integer ACol, Integer ARow)
{
    const TGrouping& G = *FGrouping;
    if (G.MergeHeader())
        MergeGroupRow(ACol, ARow, G.HeaderColor(), G.HeaderColorTo(), G.HeaderTextColor());
    else
        SetGroupRowLook(ARow, G.HeaderColor(), G.HeaderColorTo(), G.HeaderTextColor());
}

void TExStringGrid::ApplySummaryLook(Integer ACol, Integer ARow)
{
    const TGrouping& G = *FGrouping;
    if (G.MergeSummary())
        MergeGroupRow(ACol, ARow, G.SummaryColor(), G.SummaryColorTo(), G.SummaryTextColor());
    else
        SetGroupRowLook(ARow, G.SummaryColor(), G.SummaryColorTo(), G.SummaryTextColor());
}

void TExStringGrid::ClearGroupRowLook(Integer ACol, Integer ARow)
{
    if (ACol < ColCount() && IsMergedCell(ACol, ARow))
        SplitCells(ACol, ARow);
    SetRowColor(ARow, clNone);
    SetRowColorTo(ARow, clNone);
    SetRowFontColor(ARow, clNone);
}

void TExStringGrid::InsertSummaryRow(Integer ARow, Integer LookCol)
{
    InsertRows(ARow, 1);
    MakeSummaryRow(ARow, LookCol);
}

void TExStringGrid::MakeSummaryRow(Integer ARow, Integer LookCol)
{
    MarkSummaryRow(RealRowIndex(ARow));
    ApplySummaryLook(LookCol, ARow);
}

// ---------------------------------------------------------------- group

// The column is a real column, as cell access takes it, shown and not the
// only one shown (a grid keeps one column); a data row is shown (fixed rows
// held while none is are no data).
bool TExStringGrid::CanGroup(Integer ColIndex)
{
    return ColIndex >= FixedCols() && ColIndex < AllColCount() && !IsHiddenColumn(ColIndex) && ColCount() > 1 &&
           ShownRowCount() - KeptFixedRows() - KeptFooterRows() > 0;
}

void TExStringGrid::Group(Integer ColIndex)
{
    if (!CanGroup(ColIndex))
        return;
    // The grouping taken away first may leave no data row to group (its
    // header rows were the rows between the fixed and footer rows).
    if (FGroupedByGroup) {
        UnGroup();
        if (!CanGroup(ColIndex))
            return;
    }
    TUpdateScope Update(*this);
    TFlagScope Busy(FGrouping_InProgress, true);
    RememberGroupColumn(ColIndex);
    FGroupColumn = ColIndex;
    FGroupedByGroup = true;
    if (FSortSettings->AutoSortForGrouping()) {
        FSortSettings->SetColumn(ColIndex);
        QSort();
    }
    // The column goes first, so its values are read before and the header
    // texts land in column 1 directly (also when column 0 is grouped).
    const TGroupTexts Texts = ReadGroupValues(ColIndex);
    RemoveCols(ColIndex, 1);
    HoldGroupValues(Texts);
    const auto First = Texts.Shown.begin() + TBaseGrid::FixedRows();
    BuildGroups(std::vector<String>(First, Texts.Shown.end() - KeptFooterRows()));
    if (FCellNode->ExpandOne())
        ExpandFirstNode();
    if (Col() >= ColCount() || Row() >= RowCount())
        MoveToCell(FixedCols(), TBaseGrid::FixedRows());
    SetRow(TBaseGrid::FixedRows());
}

void TExStringGrid::RememberGroupColumn(Integer ColIndex)
{
    FGroupColWidth = ColWidths(DisplColIndex(ColIndex));
    FGroupCaption = TBaseGrid::FixedRows() > 0 ? GridCells(ColIndex, 0) : String();
    FGroupFooter = KeptFooterRows() > 0 ? GridCells(ColIndex, RowCount() - 1) : String();
}

// The texts of the column: of the shown rows, top down, of the hidden
// rows, each with its item, and of the rows the store keeps beyond the
// count, first to last.
TExStringGrid::TGroupTexts TExStringGrid::ReadGroupValues(Integer ColIndex)
{
    TGroupTexts Texts;
    for (Integer R = 0; R < ShownRowCount(); ++R)
        Texts.Shown.push_back(GridCells(ColIndex, R));
    for (int I = 0; I < FGridItems->Count(); ++I) {
        TGridItem* Item = FGridItems->Items(I);
        const auto& Row = Item->Row();
        Texts.Hidden.emplace_back(Item, std::size_t(ColIndex) < Row.size() ? Row[std::size_t(ColIndex)].Text : String());
    }
    for (Integer R = RowCount(); R < SlotRowExtent(); ++R)
        Texts.Kept.push_back(SlotText(ColIndex, R));
    return Texts;
}

// Every row keeps its own text of the column while the column is out, in
// its column-0 properties (column 0 may be the column that went): a row
// that moves, a fixed row, a hidden row, which belongs to no group, and a
// row kept beyond a lowered count, which comes back with its cells.
// Properties made for it are bare, so that they change no look.
void TExStringGrid::HoldGroupValues(const TGroupTexts& Texts)
{
    for (Integer R = 0; R < ShownRowCount(); ++R) {
        if (!HasCellProperties(0, R))
            SetGridObject(0, R, new TCellProperties(this, 0, R));
        GetGridObject(0, R)->SetGroupedText(std::make_unique<String>(Texts.Shown[std::size_t(R)]));
    }
    for (const auto& [Item, Value] : Texts.Hidden) {
        TCellSlot& Slot = Item->WritableCell(0);
        if (!Slot.Object)
            Slot.Object = new TCellProperties(this, 0, Item->Idx());
        static_cast<TCellProperties*>(Slot.Object)->SetGroupedText(std::make_unique<String>(Value));
    }
    // A kept row never written holds nothing to give back.
    for (std::size_t I = 0; I < Texts.Kept.size(); ++I) {
        const Integer R = RowCount() + Integer(I);
        if (!Slot(0, R))
            continue;
        auto* Props = dynamic_cast<TCellProperties*>(SlotObject(0, R));
        if (!Props) {
            Props = new TCellProperties(this, 0, R);
            SetSlotObject(0, R, Props);
        }
        Props->SetGroupedText(std::make_unique<String>(Texts.Kept[I]));
    }
}

// All header and summary rows go in at once: where a group starts, the
// summary row of the group before (when asked) and its header row.
void TExStringGrid::BuildGroups(const std::vector<String>& Values)
{
    const bool Summary = FGrouping->Summary();
    const Integer First = TBaseGrid::FixedRows();
    std::vector<std::size_t> Starts;
    std::vector<Integer> At;
    String Previous = GroupStartText;
    for (std::size_t I = 0; I < Values.size(); ++I) {
        if (Values[I] == Previous)
            continue;
        if (Summary && !Starts.empty())
            At.push_back(First + Integer(I));
        At.push_back(First + Integer(I));
        Starts.push_back(I);
        Previous = Values[I];
    }
    if (Summary && !Starts.empty())
        At.push_back(First + Integer(Values.size()));
    InsertRowList(At);
    // The J-th new row is at At[J] + J now. Header rows and their spans are
    // made nodes once every row is in place.
    std::vector<std::pair<Integer, Integer>> Headers;
    std::size_t J = 0;
    const auto NextNewRow = [&] {
        const Integer Row = At[J] + Integer(J);
        ++J;
        return Row;
    };
    for (std::size_t G = 0; G < Starts.size(); ++G) {
        if (Summary && G > 0)
            MakeSummaryRow(NextNewRow(), 1);
        const Integer Header = NextNewRow();
        if (ColCount() > 1)
            SetCells(RealColIndex(1), Header, Values[Starts[G]]);
        if (!FGrouping->MergeHeader())
            ApplyHeaderLook(1, Header);
        const std::size_t End = G + 1 < Starts.size() ? Starts[G + 1] : Values.size();
        Headers.emplace_back(Header, Integer(End - Starts[G]) + 1);
    }
    if (Summary && !Starts.empty())
        MakeSummaryRow(NextNewRow(), 1);
    for (const auto& [Header, Span] : Headers) {
        AddNode(RealRowIndex(Header), Span);
        if (FGrouping->MergeHeader())
            ApplyHeaderLook(1, Header);
    }
}

void TExStringGrid::ExpandFirstNode()
{
    for (Integer R = TBaseGrid::FixedRows(); R < RowCount(); ++R)
        if (IsNode(R)) {
            ExpandNode(RealRowIndex(R));
            return;
        }
}

// ---------------------------------------------------------------- ungroup

void TExStringGrid::UnGroup()
{
    if (!FGroupedByGroup)
        return;
    TUpdateScope Update(*this);
    TFlagScope Busy(FGrouping_InProgress, true);
    const bool ExpandOne = FCellNode->ExpandOne();
    FCellNode->SetExpandOne(false);
    ExpandAll();
    const TGroupTexts Texts = TakeGroupsApart();
    const Integer C = FGroupColumn;
    InsertCols(C, 1);
    SetColWidths(DisplColIndex(C), FGroupColWidth);
    Integer R = 0;
    for (const String& Value : Texts.Shown)
        SetGridCell(C, R++, Value);
    for (const auto& [Item, Value] : Texts.Hidden)
        Item->WritableCell(C).Text = Value;
    // The kept rows follow the shown ones in the store.
    R = RowCount();
    for (const String& Value : Texts.Kept) {
        if (!Value.isEmpty())
            SetSlotText(C, R, Value);
        ++R;
    }
    FGroupColumn = -1;
    FGroupedByGroup = false;
    FCellNode->SetExpandOne(ExpandOne);
    Invalidate();
}

namespace {

// A row by its column-0 properties: a row that holds a group value is a
// row of a group; else a summary or node row is a summary or header row.
enum TGroupRowKind { grSummary, grHeader, grRow };

TGroupRowKind GroupRowKind(const TExStringGrid& G, TCellProperties* P)
{
    const auto* Graphic = P ? dynamic_cast<const TCellGraphic*>(G.GetPropertiesGraphic(P)) : nullptr;
    if (!Graphic || P->GroupedText())
        return grRow;
    if (Graphic->CellType() == ctSummary)
        return grSummary;
    return Graphic->CellType() == ctNode ? grHeader : grRow;
}

// The value a row of a group gets back: its own, else its group's.
String TakeGroupedText(TCellProperties* P, const String& GroupText)
{
    if (!P || !P->GroupedText())
        return GroupText;
    const String Value = *P->GroupedText();
    P->SetGroupedText(nullptr);
    return Value;
}

} // namespace

// Every row by real row, shown and hidden: the header and summary rows go
// in one pass, wherever they are now (a header may have become a fixed
// row; one that became the footer's row stays as that row), and each other
// row is given its text of the grouped column: its own, else (a row that
// came since) its group's, or outside the groups the caption or footer
// text.
TExStringGrid::TGroupTexts TExStringGrid::TakeGroupsApart()
{
    const Integer First = TBaseGrid::FixedRows();
    const Integer End = ShownRowCount() - KeptFooterRows();
    std::vector<Integer> Shown(static_cast<std::size_t>(ShownRowCount()));
    std::iota(Shown.begin(), Shown.end(), 0);
    const std::vector<Integer> ShownReal = RealRowsOf(Shown);
    // Hidden rows of the groups lie between the fixed rows and the footer rows.
    const Integer Above = First > 0 ? ShownReal[std::size_t(First - 1)] : -1;
    // More footer rows than rows shown: every shown row is one of them.
    const Integer Below = KeptFooterRows() > 0 && !ShownReal.empty() ? ShownReal[std::size_t(std::max<Integer>(End, 0))]
                                                                   : std::numeric_limits<Integer>::max();
    std::vector<TGridItem*> Hidden;
    for (int I = 0; I < FGridItems->Count(); ++I)
        Hidden.push_back(FGridItems->Items(I));
    std::sort(Hidden.begin(), Hidden.end(), [](TGridItem* A, TGridItem* B) { return A->Idx() < B->Idx(); });
    const Integer TextCol = ColCount() > 1 ? RealColIndex(1) : -1;
    const auto OutsideText = [&](Integer R) {
        if (R == 0 && First > 0)
            return FGroupCaption;
        return R == ShownRowCount() - 1 && KeptFooterRows() > 0 ? FGroupFooter : String();
    };
    const Integer FooterRow = FooterRowShown() && IsFooterRowTarget(ShownRowCount() - 1) ? ShownRowCount() - 1 : -1;
    TGroupTexts Texts;
    std::vector<Integer> GoneShown;
    std::vector<TGridItem*> GoneHidden;
    Integer Headers = 0;
    String GroupText;
    auto H = Hidden.begin();
    for (std::size_t S = 0; S < Shown.size() || H != Hidden.end();) {
        if (S < Shown.size() && (H == Hidden.end() || ShownReal[S] < (*H)->Idx())) {
            const Integer R = Shown[S++];
            if (R == FooterRow)
                DropGroupMark(R);
            TCellProperties* P = HasCellProperties(0, R) ? GetGridObject(0, R) : nullptr;
            switch (GroupRowKind(*this, P)) {
            case grHeader:
                GroupText = TextCol >= 0 ? GridCells(TextCol, R) : String();
                AddToNodeLevels(R, R + NodeGraphic(R)->CellIndex() - 1, -1);
                ++Headers;
                [[fallthrough]];
            case grSummary: GoneShown.push_back(R); break;
            case grRow:
                Texts.Shown.push_back(TakeGroupedText(P, R >= First && R < End ? GroupText : OutsideText(R)));
                break;
            }
        } else {
            TGridItem* Item = *H++;
            const auto& Row = Item->Row();
            auto* P = Row.empty() ? nullptr : static_cast<TCellProperties*>(Row[0].Object);
            const bool InGroups = Item->Idx() > Above && Item->Idx() < Below;
            switch (GroupRowKind(*this, P)) {
            case grHeader:
                GroupText = std::size_t(TextCol) < Row.size() ? Row[std::size_t(TextCol)].Text : String();
                ++Headers;
                [[fallthrough]];
            case grSummary: GoneHidden.push_back(Item); break;
            case grRow: Texts.Hidden.emplace_back(Item, TakeGroupedText(P, InGroups ? GroupText : String())); break;
            }
        }
    }
    Texts.Kept = TakeKeptGroupsApart(Headers);
    FNumNodes = std::max(FNumNodes - Headers, 0);
    DropHiddenRows(GoneHidden);
    RemoveRowList(GoneShown);
    return Texts;
}

// The footer's row stays the footer's: a header or summary row that became
// it keeps its texts and loses only what made it one.
void TExStringGrid::DropGroupMark(Integer ARow)
{
    if (!HasCellProperties(0, ARow) || GetGridObject(0, ARow)->GroupedText())
        return;
    if (NodeGraphic(ARow))
        DropNode(ARow);
    else
        RemoveCellGraphicOfType(0, ARow, ctSummary);
}

// The rows the store keeps beyond a lowered count, as TakeGroupsApart takes
// the shown ones: header and summary rows leave the store (Headers counts
// the header rows), every other row gets its own text back (none for a row
// never grouped). The texts of the rows left, first to last.
std::vector<String> TExStringGrid::TakeKeptGroupsApart(Integer& Headers)
{
    std::vector<String> Kept;
    std::vector<Integer> Gone;
    for (Integer R = RowCount(); R < SlotRowExtent(); ++R) {
        auto* P = dynamic_cast<TCellProperties*>(SlotObject(0, R));
        const TGroupRowKind Kind = GroupRowKind(*this, P);
        if (Kind == grRow) {
            Kept.push_back(TakeGroupedText(P, String()));
            continue;
        }
        Headers += Kind == grHeader;
        Gone.push_back(R);
        for (auto& Cell : TakeSlotRow(R))
            FreeCellObject(Cell.Object);
    }
    DeleteSlotRowSet(Gone);
    return Kept;
}

// ---------------------------------------------------------------- sub-groups

void TExStringGrid::SubGroup(Integer ColIndex)
{
    if (ColIndex < FixedCols() || ColIndex >= ColCount())
        return;
    TUpdateScope Update(*this);
    // Inside a grouping the top-level column stays the one UnGroup restores.
    if (!FGroupedByGroup) {
        RememberGroupColumn(ColIndex);
        FGroupColumn = ColIndex;
    }
    const Integer TextCol = ColIndex + 1;
    const Integer ValueCol = RealColIndex(ColIndex);
    Integer SubHeader = -1;
    Integer R = KeptFixedRows();
    const auto Close = [&]() {
        if (SubHeader < 0)
            return;
        AddNode(RealRowIndex(SubHeader), R - SubHeader);
        NodeGraphic(SubHeader)->SetCellVar(Variant(ColIndex));
        ApplyHeaderLook(TextCol, SubHeader);
        SubHeader = -1;
    };
    String Previous = GroupStartText;
    while (R < RowCount() - KeptFooterRows()) {
        if (IsNode(R) || IsSummary(R)) {
            Close();
            Previous = GroupStartText;
            ++R;
            continue;
        }
        const String Value = Cells(ValueCol, R);
        if (Value != Previous) {
            Close();
            InsertChildRow(RealRowIndex(R), 0);
            if (TextCol < ColCount())
                SetCells(RealColIndex(TextCol), R, Value);
            SubHeader = R++;
            Previous = Value;
        }
        SetCells(ValueCol, R++, String());
    }
    Close();
    // The closing summary row goes above the footer rows.
    const Integer End = RowCount() - KeptFooterRows();
    if (FGrouping->Summary() && !IsSummary(End - 1))
        InsertSummaryRow(End, TextCol);
    SetRow(std::min(TBaseGrid::FixedRows(), RowCount() - 1));
}

void TExStringGrid::SubUnGroup(Integer ColIndex)
{
    if (ColIndex < 0 || ColIndex >= ColCount())
        return;
    TUpdateScope Update(*this);
    ExpandAll();
    const Integer TextCol = ColIndex + 1;
    const Integer ValueCol = RealColIndex(ColIndex);
    String Text;
    Integer R = TBaseGrid::FixedRows();
    while (R < RowCount() - KeptFooterRows()) {
        if (!IsNode(R)) {
            SetCells(ValueCol, R++, Text);
            continue;
        }
        const Variant Built = NodeGraphic(R)->CellVar();
        if (!Built.isValid() || Built.toInt() != ColIndex) {
            ++R;
            continue;
        }
        Text = TextCol < ColCount() ? Cells(RealColIndex(TextCol), R) : String();
        RemoveNode(RealRowIndex(R));
        ClearGroupRowLook(TextCol, R);
        RemoveChildRow(RealRowIndex(R));
    }
}

// ---------------------------------------------------------------- group values

Double TExStringGrid::GroupValue(Integer ColIndex, Integer Method, Integer FromRow, Integer ToRow)
{
    switch (Method) {
    case 1: return ColumnSum(ColIndex, FromRow, ToRow);
    case 2: return ColumnAvg(ColIndex, FromRow, ToRow);
    case 3: return ColumnMin(ColIndex, FromRow, ToRow);
    case 4: return ColumnMax(ColIndex, FromRow, ToRow);
    case 6: return DoGroupCalc(ColIndex, FromRow, ToRow);
    case 7: return ColumnDistinct(ColIndex, FromRow, ToRow);
    default: return ColumnStdDev(ColIndex, FromRow, ToRow);
    }
}

void TExStringGrid::GroupCalc(Integer ColIndex, Integer Method)
{
    if (Method < 1 || Method > 8 || ColIndex < 0 || ColIndex >= AllColCount())
        return;
    const bool Summary = FGrouping->Summary();
    Integer R = TBaseGrid::FixedRows();
    while (R < RowCount()) {
        if (!IsNode(R) || GetNodeState(R)) {
            ++R;
            continue;
        }
        const Integer Span = std::max(GetNodeSpan(R), 1);
        const Integer Target = Summary ? R + Span : R;
        if (Target < RowCount()) {
            if (Method == 5)
                SetInts(ColIndex, Target, Span - 1);
            else
                SetFloats(ColIndex, Target, GroupValue(ColIndex, Method, R + 1, R + Span - 1));
        }
        R += Span;
    }
    SetFooterCalcAfterGroupCalc(ColIndex, Method);
}

void TExStringGrid::SetFooterCalcAfterGroupCalc(Integer ColIndex, Integer Method)
{
    static const TColumnCalcType Kinds[] = {acNONE, acSUM, acAVG, acMIN, acMAX, acCOUNT};
    if (Method > 5 || !FFloatingFooter->Visible())
        return;
    FFloatingFooter->SetColumnCalc(ColIndex, Kinds[Method]);
}

void TExStringGrid::GroupSum(Integer ColIndex) { GroupCalc(ColIndex, 1); }
void TExStringGrid::GroupAvg(Integer ColIndex) { GroupCalc(ColIndex, 2); }
void TExStringGrid::GroupMin(Integer ColIndex) { GroupCalc(ColIndex, 3); }
void TExStringGrid::GroupMax(Integer ColIndex) { GroupCalc(ColIndex, 4); }
void TExStringGrid::GroupCount(Integer ColIndex) { GroupCalc(ColIndex, 5); }
void TExStringGrid::GroupCustomCalc(Integer ColIndex) { GroupCalc(ColIndex, 6); }
void TExStringGrid::GroupDistinct(Integer ColIndex) { GroupCalc(ColIndex, 7); }
void TExStringGrid::GroupStdDev(Integer ColIndex) { GroupCalc(ColIndex, 8); }
