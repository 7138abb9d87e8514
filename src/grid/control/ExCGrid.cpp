// The column grid: creation, the item count, headers, moved columns, the
// column operations and the column pop-up menus.
#include "grid/control/ExCGrid.h"

#include "grid/control/ExGrid_Editors.h"

#include <algorithm>

// The guard holds the collection's own update off while SyncColumnItems creates one item for each
// real column, hidden ones included.
TExColumnGrid::TExColumnGrid(TComponent* AOwner) : TExStringGrid(AOwner)
{
    FColumnCollection.reset(CreateColumns());
    {
        TNoRecursiveUpdate Guard(Columns());
        SyncColumnItems();
    }
    FColMoving = false;
    FCellGraphic = std::make_unique<TCellGraphic>();
}

TExColumnGrid::~TExColumnGrid() = default;

TGridColumnCollection* TExColumnGrid::CreateColumns()
{
    return new TGridColumnCollection(this);
}

// The string grid takes the new count first, so SyncColumnItems reads it: setting 7 with 2 hidden
// columns brings the items to 9.
void TExColumnGrid::SetColCount(Integer Value)
{
    TExStringGrid::SetColCount(Value);
    TNoRecursiveUpdate Guard(Columns());
    SyncColumnItems();
}

void TExColumnGrid::SetColumns(TGridColumnCollection* Value)
{
    Columns()->Assign(Value);
}

// Items are added or deleted only at the end, so a shrink drops the settings of the last columns:
// 3 items with ColCount 4 and 1 hidden column gives two Adds.
void TExColumnGrid::SyncColumnItems()
{
    const Integer Wanted = ColCount() + NumHiddenColumns();
    while (Columns()->Count() < Wanted)
        Columns()->Add();
    while (Columns()->Count() > Wanted)
        delete Columns()->Items(Columns()->Count() - 1);
}

void TExColumnGrid::Loaded()
{
    TExStringGrid::Loaded();
    // The count is brought in step before SetOrganization records each item's index as its DefIdx.
    SyncColumnItems();
    Columns()->SetOrganization();
}

void TExColumnGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TExStringGrid::Notification(AComponent, Operation);
    // The grouped item kept in FSaveCol is outside Columns, so it is cleared separately below; a
    // null collection ends the work early.
    if (Operation != opRemove || !FColumnCollection)
        return;
    auto Drop = [AComponent](TGridColumnItem* Item) {
        if (Item->FEditLink == AComponent)
            Item->FEditLink = nullptr;
        if (Item->FColumnPopup == AComponent)
            Item->FColumnPopup = nullptr;
    };
    for (int I = 0; I < Columns()->Count(); ++I)
        Drop(Columns()->Items(I));
    if (FSaveCol)
        Drop(FSaveCol.get());
}

void TExColumnGrid::ChangeScale(Integer M, Integer D)
{
    TExStringGrid::ChangeScale(M, D);
    // Nothing is scaled while designing, for an unchanged scale, or when D is zero (MulDiv would
    // divide by it); M 120 and D 96 turn size 8 into 10.
    if (IsDesigning() || M == D || D == 0)
        return;
    // Only the first ColCount items are scaled; items at and beyond ColCount keep their font
    // sizes.
    for (int I = 0; I < ColCount() && I < Columns()->Count(); ++I) {
        TGridColumnItem* Item = Columns()->Items(I);
        Item->Font()->SetSize(MulDiv(Item->Font()->Size(), M, D));
        Item->HeaderFont()->SetSize(MulDiv(Item->HeaderFont()->Size(), M, D));
    }
}

TGridColumnItem* TExColumnGrid::GetColumnByName(const String& AValue) const
{
    for (int I = 0; I < Columns()->Count(); ++I)
        if (Columns()->Items(I)->Name() == AValue)
            return Columns()->Items(I);
    return nullptr;
}

TGridColumnItem* TExColumnGrid::ColumnOf(Integer ACol) const
{
    // A negative index, or a call made before the collection exists, also gives null.
    if (!FColumnCollection || ACol < 0 || ACol >= Columns()->Count())
        return nullptr;
    return Columns()->Items(ACol);
}

Integer TExColumnGrid::GetVersionNr() const
{
    return 0x03010301;
}

String TExColumnGrid::GetVersionString() const
{
    return GetVersion() + QStringLiteral(" Aug, 2012");
}

