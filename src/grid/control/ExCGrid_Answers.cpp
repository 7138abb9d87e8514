// The column grid: the per-cell answers from the column items, the editor's
// length and mask, the display text of numbers and the filter lists.
// Queries for columns without an item give the string grid's answers.
#include "grid/control/ExCGrid.h"

#include "grid/base/ExUtil.h"
#include "grid/base/esgspin.h"
#include "grid/control/ExGrid_Editors.h"
#include "grid/control/ExGrid_FilterLists.h"
#include "grid/control/ExGrid_Paint.h"
#include "platform/UserLocale.h"

#include <QScopedValueRollback>

#include <array>

// True when ACol has an item (it is below Columns()->Count()) and lies among the scrolling data
// columns, with hidden columns counted in, and ARow lies between the fixed header rows and the
// footers. Example: FixedCols 1, ColCount 5, two hidden columns and one fixed right column admit
// ACol 1 to 5, as long as the item count exceeds ACol.
bool TExColumnGrid::InItemDataArea(Integer ACol, Integer ARow)
{
    return ACol < Columns()->Count() && ACol >= FixedCols() &&
           ACol < ColCount() + NumHiddenColumns() - FixedRightCols() && ARow >= FixedRows() &&
           ARow < RowCount() - FixedFooters();
}

// ---------------------------------------------------------------- editor length and mask

Integer TExColumnGrid::GetEditLimit()
{
    // The string grid's limit is the answer for fixed columns, for columns past the items and for
    // columns where ColumnOf gives no item.
    const Integer Limit = TExStringGrid::GetEditLimit();
    if (Col() >= Columns()->Count() || Col() < FixedCols())
        return Limit;
    // Col() is a displayed index, and RealColIndex turns it into the index that ColumnOf takes;
    // the bounds test above still uses the displayed index.
    TGridColumnItem* Item = ColumnOf(RealColIndex(Col()));
    return Item ? Item->EditLength() : Limit;
}

String TExColumnGrid::GetEditMask(Integer ACol, Integer ARow)
{
    String Mask;
    if (ACol < Columns()->Count() && ACol >= FixedCols())
        if (TGridColumnItem* Item = ColumnOf(RealColIndex(ACol)))
            Mask = Item->EditMask();
    // A non-empty mask from the string grid wins. The item's mask only fills an empty one, and
    // fixed columns or columns past the items get the string grid's mask alone.
    const String Base = TExStringGrid::GetEditMask(ACol, ARow);
    return Base.isEmpty() ? Mask : Base;
}

// ---------------------------------------------------------------- look

void TExColumnGrid::GetCellDefaults(Integer ACol, Integer ARow, TFont* AFont, TBrush* ABrush, TColor& ColorTo,
                                    TColor& MirrorColor, TColor& MirrorColorTo, TAlignment& HA, TVAlignment& VA,
                                    bool& WW, TCellGradientDirection& GD)
{
    // Here ACol indexes the items directly, but IsFixed below needs the displayed index, so
    // DisplColIndex converts it.
    TGridColumnItem* Item = ColumnOf(ACol);
    if (!Item) {
        TExStringGrid::GetCellDefaults(ACol, ARow, AFont, ABrush, ColorTo, MirrorColor, MirrorColorTo, HA, VA, WW,
                                       GD);
        return;
    }
    AFont->Assign(Item->Font());
    ABrush->SetColor(Item->Color());
    ColorTo = clNone;
    // Header rows take the item's header alignment and all other rows take its cell alignment;
    // vertical alignment, wrapping and gradient come from the grid, not the item.
    HA = ARow < FixedRows() ? Item->HeaderAlignment() : Item->Alignment();
    VA = VAlignment();
    WW = WordWrap();
    GD = GradientVertical;
    // Fixed cells, and columns that show bands while bands are active, give up the item colour set
    // above: both the brush and the gradient end colour become clNone.
    if (IsFixed(DisplColIndex(ACol), ARow) || (Bands()->Active() && Item->ShowBands())) {
        ABrush->SetColor(clNone);
        ColorTo = clNone;
    }
}

