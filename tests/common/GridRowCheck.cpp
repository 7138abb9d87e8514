#include "common/GridRowCheck.h"

#include "grid/control/ExGrid.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace gridrowcheck {

namespace {

void CheckCounts(TExStringGrid& G, QStringList& Out)
{
    if (G.NoRowShown() && G.RowCount() != 1)
        Out << QStringLiteral("%1 rows shown, one standing for none").arg(G.RowCount());
    if (G.AllRowCount() != G.ShownRowCount() + G.NumHiddenRows())
        Out << QStringLiteral("all rows %1 are not the %2 shown and %3 hidden")
                   .arg(G.AllRowCount()).arg(G.ShownRowCount()).arg(G.NumHiddenRows());
}

void CheckMaps(TExStringGrid& G, QStringList& Out)
{
    Integer Previous = -1;
    for (Integer D = 0; D < G.ShownRowCount(); ++D) {
        const Integer Real = G.RealRowIndex(D);
        if (Real <= Previous)
            Out << QStringLiteral("shown row %1 has real row %2 after %3").arg(D).arg(Real).arg(Previous);
        if (G.IsHiddenRow(Real))
            Out << QStringLiteral("shown row %1 has the hidden real row %2").arg(D).arg(Real);
        if (G.DisplRowIndex(Real) != D)
            Out << QStringLiteral("real row %1 of shown row %2 maps back to %3").arg(Real).arg(D).arg(G.DisplRowIndex(Real));
        Previous = Real;
    }
}

void CheckHiddenRows(TExStringGrid& G, QStringList& Out)
{
    std::set<Integer> Seen;
    int I = 0;
    // Read as the rows stand: rows hidden by list are not made items.
    G.GridItems()->ForEachHidden([&](Integer Idx, Integer, Integer, const TStringGrid::TSlotRow* Row) {
        if (Idx < 0)
            Out << QStringLiteral("hidden row %1 stands for real row %2").arg(I).arg(Idx);
        else if (!Seen.insert(Idx).second)
            Out << QStringLiteral("two hidden rows stand for real row %1").arg(Idx);
        if (Row && Integer(Row->size()) > G.AllColCount())
            Out << QStringLiteral("hidden row %1 holds %2 cells, the grid has %3 columns")
                       .arg(Idx).arg(Row->size()).arg(G.AllColCount());
        ++I;
    });
}

void CheckObjects(TExStringGrid& G, QStringList& Out)
{
    std::set<const TObject*> Held;
    const auto Hold = [&](const TObject* Object, const QString& Where) {
        if (Object && !Held.insert(Object).second)
            Out << QStringLiteral("a cell object is held twice, again by %1").arg(Where);
    };
    for (Integer R = 0; R < G.RowCount(); ++R)
        for (Integer C = 0; C < G.AllColCount(); ++C)
            Hold(G.GridObjects(C, R), QStringLiteral("cell %1, %2").arg(C).arg(R));
    G.GridItems()->ForEachHidden([&](Integer Idx, Integer, Integer, const TStringGrid::TSlotRow* Row) {
        if (Row)
            for (const auto& Slot : *Row)
                Hold(Slot.Object, QStringLiteral("hidden row %1").arg(Idx));
    });
}

void CheckNodes(TExStringGrid& G, QStringList& Out)
{
    for (Integer R = 0; R < G.RowCount(); ++R) {
        if (!G.IsNode(R))
            continue;
        const Integer Span = G.GetNodeSpan(R);
        if (Span < 0)
            Out << QStringLiteral("the node of row %1 spans %2 rows").arg(R).arg(Span);
    }
}

} // namespace

QStringList Faults(TExStringGrid& Grid)
{
    QStringList Out;
    CheckCounts(Grid, Out);
    CheckMaps(Grid, Out);
    CheckHiddenRows(Grid, Out);
    CheckObjects(Grid, Out);
    CheckNodes(Grid, Out);
    return Out;
}

void TagCells(TExStringGrid& Grid)
{
    for (Integer R = 0; R < Grid.RowCount(); ++R)
        for (Integer C = 0; C < Grid.AllColCount(); ++C)
            Grid.SetGridCells(C, R, QStringLiteral("%1.%2").arg(R).arg(C));
}

