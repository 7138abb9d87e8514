// OLE drag and drop of the string grid: the drop target (what each kind of
// drop does and how the drop position shows), the drop source, and the drag
// out of the grid that the mouse movement starts.
#include "grid/control/ExGrid_DragDrop.h"

#include "grid/control/ExGrid_Settings.h"
#include "rtl/Forms.h"
#include "rtl/Windows.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

namespace {

// A press must move further than this before cells are dragged out.
constexpr Integer DragThreshold = 3;
// The arrows stand this far above a cell and before a row.
constexpr Integer ArrowAbove = 8;
constexpr Integer ArrowBefore = 10;
// The auto-scroll zone below the client top of a grid without fixed rows.
constexpr Integer ScrollZone = 8;

// The name is upper-cased and searched anywhere, so Extension must be given in upper case.
// "Data.csv" becomes "DATA.CSV", which contains ".CSV".
bool NameHas(const String& FileName, const char* Extension)
{
    return FileName.toUpper().contains(QLatin1String(Extension));
}

} // namespace

// ---------------------------------------------------------------- the grid's side

void TExStringGrid::DropTargetChanged(TObject*)
{
    if (IsDesigning())
        return;
    // Each time the setting is on, a new target is made and registered; turning it off revokes
    // only a registration that returned S_OK earlier, and only then drops the target.
    if (FDragDropSettings->OleDropTarget()) {
        auto* Target = new TGridDropTarget(this);
        Target->SetAcceptText(FDragDropSettings->OleAcceptText());
        Target->SetAcceptFiles(FDragDropSettings->OleAcceptFiles());
        Target->SetAcceptURLs(FDragDropSettings->OleAcceptURLs());
        Target->SetAcceptCols(true);
        FGridDropTarget = TInterfacePtr<IDropTarget>(Target);
        // The result is kept so that RevokeDragDrop later runs only for a handle that was actually
        // registered.
        FOleDropTargetAssigned = RegisterDragDrop(Handle(), Target) == S_OK;
        // Both the client widget and the handle are set to accept drops, so a drop over either one
        // reaches the target.
        if (ClientWidget())
            ClientWidget()->setAcceptDrops(true);
        Handle()->setAcceptDrops(true);
    } else if (FOleDropTargetAssigned) {
        RevokeDragDrop(Handle());
        FOleDropTargetAssigned = false;
        FGridDropTarget.reset();
    }
}

// These fields mark a column dragged in from a list. DropCol sees FOleDragCol != -1, deletes item
// AIndex from the list and resets the column to -1.
void TExStringGrid::OleColumnDragStart(Integer ACol, Integer AIndex, TCustomListBox* AList)
{
    FOleDragCol = ACol;
    FOleDragIndex = AIndex;
    FOleDragList = AList;
}

void TExStringGrid::HideDropArrows()
{
    HideArrows({ArwL, ArwD, ArwU});
}

// Gives the cell under a screen point. Append is set only for a non-column drop below the last
// row, in entire-rows mode with row appending on. For example, if the last row ends at y=200 and
// the point is at y=230 inside the client width, the result is FixedCols, RowCount-1 with Append
// true.
void TExStringGrid::OleDropCell(TPoint Pt, bool IsColumn, Integer& ACol, Integer& ARow, bool& Append)
{
    const TPoint P = ScreenToClient(Pt);
    MouseToCell(P.X, P.Y, ACol, ARow);
    Append = false;
    if (ARow != -1 || IsColumn || !FDragDropSettings->OleEntireRows() || !FDragDropSettings->OleAppendRows())
        return;
    const TRect Last = CellRect(TBaseGrid::FixedCols(), RowCount() - 1);
    // Appending is offered only when the last row's rect has height, that is, when the grid draws
    // that row.
    const bool LastInView = Last.Bottom > Last.Top;
    if (LastInView && P.Y >= Last.Bottom && P.X >= 0 && P.X < ClientWidth()) {
        ACol = TBaseGrid::FixedCols();
        ARow = RowCount() - 1;
        Append = true;
    }
}

// ---------------------------------------------------------------- dragging out

