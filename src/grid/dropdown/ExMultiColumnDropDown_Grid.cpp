// The list grid of the multi-column drop-down: loading, measuring, drawing
// and choosing.
#include "grid/dropdown/ExMultiColumnDropDown.h"

#include "rtl/ImgList.h"

#include <algorithm>

namespace exmulticolumn {

namespace {

// Least height of a word-wrapped data row.
constexpr Integer MinWrappedRowHeight = 24;
// Number of steps handed to DrawGradient when the header row is filled from HeaderColor to
// HeaderColorTo.
constexpr Integer HeaderGradientSteps = 80;

// The position of a column for the selection's edges: 1 first, 2 last,
// 3 between, 0 the only one.
Integer SelectionKind(Integer ACol, Integer ColCount)
{
    // The one-column case is tested first, so column 0 of a single-column grid gives 0, not 1;
    // with ColCount 3, columns 0, 1 and 2 give 1, 3 and 2. DrawCell passes the result to
    // DrawSelectionBackground.
    if (ColCount == 1)
        return 0;
    if (ACol == 0)
        return 1;
    return ACol == ColCount - 1 ? 2 : 3;
}

// Maps a column's alignment to DrawText's horizontal flags; any value other than right or centre
// draws left-aligned.
Cardinal AlignmentFlags(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
    }
}

} // namespace

TExColGrid::TExColGrid(TComponent* AOwner)
    : TStringGrid(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>())
{
    SetFixedCols(0);
    SetFixedRows(1);
    // The header row starts at the HeaderHeight default; ApplyDropDownSettings sets it again from
    // the drop-down.
    SetRowHeights(0, FHeaderHeight);
    SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
    SetDefaultDrawing(false);
    SetCtl3D(false);
    SetBorderStyle(bsNone);
    // The base class is named explicitly because this class's own SetGridLineWidth only stores
    // FLineWidth for DrawCellLines. The platform grid's lines stay 0 wide.
    TStringGrid::SetGridLineWidth(0);
}

TExColGrid::~TExColGrid() = default;

TImageList* TExColGrid::Images() const
{
    // Null while no drop-down is attached, so every image path below falls back to text only.
    return FExDropDown ? FExDropDown->Images() : nullptr;
}

// ---------------------------------------------------------------- loading and measuring

void TExColGrid::ApplyDropDownSettings()
{
    // Without a drop-down there is nothing to copy, and the grid keeps its current settings.
    if (!FExDropDown)
        return;
    TExMultiColumnDropDown* D = FExDropDown;
    FColumns->Assign(D->Columns());
    SetColCount(FColumns->Count());
    const Integer ItemCount = D->Items()->Count();
    // One extra row for the header: 5 items give 6 rows. With no items only the header row exists,
    // and the fixed row and current row are left untouched.
    SetRowCount(ItemCount + 1);
    if (ItemCount > 0) {
        SetFixedRows(1);
        SetRow(1);
    }
    for (Integer I = 0; I < std::min(FColumns->Count(), ColCount()); ++I)
        SetColWidths(I, std::max(FColumns->Items(I)->Width(), 0));
    FLineColor = D->LineColor();
    FFixedLineColor = D->FixedLineColor();
    FHeaderColor = D->HeaderColor();
    FHeaderColorTo = D->HeaderColorTo();
    FHeaderHeight = D->HeaderHeight();
    FHeaderFont->Assign(D->HeaderFont());
    SetDefaultRowHeight(D->DropDownRowHeight());
    // Row 0 is set after the default row height so that it keeps HeaderHeight rather than the
    // data-row height.
    SetRowHeights(0, FHeaderHeight);
    TGridOptions Opts = Options();
    if (D->ColumnSizing())
        Opts += TGridOptions{goColSizing};
    else
        Opts -= TGridOptions{goColSizing};
    SetOptions(Opts);
    // Auto-sizing comes after the stored widths so that measured widths win. UpdateRowHeights runs
    // last because wrapped text is measured at each column's Width, which AutoSizeColumn may just
    // have changed.
    for (Integer I = 0; I < FColumns->Count(); ++I)
        if (FColumns->Items(I)->AutoSize())
            AutoSizeColumn(I);
    UpdateRowHeights();
}

