// The string grid's filtering: the row test, the stacked filter levels,
// narrowing while typing and the choices of the filter drop-down lists.
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_FilterLists.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

const String WideCellMarker = QStringLiteral("|\\");

// Whether a text is as a condition tests it: nothing to trim, no wide form.
bool FilterReady(const String& Text)
{
    const bool Trimmed =
        Text.isEmpty() || (Text.front().unicode() > u' ' && Text.back().unicode() > u' ');
    // A cell text is short: a plain walk finds the marker's first character.
    return Trimmed && (std::find(Text.begin(), Text.end(), u'|') == Text.end() || !Text.contains(WideCellMarker));
}

// One condition as a pass over the rows tests it: its settings copied (a
// handler that changes the filter meanwhile changes no condition under
// the pass), its expression read once, and whether its cells are read
// where they are stored.
struct TFilterTest {
    TFilterTest(TExStringGrid& G, const TFilterData& F)
        : Column(F.Column()), Data(F.Data()), Operation(F.Operation()), Method(F.Method()),
          CaseSensitive(F.CaseSensitive()), Condition(F.Condition()), Prefix(F.Prefix()), Suffix(F.Suffix()),
          InPlace(Data == fcVirtual && Column >= 0 && Column < G.AllColCount() && G.ColumnTextInPlace(Column))
    {
        if (Data == fcRow || Method == fmLiteral || Condition.isEmpty())
            return;
        // An expression that cannot be read fails every row.
        try {
            Matcher.emplace(Condition, CaseSensitive);
        } catch (...) {
        }
        // A plain number's characters are digits, signs and the decimal
        // separator: where that is no blank and no '|', such a text is as a
        // condition tests it, as it is stored.
        const char16_t Decimal = FormatSettings.DecimalSeparator.unicode();
        ByNumber = InPlace && Matcher && Prefix.isEmpty() && Suffix.isEmpty() && Decimal > u' ' && Decimal != u'|';
    }

    Integer Column;
    TFilterCells Data;
    TFilterOperation Operation;
    TFilterMethod Method;
    bool CaseSensitive;
    String Condition, Prefix, Suffix;
    bool InPlace;
    std::optional<TFilterMatcher> Matcher;
    // Whether a stored text that reads as a plain number goes to the matcher
    // as a number (TFilterMatcher::MatchesPlainNumber), read in place.
    bool ByNumber = false;
};

// The text a condition tests in display row ARow: trimmed, the wide cell
// form decoded. A column outside the grid reads as empty. A cell's own
// text is read in place where it is ready (no copy of it a row); otherwise
// the text is made in Room.
const String& FilterCellText(TExStringGrid& G, const TFilterTest& F, Integer ARow, String& Room)
{
    Room.clear();
    if (ARow < 0 || ARow >= G.RowCount())
        return Room;
    const Integer Col = F.Column;
    if (F.InPlace) {
        if (const String* Own = G.OwnStoredText(Col, ARow); Own && FilterReady(*Own))
            return *Own;
    }
    if (F.Data == fcRow) {
        for (Integer C = 0; C < G.AllColCount(); ++C) {
            Room += G.GetGridCell(C, ARow);
            Room += QStringLiteral("\r\n");
        }
    } else if (Col >= 0 && Col < G.AllColCount()) {
        switch (F.Data) {
        case fcNormal: Room = G.GetGridCell(Col, ARow); break;
        case fcStripHTML: Room = G.GetStrippedCell(Col, ARow); break;
        case fcCalculated: Room = G.GetCompareCell(Col, ARow); break;
        default:
            if (const String* InPlace = G.CellTextInPlace(Col, ARow)) {
                if (FilterReady(*InPlace))
                    return *InPlace;
                Room = *InPlace;
            } else {
                Room = G.Cells(Col, ARow);
            }
            break;
        }
    }
    // Most texts have nothing to trim: they are not copied twice over.
    if (!Room.isEmpty() && (Room.front().unicode() <= u' ' || Room.back().unicode() <= u' '))
        Room = Trim(Room);
    if (Room.contains(u'|') && Room.contains(WideCellMarker))
        Room = CellTextToWide(Room);
    return Room;
}