void TExColumnGrid::GetCellColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont)
{
    TGridColumnItem* Item = ColumnOf(ACol);
    // Item values apply from the first column after the fixed ones to the last before the fixed
    // right columns (hidden columns counted), in every row above the footers, header rows
    // included; elsewhere only the string grid's answer runs.
    const bool Answers = Item && ACol >= FixedCols() && ACol < ColCount() + NumHiddenColumns() - FixedRightCols() &&
                         ARow < RowCount() - FixedFooters();
    if (Answers) {
        const bool Header = ARow < FixedRows();
        // A fixed item paints every row in FixedColor. Otherwise header rows keep the brush they
        // came with, and banded columns leave the colour to the bands.
        if (Item->Fixed())
            ABrush->SetColor(FixedColor());
        else if (!Header && !(Item->ShowBands() && Bands()->Active()))
            ABrush->SetColor(Item->Color());
        AFont->Assign(Header ? Item->HeaderFont() : Item->Font());
        // Cell properties come last of the item values, and clNone in them keeps the item's
        // colour.
        if (HasCellProperties(ACol, ARow)) {
            TCellProperties* P = CellProperties(ACol, ARow);
            if (P->BrushColor() != clNone)
                ABrush->SetColor(P->BrushColor());
            if (P->FontColor() != clNone)
                AFont->SetColor(P->FontColor());
        }
    }
    // The string grid runs after the item values, on the brush and font already set here.
    TExStringGrid::GetCellColor(ACol, ARow, AState, ABrush, AFont);
}

void TExColumnGrid::GetCellPrintColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush,
                                      TFont* AFont)
{
    if (TGridColumnItem* Item = ColumnOf(ACol)) {
        // Every fixed region (left, top, right or footer) only gets the printer's fixed font; its
        // brush and cell properties stay as they came.
        const bool FixedCell = ACol < FixedCols() || ARow < FixedRows() ||
                               ACol >= ColCount() + NumHiddenColumns() - FixedRightCols() ||
                               ARow >= RowCount() - FixedFooters();
        TCellProperties* P = HasCellProperties(ACol, ARow) ? CellProperties(ACol, ARow) : nullptr;
        if (FixedCell) {
            AFont->Assign(PrintSettings()->FixedFont());
        } else {
            if (Item->Fixed()) {
                ABrush->SetColor(FixedColor());
            } else {
                // The item's print colour is skipped only when the column shows bands, bands are
                // active and bands are printed.
                if (!(Item->ShowBands() && Bands()->Active() && Bands()->Print()))
                    ABrush->SetColor(Item->PrintColor());
                if (P && P->BrushColor() != clNone)
                    ABrush->SetColor(P->BrushColor());
            }
            // Cell property fonts are applied only on top of a custom print font; with the grid's
            // print font they are ignored.
            AFont->Assign(Item->PrintFontCustom() ? Item->PrintFont() : PrintSettings()->Font());
            if (Item->PrintFontCustom() && P)
                ApplyCellPropertiesFont(P, AFont);
        }
    }
    TExStringGrid::GetCellPrintColor(ACol, ARow, AState, ABrush, AFont);
}

void TExColumnGrid::GetCellBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders)
{
    TGridColumnItem* Item = ColumnOf(ACol);
    // Only the left and top fixed parts are tested, so fixed right columns and footers still take
    // the item's borders.
    if (Item && ACol >= FixedCols() && ARow >= FixedRows()) {
        Borders = Item->Borders();
        APen->Assign(Item->BorderPen());
    }
    TExStringGrid::GetCellBorder(ACol, ARow, APen, Borders);
}

void TExColumnGrid::GetCellPrintBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders)
{
    TGridColumnItem* Item = ColumnOf(ACol);
    // Without PrintBorderCustom the print border is left entirely to the string grid.
    if (Item && Item->PrintBorderCustom() && ACol >= FixedCols() && ARow >= FixedRows()) {
        Borders = Item->PrintBorders();
        APen->Assign(Item->PrintBorderPen());
    }
    TExStringGrid::GetCellPrintBorder(ACol, ARow, APen, Borders);
}

void TExColumnGrid::QueryCellAlignment(Integer ACol, Integer ARow, TAlignment& HAlign, TVAlignment& VAlign)
{
    if (TGridColumnItem* Item = ColumnOf(ACol)) {
        HAlign = ARow < FixedRows() ? Item->HeaderAlignment() : Item->Alignment();
        // Any cell properties replace the item's alignment, whatever alignment they hold.
        if (HasCellProperties(ACol, ARow))
            HAlign = CellProperties(ACol, ARow)->Alignment();
    }
    TExStringGrid::QueryCellAlignment(ACol, ARow, HAlign, VAlign);
}

