// The string grid: fills, dates and times in cells, the cell checker run,
// the edit mask, the edit length and the writers of the look and behaviour
// settings.
#include "grid/control/ExGrid.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/control/ExGrid_Editors.h"

#include <random>

// ---------------------------------------------------------------- fills

void TExStringGrid::ForFillRange(bool DoFixed, const std::function<String(Integer ACol, Integer ARow)>& Text)
{
    // With DoFixed false the range leaves out the fixed rows at the top, FFixedFooters rows at the
    // bottom, the fixed columns at the left and FFixedRightCols at the right. For example,
    // RowCount 10, FixedRows 1 and FFixedFooters 2 fill rows 1 to 7. Text is called once per cell,
    // row by row.
    const Integer FromRow = DoFixed ? 0 : FixedRows();
    const Integer ToRow = DoFixed ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
    const Integer FromCol = DoFixed ? 0 : FixedCols();
    const Integer ToCol = DoFixed ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
    for (Integer R = FromRow; R <= ToRow; ++R)
        for (Integer C = FromCol; C <= ToCol; ++C)
            SetCells(C, R, Text(C, R));
    // Called once, after the whole range is written, not once per cell.
    CellsChanged();
}

void TExStringGrid::TextFill(bool DoFixed, const String& Txt)
{
    ForFillRange(DoFixed, [&Txt](Integer, Integer) { return Txt; });
}

void TExStringGrid::FormatFill(bool DoFixed, const String& Fmt)
{
    // Raises here, before a cell changes, when the pattern does not fit.
    Format(Fmt, {0, 0});
    // Each cell gets Fmt formatted with its column and row as the two arguments.
    ForFillRange(DoFixed, [&Fmt](Integer C, Integer R) { return Format(Fmt, {C, R}); });
}

void TExStringGrid::RandomFill(bool DoFixed, Integer Rnd)
{
    // Seeded anew on every call, so repeated fills give different values.
    std::mt19937 Generator{std::random_device{}()};
    // Values lie in 0 to Rnd-1, so Rnd 10 gives 0 to 9. An Rnd of 1 or less clamps the range to 0,
    // and every cell then gets "0".
    std::uniform_int_distribution<Integer> Values(0, std::max(Rnd - 1, 0));
    ForFillRange(DoFixed, [&](Integer, Integer) { return IntToStr(Values(Generator)); });
}

void TExStringGrid::LinearFill(bool DoFixed)
{
    // The cell at column 3, row 2 reads "3:2".
    ForFillRange(DoFixed, [](Integer C, Integer R) { return QStringLiteral("%1:%2").arg(C).arg(R); });
}

// ---------------------------------------------------------------- dates and times

void TExStringGrid::SetDates(Integer ACol, Integer ARow, TDateTime Value)
{
    // A value of 0 or less writes an empty cell unless FShowNullDates is set.
    SetCells(ACol, ARow, Value > 0 || FShowNullDates ? DateToStr(Value) : String());
}

TDateTime TExStringGrid::GetDates(Integer ACol, Integer ARow)
{
    return StrToDate(Cells(ACol, ARow));
}

void TExStringGrid::SetTimes(Integer ACol, Integer ARow, TDateTime Value)
{
    // Unlike SetDates, every value is written as text, with no empty case.
    SetCells(ACol, ARow, TimeToStr(Value));
}

TDateTime TExStringGrid::GetTimes(Integer ACol, Integer ARow)
{
    return StrToTime(Cells(ACol, ARow));
}

// ---------------------------------------------------------------- cell checks

bool TExStringGrid::CheckCell(Integer ACol, Integer ARow)
{
    if (!FCellChecker)
        return true;
    // The check works on the text with markup removed. The result is true only when correction and
    // error marking leave that plain text unchanged.
    const String S = UnMarkText(Cells(ACol, ARow));
    if (FCellChecker->GotoCell())
        MoveColRow(DisplColIndex(ACol), ARow, true, true);
    String V = S;
    if (FCellChecker->UseCorrect())
        V = FCellChecker->Correct(ACol, ARow, V);
    if (FCellChecker->UseMarkError())
        V = FCellChecker->MarkError(ACol, ARow, V);
    // The cell is written back even when nothing changed, so it ends up as V.
    SetCells(ACol, ARow, V);
    return V == S;
}

bool TExStringGrid::CheckCells(Integer FromCol, Integer FromRow, Integer ToCol, Integer ToRow)
{
    if (!FCellChecker)
        return true;
    FCellChecker->StartCheck();
    // CheckCell may move the current cell when GotoCell is on; the old position is restored after
    // the loop.
    const Integer OldRow = Row();
    const Integer OldCol = Col();
    bool Passed = true;
    // The bounds are clamped to the grid, so negative or too-large bounds only shrink the range. A
    // From bound past its To bound checks nothing and returns true. Columns are clamped by
    // AllColCount, rows by RowCount.
    for (Integer R = std::max(FromRow, 0); R <= std::min(ToRow, RowCount() - 1); ++R)
        for (Integer C = std::max(FromCol, 0); C <= std::min(ToCol, AllColCount() - 1); ++C)
            Passed = CheckCell(C, R) && Passed;
    FCellChecker->StopCheck();
    if (FCellChecker->GotoCell())
        MoveColRow(OldCol, OldRow, true, true);
    return Passed;
}

bool TExStringGrid::CheckCol(bool DoFixed, Integer ACol)
{
    // Without DoFixed this uses the same inner range as the fills.
    return DoFixed ? CheckCells(ACol, 0, ACol, RowCount() - 1)
                   : CheckCells(ACol, FixedRows(), ACol, RowCount() - FFixedFooters - 1);
}

