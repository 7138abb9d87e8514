// The string grid: the cell access layer. Cells by real row (hidden rows
// read and written in their saved cells), by unsorted row, and the per-cell
// look and behaviour kept in a cell's properties: a read of a cell without
// properties answers the default and creates nothing (but WordWraps).
#include "grid/control/ExGrid.h"

#include <algorithm>

namespace {

// The first item that stands for real row ARow, else nil.
TGridItem* HiddenRowItem(const TGridItems* Items, Integer ARow)
{
    // The list is scanned only when Items reports ARow among its indexes; otherwise the answer is
    // nil without walking the items.
    if (!Items->HasIdx(ARow))
        return nullptr;
    // The first item whose Idx equals ARow wins, so any later item with the same index is never
    // reached.
    for (int I = 0; I < Items->Count(); ++I)
        if (Items->Items(I)->Idx() == ARow)
            return Items->Items(I);
    return nullptr;
}

// A saved cell; columns added after the row was hidden answer empty.
const TStringGrid::TCellSlot* SavedCell(TGridItem* Item, Integer i)
{
    const auto& Row = Item->Row();
    // A saved row with 5 cells asked for column 7 answers nil, and the callers then read empty
    // text or a nil object.
    return std::size_t(i) < Row.size() ? &Row[std::size_t(i)] : nullptr;
}

// T is fixed by Default, and Get runs only when the cell already has properties. That is why
// callers pass typed defaults such as TFontStyles() or a cast nil pointer.
template <class T, class Read>
T ReadProperty(TExStringGrid* Grid, Integer i, Integer j, T Default, Read Get)
{
    return Grid->HasCellProperties(i, j) ? Get(Grid->CellProperties(i, j)) : Default;
}

} // namespace

// ---------------------------------------------------------------- cells by real row

String TExStringGrid::GetCellsEx(Integer i, Integer j)
{
    // Negative indices answer empty text before any row lookup.
    if (j < 0 || i < 0)
        return {};
    // A hidden row is read from its saved cell, and the text is passed to GetDisplText before it
    // is returned, so the answer is whatever that call leaves in Value.
    if (TGridItem* Item = HiddenRowItem(FGridItems.get(), j)) {
        const TCellSlot* Saved = SavedCell(Item, i);
        String Value = Saved ? Saved->Text : String();
        GetDisplText(i, j, Value);
        return Value;
    }
    // A shown row is read at its displayed position: DisplRowIndex maps real row j to the row the
    // grid shows.
    return Cells(i, DisplRowIndex(j));
}

void TExStringGrid::SetCellsEx(Integer i, Integer j, const String& Value)
{
    if (j < 0 || i < 0)
        return;
    if (TGridItem* Item = HiddenRowItem(FGridItems.get(), j)) {
        // The row is not on screen, so the text goes only into the saved cell and nothing is
        // repainted.
        Item->WritableCell(i).Text = Value;
        return;
    }
    const Integer Displ = DisplRowIndex(j);
    SetCells(i, Displ, Value);
    // When real column i shows at another position, the cell at that displayed position is
    // repainted as well.
    if (DisplColIndex(i) != i)
        RepaintCell(DisplColIndex(i), Displ);
}

// This differs from GetCellsEx in two ways: hidden rows skip GetDisplText, and shown rows go
// through GetGridCell instead of Cells.
String TExStringGrid::AllGridCells(Integer i, Integer j)
{
    if (j < 0 || i < 0)
        return {};
    if (TGridItem* Item = HiddenRowItem(FGridItems.get(), j)) {
        const TCellSlot* Saved = SavedCell(Item, i);
        return Saved ? Saved->Text : String();
    }
    return GetGridCell(i, DisplRowIndex(j));
}

void TExStringGrid::SetAllGridCells(Integer i, Integer j, const String& Value)
{
    if (j < 0 || i < 0)
        return;
    if (TGridItem* Item = HiddenRowItem(FGridItems.get(), j)) {
        Item->WritableCell(i).Text = Value;
        return;
    }
    const Integer Displ = DisplRowIndex(j);
    SetGridCell(i, Displ, Value);
    if (DisplColIndex(i) != i)
        RepaintCell(DisplColIndex(i), Displ);
}