bool TExStringGrid::OleDragStart(Integer ACol, Integer ARow, Integer X, Integer Y, bool InResizer)
{
    TDragDropSettings* Settings = FDragDropSettings.get();
    const bool Valid = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
    // The button is asked of the system: the movement's own state may lag.
    const bool LeftDown = GetAsyncKeyState(VK_LBUTTON) < 0;
    // Either axis must move more than 3 pixels. From a press at (10,10), (13,10) does not start a
    // drag, but (14,10) does.
    const bool Moved = std::abs(X - Clickposx) > DragThreshold || std::abs(Y - Clickposy) > DragThreshold;
    if (!FSelectionClick || !Valid || !LeftDown || !Moved || !Settings->OleDropSource() ||
        FGridState == gsColSizing || InResizer)
        return false;
    // Cleared before anything else, so one press starts at most one drag even if the handler
    // refuses it.
    FSelectionClick = false;
    const Integer RealCol = RealColIndex(ACol);
    bool Allow = true;
    // In columns-only mode, a press on a non-fixed row is refused without asking OnOleDrag.
    if (Settings->OleColumnsOnly() && ARow >= TBaseGrid::FixedRows())
        Allow = false;
    else if (OnOleDrag)
        OnOleDrag(this, ARow, RealCol, Cells(RealCol, ARow), Allow);
    if (!Allow) {
        // The movement selects a range instead.
        if (FGridState == gsNormal)
            FGridState = gsSelecting;
        return false;
    }
    auto* Source = new TGridDropSource(this);
    // KeepSource holds a reference to the source for the whole drag; the helpers get the raw
    // pointer.
    const TInterfacePtr<IDropSource> KeepSource(Source);
    if (OnOleDragStart)
        OnOleDragStart(this, ARow, RealCol);
    const TPoint Pt = ClientToScreen(TPoint(X, Y));
    // The focus block brackets the drag loop. The catch ends it on an exception as well before
    // rethrowing, so it never stays open.
    StartFocusBlock();
    try {
        if (Settings->ShowCells())
            ShowDragCellsForm(RealCol, Pt);
        // A press in a fixed row with column drag-drop on drags the column; any other press drags
        // the selected cells.
        if (ARow < TBaseGrid::FixedRows() && Settings->OleColumnDragDrop())
            OleColumnDrag(Source, RealCol, Pt);
        else
            OleCellDrag(Source, RealCol, ARow);
    } catch (...) {
        EndFocusBlock();
        throw;
    }
    EndFocusBlock();
    return true;
}

void TExStringGrid::ShowDragCellsForm(Integer RealCol, TPoint Pt)
{
    // The form is built once and reused while MoveForm exists. In column mode it shows the whole
    // displayed column. Otherwise the selection is clipped to the visible part: selected rows
    // 2..40 with TopRow 5 and 10 visible rows give rows 5..14.
    if (!MoveForm) {
        TGridRect Cells;
        if (FDragDropSettings->OleColumnDragDrop()) {
            const Integer Displ = DisplColIndex(RealCol);
            Cells = TGridRect{Displ, 0, Displ, VisibleRowCount()};
        } else {
            const TGridRect S = Selection();
            Cells = TGridRect{std::max(LeftCol(), S.Left), std::max(TopRow(), S.Top),
                              std::min(S.Right, LeftCol() + VisibleColCount() - 1),
                              std::min(S.Bottom, TopRow() + VisibleRowCount() - 1)};
        }
        // The selection highlight is turned off while the cells are copied into the form, then put
        // back as it was.
        const bool Shown = ShowSelection();
        SetShowSelection(false);
        MoveForm = SelectionToForm(Cells);
        SetShowSelection(Shown);
    }
    if (!MoveForm)
        return;
    // For right-to-left, the form is placed so that its right edge lies at Pt.X plus the width of
    // column 0.
    MoveForm->SetLeft(UseRightToLeftAlignment() ? Pt.X + ColWidths(0) - MoveForm->Width() : Pt.X);
    MoveForm->SetTop(Pt.Y);
    MoveForm->Show();
}