bool TExStringGrid::CheckRow(bool DoFixed, Integer ARow)
{
    return DoFixed ? CheckCells(0, ARow, ColCount() - 1, ARow)
                   : CheckCells(FixedCols(), ARow, ColCount() - FFixedRightCols - 1, ARow);
}

bool TExStringGrid::CheckGrid(bool DoFixed)
{
    return DoFixed ? CheckCells(0, 0, ColCount() - 1, RowCount() - 1)
                   : CheckCells(FixedCols(), FixedRows(), ColCount() - FFixedRightCols - 1,
                                RowCount() - FFixedFooters - 1);
}

// ---------------------------------------------------------------- edit mask, spreadsheet

String TExStringGrid::GetEditMask(Integer ACol, Integer ARow)
{
    String Value = FEditMask;
    // The handler may replace the grid-wide FEditMask for a single cell through Value.
    if (OnGetEditMask)
        OnGetEditMask(this, ACol, ARow, Value);
    return Value;
}

void TExStringGrid::SetSpreadSheet(bool Value)
{
    FSpreadSheet = Value;
    // Whatever Value is, these calls switch the selection rectangle, resizer, smart clipboard,
    // range select and editing on.
    SetSelectionRectangle(true);
    SetSelectionResizer(true);
    FNavigation->SetAllowSmartClipboard(true);
    SetOptions(Options() + goRangeSelect + goEditing);
    FMouseActions->SetRangeSelectAndEdit(true);
}

// ---------------------------------------------------------------- edit length

void TExStringGrid::SetMaxEditLength(Integer Value)
{
    FMaxEditLength = Value;
    // When the inplace editor is absent or of another type, only the field is stored.
    if (TExInplaceEdit* Editor = NormalEdit())
        Editor->SetLengthLimit(Value);
}

TExInplaceEdit* TExStringGrid::NormalEdit() const
{
    return dynamic_cast<TExInplaceEdit*>(InplaceEditor());
}

// ---------------------------------------------------------------- look and behaviour writers

void TExStringGrid::SetHighlightColor(TColor Value)
{
    if (Value == FHighlightColor)
        return;
    FHighlightColor = Value;
    // The HTML highlighting takes both colours together, so each writer passes the pair.
    SetHTMLHighlightColors(FHighlightColor, FHighlightTextColor);
    Invalidate();
}

void TExStringGrid::SetHighlightTextColor(TColor Value)
{
    if (Value == FHighlightTextColor)
        return;
    FHighlightTextColor = Value;
    SetHTMLHighlightColors(FHighlightColor, FHighlightTextColor);
    Invalidate();
}

void TExStringGrid::SetBackGround(TBackGround* Value)
{
    FBackGround->Assign(Value);
    Invalidate();
}

void TExStringGrid::SetRowIndicator(TBitmap* Value)
{
    FRowIndicator->Assign(Value);
    // Only the current row's cell in column 0 is repainted.
    RepaintCell(0, Row());
}

void TExStringGrid::SetBalloon(TBalloonSettings* Value)
{
    FBalloonSettings->Assign(Value);
}

void TExStringGrid::SetShowModified(TShowModified* Value)
{
    FShowModified->Assign(Value);
}

void TExStringGrid::SetProgressAppearance(TGridProgressAppearance* Value)
{
    FProgressAppearance->Assign(Value);
}

void TExStringGrid::SetSortSettings(TSortSettings* Value)
{
    FSortSettings->Assign(Value);
}

void TExStringGrid::SetDragScrollOptions(TDragScrollOptions* Value)
{
    FDragScrollOptions->Assign(Value);
}

void TExStringGrid::SetAutoThemeAdapt(bool Value)
{
    if (Value == FAutoThemeAdapt)
        return;
    FAutoThemeAdapt = Value;
    // The search footer follows the setting even before the grid has a handle.
    FSearchFooter->SetAutoThemeAdapt(Value);
    if (Value) {
        AdaptToOfficeTheme();
        Invalidate();
    }
    // Registering with the theme notifier needs a window handle, and it is skipped at design time
    // and while loading.
    if (!HandleAllocated() || IsDesigning() || ComponentState().Contains(csLoading))
        return;
    TThemeNotifier* Notifier = GetThemeNotifier(this);
    if (Value)
        Notifier->RegisterWindow(Handle());
    else
        Notifier->UnRegisterWindow(Handle());
}

TColor TExStringGrid::ArrowColor() const
{
    // The arrows exist only after ArrowsNeeded. Without them the colour is the default when window
    // objects are on, else clNone.
    if (ArwU)
        return ArwU->Color();
    return FWindowObjects ? TArrowWindow::DefaultColor : clNone;
}

void TExStringGrid::SetArrowColor(TColor Value)
{
    // The arrows are made first so they take the colour. Without FWindowObjects none exist and
    // nothing changes.
    ArrowsNeeded();
    for (TArrowWindow* Arrow : {ArwU, ArwD, ArwL, ArwR})
        if (Arrow)
            Arrow->SetColor(Value);
}

void TExStringGrid::ArrowsNeeded()
{
    // ArwU alone stands for all four, since they are created together.
    if (ArwU || !FWindowObjects)
        return;
    ArwU = new TArrowWindow(this, arrUp);
    ArwD = new TArrowWindow(this, arrDown);
    ArwL = new TArrowWindow(this, arrLeft);
    ArwR = new TArrowWindow(this, arrRight);
}

void TExStringGrid::HideArrows(std::initializer_list<TArrowWindow*> Arrows)
{
    // Null entries are skipped, so callers may pass arrows not yet made.
    for (TArrowWindow* Arrow : Arrows)
        if (Arrow)
            Arrow->SetVisible(false);
}