TObject* TExStringGrid::AllObjects(Integer ACol, Integer ARow)
{
    if (ARow < 0 || ACol < 0)
        return nullptr;
    if (TGridItem* Item = HiddenRowItem(FGridItems.get(), ARow)) {
        const TCellSlot* Saved = SavedCell(Item, ACol);
        TObject* Object = Saved ? Saved->Object : nullptr;
        // A hidden slot holds properties, and the caller's object inside them is unwrapped. Any
        // other object is returned as stored.
        if (auto* Props = dynamic_cast<TCellProperties*>(Object))
            return Props->CellObject();
        return Object;
    }
    return GetObjectEx(ACol, DisplRowIndex(ARow));
}

// A hidden row's slot holds only properties, as every slot of the store: a
// caller's object goes into properties made for it, so that the row can be
// shown again.
void TExStringGrid::SetAllObjects(Integer i, Integer j, TObject* Value)
{
    if (j < 0 || i < 0)
        return;
    if (TGridItem* Item = HiddenRowItem(FGridItems.get(), j)) {
        TCellSlot& Saved = Item->WritableCell(i);
        // The static cast relies on the rule above that a hidden slot's object is always
        // properties.
        auto* Props = static_cast<TCellProperties*>(Saved.Object);
        if (!Props)
            Saved.Object = Props = new TCellProperties(this, i, j);
        Props->SetCellObject(Value);
        return;
    }
    SetObjectEx(i, DisplRowIndex(j), Value);
}

// Unlike AllObjects, this returns the slot's object as stored, with properties not unwrapped.
TObject* TExStringGrid::GetGridObjectsEx(Integer i, Integer j)
{
    if (j < 0 || i < 0)
        return nullptr;
    if (TGridItem* Item = HiddenRowItem(FGridItems.get(), j)) {
        const TCellSlot* Saved = SavedCell(Item, i);
        return Saved ? Saved->Object : nullptr;
    }
    return GetGridObject(i, DisplRowIndex(j));
}

// ---------------------------------------------------------------- cells by unsorted row

Integer TExStringGrid::UnSortedRowIndex(Integer ARow)
{
    // The answer is the position of ARow in the sort cross-reference. With a cross-reference of
    // [5, 2, 7], row 7 gives 2, and row 9 is not found and stays 9.
    const Integer At = FSortRowXRef->IndexOf(ARow);
    return At >= 0 ? At : ARow;
}

String TExStringGrid::UnSortedCells(Integer i, Integer j)
{
    return Cells(i, UnSortedRowIndex(j));
}

void TExStringGrid::SetUnSortedCells(Integer i, Integer j, const String& Value)
{
    SetCells(i, UnSortedRowIndex(j), Value);
}

namespace {

Integer CurrentPosition(TExStringGrid* Grid, Integer i)
{
    // A negative ColumnPosition leaves the column index unchanged.
    const Integer Position = Grid->ColumnPosition(i);
    return Position < 0 ? i : Position;
}

} // namespace

String TExStringGrid::OriginalCells(Integer i, Integer j)
{
    return Cells(CurrentPosition(this, i), j);
}

void TExStringGrid::SetOriginalCells(Integer i, Integer j, const String& Value)
{
    SetCells(CurrentPosition(this, i), j, Value);
}

Integer TExStringGrid::SortedRowIndex(Integer ARow)
{
    // This is the reverse of UnSortedRowIndex. With [5, 2, 7], row 0 becomes 5 and is then passed
    // to RealRowIndex. Rows outside the cross-reference are mapped by RealRowIndex alone.
    if (ARow >= 0 && ARow < FSortRowXRef->Count())
        ARow = FSortRowXRef->Items(ARow);
    return RealRowIndex(ARow);
}

// ---------------------------------------------------------------- per-cell properties

namespace {

// Writes one property (making the cell's properties) and repaints the cell
// where it shows.
template <class Write>
void WriteProperty(TExStringGrid* Grid, Integer i, Integer j, bool Repaint, Write Set)
{
    Set(Grid->CellProperties(i, j));
    // Only the column is mapped to its displayed position; the row j is repainted as given.
    if (Repaint)
        Grid->RepaintCell(Grid->DisplColIndex(i), j);
}

} // namespace

