// The string grid: the per-cell queries (a default answer, then the event)
// and the answers built on them.
#include "grid/control/ExGrid_Paint.h"

#include "grid/base/ExUtil.h"

namespace {

bool IsComboEditor(TEditorType E)
{
    return E == edComboEdit || E == edComboList;
}

bool IsSpinEditor(TEditorType E)
{
    return E == edSpinEdit || E == edFloatSpinEdit || E == edTimeSpinEdit || E == edDateSpinEdit;
}

// Cell kinds whose own brush colour paints the cell.
bool TakesCellBrush(TCellType T)
{
    // Used by GetCellColor: only these cell kinds let the cell properties' brush colour replace
    // the brush, and only when that colour is not clNone.
    return T == ctIcon || T == ctNone || T == ctImageList || T == ctEmpty || T == ctImages || T == ctComment;
}

} // namespace

// A row is a node when the cell type in column 0 is ctNode. A negative row returns false before
// GetCellType is called, so callers may pass -1 for "no row".
bool TExStringGrid::IsNode(Integer ARow)
{
    return ARow >= 0 && GetCellType(0, ARow) == ctNode;
}

// Same test as IsNode, for ctSummary; GetCellBorder uses it to draw the summary line.
bool TExStringGrid::IsSummary(Integer ARow)
{
    return ARow >= 0 && GetCellType(0, ARow) == ctSummary;
}

// Both handlers run, in this order, and each receives the row before the column. A non-empty wide
// hint replaces whatever OnGridHint wrote, converted through WideToCellText. An empty wide hint
// leaves AHint as the first handler left it.
void TExStringGrid::GetCellHint(Integer ACol, Integer ARow, String& AHint, String& AWideHint)
{
    if (OnGridHint)
        OnGridHint(this, ARow, ACol, AHint);
    if (OnGridWideHint)
        OnGridWideHint(this, ARow, ACol, AWideHint);
    if (!AWideHint.isEmpty())
        AHint = WideToCellText(AWideHint);
}

// The cell is a heading of the current cell when it sits in the last fixed column on the current
// row, or in the last fixed row under the current column. The column is compared in display terms.
// Example: with one fixed column and one fixed row, and the current cell at display column 3, row
// 5, the headings are (0,5) and (3,0). A zero fixed count turns its side off.
bool TExStringGrid::IsActiveCellHeading(Integer ACol, Integer ARow)
{
    const Integer C = DisplColIndex(ACol);
    const Integer FC = TBaseGrid::FixedCols();
    const Integer FR = TBaseGrid::FixedRows();
    return (FC > 0 && C == FC - 1 && ARow == Row()) || (FR > 0 && ARow == FR - 1 && C == Col());
}

// The answers are layered, each able to overwrite the one before: the active-cell heading look,
// then the cell properties, then OnGetCellColor last, so that the handler has the final word.
void TExStringGrid::GetCellColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont)
{
    if (FActiveCellShow && IsActiveCellHeading(ACol, ARow)) {
        AFont->Assign(FActiveCellFont.get());
        ABrush->SetColor(FActiveCellColor);
    }
    if (HasCellProperties(ACol, ARow)) {
        TCellProperties* P = CellProperties(ACol, ARow);
        // The properties' font is applied for every cell kind. The brush colour is applied only
        // for the kinds in TakesCellBrush.
        if (TakesCellBrush(GetCellType(ACol, ARow)) && P->BrushColor() != clNone)
            ABrush->SetColor(P->BrushColor());
        ApplyCellPropertiesFont(P, AFont);
    }
    if (OnGetCellColor)
        OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

// No default answer is set here. Without the handler, the brush and font stay as the caller passed
// them.
void TExStringGrid::GetCellPrintColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont)
{
    if (OnGetCellPrintColor)
        OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

// The grouping lines replace Borders outright rather than adding to them. Node rows get a bottom
// line and summary rows a top line, except in column 0. OnGetCellBorder runs last and can change
// both the pen and the borders.
void TExStringGrid::GetCellBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders)
{
    if (ACol != 0 && FGrouping->HeaderUnderline() && IsNode(ARow)) {
        Borders = TCellBorders{cbBottom};
        APen->SetColor(FGrouping->HeaderLineColor());
        APen->SetWidth(FGrouping->HeaderLineWidth());
    }
    if (ACol != 0 && FGrouping->SummaryLine() && IsSummary(ARow)) {
        Borders = TCellBorders{cbTop};
        APen->SetColor(FGrouping->SummaryLineColor());
        APen->SetWidth(FGrouping->SummaryLineWidth());
    }
    if (OnGetCellBorder)
        OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

void TExStringGrid::GetCellPrintBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders)
{
    if (OnGetCellPrintBorder)
        OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
}