void KeyCells(TExStringGrid& Grid)
{
    const Integer Last = Grid.AllColCount() - 1;
    for (Integer R = 0; R < Grid.RowCount(); ++R)
        for (Integer C = 0; C <= Last; ++C) {
            QString Text;
            if (C == 0)
                Text = QStringLiteral("r%1").arg(R);
            else if (C == Last)
                Text = QStringLiteral("%1.%2").arg(R).arg(C);
            else
                Text = QStringLiteral("%1%2").arg(QChar(u'j' + C)).arg(R % (4 - C % 3));
            Grid.SetGridCells(C, R, Text);
        }
}

QStringList ShownOrigins(TExStringGrid& Grid, int Col)
{
    QStringList Origins;
    for (Integer R = 0; R < Grid.ShownRowCount(); ++R) {
        const QString Text = Grid.GridCells(Col, R);
        const qsizetype Dot = Text.indexOf(u'.');
        Origins << (Dot > 0 ? Text.left(Dot) : QStringLiteral("-"));
    }
    return Origins;
}

// ---------------------------------------------------------------- the rows' values

namespace {

QString Key(const QStringList& Cells)
{
    return Cells.join(QChar(0x1F));
}

QString Quoted(const QStringList& Cells)
{
    return QLatin1Char('"') + Cells.join(u'|') + QLatin1Char('"');
}

QStringList Without(QStringList Cells, int Col)
{
    if (Col < Cells.size())
        Cells.removeAt(Col);
    return Cells;
}

TCellType MarkOf(TExStringGrid& G, TObject* Object)
{
    auto* Props = dynamic_cast<TCellProperties*>(Object);
    const auto* Graphic = Props ? dynamic_cast<const TCellGraphic*>(G.GetPropertiesGraphic(Props)) : nullptr;
    return Graphic ? Graphic->CellType() : ctEmpty;
}

// The floating footer calculates into its row: the shown footer row of
// the fixed-last-row style with its calculation on.
bool FooterCalculates(TExStringGrid& G)
{
    const TFloatingFooter& Footer = *G.FloatingFooter();
    return Footer.Visible() && Footer.FooterStyle() == fsFixedLastRow && Footer.EnableCalculation() &&
           !G.NoRowShown();
}

// A cell of the calculating footer's row that holds a calculation kind
// reads as empty: its text is the calculation's. Moved out of that row, it
// reads as its text, so a footer row that leaves the last place shows.
QString CellImage(const QString& Text, const TObject* Object, bool Calculated)
{
    const auto* Props = Calculated ? dynamic_cast<const TCellProperties*>(Object) : nullptr;
    return Props && Props->CalcType() != acNONE ? QString() : Text;
}

// What a text written into a cell by real row reads as in the rows' images.
QString WrittenImage(TExStringGrid& G, const TCellWrite& W)
{
    if (W.Col < 0 || W.Col >= G.AllColCount() || W.RealRow < 0)
        return W.Text;
    const Integer D = G.IsHiddenRow(W.RealRow) ? -1 : G.DisplRowIndex(W.RealRow);
    if (!FooterCalculates(G) || D != G.ShownRowCount() - 1)
        return W.Text;
    return CellImage(W.Text, G.GridObjects(W.Col, D), true);
}

// Enough lines to see what went wrong.
void Add(QStringList& Out, const QString& Line)
{
    constexpr qsizetype Most = 6;
    if (Out.size() < Most)
        Out << Line;
}

} // namespace