TColor TExStringGrid::Colors(Integer ACol, Integer ARow)
{
    return ReadProperty(this, ACol, ARow, clNone, [](TCellProperties* P) { return P->BrushColor(); });
}

void TExStringGrid::SetColors(Integer ACol, Integer ARow, TColor AColor)
{
    // The row colour setters and SetFonts repaint only when FUpdateCount is zero, while the other
    // property setters always repaint.
    WriteProperty(this, ACol, ARow, FUpdateCount == 0, [=](TCellProperties* P) { P->StoreBrushColor(AColor); });
}

TColor TExStringGrid::ColorsTo(Integer i, Integer j)
{
    return ReadProperty(this, i, j, clNone, [](TCellProperties* P) { return P->BrushColorTo(); });
}

void TExStringGrid::SetColorsTo(Integer i, Integer j, TColor Value)
{
    WriteProperty(this, i, j, true, [=](TCellProperties* P) { P->StoreBrushColorTo(Value); });
}

TCellGradientDirection TExStringGrid::Gradients(Integer i, Integer j)
{
    return ReadProperty(this, i, j, GradientVertical, [](TCellProperties* P) { return P->GradientDirection(); });
}

void TExStringGrid::SetGradients(Integer i, Integer j, TCellGradientDirection Value)
{
    WriteProperty(this, i, j, true, [=](TCellProperties* P) { P->SetGradientDirection(Value); });
}

TColor TExStringGrid::FontColors(Integer i, Integer j)
{
    return ReadProperty(this, i, j, clNone, [](TCellProperties* P) { return P->FontColor(); });
}

void TExStringGrid::SetFontColors(Integer i, Integer j, TColor Value)
{
    WriteProperty(this, i, j, true, [=](TCellProperties* P) { P->SetFontColor(Value); });
}

TFontStyles TExStringGrid::FontStyles(Integer i, Integer j)
{
    return ReadProperty(this, i, j, TFontStyles(), [](TCellProperties* P) { return P->FontStyle(); });
}

void TExStringGrid::SetFontStyles(Integer i, Integer j, TFontStyles Value)
{
    WriteProperty(this, i, j, true, [=](TCellProperties* P) { P->SetFontStyle(Value); });
}

Integer TExStringGrid::FontSizes(Integer i, Integer j)
{
    return ReadProperty(this, i, j, 0, [](TCellProperties* P) { return P->FontSize(); });
}

void TExStringGrid::SetFontSizes(Integer i, Integer j, Integer Value)
{
    WriteProperty(this, i, j, true, [=](TCellProperties* P) { P->SetFontSize(Value); });
}

String TExStringGrid::FontNames(Integer i, Integer j)
{
    return ReadProperty(this, i, j, String(), [](TCellProperties* P) { return P->FontName(); });
}

void TExStringGrid::SetFontNames(Integer i, Integer j, const String& Value)
{
    // Value is captured by reference, which holds because Set runs before WriteProperty returns.
    WriteProperty(this, i, j, true, [&](TCellProperties* P) { P->SetFontName(Value); });
}

void TExStringGrid::SetFonts(Integer i, Integer j, TFont* Value)
{
    WriteProperty(this, i, j, FUpdateCount == 0, [=](TCellProperties* P) {
        P->SetFontName(Value->Name());
        P->SetFontSize(Value->Size());
        P->SetFontStyle(Value->Style());
        P->SetFontColor(Value->Color());
    });
}

TAlignment TExStringGrid::Alignments(Integer i, Integer j)
{
    return ReadProperty(this, i, j, taLeftJustify, [](TCellProperties* P) { return P->Alignment(); });
}

void TExStringGrid::SetAlignments(Integer ACol, Integer ARow, TAlignment Value)
{
    WriteProperty(this, ACol, ARow, true, [=](TCellProperties* P) { P->SetAlignment(Value); });
}

bool TExStringGrid::GetReadOnly(Integer ACol, Integer ARow)
{
    return ReadProperty(this, ACol, ARow, false, [](TCellProperties* P) { return P->ReadOnly(); });
}