void TExStringGrid::OleColumnDrag(TGridDropSource* Source, Integer RealCol, TPoint Pt)
{
    // Without the cell picture, a button sized like the header cell and captioned with its text
    // follows the drag.
    if (!FDragDropSettings->ShowCells()) {
        const Integer Displ = DisplColIndex(RealCol);
        MoveButton->SetBounds(Pt.X, Pt.Y, ColWidths(Displ), RowHeights(0));
        MoveButton->SetCaption(Cells(RealCol, 0));
        MoveButton->SetVisible(true);
    }
    DWORD Effect = DROPEFFECT_NONE;
    const HRESULT Result = StartOleColumnDrag(Source, RealCol, DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect);
    // A cancelled drag raises no OnOleDragStop. The button and column arrows are hidden whatever
    // the result.
    if (Result != DRAGDROP_S_CANCEL && OnOleDragStop)
        OnOleDragStop(this, Integer(Effect));
    MoveButton->SetVisible(false);
    HideArrows({ArwD, ArwU});
}

void TExStringGrid::OleCellDrag(TGridDropSource* Source, Integer RealCol, Integer ARow)
{
    // The dragged range is kept in FDropSelection because a drop into this same grid may shift it
    // (ShiftDropSource) before RemoveDraggedCells reads it.
    FDropSelection = Selection();
    std::unique_ptr<TMemoryStream> Stream;
    // The binary copy of the cells goes along only when formatted clipboard use is allowed;
    // otherwise a null stream is passed.
    if (FNavigation->AllowFmtClipboard()) {
        Stream = std::make_unique<TMemoryStream>();
        const TGridRect S = Selection();
        SaveRectToBinStream(TRect(S.Left, S.Top, S.Right, S.Bottom), Stream.get());
    }
    DWORD Effect = DROPEFFECT_NONE;
    const HRESULT Result = StartOleTextDrag(Source, SelectedText(), Cells(RealCol, ARow), Stream.get(),
                                            DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect);
    // A cancelled drag leaves the source as it was and reports nothing.
    if (Result == DRAGDROP_S_CANCEL)
        return;
    // Cells are removed only for an effect of exactly DROPEFFECT_MOVE, and never when copy-always
    // is set.
    if (!FDragDropSettings->OleCopyAlways() && Effect == DROPEFFECT_MOVE)
        RemoveDraggedCells();
    if (OnOleDragStop)
        OnOleDragStop(this, Integer(Effect));
}

void TExStringGrid::RemoveDraggedCells()
{
    const bool Disjunct = FMouseActions->DisjunctRowSelect();
    const TGridRect& S = FDropSelection;
    // With row removal on and row select on, whole rows go: the disjunct picks, or the range,
    // where rows 3..5 give a count of 5-3+1 = 3. Otherwise the cells are only emptied.
    if (FDragDropSettings->OleRemoveRows() && Options().Contains(goRowSelect)) {
        if (Disjunct)
            RemoveSelectedRows();
        else
            FreeAndRemoveRows(S.Top, S.Bottom - S.Top + 1);
    } else if (Disjunct) {
        ClearSelection();
    } else {
        ClearRect(S.Left, S.Top, S.Right, S.Bottom);
    }
}

// ---------------------------------------------------------------- drop target

void TGridDropTarget::AutoScroll(TPoint Pt, Integer ACol, Integer ARow)
{
    TExStringGrid* G = FGrid;
    const Integer FixedRows = G->TBaseGrid::FixedRows();
    const TPoint P = G->ScreenToClient(Pt);
    // The grid scrolls up one row while the point is on row 0 above a scrolled grid, or within 8
    // pixels of the top in a grid without fixed rows. It scrolls down while the point is on the
    // row just past the visible ones.
    if ((ARow == 0 && G->TopRow() > FixedRows) || (P.Y < ScrollZone && FixedRows == 0 && G->TopRow() > 0))
        G->SetTopRow(G->TopRow() - 1);
    else if (ARow == G->TopRow() + G->VisibleRowCount() && ARow < G->RowCount())
        G->SetTopRow(G->TopRow() + 1);
    // At most one horizontal step per tick of the grid timer.
    if (G->FTimerTicks % 2 != 0)
        return;
    // The increment makes the counter odd, so later calls skip the horizontal step until the
    // counter is even again.
    ++G->FTimerTicks;
    if (ACol == 0 && G->LeftCol() > G->TBaseGrid::FixedCols())
        G->SetLeftCol(G->LeftCol() - 1);
    else if (ACol == G->LeftCol() + G->VisibleColCount() && ACol < G->ColCount())
        G->SetLeftCol(G->LeftCol() + 1);
}