std::vector<TRowImage> RowImages(TExStringGrid& G)
{
    const Integer Cols = G.AllColCount();
    const bool Footer = G.FloatingFooter()->Visible() && !G.NoRowShown();
    const Integer FooterRow = Footer ? G.ShownRowCount() - 1 : -1;
    const bool Calculated = FooterCalculates(G);
    std::vector<std::pair<Integer, TRowImage>> Rows;
    for (Integer D = 0; D < G.ShownRowCount(); ++D) {
        TRowImage Row;
        for (Integer C = 0; C < Cols; ++C)
            Row.Cells << CellImage(G.GridCells(C, D), G.GridObjects(C, D), Calculated && D == FooterRow);
        Row.Node = G.IsNode(D);
        Row.Summary = G.IsSummary(D);
        Row.Real = G.RealRowIndex(D);
        // Every row that comes back lands before the footer's.
        Rows.emplace_back(D == FooterRow ? std::numeric_limits<Integer>::max() : Row.Real, std::move(Row));
    }
    G.GridItems()->ForEachHidden([&](Integer Idx, Integer, Integer, const TStringGrid::TSlotRow* Cells) {
        static const TStringGrid::TSlotRow None;
        const auto& Slots = Cells ? *Cells : None;
        TRowImage Row;
        Row.Hidden = true;
        for (Integer C = 0; C < Cols; ++C)
            Row.Cells << (std::size_t(C) < Slots.size() ? Slots[std::size_t(C)].Text : QString());
        const TCellType Mark = Slots.empty() ? ctEmpty : MarkOf(G, Slots.front().Object);
        Row.Node = Mark == ctNode;
        Row.Summary = Mark == ctSummary;
        Row.Real = Idx;
        Rows.emplace_back(Row.Real, std::move(Row));
    });
    std::stable_sort(Rows.begin(), Rows.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<TRowImage> Images;
    for (auto& Row : Rows)
        Images.push_back(std::move(Row.second));
    return Images;
}

TRowModel::TRowModel(TExStringGrid& Grid) : FGrid(Grid)
{
    Take(Carried(RowImages(Grid), false));
}

void TRowModel::Take(std::vector<TModelRow> Next)
{
    FRows = std::move(Next);
    FRowCount = int(FGrid.RowCount());
    FNone = FGrid.NoRowShown();
    FCols = int(FGrid.AllColCount());
    FFooter = FGrid.FloatingFooter()->Visible();
    FFooterLast = FGrid.FloatingFooter()->FooterStyle() == fsFixedLastRow;
    FHeldFixed = FGrid.HoldsFixedRows();
}

QStringList TRowModel::After(TCall Call)
{
    const std::vector<TRowImage> Now = RowImages(FGrid);
    QStringList Out;
    std::vector<TModelRow> Next;
    switch (Call) {
    case TCall::InPlace: Out = InPlace(Now, true); break;
    case TCall::GroupValues: Out = InPlace(Now, false); break;
    case TCall::Sorted: Out = Sorted(Now); break;
    case TCall::Grouped: Out = Grouped(Now, Next); break;
    case TCall::UnGrouped:
        if (!FGrouped) {
            Out = InPlace(Now, true);
        } else {
            if (FKnown)
                Out = UnGrouped(Now);
            FGrouped = false;
            FKnown = true;
        }
        break;
    case TCall::Changing: FKnown = !FGrouped; break;
    }
    // What the store keeps beyond the count is its own after these calls:
    // sorting uses spare rows there, hiding takes rows out of the store
    // and leaves their room.
    FKept.clear();
    FKeptKnown = false;
    if (Next.empty())
        Next = Carried(Now, Call == TCall::InPlace || Call == TCall::GroupValues);
    Take(std::move(Next));
    return Out;
}

QStringList TRowModel::After(const TExpected& Expected)
{
    return std::visit([this](const auto& E) { return After(E); }, Expected);
}

// Row by row the same texts; with NodesToo false, node and summary rows
// (where group values go) may change.
QStringList TRowModel::InPlace(const std::vector<TRowImage>& Now, bool NodesToo) const
{
    QStringList Out;
    if (Now.size() != FRows.size())
        Add(Out, QStringLiteral("%1 rows where there were %2").arg(Now.size()).arg(FRows.size()));
    for (std::size_t I = 0; I < std::min(Now.size(), FRows.size()); ++I) {
        const TRowImage& Was = FRows[I].Image;
        if (!NodesToo && (FRows[I].GroupRow() || Was.Node || Was.Summary))
            continue;
        if (Now[I].Cells != FRows[I].Image.Cells)
            Add(Out, QStringLiteral("row %1 holds %2 where it held %3")
                         .arg(I)
                         .arg(Quoted(Now[I].Cells), Quoted(FRows[I].Image.Cells)));
    }
    return Out;
}

// The same rows; a hidden row keeps its place among the rows.
QStringList TRowModel::Sorted(const std::vector<TRowImage>& Now) const
{
    QStringList Out;
    if (Now.size() != FRows.size()) {
        Add(Out, QStringLiteral("%1 rows after sorting %2").arg(Now.size()).arg(FRows.size()));
        return Out;
    }
    std::multiset<QString> Before, After;
    for (std::size_t I = 0; I < Now.size(); ++I) {
        Before.insert(Key(FRows[I].Image.Cells));
        After.insert(Key(Now[I].Cells));
        if (FRows[I].Image.Hidden && (!Now[I].Hidden || Now[I].Cells != FRows[I].Image.Cells))
            Add(Out, QStringLiteral("hidden row %1 %2 is %3 after sorting")
                         .arg(I)
                         .arg(Quoted(FRows[I].Image.Cells), Quoted(Now[I].Cells)));
    }
    if (Before != After)
        Add(Out, QStringLiteral("sorting changed the rows' texts"));
    return Out;
}

// The model's rows as the grid's now. Each keeps what the model knew of it:
// by its place (InPlace), else by the model's row of the same texts and
// mark; where those disagree, the value it gets back is unknown. An
// ungrouped grid has no group rows.
std::vector<TRowModel::TModelRow> TRowModel::Carried(const std::vector<TRowImage>& Now, bool InPlace) const
{
    std::vector<TModelRow> Rows;
    for (const TRowImage& Image : Now)
        Rows.push_back({Image, false, std::nullopt});
    if (!FGrouped)
        return Rows;
    if (InPlace && Now.size() == FRows.size()) {
        for (std::size_t I = 0; I < Rows.size(); ++I) {
            Rows[I].Holds = FRows[I].Holds;
            Rows[I].Held = FRows[I].Held;
        }
        return Rows;
    }
    const auto KeyOf = [](const TRowImage& Image) { return Key(Image.Cells) + QChar(Image.Node ? u'n' : u'r'); };
    std::map<QString, std::vector<std::size_t>> ByTexts;
    for (std::size_t I = 0; I < FRows.size(); ++I)
        ByTexts[KeyOf(FRows[I].Image)].push_back(I);
    std::map<QString, std::size_t> Used;
    for (TModelRow& Row : Rows) {
        const QString K = KeyOf(Row.Image);
        const auto Found = ByTexts.find(K);
        if (Found == ByTexts.end() || Used[K] >= Found->second.size())
            continue;
        const TModelRow& Was = FRows[Found->second[Used[K]++]];
        Row.Holds = Was.Holds;
        Row.Held = Was.Held;
        for (const std::size_t Other : Found->second)
            if (FRows[Other].Holds != Was.Holds || FRows[Other].Held != Was.Held)
                Row.Held.reset();
    }
    return Rows;
}

// The rows of the grid before, less the column, each once (the hidden ones
// hidden still and in their order); the rows left over are header and
// summary rows. A shown row stands under the header of its value.
QStringList TRowModel::Grouped(const std::vector<TRowImage>& Now, std::vector<TModelRow>& Next)
{
    QStringList Out;
    if (FGrouped) {
        // Ungrouped and grouped anew: more than the model follows.
        FKnown = false;
        return Out;
    }
    const int Cols = FRows.empty() ? int(FGrid.AllColCount()) : int(FRows.front().Image.Cells.size());
    const int NowCols = Now.empty() ? int(FGrid.AllColCount()) : int(Now.front().Cells.size());
    if (NowCols == Cols)
        return InPlace(Now, true);
    FGrouped = true;
    FKnown = false;
    std::vector<std::optional<std::size_t>> From;
    for (int Col = 0; Col < Cols && NowCols == Cols - 1 && From.empty(); ++Col) {
        From = GroupedFrom(Now, Col);
        FGroupCol = Col;
    }
    if (From.empty()) {
        Add(Out, QStringLiteral("grouping made rows that are not the rows before less one column"));
        return Out;
    }
    // A node row of the rows before that holds what a header holds could be
    // either: whose value is whose is then unknown.
    std::set<QString> GroupRows;
    for (std::size_t J = 0; J < Now.size(); ++J)
        if (!From[J])
            GroupRows.insert(Key(Now[J].Cells));
    FKnown = true;
    for (std::size_t J = 0; J < Now.size(); ++J) {
        TModelRow Row{Now[J], From[J].has_value(), std::nullopt};
        if (From[J]) {
            FKnown = FKnown && !(Now[J].Node && GroupRows.count(Key(Now[J].Cells)));
            // Rows alike but for the column: whose value is whose is unknown.
            Row.Held = FRows[*From[J]].Image.Cells.value(FGroupCol);
            for (const TModelRow& Other : FRows)
                if (Without(Other.Image.Cells, FGroupCol) == Now[J].Cells && Other.Image.Cells.value(FGroupCol) != *Row.Held)
                    Row.Held.reset();
        }
        Next.push_back(std::move(Row));
    }
    std::optional<std::size_t> LastHidden;
    for (std::size_t J = 0; J < Now.size(); ++J) {
        if (!From[J] || !FRows[*From[J]].Image.Hidden)
            continue;
        if (!Now[J].Hidden || (LastHidden && *From[J] < *LastHidden))
            Add(Out, QStringLiteral("the hidden row %1 is row %2%3 after grouping")
                         .arg(Quoted(FRows[*From[J]].Image.Cells))
                         .arg(J)
                         .arg(QLatin1String(Now[J].Hidden ? "" : ", shown")));
        LastHidden = *From[J];
    }
    if (FKnown)
        Out += UnderTheirHeaders(Next);
    return Out;
}

// Every shown row of a group (not a fixed or footer row) under the header
// of its own value. The header's text shows in the second shown column, if
// any.
QStringList TRowModel::UnderTheirHeaders(const std::vector<TModelRow>& Rows) const
{
    QStringList Out;
    const Integer TextCol = FGrid.ColCount() > 1 ? FGrid.RealColIndex(1) : -1;
    const Integer Footers = FGrid.ShownRowCount() - FGrid.FixedFooters();
    std::optional<QString> Header;
    Integer Shown = -1;
    for (std::size_t J = 0; J < Rows.size() && TextCol >= 0; ++J) {
        const TModelRow& Row = Rows[J];
        Shown += !Row.Image.Hidden;
        if (Row.Image.Hidden || Shown < FGrid.FixedRows() || Shown >= Footers)
            continue;
        if (Row.GroupRow() && Row.Image.Node)
            Header = Row.Image.Cells.value(TextCol);
        else if (!Row.GroupRow() && Header && Row.Held && *Row.Held != *Header)
            Add(Out, QStringLiteral("row %1 %2 of %3 is under the header of %4")
                         .arg(J)
                         .arg(Quoted(Row.Image.Cells), *Row.Held, *Header));
    }
    return Out;
}

// For each row now, the model's row it is with column Col taken out; none
// for a header or summary row. Empty when some row before is not there, or
// a row now that cannot be a new header or summary row (a plain row, a
// hidden row) is none of them. Rows take rows of their texts in order,
// shown for shown and hidden for hidden first; the shown node and summary
// rows take what is left.
std::vector<std::optional<std::size_t>> TRowModel::GroupedFrom(const std::vector<TRowImage>& Now, int Col) const
{
    std::map<std::pair<QString, bool>, std::vector<std::size_t>> ByTexts;
    for (std::size_t I = FRows.size(); I-- > 0;)
        ByTexts[{Key(Without(FRows[I].Image.Cells, Col)), FRows[I].Image.Hidden}].push_back(I);
    const auto Take = [&](const QString& K, bool Hidden) -> std::optional<std::size_t> {
        for (const bool Which : {Hidden, !Hidden}) {
            auto& Rows = ByTexts[{K, Which}];
            if (!Rows.empty()) {
                const std::size_t I = Rows.back();
                Rows.pop_back();
                return I;
            }
        }
        return std::nullopt;
    };
    std::vector<std::optional<std::size_t>> From(Now.size());
    std::size_t Taken = 0;
    for (const bool MaybeNew : {false, true})
        for (std::size_t J = 0; J < Now.size(); ++J) {
            if ((!Now[J].Hidden && (Now[J].Node || Now[J].Summary)) != MaybeNew)
                continue;
            From[J] = Take(Key(Now[J].Cells), Now[J].Hidden);
            Taken += From[J].has_value();
            if (!From[J] && !MaybeNew)
                return {};
        }
    return Taken == FRows.size() ? From : std::vector<std::optional<std::size_t>>();
}

// The rows that are no group rows, in their places, each with its value of
// the grouped column back (any where the model does not know it).
QStringList TRowModel::UnGrouped(const std::vector<TRowImage>& Now) const
{
    QStringList Out;
    std::vector<const TModelRow*> Kept;
    for (const TModelRow& Row : FRows)
        if (!Row.GroupRow())
            Kept.push_back(&Row);
    if (Now.size() != Kept.size())
        Add(Out, QStringLiteral("%1 rows after ungrouping %2").arg(Now.size()).arg(Kept.size()));
    for (std::size_t I = 0; I < std::min(Now.size(), Kept.size()); ++I) {
        QStringList Wanted = Kept[I]->Image.Cells;
        Wanted.insert(std::min(FGroupCol, int(Wanted.size())), Kept[I]->Held.value_or(Now[I].Cells.value(FGroupCol)));
        if (Now[I].Cells != Wanted)
            Add(Out, QStringLiteral("row %1 is %2 where %3 was wanted").arg(I).arg(Quoted(Now[I].Cells), Quoted(Wanted)));
    }
    return Out;
}

// ---------------------------------------------------------------- what structural calls do

TRowEffect TRowEffect::Inserted(int At, int Count, bool UpdateCellControls)
{
    return {TKind::Inserted, At, Count, 0, UpdateCellControls};
}
TRowEffect TRowEffect::Added() { return {TKind::Added, 0}; }
TRowEffect TRowEffect::Removed(int At, int Count) { return {TKind::Removed, At, Count}; }
TRowEffect TRowEffect::Moved(int From, int To) { return {TKind::Moved, From, To}; }
TRowEffect TRowEffect::MovedBlock(int From, int To, int Count) { return {TKind::MovedBlock, From, To, Count}; }
TRowEffect TRowEffect::Swapped(int Row1, int Row2) { return {TKind::Swapped, Row1, Row2}; }
TRowEffect TRowEffect::Cleared(int At, int Count) { return {TKind::Cleared, At, Count}; }
TRowEffect TRowEffect::Counted(int Count) { return {TKind::Counted, Count}; }

TRowEffect TRowEffect::Written(std::vector<TCellWrite> Cells)
{
    TRowEffect Effect(TKind::Written, 0);
    Effect.FCells = std::move(Cells);
    return Effect;
}

namespace {

// A row's texts; none for a row the store kept that the model does not know.
using TMaybeRow = std::optional<QStringList>;

QString Quoted(const TMaybeRow& Row)
{
    return Row ? Quoted(*Row) : QStringLiteral("any row");
}

} // namespace

// The rows as the grid's own row calls see them: the display rows, the row
// standing for none included (then the one row), the hidden rows by real
// row, and the rows the store keeps beyond the count. Each call below
// changes them as the grid's call of that name does.
struct TRowModel::TRowsState {
    std::vector<TMaybeRow> Shown;
    bool None = false;
    std::vector<std::pair<int, QStringList>> Hidden;
    std::vector<TMaybeRow> Kept;
    bool KeptKnown = true;
    int Cols = 0;
    bool Footer = false;
    bool FooterLast = false;
    // The grid holds its fixed rows: rows taken out left no data row.
    bool HeldFixed = false;

    int ShownCount() const { return None ? 0 : int(Shown.size()); }
    int RowCount() const { return int(Shown.size()); }
    QStringList EmptyRow() const { return QStringList(Cols, QString()); }

    // Display row D's real row: the D-th one that no hidden row holds.
    int RealOf(int D) const
    {
        int Real = D;
        for (const auto& Row : Hidden)
            if (Row.first <= Real)
                ++Real;
        return Real;
    }
    void MoveHidden(int From, int By)
    {
        for (auto& Row : Hidden)
            if (Row.first >= From)
                Row.first += By;
    }
    // Each hidden row up by the real rows (ascending) gone before it.
    void DropReals(const std::vector<int>& Reals)
    {
        for (auto& Row : Hidden)
            Row.first -= int(std::lower_bound(Reals.begin(), Reals.end(), Row.first) - Reals.begin());
    }
    TMaybeRow TakeKept()
    {
        if (Kept.empty())
            return KeptKnown ? TMaybeRow(EmptyRow()) : std::nullopt;
        TMaybeRow Row = Kept.front();
        Kept.erase(Kept.begin());
        return Row;
    }
    // A row of the store by its index: shown, or kept beyond the count.
    TMaybeRow& StoreRow(int I)
    {
        if (I < RowCount())
            return Shown[std::size_t(I)];
        while (int(Kept.size()) <= I - RowCount())
            Kept.push_back(KeptKnown ? TMaybeRow(EmptyRow()) : std::nullopt);
        return Kept[std::size_t(I - RowCount())];
    }

    // New rows go after every shown row while the fixed rows are held (the
    // shown rows are those), a block moved goes where asked.
    void Insert(int At, int Count, bool HiddenMove, bool New = true)
    {
        if (Count <= 0)
            return;
        int Place = New && HeldFixed ? ShownCount() : std::clamp(At, 0, ShownCount());
        if (Footer && RowCount() > 0)
            Place = std::min(Place, RowCount() - 1);
        const int Real = RealOf(Place);
        Shown.insert(Shown.begin() + Place, std::size_t(Count), EmptyRow());
        if (HiddenMove)
            MoveHidden(Real, Count);
        if (None) {
            const int NoneReal = RealOf(Place + Count);
            Shown.erase(Shown.begin() + Place + Count);
            DropReals({NoneReal});
            None = false;
        }
    }
    // Before a shown footer row, which keeps its texts unless it is fixed
    // as the last row.
    void AddRow()
    {
        Insert(RowCount() - (Footer ? 1 : 0), 1, true);
        if (!Footer)
            Clear(RowCount() - 1, 1);
        else if (FooterLast)
            Clear(RowCount() - 2, 1);
    }
    void Remove(int At, int Count)
    {
        if (At < 0 || At >= ShownCount() || Count <= 0)
            return;
        Count = std::min(Count, ShownCount() - At);
        std::vector<int> Reals;
        for (int D = At; D < At + Count; ++D)
            Reals.push_back(RealOf(D));
        Shown.erase(Shown.begin() + At, Shown.begin() + At + Count);
        DropReals(Reals);
        // The count is never below one row: the store's next row is it.
        if (Shown.empty())
            Shown.push_back(TakeKept());
    }
    // No move or swap takes or reaches the fixed last row of a shown footer.
    bool FooterRowIn(int Row1, int Row2) const
    {
        return Footer && FooterLast && (Row1 == RowCount() - 1 || Row2 == RowCount() - 1);
    }
    void Move(int From, int To)
    {
        if (FooterRowIn(From, To))
            return;
        if (From < 0 || From >= RowCount() || To < 0 || To >= RowCount() || From == To)
            return;
        TMaybeRow Row = std::move(Shown[std::size_t(From)]);
        Shown.erase(Shown.begin() + From);
        Shown.insert(Shown.begin() + To, std::move(Row));
    }
    void MoveBlock(int From, int To, int Count)
    {
        if (From == To || Count == 0 || From < 0 || Count < 0 || From + Count > RowCount() || To < 0 ||
            To > RowCount() || (To >= From && To <= From + Count) || (Footer && !None && From + Count == RowCount()))
            return;
        const std::vector<TMaybeRow> Lines(Shown.begin() + From, Shown.begin() + From + Count);
        Remove(From, Count);
        const int At = To < From ? To : To - Count;
        Insert(At, Count, true, false);
        for (int I = 0; I < Count && At + I < RowCount(); ++I)
            Shown[std::size_t(At + I)] = Lines[std::size_t(I)];
    }
    void Swap(int Row1, int Row2)
    {
        if (Row1 == Row2 || Row1 < 0 || Row2 < 0 || Row1 >= RowCount() || Row2 >= RowCount() || FooterRowIn(Row1, Row2))
            return;
        std::swap(Shown[std::size_t(Row1)], Shown[std::size_t(Row2)]);
    }
    void Clear(int At, int Count)
    {
        if (Count <= 0)
            return;
        for (int R = std::max(At, 0); R <= std::min(At + Count - 1, RowCount() - 1); ++R)
            Shown[std::size_t(R)] = EmptyRow();
    }
    // A shown footer's row leaves the rows and comes back as the last one,
    // the last real row too: the rows past a lower count go to the store,
    // as without it, and leave the real rows; the rows of a higher count
    // come after the last data row, the hidden rows after it moving down.
    void SetCount(int Value)
    {
        const int Old = RowCount();
        const int New = std::max(Value, 1);
        if (Value != Old)
            None = false;
        if (New == Old)
            return;
        std::optional<TMaybeRow> FooterRow;
        std::vector<int> Past;
        int Landing = 0;
        if (Footer) {
            for (int D = New - 1; D < Old - 1; ++D)
                Past.push_back(RealOf(D));
            Landing = Old > 1 ? RealOf(Old - 2) + 1 : 0;
            FooterRow = std::move(Shown.back());
            Shown.pop_back();
        }
        const int Rows = New - (FooterRow ? 1 : 0);
        if (Rows < RowCount()) {
            Kept.insert(Kept.begin(), Shown.begin() + Rows, Shown.end());
            Shown.resize(std::size_t(Rows));
        }
        while (RowCount() < Rows)
            Shown.push_back(TakeKept());
        if (!FooterRow)
            return;
        Shown.push_back(std::move(*FooterRow));
        // The footer's row stays the last real row.
        if (Past.empty())
            MoveHidden(Landing, New - Old);
        else
            DropReals(Past);
    }
    void Write(const std::vector<TCellWrite>& Cells)
    {
        for (const TCellWrite& W : Cells) {
            // Written, the row standing for none is a row.
            if (None && W.RealRow == RealOf(0))
                None = false;
            QStringList* Row = RowOfReal(W.RealRow);
            if (Row && W.Col >= 0 && W.Col < Row->size())
                (*Row)[W.Col] = W.Text;
        }
    }
    QStringList* RowOfReal(int Real)
    {
        int Before = 0;
        for (auto& Row : Hidden) {
            if (Row.first == Real)
                return &Row.second;
            Before += Row.first < Real;
        }
        const int D = Real - Before;
        return D >= 0 && D < ShownCount() && Shown[std::size_t(D)] ? &*Shown[std::size_t(D)] : nullptr;
    }

    // What the grid's rows now differ in, one line each.
    QStringList Differences(const std::vector<TRowImage>& Now, bool NoneNow) const
    {
        QStringList Out;
        std::vector<const TRowImage*> ShownNow, HiddenNow;
        for (const TRowImage& Image : Now)
            (Image.Hidden ? HiddenNow : ShownNow).push_back(&Image);
        if (NoneNow != None)
            Add(Out, QLatin1String(NoneNow ? "a row stands for none where a row was wanted"
                                           : "a row is shown where the one standing for none was wanted"));
        if (int(ShownNow.size()) != ShownCount())
            Add(Out, QStringLiteral("%1 shown rows where %2 were wanted").arg(ShownNow.size()).arg(ShownCount()));
        for (std::size_t I = 0; I < std::min(ShownNow.size(), std::size_t(ShownCount())); ++I)
            if (Shown[I] && ShownNow[I]->Cells != *Shown[I])
                Add(Out, QStringLiteral("shown row %1 holds %2 where %3 was wanted")
                             .arg(I)
                             .arg(Quoted(ShownNow[I]->Cells), Quoted(Shown[I])));
        if (HiddenNow.size() != Hidden.size())
            Add(Out, QStringLiteral("%1 hidden rows where %2 were wanted").arg(HiddenNow.size()).arg(Hidden.size()));
        for (std::size_t I = 0; I < std::min(HiddenNow.size(), Hidden.size()); ++I)
            if (HiddenNow[I]->Real != Hidden[I].first || HiddenNow[I]->Cells != Hidden[I].second)
                Add(Out, QStringLiteral("hidden row %1 is real row %2 holding %3 where real row %4 holding %5 "
                                        "was wanted")
                             .arg(I)
                             .arg(HiddenNow[I]->Real)
                             .arg(Quoted(HiddenNow[I]->Cells))
                             .arg(Hidden[I].first)
                             .arg(Quoted(Hidden[I].second)));
        return Out;
    }
};

TRowModel::TRowsState TRowModel::State() const
{
    TRowsState S;
    S.Cols = FCols;
    S.None = FNone;
    S.Footer = FFooter;
    S.FooterLast = FFooterLast;
    S.HeldFixed = FHeldFixed;
    S.Kept = FKept;
    S.KeptKnown = FKeptKnown;
    for (const TModelRow& Row : FRows) {
        if (Row.Image.Hidden)
            S.Hidden.emplace_back(Row.Image.Real, Row.Image.Cells);
        else
            S.Shown.emplace_back(Row.Image.Cells);
    }
    if (FNone)
        S.Shown.emplace_back(S.EmptyRow());
    return S;
}

QStringList TRowModel::After(const TRowEffect& Effect)
{
    TRowsState Want = State();
    const int A = Effect.FA;
    const int B = Effect.FB;
    switch (Effect.FKind) {
    case TRowEffect::TKind::Inserted: Want.Insert(A, B, Effect.FFlag); break;
    case TRowEffect::TKind::Added: Want.AddRow(); break;
    case TRowEffect::TKind::Removed: Want.Remove(A, B); break;
    case TRowEffect::TKind::Moved: Want.Move(A, B); break;
    case TRowEffect::TKind::MovedBlock: Want.MoveBlock(A, B, Effect.FC); break;
    case TRowEffect::TKind::Swapped: Want.Swap(A, B); break;
    case TRowEffect::TKind::Cleared: Want.Clear(A, B); break;
    case TRowEffect::TKind::Counted: Want.SetCount(A); break;
    case TRowEffect::TKind::Written: {
        std::vector<TCellWrite> Cells = Effect.FCells;
        for (TCellWrite& W : Cells)
            W.Text = WrittenImage(FGrid, W);
        Want.Write(Cells);
        break;
    }
    }
    const std::vector<TRowImage> Now = RowImages(FGrid);
    const QStringList Out = Want.Differences(Now, FGrid.NoRowShown());
    // While grouped the model no longer knows each row's value (as after
    // any change) until UnGroup.
    FKnown = !FGrouped;
    FKept = std::move(Want.Kept);
    FKeptKnown = Want.KeptKnown;
    Take(Carried(Now, false));
    return Out;
}

} // namespace gridrowcheck