void TExStringGrid::SetReadOnly(Integer i, Integer j, bool Value)
{
    WriteProperty(this, i, j, true, [=](TCellProperties* P) { P->SetReadOnly(Value); });
}

bool TExStringGrid::WordWraps(Integer i, Integer j)
{
    // This reader does not go through ReadProperty, so a cell without properties answers what
    // fresh properties hold.
    return CellProperties(i, j)->WordWrap();
}

void TExStringGrid::SetWordWraps(Integer i, Integer j, bool Value)
{
    WriteProperty(this, i, j, true, [=](TCellProperties* P) { P->SetWordWrap(Value); });
}

Integer TExStringGrid::LinesInCell(Integer i, Integer j)
{
    // Lines are counted by carriage returns. "a\rb\rc" gives 3 and empty text gives 1, and a CR LF
    // pair counts once.
    return 1 + Integer(Cells(i, j).count(u'\r'));
}

TControl* TExStringGrid::GetCellControls(Integer i, Integer j)
{
    // The cast makes T a TControl pointer, so the lambda's result matches the default.
    return ReadProperty(this, i, j, static_cast<TControl*>(nullptr), [](TCellProperties* P) { return P->Control(); });
}

void TExStringGrid::SetCellControls(Integer i, Integer j, TControl* AControl)
{
    // The control list is keyed by real row, while the cell properties use j as given.
    const Integer Real = RealRowIndex(j);
    const Integer Entry = FControlList->ControlIndex(i, Real);
    if (!AControl) {
        // Clearing a cell that has no control returns here, before CellProperties could make
        // properties for it.
        if (!HasCellProperties(i, j) || !CellProperties(i, j)->Control())
            return;
        if (Entry >= 0)
            FControlList->RemoveControl(Entry);
        CellProperties(i, j)->SetControl(nullptr);
        return;
    }
    // An existing entry for the cell is removed first, so the new control replaces it in the list.
    if (Entry >= 0)
        FControlList->RemoveControl(Entry);
    FControlList->AddControl(i, Real, AControl);
    CellProperties(i, j)->SetControl(AControl);
    AControl->SetParent(this);
    const TRect R = CellRect(DisplColIndex(i), j);
    // The control covers one pixel beyond the cell's top-left edge. A rect (10,20)-(60,40) gives
    // left 9, top 19, width 51 and height 21.
    AControl->SetBounds(R.Left - 1, R.Top - 1, R.Width() + 1, R.Height() + 1);
}

// ---------------------------------------------------------------- row colours

namespace {

// A colour is unset as clNone or as the colour new properties start with.
bool IsUnsetColor(TColor Value, TColor Fresh)
{
    // With Fresh set to clWindow, both clNone and clWindow count as unset, and any other colour
    // counts as set.
    return Value == clNone || Value == Fresh;
}

bool SameLook(const TCellProperties* P, const TCellProperties* D)
{
    // The three colours are compared through IsUnsetColor, and every other field must match
    // exactly.
    return IsUnsetColor(P->BrushColor(), D->BrushColor()) && IsUnsetColor(P->BrushColorTo(), D->BrushColorTo()) &&
           IsUnsetColor(P->FontColor(), D->FontColor()) && P->FontStyle() == D->FontStyle() &&
           P->FontSize() == D->FontSize() && P->FontName() == D->FontName() && P->ReadOnly() == D->ReadOnly() &&
           P->Alignment() == D->Alignment() && P->VAlignment() == D->VAlignment() && P->WordWrap() == D->WordWrap() &&
           P->GradientDirection() == D->GradientDirection() && P->Editor() == D->Editor() &&
           P->BrushStyle() == D->BrushStyle() && P->BorderWidth() == D->BorderWidth() &&
           P->BorderColor() == D->BorderColor() && P->NodeLevel() == D->NodeLevel() && P->CalcType() == D->CalcType();
}

} // namespace