void TGridDropTarget::DragMouseMove(TPoint Pt, bool& Allow, TDropFormats DropFormats)
{
    TESGDropTarget::DragMouseMove(Pt, Allow, DropFormats);
    TExStringGrid* G = FGrid;
    // Column drags and cell drags are allowed on different rows, see below.
    const bool IsColumn = DropFormats.Contains(dfCol);
    Integer ACol = -1, ARow = -1;
    bool Append = false;
    G->OleDropCell(Pt, IsColumn, ACol, ARow, Append);
    Allow = ACol >= 0 && ARow >= 0;
    if (Allow && !IsColumn)
        AutoScroll(Pt, ACol, ARow);
    const Integer FixedRows = G->TBaseGrid::FixedRows();
    if (!IsColumn) {
        const bool HeaderOnly = G->RowCount() == 1 && G->FixedRowAlways();
        // Cell data may not land on fixed rows, unless the grid holds only its kept header row.
        if (ARow < FixedRows && !HeaderOnly)
            Allow = false;
    } else if (ACol < 0) {
        ACol = G->ColCount();
        ARow = 0;
        Allow = true;
    } else if (ARow < FixedRows) {
        Allow = Allow && ACol >= G->TBaseGrid::FixedCols();
    } else {
        Allow = false;
    }
    const bool Files = DropFormats.Contains(dfFile);
    // Files and the grid's own cells are allowed before OnOleDragOver runs, so the handler can
    // still refuse them.
    if (Files || DropFormats.Contains(dfGridCells))
        Allow = true;
    if (G->OnOleDragOver)
        G->OnOleDragOver(G, ARow, ACol, Allow);
    const bool OnCell = ACol >= 0 && ARow >= 0;
    // After the handler, only a file drop may be allowed away from a cell.
    Allow = Allow && (OnCell || Files);
    if (Allow)
        PlaceArrows(Pt, ACol, ARow, Append, IsColumn);
    else
        G->HideDropArrows();
}

void TGridDropTarget::PlaceArrows(TPoint, Integer ACol, Integer ARow, bool Append, bool IsColumn)
{
    TExStringGrid* G = FGrid;
    G->ArrowsNeeded();
    // For a column, the down arrow stands 8 pixels above the target's top-left and the up arrow
    // sits under its bottom.
    if (IsColumn) {
        const bool Beyond = ACol >= G->ColCount();
        const TRect R = G->CellRect(Beyond ? G->ColCount() - 1 : ACol, std::max(ARow, 0));
        const TPoint TopLeft = G->ClientToScreen(TPoint(Beyond ? R.Right : R.Left, R.Top));
        const TPoint Bottom = G->ClientToScreen(TPoint(R.Left, R.Bottom));
        G->ArwD->SetLeft(TopLeft.X);
        G->ArwD->SetTop(TopLeft.Y - ArrowAbove);
        G->ArwU->SetLeft(TopLeft.X);
        G->ArwU->SetTop(Bottom.Y);
        G->ArwD->SetVisible(true);
        G->ArwU->SetVisible(true);
        return;
    }
    if (ACol < 0 || ARow < 0) {
        G->HideDropArrows();
        return;
    }
    // A kept header row takes no data, so the arrow moves to row 1, before that row, not after it.
    if (ARow == 0 && G->FixedRowAlways()) {
        ARow = 1;
        Append = false;
    }
    const Integer RowCol = G->FDragDropSettings->OleEntireRows() ? G->TBaseGrid::FixedCols() : ACol;
    // The row is clamped to the last row. With Append, the arrow marks that row's bottom edge
    // instead of its top.
    const TRect R = G->CellRect(RowCol, std::min(ARow, G->RowCount() - 1));
    const TPoint At = G->ClientToScreen(TPoint(R.Left, Append ? R.Bottom : R.Top));
    G->ArwL->SetLeft(At.X - ArrowBefore);
    G->ArwL->SetTop(At.Y);
    G->ArwL->SetVisible(true);
}