// ---------------------------------------------------------------- numbers and sorting

// A text that reads as a number in exponent notation, or as none, stays as
// it is; a format that does not fit the number leaves the text too.
String TExColumnGrid::GetFormattedCell(Integer ACol, Integer ARow)
{
    TGridColumnItem* Item = ColumnOf(ACol);
    if (!Item)
        return TExStringGrid::GetFormattedCell(ACol, ARow);
    String Pattern = Item->FloatFormat();
    const String Text = Cells(ACol, ARow);
    // Only kinds 0 and 1 count as float, and the OnGetFloatFormat handler may still change both
    // IsFloat and Pattern.
    const Integer Kind = GetNumberKind(Text);
    bool IsFloat = Kind == 0 || Kind == 1;
    if (OnGetFloatFormat)
        OnGetFloatFormat(this, ACol, ARow, IsFloat, Pattern);
    // An empty format, whether from the item or from the handler, returns the text unchanged.
    if (Pattern.isEmpty() || !IsFloat)
        return Text;
    // This is a copy of the global settings, so the user's decimal separator never changes
    // FormatSettings itself.
    TFormatSettings Settings = FormatSettings;
    Settings.DecimalSeparator = platform::UserDecimalSeparator();
    try {
        // The value formatted is Floats(ACol, ARow), not Text parsed again.
        const std::array<TVarRec, 1> Args{TVarRec(Floats(ACol, ARow))};
        String Result;
        // Whether TryFormat fails or throws, the raw text comes back, so the cell shows what was
        // typed.
        return TryFormat(Pattern, Args, Result, Settings) ? Result : Text;
    } catch (const Exception&) {
        return Text;
    }
}

void TExColumnGrid::GetFloatFormat(Integer ACol, Integer, bool&, String& FloatFormat)
{
    TGridColumnItem* Item = ColumnOf(ACol);
    // If there is no item, or the item's format is empty, the grid's own FloatFormat is used; the
    // row and IsFloat are never read.
    FloatFormat = Item && !Item->FloatFormat().isEmpty() ? Item->FloatFormat() : this->FloatFormat();
}

void TExColumnGrid::GetColFormat(Integer ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix)
{
    if (TGridColumnItem* Item = ColumnOf(ACol)) {
        // The item's sort settings go in before the string grid's answer, which sees them and may
        // keep them.
        AStyle = Item->SortStyle();
        APrefix = Item->SortPrefix();
        ASuffix = Item->SortSuffix();
    }
    TExStringGrid::GetColFormat(ACol, AStyle, APrefix, ASuffix);
}

// ---------------------------------------------------------------- check boxes

// The string grid's answer comes from the cell's own graphic: it must not
// find the shared check box that GetCellGraphic hands out for the column.
TCellType TExColumnGrid::GetCellType(Integer ACol, Integer ARow)
{
    TCellType Base;
    {
        // The rollback restores FOwnGraphicOnly when the block ends, even if the base call throws,
        // so GetCellGraphic skips its shared check box only during this call.
        const QScopedValueRollback OwnGraphicOnly(FOwnGraphicOnly, true);
        Base = TExStringGrid::GetCellType(ACol, ARow);
    }
    // A cell becomes a data check box only if the string grid calls it empty, it lies inside the
    // item data area and its column's editor is edDataCheckBox; no item is looked up while the
    // grid is being destroyed.
    if (Base == ctEmpty && !IsDestroying() && InItemDataArea(ACol, ARow) &&
        Columns()->Items(ACol)->Editor() == edDataCheckBox)
        return ctDataCheckBox;
    return Base;
}

TCellGraphic* TExColumnGrid::GetCellGraphic(Integer ACol, Integer ARow)
{
    // A graphic of the cell's own always wins over the column's check box.
    TCellGraphic* Base = TExStringGrid::GetCellGraphic(ACol, ARow);
    if (Base || FOwnGraphicOnly || IsDestroying() || !InItemDataArea(ACol, ARow) || Columns()->Items(ACol)->Editor() != edDataCheckBox)
        return Base;
    // One graphic serves every check-box cell and is reset on each call, so a caller must use it
    // before asking about another cell; the grid keeps ownership.
    FCellGraphic->SetCellType(ctVirtCheckBox);
    // The graphic is transparent only under the flat control style.
    FCellGraphic->SetCellTransparent(ControlLook()->ControlStyle() == csFlat);
    return FCellGraphic.get();
}