// Whether display row ARow passes F, where its stored text reads as a plain
// number and the number decides it; nothing otherwise.
std::optional<bool> PlainNumberPass(TExStringGrid& G, const TFilterTest& F, Integer ARow)
{
    if (!F.ByNumber || ARow < 0 || ARow >= G.RowCount())
        return std::nullopt;
    const String* Own = G.OwnStoredText(F.Column, ARow);
    return Own ? F.Matcher->MatchesPlainNumber(*Own) : std::nullopt;
}

// Whether Text passes one condition; a matcher that raises fails it.
bool PassesCondition(const TFilterTest& F, const String& Cell)
{
    const String& Condition = F.Condition;
    if (F.Data == fcRow)
        return !Condition.isEmpty() && !Cell.isEmpty() && Cell.toUpper().contains(Condition.toUpper());
    // Without prefix and suffix, as most conditions are, the text is tested as it is.
    String Stripped;
    const String* Text = &Cell;
    if (!F.Prefix.isEmpty() && Text->startsWith(F.Prefix)) {
        Stripped = Text->mid(F.Prefix.size());
        Text = &Stripped;
    }
    const qsizetype SuffixAt = F.Suffix.isEmpty() ? -1 : Text->indexOf(F.Suffix);
    if (SuffixAt >= 0 && SuffixAt == Text->size() - F.Suffix.size()) {
        Stripped = Text->left(SuffixAt);
        Text = &Stripped;
    }
    if (Condition.isEmpty())
        return true;
    if (F.Method == fmLiteral)
        return *Text == Condition;
    try {
        return F.Matcher && F.Matcher->Matches(*Text);
    } catch (...) {
        return false;
    }
}

bool JoinFilterResult(TFilterOperation Operation, bool Result, bool Pass)
{
    switch (Operation) {
    case foAND: return Result && Pass;
    case foXOR: return Result != Pass;
    case foOR: return Result || Pass;
    default: return Pass;
    }
}

// BeginUpdate for the scope's life.
class TFilterUpdate {
public:
    explicit TFilterUpdate(TExStringGrid& AGrid) : G(AGrid) { G.BeginUpdate(); }
    ~TFilterUpdate() { G.EndUpdate(); }
    TFilterUpdate(const TFilterUpdate&) = delete;
    TFilterUpdate& operator=(const TFilterUpdate&) = delete;

private:
    TExStringGrid& G;
};

} // namespace

String EntryName(const String& Entry)
{
    const qsizetype Eq = Entry.indexOf(u'=');
    return Eq < 0 ? Entry : Entry.left(Eq);
}

String EntryCondition(const String& Entry)
{
    const qsizetype Eq = Entry.indexOf(u'=');
    return Eq < 0 ? Entry : Entry.mid(Eq + 1);
}

// ---------------------------------------------------------------- testing rows

// The grid's conditions read once for a pass over many rows.
class TFilterPass {
public:
    explicit TFilterPass(TExStringGrid& G)
    {
        const TFilter& Filter = *G.Filter();
        FTests.reserve(std::size_t(Filter.Count()));
        for (Integer I = 0; I < Filter.Count(); ++I)
            FTests.emplace_back(G, *Filter.GetItem(I));
    }
    bool Matches(TExStringGrid& G, Integer ARow) const
    {
        bool Result = true;
        String Room;
        for (const TFilterTest& F : FTests) {
            const std::optional<bool> Number = PlainNumberPass(G, F, ARow);
            const bool Pass = Number ? *Number : PassesCondition(F, FilterCellText(G, F, ARow, Room));
            Result = JoinFilterResult(F.Operation, Result, Pass);
            if (F.Operation == foSHORT && !Pass)
                break;
        }
        return Result;
    }

private:
    std::vector<TFilterTest> FTests;
};