void TGridDropTarget::DragMouseLeave()
{
    FGrid->HideDropArrows();
}

void TGridDropTarget::ShiftDropSource(Integer ARow, Integer Lines)
{
    TExStringGrid* G = FGrid;
    TGridRect& Source = G->FDropSelection;
    // Only when moves remove rows, and only for a source at or below the insertion row. For
    // example, source rows 5..7 with 2 lines inserted at row 3 become rows 7..9.
    if (!G->FDragDropSettings->OleRemoveRows() || Source.Top < ARow)
        return;
    Source.Top += Lines;
    Source.Bottom += Lines;
    if (G->FMouseActions->DisjunctRowSelect())
        for (Integer I = 0; I < Lines && ARow <= G->FRowSelect->Count(); ++I)
            G->FRowSelect->Insert(ARow, nullptr);
}

void TGridDropTarget::InsertDropRows(Integer& ARow, Integer Lines, bool Append)
{
    TExStringGrid* G = FGrid;
    const Integer T = G->TopRow();
    // Appending grows the grid and points ARow one row past the old last row. Otherwise ARow first
    // moves below any kept fixed rows, then rows are inserted there.
    if (Append) {
        G->SetRowCount(G->RowCount() + Lines);
        ++ARow;
    } else {
        ARow = G->BelowHeldFixedRows(ARow);
        G->InsertRows(ARow, Lines, true);
    }
    // The top row moves down by one only when it was scrolled past the fixed rows: a top of 5 with
    // 1 fixed row becomes 6.
    const Integer NewTop = T > G->TBaseGrid::FixedRows() ? T + 1 : T;
    if (NewTop > 0)
        G->SetTopRow(NewTop);
}

void TGridDropTarget::WriteTextBlock(TPoint Pt, const String& Text)
{
    TExStringGrid* G = FGrid;
    TDragDropSettings* Settings = G->FDragDropSettings.get();
    Integer ACol = -1, ARow = -1;
    bool Append = false;
    G->OleDropCell(Pt, false, ACol, ARow, Append);
    // A drop with no cell under the point writes nothing.
    if (ACol < 0 || ARow < 0)
        return;
    TPoint Size;
    G->GetTextBlockSize(Text, Size);
    // Lines is Size.Y plus one: a Size.Y of 2 gives three rows to shift, insert and select.
    const Integer Lines = Size.Y + 1;
    const bool RowSelect = G->Options().Contains(goRowSelect);
    // With row select, the block starts at column 0 in entire-rows mode, otherwise at the first
    // non-fixed column.
    if (RowSelect)
        ACol = Settings->OleEntireRows() ? 0 : G->TBaseGrid::FixedCols();
    bool Allow = true;
    if (G->OnOleDrop)
        G->OnOleDrop(G, ARow, ACol, Text, Allow);
    if (!Allow)
        return;
    // The source is shifted before rows are inserted, while ARow still names the row the insertion
    // pushes down.
    ShiftDropSource(ARow, Lines);
    if (ARow == 0 && G->FixedRowAlways() && G->RowCount() == 1)
        ARow = 1;
    if (Settings->OleInsertRows())
        InsertDropRows(ARow, Lines, Append);
    Integer Cols = 0, Rows = 0;
    G->InsertTextBlock(ACol, ARow, Text, Cols, Rows);
    ACol = std::max(ACol, G->TBaseGrid::FixedCols());
    // With 1 fixed column, ACol 1 and Size.X 3, the selection's right column is 3 in both
    // branches.
    const Integer Right = RowSelect ? ACol + Size.X - G->TBaseGrid::FixedCols() : ACol + Size.X - 1;
    G->SetSelection(TGridRect{ACol, ARow, Right, ARow + Lines - 1});
}