// ---------------------------------------------------------------- headers

void TExColumnGrid::UpdateColumnHeaders()
{
    // Without fixed rows there is no header row, and ColumnHeaders is left as it stands.
    if (FixedRows() <= 0)
        return;
    TStringList* Headers = ColumnHeaders();
    Headers->BeginUpdate();
    Headers->Clear();
    // ColumnHeaders is rebuilt in item order between BeginUpdate and EndUpdate, so its change is
    // reported once; StoreHeader writes a header without going through SetHeader.
    for (int I = 0; I < Columns()->Count(); ++I) {
        TGridColumnItem* Item = Columns()->Items(I);
        if (Item->Header().isEmpty() && !Cells(I, 0).isEmpty())
            Item->StoreHeader(Cells(I, 0));
        Headers->Add(Item->Header());
    }
    Headers->EndUpdate();
}

void TExColumnGrid::ColumnHeadersChanged()
{
    // Lines are copied by position, up to the shorter of the two; extra items or extra lines stay
    // untouched.
    const int Lines = std::min(Columns()->Count(), ColumnHeaders()->Count());
    for (int I = 0; I < Lines; ++I)
        Columns()->Items(I)->StoreHeader(ColumnHeaders()->Strings(I));
}

void TExColumnGrid::CellsChanged()
{
    TExStringGrid::CellsChanged();
    TNoRecursiveUpdate Guard(Columns());
    // A change to the cells may change the column count, so the items follow it here.
    SyncColumnItems();
}

// ---------------------------------------------------------------- widths and moves

void TExColumnGrid::ColWidthsChanged()
{
    TExStringGrid::ColWidthsChanged();
    // Nothing is copied while loading or destroying, or before the collection exists.
    if (IsLoading() || IsDestroying() || !FColumnCollection)
        return;
    // Each display column's width goes to the item of its real index, written straight into
    // FWidth.
    for (Integer C = 0; C < ColCount(); ++C)
        if (TGridColumnItem* Item = ColumnOf(RealColIndex(C)))
            Item->FWidth = ColWidths(C);
}

// The item itself travels with its column, so every setting (and any
// pointer to it) goes along.
void TExColumnGrid::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
    // Both real indices are read before the string grid moves the column, so they describe the
    // columns as they stood.
    const Integer RF = RealColIndex(FromIndex);
    const Integer RT = RealColIndex(ToIndex);
    {
        TNoRecursiveUpdate Guard(Columns());
        // TopRow is saved and restored around the move and SetIndex, and BeginUpdate holds
        // repaints until both are done.
        const Integer Top = TopRow();
        TExStringGrid::ColumnMoved(FromIndex, ToIndex);
        BeginUpdate();
        FColMoving = true;
        if (TGridColumnItem* Item = ColumnOf(RF); Item && RT < Columns()->Count())
            Item->SetIndex(RT);
        SetTopRow(Top);
        FColMoving = false;
        EndUpdate();
    }
    // A stale ColumnHeaders would put the old order back on its next change.
    UpdateColumnHeaders();
    if (OnAfterColumnMoved)
        OnAfterColumnMoved(this, RF, RT);
}

// ---------------------------------------------------------------- column operations

void TExColumnGrid::InsertCols(Integer ColIndex, Integer CCount)
{
    TExStringGrid::InsertCols(ColIndex, CCount);
    if (CCount <= 0)
        return;
    TNoRecursiveUpdate Guard(Columns());
    // The index is clamped to the items: ColIndex 10 with 6 items inserts at 6, and a negative
    // index inserts at 0.
    const int At = std::clamp(ColIndex, 0, Columns()->Count());
    for (Integer I = 0; I < CCount; ++I)
        Columns()->Insert(At);
}

// The items go with their columns; the count then follows the grid once.
void TExColumnGrid::RemoveCols(Integer ColIndex, Integer CCount)
{
    // This is judged before the base call, because AllColCount changes once the columns are gone.
    const bool Removes = ColIndex >= 0 && ColIndex < AllColCount() && CCount > 0;
    TExStringGrid::RemoveCols(ColIndex, CCount);
    if (!Removes)
        return;
    {
        TNoRecursiveUpdate Guard(Columns());
        // With ColIndex 3, CCount 5 and 6 items, three are deleted at index 3 in turn as later
        // ones slide down; SyncColumnItems then settles any difference.
        const int Items = std::min(CCount, Columns()->Count() - ColIndex);
        for (int I = 0; I < Items; ++I)
            delete Columns()->Items(ColIndex);
        SyncColumnItems();
    }
    // Runs after the guard has ended, so the grid follows the new count once.
    Columns()->Update(nullptr);
}