void TExColumnGrid::GetCheckTrue(Integer ACol, Integer ARow, String& Value)
{
    // Outside the item data area the string grid's value stays; inside it, the item's CheckTrue
    // replaces that value unconditionally.
    TExStringGrid::GetCheckTrue(ACol, ARow, Value);
    if (InItemDataArea(ACol, ARow))
        Value = Columns()->Items(ACol)->CheckTrue();
}

void TExColumnGrid::GetCheckFalse(Integer ACol, Integer ARow, String& Value)
{
    // Outside the item data area the string grid's value stays; inside it, the item's CheckFalse
    // replaces that value unconditionally.
    TExStringGrid::GetCheckFalse(ACol, ARow, Value);
    if (InItemDataArea(ACol, ARow))
        Value = Columns()->Items(ACol)->CheckFalse();
}

// ---------------------------------------------------------------- sizes

namespace {

// A bound of zero or less means no bound. The minimum is applied before the maximum, so crossed
// bounds end at the maximum: Min 50, Max 40 and width 10 give 50, then 40.
void BoundWidth(Integer& AWidth, Integer MinSize, Integer MaxSize)
{
    if (MinSize > 0 && AWidth < MinSize)
        AWidth = MinSize;
    if (MaxSize > 0 && AWidth > MaxSize)
        AWidth = MaxSize;
}

} // namespace

void TExColumnGrid::UpdateColumnSize(Integer ACol, Integer& AWidth)
{
    // The item's bounds are applied first, and then the string grid may adjust the width again.
    if (TGridColumnItem* Item = ColumnOf(ACol))
        BoundWidth(AWidth, Item->MinSize(), Item->MaxSize());
    TExStringGrid::UpdateColumnSize(ACol, AWidth);
}

void TExColumnGrid::UpdateAutoColumnSize(Integer ACol, Integer& AWidth)
{
    // Auto sizing uses the item's separate auto bounds.
    if (TGridColumnItem* Item = ColumnOf(ACol))
        BoundWidth(AWidth, Item->AutoMinSize(), Item->AutoMaxSize());
    TExStringGrid::UpdateAutoColumnSize(ACol, AWidth);
}

// ---------------------------------------------------------------- editing

void TExColumnGrid::GetCellEditor(Integer ACol, Integer ARow, TEditorType& AEditor)
{
    if (TGridColumnItem* Item = ColumnOf(ACol)) {
        // The editor, combo items, spin range and edit link are set up only for data cells, while
        // the float format below applies to header cells too.
        if (ACol >= FixedCols() && ARow >= FixedRows()) {
            AEditor = Item->Editor();
            // Only the combo box is guarded against being absent; the control look takes the
            // drop-down count either way.
            if (TGridCombo* Combo = Combobox()) {
                Combo->Items()->Assign(Item->ComboItems());
                Combo->SetDropDownCount(Item->DropDownCount());
            }
            TGridSpin* Spin = SpinEdit();
            Spin->SetMinValue(Item->SpinMin());
            Spin->SetMaxValue(Item->SpinMax());
            Spin->SetIncrement(Item->SpinStep());
            SetEditLink(Item->EditLink());
            ControlLook()->SetDropDownCount(Item->DropDownCount());
        }
        // The grid keeps the column's format from then on, as designed.
        if (!Item->FloatFormat().isEmpty())
            SetFloatFormat(Item->FloatFormat());
    }
    TExStringGrid::GetCellEditor(ACol, ARow, AEditor);
}

bool TExColumnGrid::IsFixedCell(Integer ACol, Integer ARow)
{
    // Here ACol is a displayed index that RealColIndex maps to the item. An item's Fixed flag
    // makes its data cells fixed on top of the string grid's answer.
    TGridColumnItem* Item = ColumnOf(RealColIndex(ACol));
    const bool ItemFixed = Item && ACol >= FixedCols() && ARow >= FixedRows() && Item->Fixed();
    return TExStringGrid::IsFixedCell(ACol, ARow) || ItemFixed;
}