// Nothing in the cell's properties differs from what new properties of the
// cell would hold, and they hold no graphic, control, object, merge or
// group value.
bool TExStringGrid::IsDefaultProperties(Integer ACol, Integer ARow)
{
    // P is assumed to be present; ResetRowColor calls this only for cells that have properties.
    TCellProperties* P = GetGridObject(ACol, ARow);
    if (GetPropertiesGraphic(P) || P->Control() || P->CellObject() || P->CalcObject() || P->CellSpanX() != -1 ||
        P->CellSpanY() != -1 || P->GroupedText())
        return false;
    // P is detached so that CellProperties builds fresh properties for this cell to compare
    // against. Without this step it would hand back P itself. The fresh object is freed by the
    // unique_ptr, and P is put back before the comparison.
    SetGridObject(ACol, ARow, nullptr);
    const std::unique_ptr<TCellProperties> Fresh(CellProperties(ACol, ARow));
    SetGridObject(ACol, ARow, P);
    return SameLook(P, Fresh.get());
}

void TExStringGrid::ResetRowColor(Integer j, void (TCellProperties::*Reset)(TColor))
{
    // The loop covers every non-fixed column up to AllColCount.
    for (Integer C = TBaseGrid::FixedCols(); C < AllColCount(); ++C) {
        if (!HasCellProperties(C, j))
            continue;
        (CellProperties(C, j)->*Reset)(clNone);
        if (IsDefaultProperties(C, j))
            FreeCellSlot(C, j);
    }
    RepaintRow(j);
}

void TExStringGrid::SetRowColor(Integer j, TColor Value)
{
    // clNone resets the colour and skips cells without properties. Any other colour makes
    // properties in every column of the row.
    if (Value == clNone)
        return ResetRowColor(j, &TCellProperties::StoreBrushColor);
    for (Integer C = TBaseGrid::FixedCols(); C < AllColCount(); ++C)
        CellProperties(C, j)->StoreBrushColor(Value);
    RepaintRow(j);
}

void TExStringGrid::SetRowColorTo(Integer j, TColor Value)
{
    if (Value == clNone)
        return ResetRowColor(j, &TCellProperties::StoreBrushColorTo);
    for (Integer C = TBaseGrid::FixedCols(); C < AllColCount(); ++C)
        CellProperties(C, j)->StoreBrushColorTo(Value);
    RepaintRow(j);
}

void TExStringGrid::SetRowFontColor(Integer j, TColor Value)
{
    if (Value == clNone)
        return ResetRowColor(j, &TCellProperties::SetFontColor);
    for (Integer C = TBaseGrid::FixedCols(); C < AllColCount(); ++C)
        CellProperties(C, j)->SetFontColor(Value);
    RepaintRow(j);
}

// ---------------------------------------------------------------- grid-wide accessors

Integer TExStringGrid::AllColWidths(Integer i)
{
    // A hidden column reports the width saved in FAllColWidths; a shown column reports its
    // displayed width.
    if (IsHiddenColumn(i))
        return FAllColWidths[std::size_t(i)];
    return ColWidths(DisplColIndex(i));
}

void TExStringGrid::SetAllColWidths(Integer i, Integer Value)
{
    // An index outside FAllColWidths is not stored, but it is still applied to the displayed
    // column when that column is not hidden.
    if (i >= 0 && i < Integer(FAllColWidths.size()))
        FAllColWidths[std::size_t(i)] = Value;
    if (!IsHiddenColumn(i))
        SetColWidths(DisplColIndex(i), Value);
}

void TExStringGrid::SetCursor(TCursor Value)
{
    TControl::SetCursor(Value);
    // FOldCursor is kept equal to the cursor that was last set.
    FOldCursor = Value;
}

void TExStringGrid::SetStoredColor(TColor& Field, TColor Value)
{
    // The colour is stored as its RGB value at the time of the call, and the whole control is then
    // invalidated.
    Field = ColorToRGB(Value);
    Invalidate();
}

void TExStringGrid::SetQVXGradientFrom(TColor Value)
{
    SetStoredColor(FQVXGradientFrom, Value);
}

void TExStringGrid::SetQVXGradientTo(TColor Value)
{
    SetStoredColor(FQVXGradientTo, Value);
}

void TExStringGrid::SetQVXGradientMirrorFrom(TColor Value)
{
    SetStoredColor(FQVXGradientMirrorFrom, Value);
}

void TExStringGrid::SetQVXGradientMirrorTo(TColor Value)
{
    SetStoredColor(FQVXGradientMirrorTo, Value);
}