TCanvas* TExColGrid::MeasureCanvas() const
{
    // Measuring happens only while the list stands on the drop-down form; elsewhere the callers
    // skip their work. The 1x1 bitmap is created on first use and kept for later calls.
    if (!FExDropDown || !FExDropDown->DropDownForm() || Parent() != FExDropDown->DropDownForm())
        return nullptr;
    if (!FMeasure)
        FMeasure = std::make_unique<TBitmap>(1, 1);
    return FMeasure->Canvas();
}

void TExColGrid::AutoSizeColumn(Integer Index)
{
    TCanvas* Canvas = MeasureCanvas();
    // Does nothing for an index outside the columns or when there is no measuring canvas.
    if (!Canvas || Index < 0 || Index >= FColumns->Count())
        return;
    TDropDownColumn* Column = FColumns->Items(Index);
    Canvas->Font()->Assign(Column->Font());
    TImageList* List = Images();
    const bool ImageColumn = Column->ColumnType() == ctImage && List;
    TDropDownItems* Items = FExDropDown->Items();
    // Each item needs the image width plus 4 when it shows an image, plus text width plus 6 when
    // it has text. With a 16-wide image and 50-wide text that is 16+4+50+6 = 76. With no items, or
    // all of them empty, the width becomes 0.
    Integer Widest = 0;
    for (int I = 0; I < Items->Count(); ++I) {
        const TDropDownItem* Item = Items->Items(I);
        Integer Needed = 0;
        if (ImageColumn && Item->ImageIndex() >= 0)
            Needed += List->Width() + 4;
        if (const String S = Item->ColumnText(Index); !S.isEmpty())
            Needed += Canvas->TextWidth(S) + 6;
        Widest = std::max(Widest, Needed);
    }
    // The width is written to the column and, when the grid has that column, to the grid as well.
    Column->SetWidth(Widest);
    if (Index < ColCount())
        SetColWidths(Index, Widest);
}