void TExColumnGrid::CanEditCell(Integer ACol, Integer ARow, bool& CanEdit)
{
    // Because the value starts as false, cells without an item, fixed cells and any cell while
    // loading are not editable before the handler runs.
    CanEdit = false;
    TGridColumnItem* Item = ColumnOf(ACol);
    if (!IsLoading() && Item && ACol >= FixedCols() && ARow >= FixedRows())
        CanEdit = !(Item->ReadOnly() || Item->Fixed());
    // Cell properties can only take editing away, never grant it.
    if (CanEdit && HasCellProperties(ACol, ARow))
        CanEdit = !CellProperties(ACol, ARow)->ReadOnly();
    // The handler gets the cell that BaseCell gives for ACol, ARow, and it has the last word on
    // CanEdit.
    const TPoint B = BaseCell(ACol, ARow);
    DoCanEditCell(B.X, B.Y, CanEdit);
}

void TExColumnGrid::IsPasswordCell(Integer ACol, Integer ARow, bool& IsPassword)
{
    // Every row of the item's column, headers included, takes the item's Password flag before the
    // string grid answers.
    if (TGridColumnItem* Item = ColumnOf(ACol))
        IsPassword = Item->Password();
    TExStringGrid::IsPasswordCell(ACol, ARow, IsPassword);
}

bool TExColumnGrid::HasComboBox(Integer ACol, Integer ARow)
{
    bool Has = false;
    TGridColumnItem* Item = ColumnOf(ACol);
    // Both combo editors count, and OnHasComboBox may override the answer for any cell.
    if (Item && ACol >= FixedCols() && ARow >= FixedRows())
        Has = Item->Editor() == edComboEdit || Item->Editor() == edComboList;
    if (OnHasComboBox)
        OnHasComboBox(this, ACol, ARow, Has);
    return Has;
}

// ---------------------------------------------------------------- filter lists

bool TExColumnGrid::GetFilterList(Integer ACol, TStrings* FilterList)
{
    // Unsorting keeps the list in the item's Filter order, so the index that FilterDropListSelect
    // receives addresses the same Filter line.
    if (auto* Sorted = dynamic_cast<TStringList*>(FilterList))
        Sorted->SetSorted(false);
    // The string grid fills the list first. That content stays, and false is returned, when the
    // column has no item or no filter lines.
    TExStringGrid::GetFilterList(ACol, FilterList);
    TGridColumnItem* Item = ColumnOf(ACol);
    if (!Item || Item->Filter()->Count() == 0)
        return false;
    FilterList->Clear();
    // Only the name part of each line is listed; the condition stays in Item->Filter().
    for (int I = 0; I < Item->Filter()->Count(); ++I)
        FilterList->Add(EntryName(Item->Filter()->Strings(I)));
    return true;
}

void TExColumnGrid::FilterDropListSelect(TObject*, Integer ItemIndex)
{
    // FFilterCol names the column whose list was opened. An index outside the item's Filter list
    // changes nothing.
    const Integer C = FFilterCol;
    TGridColumnItem* Item = ColumnOf(C);
    if (Item && ItemIndex >= 0 && ItemIndex < Item->Filter()->Count()) {
        const String Line = Item->Filter()->Strings(ItemIndex);
        const String Friendly = EntryName(Line);
        String Condition = EntryCondition(Line);
        // With FAutoFilterDisplay set, the chosen entry's name becomes the column header.
        if (FAutoFilterDisplay)
            Item->SetHeader(Friendly);
        // With AutoFilterUpdate set, filtering is switched off before the condition changes and
        // switched back on once the new condition is stored.
        if (AutoFilterUpdate())
            SetFilterActive(false);
        // The handler may change Condition before it is stored for the column.
        if (OnFilterSelect)
            OnFilterSelect(this, C, ItemIndex, Friendly, Condition);
        TFilterData* Data = Filter()->GetColFilter(C);
        Data->SetCondition(Condition);
        Data->SetCaseSensitive(Item->FilterCaseSensitive());
        if (AutoFilterUpdate()) {
            SetFilterActive(true);
            // The row moves to the first data row, unless only fixed rows remain or a single row
            // is shown with FixedRowAlways.
            if (RowCount() != FixedRows() && !(RowCount() == 1 && FixedRowAlways()))
                SetRow(FixedRows());
            DoFilterDone();
        }
    }
    // The column is cleared on every call, even when no entry was taken.
    FFilterCol = -1;
}