void TGridDropTarget::DropText(TPoint Pt, const String& S)
{
    TExStringGrid* G = FGrid;
    WriteTextBlock(Pt, S);
    // The arrows and the button are hidden whether or not anything was written.
    G->HideArrows({G->ArwL, G->ArwD});
    if (G->MoveButton)
        G->MoveButton->SetVisible(false);
    // A refused drop reports the selection as it stayed.
    if (G->OnOleDropped) {
        const TGridRect R = G->Selection();
        G->OnOleDropped(G, R.Top, R.Left);
    }
}

void TGridDropTarget::DropStream(TPoint Pt, std::unique_ptr<TMemoryStream> Ms)
{
    TExStringGrid* G = FGrid;
    const TPoint P = G->ScreenToClient(Pt);
    Integer ACol = -1, ARow = -1;
    G->MouseToCell(P.X, P.Y, ACol, ARow);
    // Without a cell under the point nothing is written.
    if (ACol >= 0 && ARow >= 0) {
        // The stream is rewound before reading. It is owned here and freed on return.
        Ms->SetPosition(0);
        G->LoadAtPointFromBinStream(TPoint(ACol, ARow), Ms.get());
    }
    G->HideArrows({G->ArwL, G->ArwD});
    if (G->MoveButton)
        G->MoveButton->SetVisible(false);
    if (G->OnOleDropped) {
        const TGridRect S = G->Selection();
        G->OnOleDropped(G, S.Top, S.Left);
    }
}

void TGridDropTarget::DropCol(TPoint Pt, Integer Col)
{
    TExStringGrid* G = FGrid;
    const TPoint P = G->ScreenToClient(Pt);
    Integer ACol = -1, ARow = -1;
    G->MouseToCell(P.X, P.Y, ACol, ARow);
    // A point beside the columns means after the last one; it is clamped to the last column before
    // any move.
    if (ACol < 0)
        ACol = G->ColCount();
    G->HideArrows({G->ArwD, G->ArwU});
    if (G->MoveButton)
        G->MoveButton->SetVisible(false);
    // MoveTo turns the enhanced row and column move on for the single MoveColumn call, then
    // restores the setting.
    auto MoveTo = [G](Integer From, Integer To) {
        const bool Enh = G->EnhRowColMove();
        G->SetEnhRowColMove(true);
        G->MoveColumn(From, To);
        G->SetEnhRowColMove(Enh);
    };
    if (G->FOleDragCol != -1) {
        if (G->FOleDragList && G->FOleDragIndex >= 0 && G->FOleDragIndex < G->FOleDragList->Items()->Count())
            G->FOleDragList->Items()->Delete(G->FOleDragIndex);
        const Integer Real = G->ColumnPosition(G->FOleDragCol);
        // Reset before moving, so that the next drop without a list takes the reorder path.
        G->FOleDragCol = -1;
        // The listed column is unhidden first; only then does it have a displayed index to move
        // from.
        if (Real >= 0 && Real < G->AllColCount()) {
            G->UnHideColumn(Real);
            const Integer Displ = G->DisplColIndex(Real);
            const Integer To = std::min(ACol, G->ColCount() - 1);
            if (Displ != To)
                MoveTo(Displ, To);
        }
    } else if (G->FDragDropSettings->OleColumnReorder()) {
        ACol = std::min(ACol, G->ColCount() - 1);
        // An unknown column index is ignored.
        if (Col >= 0 && Col < G->ColCount() && Col != ACol)
            MoveTo(Col, ACol);
    }
    bool Allow = true;
    // OnOleDropCol is raised after any move, with the target column as clamped above.
    if (G->OnOleDropCol)
        G->OnOleDropCol(G, ARow, ACol, Col, Allow);
}

void TGridDropTarget::DropIntoCell(TPoint Pt, const String& S, const TOleDropEvent& Event)
{
    TExStringGrid* G = FGrid;
    const TPoint P = G->ScreenToClient(Pt);
    Integer ACol = -1, ARow = -1;
    G->MouseToCell(P.X, P.Y, ACol, ARow);
    bool Allow = true;
    // The handler sees the raw cell, possibly -1. The bounds are checked only afterwards, and the
    // text goes to the real column index.
    if (Event)
        Event(G, ARow, ACol, S, Allow);
    if (Allow && ACol >= 0 && ARow >= 0 && ACol < G->ColCount() && ARow < G->RowCount())
        G->SetCells(G->RealColIndex(ACol), ARow, S);
    G->HideArrows({G->ArwL, G->ArwD});
}