void TExColGrid::UpdateRowHeights()
{
    TCanvas* Canvas = MeasureCanvas();
    if (!Canvas)
        return;
    std::vector<Integer> Wrapped;
    for (Integer I = 0; I < FColumns->Count(); ++I)
        if (FColumns->Items(I)->Wordwrap())
            Wrapped.push_back(I);
    // When no column wraps, the row heights are left as they are.
    if (Wrapped.empty())
        return;
    TImageList* List = Images();
    TDropDownItems* Items = FExDropDown->Items();
    // The header keeps HeaderHeight, and rows without an item keep the default height.
    std::vector<Integer> Heights(std::size_t(RowCount()), DefaultRowHeight());
    Heights[0] = FHeaderHeight;
    for (int Row = 1; Row < RowCount() && Row - 1 < Items->Count(); ++Row) {
        const TDropDownItem* Item = Items->Items(Row - 1);
        // Only wrapped columns count toward a row's height. Each data row is at least 24 high and
        // at least as high as its image plus 6 or its wrapped text plus 6. Text 45 high beside a
        // 16-high image gives max(24, 22, 51) = 51.
        Integer H = MinWrappedRowHeight;
        for (const Integer C : Wrapped) {
            const TDropDownColumn* Column = FColumns->Items(C);
            const bool HasImage = Column->ColumnType() == ctImage && Item->ImageIndex() >= 0 && List;
            const Integer ImagePart = HasImage ? List->Height() + 6 : 0;
            Integer TextHeight = 0;
            if (const String S = Item->ColumnText(C); !S.isEmpty()) {
                Canvas->Font()->Assign(Column->Font());
                TRect R(0, 0, std::max(Column->Width(), 0), 0);
                // With DT_CALCRECT, DrawText measures instead of drawing and returns the height of
                // the text wrapped to the column width.
                TextHeight = DrawText(Canvas, S, R, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
            }
            H = std::max({H, ImagePart, TextHeight + 6});
        }
        Heights[std::size_t(Row)] = H;
    }
    SetRowHeightList(Heights);
}

bool TExColGrid::RowsHidden() const
{
    // Compares data rows, with fixed rows excluded, against the rows that fit in view.
    return RowCount() - FixedRows() > VisibleRowCount();
}

Integer TExColGrid::GetOptimalWidth() const
{
    // Adds 2 for a single border, then every column width with negatives as 0, then the scroll bar
    // width when rows are hidden. Columns 80 and 120 with no border and hidden rows give 200 +
    // SM_CXVSCROLL.
    Integer W = BorderStyle() == bsSingle ? 2 : 0;
    for (Integer I = 0; I < ColCount(); ++I)
        W += std::max(ColWidths(I), 0);
    if (RowsHidden())
        W += GetSystemMetrics(SM_CXVSCROLL);
    return W;
}

TRect TExColGrid::FullCellRect(Integer ACol, Integer ARow) const
{
    const TRect R = CellRect(ACol, ARow);
    // Keeps the cell's left and top but uses the full column width and row height, so a cell drawn
    // at the edge of the view is drawn at full size.
    return TRect(R.Left, R.Top, R.Left + ColWidths(ACol), R.Top + RowHeights(ARow));
}

// ---------------------------------------------------------------- drawing

void TExColGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    if (!FExDropDown)
        return;
    TExMultiColumnDropDown* D = FExDropDown;
    // The event replaces all drawing of the cell, lines included.
    if (D->OnDropDownDrawItem) {
        D->OnDropDownDrawItem(D, ACol, ARow, Canvas(), ARect);
        return;
    }
    const Integer Kind = SelectionKind(ACol, ColCount());
    TRect R = FullCellRect(ACol, ARow);
    // For an empty cell rectangle, ARect's origin is used with the full column and row size.
    if (IsRectEmpty(R))
        R = TRect(ARect.Left, ARect.Top, ARect.Left + ColWidths(ACol), ARect.Top + RowHeights(ARow));
    const bool Header = ARow == 0;
    const TDropDownColumn* Column = ACol < FColumns->Count() ? FColumns->Items(ACol) : nullptr;
    // Null for the header row and for rows past the last item.
    TDropDownItem* Item = !Header && ARow - 1 < D->Items()->Count() ? D->Items()->Items(ARow - 1) : nullptr;
    const TColor Background = Column ? Column->Color() : Color();
    Canvas()->Font()->Assign(Column && !Header ? Column->Font() : FHeaderFont.get());
    Integer ImageIndex = -1;
    String Text;
    if (Column && Item) {
        ImageIndex = Column->ColumnType() == ctImage ? Item->ImageIndex() : -1;
        Text = Item->ColumnText(ACol);
    }
    // For the header row, any text the event gives is replaced below by the column's Header.
    if (D->OnDropDownGetItemText)
        D->OnDropDownGetItemText(D, ACol, ARow, Text);
    const bool Selected = !Header && AState.Contains(gdSelected);
    if (Header) {
        Text = Column ? Column->Header() : String();
        ImageIndex = -1;
        // The gradient is drawn only when both colours are set. With one of them clNone, a solid
        // fill uses HeaderColor; when HeaderColor itself is clNone, nothing is filled.
        if (FHeaderColor == clNone || FHeaderColorTo == clNone) {
            if (FHeaderColor != clNone) {
                Canvas()->Brush()->SetStyle(bsSolid);
                Canvas()->Brush()->SetColor(FHeaderColor);
                Canvas()->FillRect(R);
            }
        } else {
            D->DrawGradient(Canvas(), FHeaderColor, FHeaderColorTo, HeaderGradientSteps, R, gdVertical);
        }
    } else if (Selected) {
        D->DrawSelectionBackground(Canvas(), R, Background, Kind);
    } else {
        // The pen matches the brush so that the rectangle shows no border of its own.
        Canvas()->Brush()->SetStyle(bsSolid);
        Canvas()->Brush()->SetColor(Background);
        Canvas()->Pen()->SetColor(Background);
        Canvas()->Pen()->SetWidth(1);
        Canvas()->Rectangle(R);
    }
    DrawCellLines(R, Header);
    // Content is drawn inside the cell's lines.
    InflateRect(R, -FLineWidth, -FLineWidth);
    DrawCellContent(R, ARow, ImageIndex, Text, Column, Selected);
}

void TExColGrid::DrawCellLines(const TRect& R, bool Header)
{
    // Header lines are always 1 wide in FixedLineColor. Data lines use FLineWidth, and a width of
    // 0 draws none.
    const Integer Width = Header ? 1 : FLineWidth;
    if (Width <= 0)
        return;
    // Lines are drawn along the bottom and right edges only. O shifts a wide pen inward, so a
    // width of 3 gives O = 2.
    const Integer O = Header ? 1 : (FLineWidth + 1) / 2;
    Canvas()->Pen()->SetColor(Header ? FFixedLineColor : FLineColor);
    Canvas()->Pen()->SetWidth(Width);
    if (Options().Contains(Header ? goFixedHorzLine : goHorzLine)) {
        Canvas()->MoveTo(R.Left - O + 1, R.Bottom - O);
        Canvas()->LineTo(R.Right - O + 1, R.Bottom - O);
    }
    if (Options().Contains(Header ? goFixedVertLine : goVertLine)) {
        Canvas()->MoveTo(R.Right - O, R.Bottom - O);
        Canvas()->LineTo(R.Right - O, R.Top - O);
    }
}