namespace {

// The pass MatchFilter reads for the scope's life; a handler that filters
// again meanwhile reads its own, and the outer one is back after it.
class TFilterPassScope {
public:
    TFilterPassScope(const TFilterPass*& Current, const TFilterPass& Pass)
        : FCurrent(Current), FOuter(std::exchange(Current, &Pass))
    {
    }
    ~TFilterPassScope() { FCurrent = FOuter; }
    TFilterPassScope(const TFilterPassScope&) = delete;
    TFilterPassScope& operator=(const TFilterPassScope&) = delete;

private:
    const TFilterPass*& FCurrent;
    const TFilterPass* FOuter;
};

} // namespace

bool TExStringGrid::MatchFilter(Integer ARow)
{
    bool Result = FFilterPass ? FFilterPass->Matches(*this, ARow) : TFilterPass(*this).Matches(*this, ARow);
    if (OnCustomFilter)
        OnCustomFilter(this, ARow, Result);
    return Result;
}

void TExStringGrid::FilterRow(Integer ARow)
{
    if (!MatchFilter(ARow))
        HideRow(RealRowIndex(ARow));
}

void TExStringGrid::ApplyFilter()
{
    // Fixed rows held while no data row is shown stay out of the test. The
    // level gives back the count in force: with FixedRowAlways the one last
    // asked, which the rows may not carry now.
    const Integer First = std::max(FixedRows(), KeptFixedRows());
    FFilterFixedRows = std::max(First, FFixedRowAlways ? FFixedRowsMin : 0);
    const Integer Last = ShownRowCount() - FFixedFooters - 1;
    const Integer Total = Last - First + 1;
    auto Progress = [&](Integer Count) {
        if (OnFilterProgress && Total > 0)
            OnFilterProgress(this, SmallInt(Round(Double(Count) / Total * 100)));
    };
    // A node or summary row has a graphic in column 0's properties: a grid
    // that never made cell properties has none to look for.
    const bool KeepMarkedRows = FFilterNormalCellsOnly && FHasCellProps;
    std::vector<Integer> Failing;
    Failing.reserve(std::size_t(std::max<Integer>(Total, 0)));
    Integer Count = 0;
    {
        const TFilterPass Pass(*this);
        const TFilterPassScope Scope(FFilterPass, Pass);
        for (Integer R = First; R <= Last; ++R) {
            if (KeepMarkedRows && (IsNode(R) || IsSummary(R)))
                continue;
            if (!MatchFilter(R))
                Failing.push_back(R);
            Progress(++Count);
        }
    }
    HideRowList(std::move(Failing));
    Progress(Count);
}

// ---------------------------------------------------------------- filter levels

// The rows of the last level are back: the fixed rows and a selection the
// filter hid come back with them.
void TExStringGrid::RestoreAfterFilterLevel()
{
    UnHideRowList();
    if (FFilterFixedRows >= 0)
        SetFixedRowsHeld(FFilterFixedRows);
    if (FSelHidden)
        UnHideSelection();
}

void TExStringGrid::SetFilterActive(bool Value)
{
    if (Value != FFilterActive) {
        FFilterActive = Value;
        if (Value) {
            if (Row() >= RowCount() || Col() >= ColCount())
                FocusCell(FixedCols(), FixedRows());
            {
                TFilterUpdate Update(*this);
                ApplyFilter();
            }
            FSelHidden = false;
        } else {
            RestoreAfterFilterLevel();
        }
        SetTopRow(FixedRows());
    }
    CalcFooter(-1);
}

bool TExStringGrid::RemoveLastFilter()
{
    if (FFilterLevel == 0)
        return false;
    RestoreAfterFilterLevel();
    CalcFooter(-1);
    --FFilterLevel;
    return FFilterLevel > 1;
}

void TExStringGrid::RemoveAllFilters()
{
    if (FFilterLevel == 0) {
        FFilter->Clear();
        return;
    }
    while (FFilterLevel > 0)
        RemoveLastFilter();
}