void TGridDropTarget::DropRTF(TPoint Pt, const String& S)
{
    DropIntoCell(Pt, S, FGrid->OnOleDrop);
}

void TGridDropTarget::DropURL(TPoint Pt, const String& S)
{
    // Written as text, never opened. The URL comes as the drag's text: a
    // drag without text would only empty the cell.
    if (!S.isEmpty())
        DropIntoCell(Pt, S, FGrid->OnOleDropURL);
}

void TGridDropTarget::DropFiles(TPoint Pt, TStrings* Files)
{
    TExStringGrid* G = FGrid;
    G->HideArrows({G->ArwL, G->ArwD});
    // Only a drop of exactly one file is handled. After OnOleDropFile, a name containing .CSV or
    // .XLS asks OnOleDrop with -1,-1 and then loads the whole file; any other name does nothing.
    if (!Files || Files->Count() != 1)
        return;
    const String Name = Files->Strings(0);
    const TPoint P = G->ScreenToClient(Pt);
    Integer ACol = -1, ARow = -1;
    G->MouseToCell(P.X, P.Y, ACol, ARow);
    bool Allow = true;
    if (G->OnOleDropFile)
        G->OnOleDropFile(G, ARow, ACol, Name, Allow);
    if (Allow && NameHas(Name, ".CSV")) {
        if (G->OnOleDrop)
            G->OnOleDrop(G, -1, -1, Name, Allow);
        if (Allow)
            G->LoadFromCSV(Name, -1);
    } else if (Allow && NameHas(Name, ".XLS")) {
        if (G->OnOleDrop)
            G->OnOleDrop(G, -1, -1, Name, Allow);
        if (Allow)
            G->LoadFromXLS(Name);
    }
}

// ---------------------------------------------------------------- drop source

void TGridDropSource::CurrentEffect(DWORD Effect)
{
    // Only a plain move or copy is remembered; other effects leave the last one in place.
    if (Effect == DROPEFFECT_MOVE || Effect == DROPEFFECT_COPY)
        FLastEffect = Effect;
}

void TGridDropSource::QueryDrag()
{
    // The cell picture follows the cursor at +4,+4. The button sits with its bottom edge at the
    // cursor.
    const TPoint P = Mouse->CursorPos();
    if (FGrid->FDragDropSettings->ShowCells()) {
        if (FGrid->MoveForm) {
            FGrid->MoveForm->SetLeft(P.X + 4);
            FGrid->MoveForm->SetTop(P.Y + 4);
        }
    } else if (FGrid->MoveButton) {
        FGrid->MoveButton->SetLeft(P.X);
        FGrid->MoveButton->SetTop(P.Y - FGrid->MoveButton->Height());
    }
}

bool TGridDropSource::TakeDragPicture(QPixmap& Picture, QPoint& HotSpot)
{
    TCustomForm*& Form = FGrid->MoveForm;
    if (!FGrid->FDragDropSettings->ShowCells() || !Form)
        return false;
    const QPixmap Cells = Form->Handle()->grab();
    Picture = QPixmap(Cells.size());
    Picture.fill(Qt::transparent);
    QPainter P(&Picture);
    // AlphaBlendValue runs from 0 to 255, so a value of 128 paints at about 0.5 opacity.
    P.setOpacity(Form->AlphaBlend() ? Form->AlphaBlendValue() / 255.0 : 1.0);
    P.drawPixmap(0, 0, Cells);
    HotSpot = QPoint(-4, -4);
    // Once the form is deleted and MoveForm is nulled, QueryDrag stops moving it and DragFinished
    // finds nothing to free.
    delete Form;
    Form = nullptr;
    return true;
}

void TGridDropSource::DragFinished()
{
    TESGDropSource::DragFinished();
    // This frees the cell form when no picture was taken from it, so none outlives the drag.
    if (FGrid->FDragDropSettings->ShowCells() && FGrid->MoveForm) {
        delete FGrid->MoveForm;
        FGrid->MoveForm = nullptr;
    }
}