void TExColGrid::DrawCellContent(TRect R, Integer ARow, Integer ImageIndex, const String& Text,
                                 const TDropDownColumn* Column, bool Selected)
{
    TImageList* List = Images();
    Integer TextLeft = R.Left + 2;
    if (ImageIndex >= 0 && List) {
        Integer Top = R.Top;
        // An image shorter than the cell is centred vertically. The text then starts 4 past the
        // image instead of 2 past the left edge.
        if (List->Height() < R.Height())
            Top += (R.Height() - List->Height()) / 2;
        List->Draw(Canvas(), R.Left + 2, Top, ImageIndex);
        TextLeft = R.Left + List->Width() + 4;
    }
    // An image-only cell ends here, after its image is drawn.
    if (Text.isEmpty())
        return;
    Cardinal Flags = DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
    if (Column) {
        Flags |= Column->Wordwrap() ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
        Flags |= AlignmentFlags(Column->Alignment());
        if (Column->Ellipsis())
            Flags |= DT_END_ELLIPSIS;
    } else {
        Flags |= DT_SINGLELINE;
    }
    if (Selected)
        Canvas()->Font()->SetColor(FExDropDown->SelectionTextColor());
    else if (ARow == 0)
        Canvas()->Font()->Assign(FHeaderFont.get());
    // With a clear brush, the text does not paint over the background already drawn.
    Canvas()->Brush()->SetStyle(bsClear);
    TRect TextRect(TextLeft, R.Top, R.Right, R.Bottom);
    DrawText(Canvas(), Text, TextRect, Flags);
}

// ---------------------------------------------------------------- choosing

void TExColGrid::DoSelect()
{
    if (OnSelect)
        OnSelect(this);
}

void TExColGrid::KeyDown(Word& Key, TShiftState Shift)
{
    // Keys and mouse presses set this flag and wheel steps clear it. ConfirmSelection reads it.
    FConfirmSelection = true;
    if (Key == VK_TAB) {
        // Tab is swallowed. WMGetDlgCode asks for tabs so that they arrive here.
        Key = 0;
        return;
    }
    if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
        // Alt+Up and Alt+Down go to the drop-down's window as a system key and never reach the
        // grid.
        if (FExDropDown)
            SendMessage(FExDropDown->Handle(), WM_SYSKEYDOWN, Key, 0);
        return;
    }
    // The key is saved because the base handler may change it. Enter chooses only after the base
    // handler has moved the row.
    const Word Pressed = Key;
    TStringGrid::KeyDown(Key, Shift);
    if (Pressed == VK_RETURN)
        DoSelect();
}

void TExColGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FConfirmSelection = true;
    TStringGrid::MouseDown(Button, Shift, X, Y);
}

void TExColGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TStringGrid::MouseUp(Button, Shift, X, Y);
    Integer C = -1, R = -1;
    MouseToCell(X, Y, C, R);
    // Only a left click on a data row chooses. R > 0 keeps the header out even when FixedRows is
    // 0, and a point outside all cells leaves R at -1.
    if (Button == mbLeft && R >= FixedRows() && R > 0)
        DoSelect();
}

bool TExColGrid::WheelStep(bool Down, TShiftState Shift, TPoint MousePos)
{
    // The flag is raised only while the base class handles the wheel step, so row changes during
    // it can be told apart from clicks and keys. It is lowered again before an exception
    // propagates.
    FMouseWheelSelection = true;
    FConfirmSelection = false;
    bool Result = false;
    try {
        Result = Down ? TStringGrid::DoMouseWheelDown(Shift, MousePos) : TStringGrid::DoMouseWheelUp(Shift, MousePos);
    } catch (...) {
        FMouseWheelSelection = false;
        throw;
    }
    FMouseWheelSelection = false;
    return Result;
}

bool TExColGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return WheelStep(true, Shift, MousePos);
}

bool TExColGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return WheelStep(false, Shift, MousePos);
}

void TExColGrid::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Asking for arrows and Tab keeps dialog navigation from taking these keys away from the list.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
}

} // namespace exmulticolumn
