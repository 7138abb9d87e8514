#include "common/GridRowCheck.h"

#include "grid/control/ExGrid.h"

#include <QRegularExpression>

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

QString KeyText(int Row, int Col, int Cols)
{
    if (Col == 0)
        return QStringLiteral("r%1").arg(Row);
    if (Col == Cols - 1)
        return QStringLiteral("%1.%2t").arg(Row).arg(Col);
    return QStringLiteral("%1%2").arg(QChar(u'j' + Col)).arg(Row % (4 - Col % 3));
}

void KeyCells(TExStringGrid& Grid)
{
    const Integer Cols = Grid.AllColCount();
    for (Integer R = 0; R < Grid.RowCount(); ++R)
        for (Integer C = 0; C < Cols; ++C)
            Grid.SetGridCells(C, R, KeyText(R, C, Cols));
}

std::optional<TCellName> NameOf(const QString& Text, int Cols)
{
    static const QRegularExpression Key(QStringLiteral("^r(\\d+)$"));
    static const QRegularExpression Tag(QStringLiteral("^(\\d+)\\.(\\d+)t$"));
    static const QRegularExpression Value(QStringLiteral("^([a-z])\\d+$"));
    if (const QRegularExpressionMatch M = Key.match(Text); M.hasMatch())
        return TCellName{M.captured(1).toInt(), QStringLiteral("r")};
    if (const QRegularExpressionMatch M = Tag.match(Text); M.hasMatch())
        return TCellName{M.captured(1).toInt(), u't' + M.captured(2)};
    const QRegularExpressionMatch M = Value.match(Text);
    const QChar Letter = M.hasMatch() ? M.captured(1).front() : QChar();
    if (Letter > u'j' && Letter.unicode() < u'j' + Cols - 1)
        return TCellName{-1, QString(Letter)};
    return std::nullopt;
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

std::vector<TCellWrite> Unname(TExStringGrid& Grid, const std::vector<TCellAt>& Cells, int Cols)
{
    std::vector<TCellWrite> Written;
    for (const TCellAt& C : Cells) {
        if (C.Col < 0 || C.Col >= Grid.AllColCount() || C.Row < 0 || C.Row >= Grid.ShownRowCount())
            continue;
        const QString Text = Grid.GridCells(C.Col, C.Row);
        if (!NameOf(Text, Cols))
            continue;
        Written.push_back({C.Col, int(Grid.RealRowIndex(C.Row)), u'~' + Text});
        Grid.SetGridCells(C.Col, C.Row, Written.back().Text);
    }
    return Written;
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

// The last shown row is the floating footer's: shown in the fixed-last-row
// style, over a row.
bool FooterRowLast(TExStringGrid& G)
{
    const TFloatingFooter& Footer = *G.FloatingFooter();
    return Footer.Visible() && Footer.FooterStyle() == fsFixedLastRow && !G.NoRowShown();
}

// The floating footer calculates into its row: the footer's row last with
// its calculation on.
bool FooterCalculates(TExStringGrid& G)
{
    return FooterRowLast(G) && G.FloatingFooter()->EnableCalculation();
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

TFooterGroupRow::TFooterGroupRow(TExStringGrid& Grid, bool Grouped) : FGrid(Grid)
{
    const Integer Last = Grid.ShownRowCount() - 1;
    FGroupRow = Grouped && FooterRowLast(Grid) && (Grid.IsNode(Last) || Grid.IsSummary(Last));
}

std::vector<TCellAt> TFooterGroupRow::After() const
{
    const Integer Last = FGrid.ShownRowCount() - 1;
    if (!FGroupRow || !FooterRowLast(FGrid) || FGrid.IsNode(Last) || FGrid.IsSummary(Last))
        return {};
    std::vector<TCellAt> Cells;
    for (Integer C = 0; C < FGrid.AllColCount(); ++C)
        Cells.push_back({int(C), int(Last)});
    return Cells;
}

std::vector<TRowImage> RowImages(TExStringGrid& G)
{
    const Integer Cols = G.AllColCount();
    const bool Footer = G.FloatingFooter()->Visible() && !G.NoRowShown();
    const Integer FooterRow = Footer ? G.ShownRowCount() - 1 : -1;
    const bool Calculated = FooterCalculates(G);
    std::vector<std::pair<Integer, TRowImage>> Rows;
    for (Integer D = 0; D < G.ShownRowCount(); ++D) {
        TRowImage Row;
        for (Integer C = 0; C < Cols; ++C) {
            Row.Cells << CellImage(G.GridCells(C, D), G.GridObjects(C, D), Calculated && D == FooterRow);
            Row.Calculated << (Row.Cells.back() != G.GridCells(C, D));
        }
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
    const auto KeyOf = [](const TRowImage& Image) {
        return Key(Image.Cells) + QChar(Image.Node ? u'n' : Image.Summary ? u's' : u'r');
    };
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
    const int Cols = FRows.empty() ? int(FGrid.AllColCount()) : int(FRows.front().Image.Cells.size());
    const int NowCols = Now.empty() ? int(FGrid.AllColCount()) : int(Now.front().Cells.size());
    if (FGrouped && NowCols == Cols + 1) {
        // The grouping taken away, and no data row left to group anew.
        if (FKnown)
            Out = UnGrouped(Now);
        FGrouped = false;
        FKnown = true;
        return Out;
    }
    if (FGrouped) {
        // Ungrouped and grouped anew: more than the model follows.
        FKnown = false;
        return Out;
    }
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
            // Rows alike but for the column: whose value is whose is unknown;
            // so is the value of a cell the footer calculated, which the
            // grid holds as its text.
            Row.Held = FRows[*From[J]].Image.Cells.value(FGroupCol);
            if (FRows[*From[J]].Image.Calculated.value(FGroupCol))
                Row.Held.reset();
            for (const TModelRow& Other : FRows)
                if (Row.Held && Without(Other.Image.Cells, FGroupCol) == Now[J].Cells &&
                    Other.Image.Cells.value(FGroupCol) != *Row.Held)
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
// any. The footer rows are the fixed footer rows and the floating footer's
// row of the fixed-last-row style, whatever their count: its row holds the
// footer's calculations over the data rows before it.
QStringList TRowModel::UnderTheirHeaders(const std::vector<TModelRow>& Rows) const
{
    QStringList Out;
    const Integer TextCol = FGrid.ColCount() > 1 ? FGrid.RealColIndex(1) : -1;
    const Integer Footers =
        FGrid.ShownRowCount() - std::max<Integer>(FGrid.FixedFooters(), FooterRowLast(FGrid) ? 1 : 0);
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
// the grouped column back (any where the model does not know it). A shown
// footer's row of the fixed-last-row style is the last row and no call
// takes it: a header or summary row that became it stays, last, with its
// texts.
QStringList TRowModel::UnGrouped(const std::vector<TRowImage>& Now) const
{
    QStringList Out;
    const bool FooterRow = FFooter && FFooterLast && !FNone && !FRows.empty() && !FRows.back().Image.Hidden;
    std::vector<const TModelRow*> Kept;
    for (const TModelRow& Row : FRows)
        if (!Row.GroupRow() || (FooterRow && &Row == &FRows.back()))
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

// The rows as the Parts describe what the row calls do to them: lists of
// rows, a call cutting rows out of the list, putting rows in before a row
// of it, or exchanging two. The shown rows top down (the row standing for
// none, when it is one, the only one), the hidden rows by real row (a real
// row is a row's place among all rows, shown and hidden: the real row of
// the n-th shown row is the n-th place no hidden row holds), the rows the
// store keeps beyond the count, and a shown footer's row: of the
// fixed-last-row style it is the last row and no call but a write into it
// changes it; of another style the rows kept last are whichever row is
// last, which insertions and counts keep last.
struct TRowModel::TRowsState {
    // A shown row and who it is: a block moved goes before a row by who it
    // is, not by a number.
    struct TShownRow {
        int Id;
        TMaybeRow Cells;
    };
    std::vector<TShownRow> Shown;
    std::optional<TMaybeRow> FooterRow;
    bool LastKept = false;
    // A footer shown over the row standing for none, which a new count
    // takes for its row.
    bool FooterOverNone = false;
    bool None = false;
    std::vector<std::pair<int, QStringList>> Hidden;
    std::vector<TMaybeRow> Kept;
    bool KeptKnown = true;
    int Cols = 0;
    // The grid holds its fixed rows: rows taken out left no data row.
    bool HeldFixed = false;
    int NextId = 0;

    TShownRow NewRow(TMaybeRow Cells) { return {NextId++, std::move(Cells)}; }
    // The display rows the calls take their arguments in: the shown rows,
    // then the footer's row.
    int RowCount() const { return int(Shown.size()) + (FooterRow ? 1 : 0); }
    // The rows a call may cut out, move before or put rows among: neither
    // the footer's row nor a row kept last is one, nor the row standing for
    // none.
    int DataCount() const
    {
        if (None)
            return 0;
        return int(Shown.size()) - (LastKept && !Shown.empty() ? 1 : 0);
    }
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
    int IndexOf(int Id) const
    {
        for (std::size_t I = 0; I < Shown.size(); ++I)
            if (Shown[I].Id == Id)
                return int(I);
        return -1;
    }
    // The data row rows go before: the one at At; past the data rows (at
    // the footer's row, a row kept last, beyond the grid) none, and they
    // go after the data rows; before the first row, the first.
    std::optional<int> RowAt(int At) const
    {
        if (At >= DataCount() || DataCount() == 0)
            return std::nullopt;
        return Shown[std::size_t(std::max(At, 0))].Id;
    }

    // Rows put in before the data row Before (none: after the data rows).
    // The rows after them move down; with HiddenMove so do the hidden rows
    // from their place on, else the hidden rows keep their real rows. Put
    // in place of the row standing for none, they replace it.
    void PutBefore(std::optional<int> Before, std::vector<TMaybeRow> Rows, bool HiddenMove)
    {
        if (Rows.empty())
            return;
        const int Place = Before ? IndexOf(*Before) : DataCount();
        const int Real = RealOf(Place);
        std::vector<TShownRow> New;
        for (TMaybeRow& Row : Rows)
            New.push_back(NewRow(std::move(Row)));
        Shown.insert(Shown.begin() + Place, New.begin(), New.end());
        if (HiddenMove)
            MoveHidden(Real, int(New.size()));
        if (None) {
            const int NoneAt = Place + int(New.size());
            const int NoneReal = RealOf(NoneAt);
            Shown.erase(Shown.begin() + NoneAt);
            DropReals({NoneReal});
            None = false;
        }
    }
    // InsertRows: empty rows before shown row At; while the grid holds its
    // fixed rows, after every data row.
    void Insert(int At, int Count, bool HiddenMove)
    {
        if (Count <= 0)
            return;
        PutBefore(HeldFixed ? std::nullopt : RowAt(At), std::vector<TMaybeRow>(std::size_t(Count), EmptyRow()),
                  HiddenMove);
    }
    // AddRow: an empty row after the data rows.
    void AddRow()
    {
        PutBefore(std::nullopt, {EmptyRow()}, true);
    }
    // The shown rows from At on, Count of them as far as there are before
    // the footer's row: cut out, each hidden row up by the rows cut before
    // it. A grid left without a row holds one: the first the store kept,
    // or an empty one.
    std::vector<TMaybeRow> Cut(int At, int Count)
    {
        std::vector<TMaybeRow> Rows;
        const int Removable = None ? 0 : int(Shown.size());
        if (At < 0 || At >= Removable || Count <= 0)
            return Rows;
        const int Last = std::min(At + Count, Removable);
        std::vector<int> Reals;
        for (int D = At; D < Last; ++D) {
            Reals.push_back(RealOf(D));
            Rows.push_back(Shown[std::size_t(D)].Cells);
        }
        Shown.erase(Shown.begin() + At, Shown.begin() + Last);
        DropReals(Reals);
        if (Shown.empty() && !FooterRow)
            Shown.push_back(NewRow(TakeKept()));
        return Rows;
    }
    void Remove(int At, int Count) { Cut(At, Count); }
    // The footer's (fixed-last-row) row, by the display row a call names.
    bool IsFooterRow(int Row) const { return FooterRow && Row == int(Shown.size()); }
    // MoveRow: the shown row From put at To, the rows between one place on;
    // none takes or reaches the footer's row; the hidden rows keep their
    // real rows.
    void Move(int From, int To)
    {
        if (IsFooterRow(From) || IsFooterRow(To))
            return;
        if (From < 0 || From >= int(Shown.size()) || To < 0 || To >= int(Shown.size()) || From == To)
            return;
        TShownRow Row = std::move(Shown[std::size_t(From)]);
        Shown.erase(Shown.begin() + From);
        Shown.insert(Shown.begin() + To, std::move(Row));
    }
    // MoveRows: the Count rows from From cut out and put back before the
    // row that stood at To (above the block: at To), as a block of rows
    // removed and inserted there, the hidden rows with them; a target past
    // the data rows puts the block after them. Nothing for a target inside
    // the block or right after it, a block reaching a footer's row or a
    // row kept last, or arguments outside the grid (refused).
    void MoveBlock(int From, int To, int Count)
    {
        if (From == To || Count == 0)
            return;
        if (From < 0 || Count < 0 || From + Count > RowCount() || To < 0 || To > RowCount())
            return;
        if ((To >= From && To <= From + Count) || From + Count > DataCount())
            return;
        const std::optional<int> Before = RowAt(To);
        PutBefore(Before, Cut(From, Count), true);
    }
    // SwapRows: the two shown rows exchanged; not the footer's row.
    void Swap(int Row1, int Row2)
    {
        if (Row1 == Row2 || IsFooterRow(Row1) || IsFooterRow(Row2) || Row1 < 0 || Row2 < 0 ||
            Row1 >= int(Shown.size()) || Row2 >= int(Shown.size()))
            return;
        std::swap(Shown[std::size_t(Row1)].Cells, Shown[std::size_t(Row2)].Cells);
    }
    // ClearRows: every cell of Count rows from At on empty, the footer's
    // row too (a write into it).
    void Clear(int At, int Count)
    {
        for (int R = std::max(At, 0); Count > 0 && R < std::min(At + Count, RowCount()); ++R)
            (IsFooterRow(R) ? *FooterRow : Shown[std::size_t(R)].Cells) = EmptyRow();
    }
    // A new row count: the rows past a lower count go to the store, before
    // the rows it kept already; a higher count brings kept rows back first,
    // then empty ones. A shown footer's row (any style) stays the last row
    // and the last real row: the data rows past a lower count leave the
    // real rows (the hidden rows after them move up), the rows of a higher
    // count come right after the last data row (the hidden rows after it
    // move down).
    void SetCount(int Value)
    {
        const int Old = RowCount();
        const int New = std::max(Value, 1);
        if (Value != Old)
            None = false;
        if (New == Old)
            return;
        std::optional<TShownRow> Last;
        if (FooterRow)
            Last = TShownRow{-1, std::move(*FooterRow)};
        else if ((LastKept || FooterOverNone) && !Shown.empty()) {
            Last = std::move(Shown.back());
            Shown.pop_back();
        }
        const int Rows = New - (Last ? 1 : 0);
        std::vector<int> Past;
        for (int D = Rows; Last && D < int(Shown.size()); ++D)
            Past.push_back(RealOf(D));
        const int Landing = Shown.empty() ? 0 : RealOf(int(Shown.size()) - 1) + 1;
        if (Rows < int(Shown.size())) {
            std::vector<TMaybeRow> Gone;
            for (auto It = Shown.begin() + Rows; It != Shown.end(); ++It)
                Gone.push_back(It->Cells);
            Kept.insert(Kept.begin(), Gone.begin(), Gone.end());
            Shown.resize(std::size_t(Rows));
        }
        while (int(Shown.size()) < Rows)
            Shown.push_back(NewRow(TakeKept()));
        if (!Last)
            return;
        if (FooterRow)
            FooterRow = std::move(Last->Cells);
        else
            Shown.push_back(std::move(*Last));
        if (Past.empty())
            MoveHidden(Landing, New - Old);
        else
            DropReals(Past);
    }
    void Write(const std::vector<TCellWrite>& Cells)
    {
        for (const TCellWrite& W : Cells) {
            // Written, the row standing for none is a row; a write of the
            // text it holds (none) changes nothing.
            if (None && W.RealRow == RealOf(0) && !W.Text.isEmpty())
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
        TMaybeRow* Row = nullptr;
        if (IsFooterRow(D))
            Row = &*FooterRow;
        else if (D >= 0 && D < (None ? 0 : int(Shown.size())))
            Row = &Shown[std::size_t(D)].Cells;
        return Row && *Row ? &**Row : nullptr;
    }

    // What the grid's rows now differ in, one line each.
    QStringList Differences(const std::vector<TRowImage>& Now, bool NoneNow) const
    {
        QStringList Out;
        std::vector<const TRowImage*> ShownNow, HiddenNow;
        for (const TRowImage& Image : Now)
            (Image.Hidden ? HiddenNow : ShownNow).push_back(&Image);
        std::vector<TMaybeRow> Wanted;
        for (const TShownRow& Row : Shown)
            Wanted.push_back(Row.Cells);
        if (FooterRow)
            Wanted.push_back(*FooterRow);
        const std::size_t WantedShown = None ? 0 : Wanted.size();
        if (NoneNow != None)
            Add(Out, QLatin1String(NoneNow ? "a row stands for none where a row was wanted"
                                           : "a row is shown where the one standing for none was wanted"));
        if (ShownNow.size() != WantedShown)
            Add(Out, QStringLiteral("%1 shown rows where %2 were wanted").arg(ShownNow.size()).arg(WantedShown));
        if (FooterRow && *FooterRow && !ShownNow.empty() && ShownNow.back()->Cells != **FooterRow)
            Add(Out, QStringLiteral("the last row holds %1 where the footer's row %2 was wanted, last and unchanged")
                         .arg(Quoted(ShownNow.back()->Cells), Quoted(*FooterRow)));
        for (std::size_t I = 0; I < std::min(ShownNow.size(), WantedShown); ++I)
            if (Wanted[I] && ShownNow[I]->Cells != *Wanted[I])
                Add(Out, QStringLiteral("shown row %1 holds %2 where %3 was wanted")
                             .arg(I)
                             .arg(Quoted(ShownNow[I]->Cells), Quoted(Wanted[I])));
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
    S.HeldFixed = FHeldFixed;
    S.Kept = FKept;
    S.KeptKnown = FKeptKnown;
    for (const TModelRow& Row : FRows) {
        if (Row.Image.Hidden)
            S.Hidden.emplace_back(Row.Image.Real, Row.Image.Cells);
        else
            S.Shown.push_back(S.NewRow(Row.Image.Cells));
    }
    if (FNone)
        S.Shown.push_back(S.NewRow(S.EmptyRow()));
    // The rows' images put a shown footer's row last.
    const bool Footer = FFooter && !FNone && !S.Shown.empty();
    if (Footer && FFooterLast) {
        S.FooterRow = std::move(S.Shown.back().Cells);
        S.Shown.pop_back();
    }
    S.LastKept = Footer && !FFooterLast;
    S.FooterOverNone = FFooter && FNone;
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

// ---------------------------------------------------------------- the contract

TRowContract::TRowContract(TExStringGrid& Grid, int Cols) : FGrid(Grid), FCols(Cols) {}

// Each real column's text as the rows' images read it (none where the
// footer calculates) with its calculation kind; none while no such row
// shows.
std::optional<TRowContract::TFooterCells> TRowContract::FooterCells() const
{
    if (!FooterRowLast(FGrid))
        return std::nullopt;
    const TFloatingFooter& Footer = *FGrid.FloatingFooter();
    const Integer Last = FGrid.ShownRowCount() - 1;
    const bool Calculated = FooterCalculates(FGrid);
    TFooterCells Cells;
    for (Integer C = 0; C < FGrid.AllColCount(); ++C)
        Cells.emplace_back(CellImage(FGrid.GridCells(C, Last), FGrid.GridObjects(C, Last), Calculated),
                           int(Footer.GetColumnCalc(C)));
    return Cells;
}

void TRowContract::Before()
{
    FFooter = FooterCells();
}

QStringList TRowContract::After(bool WritesFooter, const std::vector<int>& Columns,
                                const std::vector<TCellAt>& Written) const
{
    QStringList Out;
    const std::set<TCellAt> Passed(Written.begin(), Written.end());
    // Per real column the columns its names are of, with a row showing it.
    std::map<int, std::map<QString, QString>> ColumnNames;
    int Shown = -1;
    for (const TRowImage& Row : RowImages(FGrid)) {
        Shown += !Row.Hidden;
        std::vector<std::pair<int, TCellName>> Names;
        std::set<int> Rows;
        int RowNames = 0;
        for (int C = 0; C < int(Row.Cells.size()); ++C) {
            if (!Row.Hidden && Passed.count({C, Shown}))
                continue;
            if (const std::optional<TCellName> N = NameOf(Row.Cells[C], FCols)) {
                Names.emplace_back(C, *N);
                if (N->Row >= 0) {
                    Rows.insert(N->Row);
                    ++RowNames;
                }
            }
        }
        if (RowNames < 2)
            continue;
        const QString Where = QStringLiteral("%1 row %2 %3")
                                  .arg(QLatin1String(Row.Hidden ? "hidden" : "shown"))
                                  .arg(Row.Hidden ? Row.Real : Shown)
                                  .arg(Quoted(Row.Cells));
        if (Rows.size() > 1) {
            QStringList Numbers;
            for (const int R : Rows)
                Numbers << QString::number(R);
            Add(Out, QStringLiteral("the %1 holds the cells of rows %2")
                         .arg(Where, Numbers.join(QStringLiteral(", "))));
            continue;
        }
        for (const auto& [C, N] : Names)
            ColumnNames[C].emplace(N.Column, Where);
    }
    for (const auto& [C, Names] : ColumnNames)
        if (Names.size() > 1) {
            QStringList Which;
            for (const auto& [Column, Where] : Names)
                Which << QStringLiteral("%1 (the %2)").arg(Column, Where);
            Add(Out, QStringLiteral("real column %1 holds the cells of columns %2")
                         .arg(C)
                         .arg(Which.join(QStringLiteral("; "))));
        }
    if (!FFooter || WritesFooter)
        return Out;
    const std::optional<TFooterCells> Now = FooterCells();
    if (!Now) {
        Add(Out, QStringLiteral("the footer's row no longer shows"));
        return Out;
    }
    const auto Text = [](const TFooterCells& Cells) {
        QStringList Texts;
        for (const auto& [Cell, Kind] : Cells)
            Texts << QStringLiteral("%1=%2").arg(Cell).arg(Kind);
        return Texts.join(u'|');
    };
    TFooterCells Want;
    std::vector<bool> Any;
    if (Columns.empty())
        Want = *FFooter;
    for (const int C : Columns) {
        Want.push_back(C >= 0 && C < int(FFooter->size()) ? (*FFooter)[std::size_t(C)] : std::pair<QString, int>());
        Any.push_back(C < 0);
    }
    bool Same = Want.size() == Now->size();
    for (std::size_t C = 0; Same && C < Want.size(); ++C)
        Same = (C < Any.size() && Any[C]) || Want[C] == (*Now)[C];
    if (!Same)
        Add(Out, QStringLiteral("the last row holds %1 where the footer's row %2 was wanted, last and unchanged")
                     .arg(Text(*Now), Text(Want)));
    return Out;
}

} // namespace gridrowcheck
