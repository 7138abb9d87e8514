#include "EditingGrid.h"

#include "grid/control/ExGrid_Editors.h"
#include "grid/control/ExGrid_RowNumbers.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>

namespace editing_demo {
namespace {

constexpr std::array<const char*, 7> DataTypes = {"BOOL", "INT16", "INT32", "UINT16", "UINT32", "REAL", "STRING"};

struct TSampleRow {
    const char* Name;
    const char* Type;
    Integer Length;
    Word Month, Day;
};

constexpr std::array<TSampleRow, 5> SampleRows = {{{"Speed", "UINT16", 2, 3, 12},
                                                   {"Status", "BOOL", 1, 1, 30},
                                                   {"Position", "INT32", 4, 6, 2},
                                                   {"Label", "STRING", 16, 2, 17},
                                                   {"Limit", "REAL", 4, 11, 5}}};

constexpr Integer RowNumbersLeastWidth = 48;

// Column 0 numbers the rows from First to Last, each with its index (a sort
// leaves the numbers in place), as wide as the largest needs.
void NumberRows(TExStringGrid* Grid, Integer First, Integer Last)
{
    bool Added = false;
    for (Integer R = std::max<Integer>(First, 1); R <= Last; ++R) {
        const String Number = QString::number(R);
        if (Grid->Cells(0, R) == Number)
            continue;
        Grid->SetCells(0, R, Number);
        Added = true;
    }
    if (Added)
        FitRowNumberColumn(*Grid, RowNumbersLeastWidth);
}

void SetRow(TExStringGrid* Grid, Integer Row, const String& Name, const String& Type, Integer Length,
            TDateTime Changed)
{
    Grid->SetCells(ColName, Row, Name);
    Grid->SetCells(ColType, Row, Type);
    Grid->SetCells(ColLength, Row, QString::number(Length));
    Grid->SetCells(ColChanged, Row, DateToStr(Changed));
}

void FillSampleRows(TExStringGrid* Grid)
{
    Grid->SetRowCount(Integer(SampleRows.size()) + 1);
    for (Integer R = 1; R < Grid->RowCount(); ++R) {
        const TSampleRow& S = SampleRows[std::size_t(R - 1)];
        SetRow(Grid, R, QString::fromLatin1(S.Name), QString::fromLatin1(S.Type), S.Length,
               EncodeDate(2026, S.Month, S.Day));
    }
}

// Names, types, lengths and dates in an order of their own each, so that
// every column sorts differently.
void FillMadeUpRows(TExStringGrid* Grid, Integer Rows)
{
    Grid->SetRowCount(Rows + 1);
    const TDateTime First = EncodeDate(2025, 1, 1);
    for (Integer R = 1; R <= Rows; ++R)
        SetRow(Grid, R, QStringLiteral("Item %1").arg(R), QString::fromLatin1(DataTypes[std::size_t(R % 7)]),
               MinLength + R * 7 % 64, First + R * 37 % 730);
}

void ChooseEditors(TExStringGrid* Grid)
{
    Grid->OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
        if (ACol == ColType)
            AEditor = edComboList;
        else if (ACol == ColLength)
            AEditor = edSpinEdit;
        else if (ACol == ColChanged)
            AEditor = edDateEdit;
    };
    Grid->OnGetEditorProp = [Grid](TObject*, Integer ACol, Integer, TEditLink*) {
        if (ACol == ColType) {
            Grid->ClearComboString();
            for (const char* Item : DataTypes)
                Grid->AddComboString(QString::fromLatin1(Item));
        } else if (ACol == ColLength) {
            Grid->SpinEdit()->SetMinValue(MinLength);
            Grid->SpinEdit()->SetMaxValue(MaxLength);
        }
    };
    // The list's button and the spin arrows show on every cell of their
    // column: a click on the button opens the list's editor, on an arrow of
    // the current cell steps the value.
    Grid->ControlLook()->SetDropDownAlwaysVisible(true);
    Grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
}

} // namespace

TExStringGrid* MakeEditingGrid(TWinControl* Parent, Integer Rows)
{
    auto* Grid = new TExStringGrid(Parent);
    Grid->SetParent(Parent);
    Grid->SetColCount(ColumnCount);
    Grid->SetDefaultColWidth(90);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goColSizing});
    Grid->Navigation()->SetAllowClipboardShortCuts(true);
    Grid->SortSettings()->SetShow(true);
    // The row numbers stay where they are.
    Grid->SortSettings()->SetNormalCellsOnly(true);
    // Centred headers leave the sort mark room before their text.
    Grid->OnGetAlignment = [](TObject*, Integer ARow, Integer, TAlignment& HAlign, TVAlignment&) {
        if (ARow == 0)
            HAlign = taCenter;
    };
    const char* Header[] = {"", "Name", "Type", "Length", "Changed"};
    for (Integer C = 0; C < ColumnCount; ++C)
        Grid->SetCells(C, 0, QString::fromLatin1(Header[C]));
    if (Rows > 0)
        FillMadeUpRows(Grid, Rows);
    else
        FillSampleRows(Grid);
    NumberRows(Grid, 1, Grid->RowCount() - 1);
    // Rows a paste adds are numbered as the first ones.
    Grid->OnCellsChanged = [Grid](TObject*, TRect R) { NumberRows(Grid, R.Top, R.Bottom); };
    ChooseEditors(Grid);
    return Grid;
}

} // namespace editing_demo