// With HotmailRowSelect, column 0 is centred horizontally. The handler runs afterwards and may
// undo this.
void TExStringGrid::QueryCellAlignment(Integer ACol, Integer ARow, TAlignment& HAlign, TVAlignment& VAlign)
{
    if (ACol == 0 && FMouseActions->HotmailRowSelect())
        HAlign = taCenter;
    if (OnGetAlignment)
        OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TExStringGrid::GetColFormat(Integer ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix)
{
    if (OnGetFormat)
        OnGetFormat(this, ACol, AStyle, APrefix, ASuffix);
}

// Starts from FDefaultEditor, so a cell the handler does not touch gets the grid's default editor
// kind.
TEditorType TExStringGrid::QueryCellEditor(Integer ACol, Integer ARow)
{
    TEditorType Editor = FDefaultEditor;
    GetCellEditor(ACol, ARow, Editor);
    return Editor;
}

void TExStringGrid::GetCellEditor(Integer ACol, Integer ARow, TEditorType& AEditor)
{
    if (OnGetEditorType)
        OnGetEditorType(this, ACol, ARow, AEditor);
}

// Without a handler, every cell has an editor. The query starts from edNormal rather than
// FDefaultEditor, so only a handler that explicitly sets edNone makes this true.
bool TExStringGrid::HasNoEditor(Integer ACol, Integer ARow)
{
    if (!OnGetEditorType)
        return false;
    TEditorType Editor = edNormal;
    GetCellEditor(ACol, ARow, Editor);
    return Editor == edNone;
}

bool TExStringGrid::IsFixedCell(Integer ACol, Integer ARow)
{
    // Fixed by position when any of these hold: inside the fixed columns or rows, or below
    // FFixedRowsHeld. With FFixedRowAlways, when RowCount equals FFixedRowsMin, rows up to and
    // including FFixedRowsMin also count (the column test uses < instead).
    bool Fixed = (FFixedRowAlways && ARow <= FFixedRowsMin && RowCount() == FFixedRowsMin) ||
                 (FFixedColAlways && ACol < FFixedColsMin && ColCount() == FFixedColsMin) ||
                 ACol < FixedCols() || ARow < FixedRows() || ARow < FFixedRowsHeld;
    // The handler is asked only for cells that are not already fixed. It can therefore add fixed
    // cells but never free one.
    if (!Fixed && OnIsFixedCell)
        OnIsFixedCell(this, ARow, ACol, Fixed);
    return Fixed;
}

bool TExStringGrid::EditingOn() const
{
    // Editing counts as on when any one of the three settings is on.
    return Options().Contains(goEditing) || FEditDisable || FMouseActions->RangeSelectAndEdit();
}

void TExStringGrid::CanEditCell(Integer ACol, Integer ARow, bool& CanEdit)
{
    // The answer is always about the base cell of a merged range, so every cell of a merge gets
    // the same answer.
    const TPoint B = BaseCell(ACol, ARow);
    // Cell properties only ever narrow an incoming true. A read-only cell, or a grid with editing
    // off, turns it false. An incoming false stays false.
    if (CanEdit && HasCellProperties(B.X, B.Y))
        CanEdit = !CellProperties(B.X, B.Y)->ReadOnly() && EditingOn();
    // Columns past AllColCount skip the handler and are forced editable.
    if (B.X < AllColCount())
        DoCanEditCell(B.X, B.Y, CanEdit);
    else
        CanEdit = true;
}

void TExStringGrid::DoCanEditCell(Integer ACol, Integer ARow, bool& CanEdit)
{
    if (OnCanEditCell)
        OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TExStringGrid::IsPasswordCell(Integer ACol, Integer ARow, bool& IsPassword)
{
    if (OnIsPasswordCell)
        OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

void TExStringGrid::GetCellWordWrap(Integer ACol, Integer ARow, bool& WordWrap)
{
    if (OnGetWordWrap)
        OnGetWordWrap(this, ACol, ARow, WordWrap);
}

bool TExStringGrid::HasComboBox(Integer ACol, Integer ARow)
{
    bool Has = false;
    // A handler, when set, decides alone. Without one, the editor kind decides only when
    // DropDownAlwaysVisible is on. Otherwise the answer stays false.
    if (OnHasComboBox)
        OnHasComboBox(this, ACol, ARow, Has);
    else if (FControlLook->DropDownAlwaysVisible())
        Has = IsComboEditor(QueryCellEditor(ACol, ARow));
    return Has;
}

bool TExStringGrid::HasSpinEdit(Integer ACol, Integer ARow)
{
    // Fixed cells never have a spin edit, even if a handler would say so.
    if (ACol < FixedCols() || ARow < FixedRows())
        return false;
    bool Has = false;
    if (OnHasSpinEdit)
        OnHasSpinEdit(this, ACol, ARow, Has);
    else if (FControlLook->SpinButtonsAlwaysVisible())
        Has = IsSpinEditor(QueryCellEditor(ACol, ARow));
    return Has;
}

void TExStringGrid::GetCheckTrue(Integer ACol, Integer ARow, String& Value)
{
    // The grid-wide text is the default, and the handler may replace it for this cell.
    // GetCheckFalse follows the same pattern.
    Value = FCheckTrue;
    if (OnGetCheckTrue)
        OnGetCheckTrue(this, ACol, ARow, Value);
}

void TExStringGrid::GetCheckFalse(Integer ACol, Integer ARow, String& Value)
{
    Value = FCheckFalse;
    if (OnGetCheckFalse)
        OnGetCheckFalse(this, ACol, ARow, Value);
}

void TExStringGrid::AddFilterValue(TStrings* List, const String& Text)
{
    // The value is trimmed first. A value containing a space is added as a name=value pair with
    // the value quoted, e.g. New York becomes New York="New York". Other values are added as they
    // are.
    const String Value = Text.trimmed();
    if (Value.contains(u' '))
        List->Add(Value + QStringLiteral("=\"") + Value + u'"');
    else
        List->Add(Value);
}

// The list is rebuilt on every call and the result tells whether anything is in it. Values are
// collected only with FFilterDropDownAuto, and only for non-fixed columns unless
// FFilterDropDownColumns is fdAll. OnGetColumnFilter then runs in every case and may add, remove
// or replace entries.
bool TExStringGrid::GetFilterList(Integer ACol, TStrings* FilterList)
{
    FilterList->Clear();
    if (FFilterDropDownAuto && (ACol >= FixedCols() || FFilterDropDownColumns == fdAll)) {
        TStringList Values;
        // A sorted list that ignores duplicates, so each distinct trimmed value appears once, in
        // sorted order.
        Values.SetSorted(true);
        Values.SetDuplicates(dupIgnore);
        // Footer rows are left out of the values.
        for (Integer R = FixedRows(); R < RowCount() - FFixedFooters; ++R)
            AddFilterValue(&Values, Cells(ACol, R));
        // Without incremental filtering, the texts held in FGridItems rows join too. Rows too
        // short to have this column are skipped.
        if (!FFilterIncremental)
            FGridItems->ForEachRow([&](const TStringGrid::TSlotRow& Row) {
                if (std::size_t(ACol) < Row.size())
                    AddFilterValue(&Values, Row[std::size_t(ACol)].Text);
            });
        // A sorted target list has its sorting switched off, so the order built in Values is kept
        // and the clear entry can go in at index 0.
        if (auto* Sorted = dynamic_cast<TStringList*>(FilterList))
            Sorted->SetSorted(false);
        for (int I = 0; I < Values.Count(); ++I)
            FilterList->Add(Values.Strings(I));
        if (!FFilterDropDownClear.isEmpty())
            FilterList->Insert(0, FFilterDropDownClear);
    }
    if (OnGetColumnFilter)
        OnGetColumnFilter(this, ACol, FilterList);
    return FilterList->Count() > 0;
}

void TExStringGrid::DoGetCellCursor(Integer ACol, Integer ARow, Integer X, Integer Y)
{
    if (!OnGetCellCursor)
        return;
    // The handler starts from the grid's current cursor, so a handler that sets nothing leaves the
    // shown cursor unchanged.
    TCursor Answer = Cursor();
    OnGetCellCursor(this, ACol, ARow, X, Y, Answer);
    // Shown only: the grid's normal cursor stays.
    TControl::SetCursor(Answer);
}

// ---------------------------------------------------------------- answers built on the queries

bool TExStringGrid::GetCellPassword(Integer ACol, Integer ARow)
{
    // Starts false, so a cell shows as a password cell only when OnIsPasswordCell says it is one.
    bool Password = false;
    IsPasswordCell(ACol, ARow, Password);
    return Password;
}

bool TExStringGrid::IsFixed(Integer ACol, Integer ARow)
{
    // The display column is mapped to its real column, then to the base cell of its merge, then
    // back to display. Every cell of a merged range is therefore judged by its base cell.
    const TPoint B = BaseCell(RealColIndex(ACol), ARow);
    const Integer C = DisplColIndex(B.X);
    // Footer rows are fixed regardless of IsFixedCell. Example: RowCount 10 with 2 footers makes
    // rows 8 and 9 fixed.
    if (FFixedFooters > 0 && B.Y >= RowCount() - FFixedFooters)
        return true;
    // Columns among the FFixedRightCols at the right end are fixed too.
    if (FFixedRightCols > 0 && C >= ColCount() - FFixedRightCols && C < ColCount())
        return true;
    return IsFixedCell(C, B.Y);
}

bool TExStringGrid::IsCellEditable(Integer ACol, Integer ARow)
{
    const Integer Real = RealColIndex(ACol);
    const TPoint B = BaseCell(Real, ARow);
    // Starts true, so without cell properties or a handler a cell is editable. A cell IsFixedCell
    // calls fixed is never editable.
    bool CanEdit = true;
    CanEditCell(B.X, B.Y, CanEdit);
    return CanEdit && !IsFixedCell(B.X, B.Y);
}

bool TExStringGrid::IsEditable(Integer ACol, Integer ARow)
{
    // Both the grid-wide switch and the per-cell answer must agree.
    return EditingOn() && IsCellEditable(ACol, ARow);
}

bool TExStringGrid::HasCellValidation()
{
    // Validation counts as present with goTabs or either validation handler set.
    return Options().Contains(goTabs) || OnCellValidate || OnCellValidateWide;
}

TFont* TExStringGrid::GetCellFont(Integer ACol, Integer ARow)
{
    // Cells without properties share the grid's own font object.
    if (!HasCellProperties(ACol, ARow))
        return Font();
    // A font value the cell leaves unset stays the grid's.
    cf->Assign(Font());
    ApplyCellPropertiesFont(CellProperties(ACol, ARow), cf.get());
    // The same cf object is returned for every cell with properties. A later call overwrites what
    // an earlier one returned, so callers must use the font before asking again.
    return cf.get();
}