void TExStringGrid::NarrowDown(const String& ACondition, Integer AColumn)
{
    if (AColumn < -1 || AColumn >= AllColCount())
        return;
    FFixedRowAlways = true;
    auto ApplyNarrowing = [&] {
        FFilter->Clear();
        TFilterData* F = FFilter->Add();
        F->SetCaseSensitive(false);
        F->SetColumn(SmallInt(AColumn));
        if (AColumn == -1) {
            F->SetData(fcRow);
            F->SetCondition(ACondition);
        } else {
            F->SetData(fcNormal);
            const String Pattern = u'*' + ACondition + u'*';
            F->SetCondition(ACondition.contains(u' ') ? u'"' + Pattern + u'"' : Pattern);
        }
        ApplyFilter();
    };
    const bool Narrowed = FFilterLevel > 0;
    const qsizetype Length = ACondition.size(), LastLength = FNarrowText.size();
    if (Length == LastLength + 1 && ACondition.startsWith(FNarrowText)) {
        ApplyNarrowing();
    } else if (Length > 0 && Length == LastLength - 1 && FNarrowText.startsWith(ACondition)) {
        RemoveLastFilter();
    } else {
        RemoveAllFilters();
        if (Length > 0)
            ApplyNarrowing();
    }
    FNarrowText = ACondition;
    // What the levels could not bring back is dropped; rows hidden without
    // any filter level stay hidden.
    if (ACondition.isEmpty() && Narrowed)
        FreeHiddenRowObjects();
}

// ---------------------------------------------------------------- drop-down choices

void TExStringGrid::FilterDropListSelect(TObject*, Integer ItemIndex)
{
    if (CanFocus())
        SetFocus();
    const Integer Column = FFilterCol;
    FFilterCol = -1;
    if (Column < 0 || Column >= AllColCount() || ItemIndex < 0)
        return;
    GetFilterList(Column, FFilterList.get());
    if (ItemIndex >= FFilterList->Count())
        return;
    const String Entry = FFilterList->Strings(ItemIndex);
    if (FAutoFilterUpdate)
        SetFilterActive(false);
    String Condition = EntryCondition(Entry);
    if (Condition == FFilterDropDownClear)
        Condition.clear();
    if (OnFilterSelect)
        OnFilterSelect(this, Column, ItemIndex, EntryName(Entry), Condition);
    if (Condition.isEmpty())
        FFilter->RemoveColumnFilter(Column);
    else
        FFilter->GetColFilter(Column)->SetCondition(Condition);
    if (!FAutoFilterUpdate)
        return;
    FFixedRowAlways = true;
    SetFilterActive(true);
    if (RowCount() - FFixedFooters > FixedRows())
        SetRow(FixedRows());
    DoFilterDone();
}

void TExStringGrid::FilterCheckListDone(TObject*, Integer)
{
    const Integer Column = FFilterCol;
    if (Column >= 0 && Column < AllColCount()) {
        GetFilterList(Column, FFilterList.get());
        if (FAutoFilterUpdate)
            SetFilterActive(false);
        FFilter->Clear();
        const Integer Entries = std::min<Integer>(FDropCheckList->Count(), FFilterList->Count());
        for (Integer I = 0; I < Entries; ++I) {
            if (!FDropCheckList->Checked(I))
                continue;
            const String Entry = FFilterList->Strings(I);
            String Condition = EntryCondition(Entry);
            if (Condition == FFilterDropDownClear)
                Condition.clear();
            if (OnFilterCheck)
                OnFilterCheck(this, Column, I, EntryName(Entry), Condition, FDropCheckList);
            const bool FirstCondition = FFilter->Count() == 0;
            TFilterData* F = FFilter->Add();
            F->SetColumn(SmallInt(Column));
            F->SetCondition(Condition);
            F->SetOperation(FirstCondition ? foNONE : foOR);
        }
    }
    SetFilterActive(true);
    FDropCheckList->Invalidate();
}