// The grouped column's item itself waits aside while its column is out, so
// every setting and every pointer to it survive the grouping.
void TExColumnGrid::Group(Integer ColIndex)
{
    if (!CanGroup(ColIndex))
        return;
    // A grouping in force gives its item back before another is kept.
    UnGroup();
    KeepGroupedItem(ColIndex);
    TExStringGrid::Group(ColIndex);
}

void TExColumnGrid::UnGroup()
{
    // The grouped index is read before the base UnGroup brings the column back.
    const Integer Grouped = GroupColumn();
    TExStringGrid::UnGroup();
    if (FSaveCol)
        PutBackGroupedItem(Grouped);
}

void TExColumnGrid::KeepGroupedItem(Integer ColIndex)
{
    TNoRecursiveUpdate Guard(Columns());
    // SetCollection(nullptr) takes the item out of Columns without freeing it; FSaveCol then owns
    // it until PutBackGroupedItem.
    TGridColumnItem* Item = Columns()->Items(ColIndex);
    Item->SetCollection(nullptr);
    FSaveCol.reset(Item);
    // A stand-in goes out with the column.
    Columns()->Insert(ColIndex);
}

void TExColumnGrid::PutBackGroupedItem(Integer ColIndex)
{
    {
        TNoRecursiveUpdate Guard(Columns());
        // The item the column's return made.
        delete Columns()->Items(ColIndex);
        // release hands ownership back to the collection through SetCollection, and SetIndex moves
        // the item to the column's index.
        TGridColumnItem* Item = FSaveCol.release();
        Item->SetCollection(Columns());
        Item->SetIndex(ColIndex);
    }
    Columns()->Update(nullptr);
}

// ---------------------------------------------------------------- column pop-up menus

void TExColumnGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExStringGrid::MouseDown(Button, Shift, X, Y);
    Integer ACol = -1;
    Integer ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // A click outside every cell leaves a negative index, and no menu opens.
    if (ACol < 0 || ARow < 0)
        return;
    ColumnPopupClick(Button, ACol, ARow);
}

namespace {

// The three menu types that one mouse button can trigger.
struct TPopupClicks {
    TColumnPopupType Fixed;
    TColumnPopupType Normal;
    TColumnPopupType All;
};

} // namespace

// The item of the clicked column's real index, also with hidden columns.
void TExColumnGrid::ColumnPopupClick(TMouseButton Button, Integer ACol, Integer ARow)
{
    TGridColumnItem* Item = ColumnOf(RealColIndex(ACol));
    if (!Item || !Item->ColumnPopup() || (Button != mbLeft && Button != mbRight))
        return;
    const TPopupClicks Clicks = Button == mbLeft
                                    ? TPopupClicks{cpFixedCellsLClick, cpNormalCellsLClick, cpAllCellsLClick}
                                    : TPopupClicks{cpFixedCellsRClick, cpNormalCellsRClick, cpAllCellsRClick};
    const TColumnPopupType Type = Item->ColumnPopupType();
    // Checked before OnColumnPopup, so the event fires only when the item's type answers this
    // button.
    if (Type != Clicks.Fixed && Type != Clicks.Normal && Type != Clicks.All)
        return;
    if (OnColumnPopup)
        OnColumnPopup(this, ACol, ARow, Item->ColumnPopup());
    // The handler may have taken the menu away.
    TPopupMenu* Menu = Item->ColumnPopup();
    if (!Menu)
        return;
    // A left click on a data row with type cpNormalCellsLClick gives Place cpNormalCellsLClick and
    // opens the menu; the same click with cpFixedCellsLClick returns here.
    const TColumnPopupType Place = ARow < FixedRows() ? Clicks.Fixed : Clicks.Normal;
    if (Type != Place && Type != Clicks.All)
        return;
    const TRect R = CellRect(ACol, ARow);
    // The menu opens at the cell's bottom-left corner, in screen coordinates.
    const TPoint P = ClientToScreen(TPoint(R.Left, R.Bottom));
    Menu->Popup(P.X, P.Y);
}
