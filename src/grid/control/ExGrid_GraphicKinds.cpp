// The string grid: attaching, reading, changing and removing pictures,
// progress bars, comments, shapes, ratings, scroll bars, buttons, expand
// buttons, balloons, error markers and the other cell graphics.
#include "grid/control/ExGrid.h"

#include "grid/control/ExGrid_DropDownEditors.h"

#include <QFontMetrics>

#include <cmath>
#include <type_traits>

namespace {

bool IsBoxWithBalloonRoom(TCellType T)
{
    // These box types keep their own graphic and can carry a balloon as well. CellAngle 1 marks
    // that a balloon is present.
    return T == ctCheckBox || T == ctDataCheckBox || T == ctRadioButton;
}

// Two 16-bit halves of a 32-bit value: low is x (or width), high y (or height).
TPoint WordHalves(Integer Value)
{
    // For example, 0x00140032 gives X 50 and Y 20.
    return {Integer(Word(Cardinal(Value) & 0xFFFFu)), Integer(Word(Cardinal(Value) >> 16))};
}

std::unique_ptr<TStringList> BalloonTexts(const String& Title, const String& Text)
{
    auto List = std::make_unique<TStringList>();
    List->Add(Title);
    List->Add(Text);
    return List;
}

// A new object of type T that the graphic owns (CellCreated), set up by Setup.
template <class T, class F>
T* CreateOwned(TCellGraphic* G, F&& Setup)
{
    auto Object = std::make_unique<T>();
    T* Result = Object.get();
    // Setup runs first, so the Set* call stores the new object's pointer. Ownership then moves to
    // the graphic, and the caller gets a pointer it must not delete.
    Setup(Result);
    if constexpr (std::is_same_v<T, TIcon>)
        G->OwnCellIcon(std::move(Object));
    else
        G->OwnCellBitmap(std::move(Object));
    // CellCreated marks the object as created by the graphic itself, not supplied by the caller.
    G->SetCellCreated(true);
    return Result;
}

} // namespace

TCellGraphic* TExStringGrid::GraphicOfType(Integer ACol, Integer ARow, TCellType Kind)
{
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // The result is null both when the cell has no graphic and when it holds a graphic of another
    // type.
    return G && G->CellType() == Kind ? G : nullptr;
}

TCellGraphic* TExStringGrid::BaseGraphicOfType(Integer ACol, Integer ARow, TCellType Kind)
{
    // The lookup goes to the cell BaseCell returns for the given one. The Has* queries use this
    // mapping, while most getters and setters use the exact cell.
    const TPoint B = BaseCell(ACol, ARow);
    return GraphicOfType(B.X, B.Y, Kind);
}

void TExStringGrid::ForEachDisplayCell(const std::function<void(Integer, Integer)>& Action)
{
    // Columns here are display indexes. Every caller converts them with RealColIndex before
    // acting.
    for (Integer R = 0; R < RowCount(); ++R)
        for (Integer C = 0; C < ColCount(); ++C)
            Action(C, R);
}

// ---------------------------------------------------------------- pictures, bitmaps, icons

void TExStringGrid::AddPicture(Integer ACol, Integer ARow, TPicture* APicture, bool transparent,
                               TStretchMode stretchmode, Integer padding, TCellHAlign hal, TCellVAlign val)
{
    CreateCellGraphic(ACol, ARow)->SetPicture(APicture, transparent, stretchmode, padding, hal, val);
}

TPicture* TExStringGrid::CreatePicture(Integer ACol, Integer ARow, bool transparent, TStretchMode stretchmode,
                                       Integer padding, TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    return CreateOwned<TPicture>(G, [&](TPicture* P) { G->SetPicture(P, transparent, stretchmode, padding, hal, val); });
}

TPicture* TExStringGrid::GetPicture(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GraphicOfType(ACol, ARow, ctPicture);
    // dynamic_cast yields null when the stored object is not a TPicture.
    return G ? dynamic_cast<TPicture*>(G->CellBitmap()) : nullptr;
}

void TExStringGrid::AddBitmap(Integer ACol, Integer ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal,
                              TCellVAlign val)
{
    CreateCellGraphic(ACol, ARow)->SetBitmap(ABmp, Transparent, hal, val);
}

TBitmap* TExStringGrid::CreateBitmap(Integer ACol, Integer ARow, bool transparent, TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    return CreateOwned<TBitmap>(G, [&](TBitmap* B) { G->SetBitmap(B, transparent, hal, val); });
}

TBitmap* TExStringGrid::GetBitmap(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GraphicOfType(ACol, ARow, ctBitmap);
    return G ? dynamic_cast<TBitmap*>(G->CellBitmap()) : nullptr;
}

void TExStringGrid::AddFilePicture(Integer ACol, Integer ARow, TFilePicture* AFilePicture, bool Transparent,
                                   TStretchMode stretchmode, Integer padding, TCellHAlign hal, TCellVAlign val)
{
    CreateCellGraphic(ACol, ARow)->SetFilePicture(AFilePicture, Transparent, stretchmode, padding, hal, val);
}

TFilePicture* TExStringGrid::CreateFilePicture(Integer ACol, Integer ARow, bool Transparent, TStretchMode stretchmode,
                                               Integer padding, TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    return CreateOwned<TFilePicture>(
        G, [&](TFilePicture* P) { G->SetFilePicture(P, Transparent, stretchmode, padding, hal, val); });
}

TFilePicture* TExStringGrid::GetFilePicture(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GraphicOfType(ACol, ARow, ctFilePicture);
    return G ? dynamic_cast<TFilePicture*>(G->CellBitmap()) : nullptr;
}

void TExStringGrid::AddIcon(Integer ACol, Integer ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val)
{
    CreateCellGraphic(ACol, ARow)->SetIcon(AIcon, hal, val);
}

TIcon* TExStringGrid::CreateIcon(Integer ACol, Integer ARow, TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    return CreateOwned<TIcon>(G, [&](TIcon* I) { G->SetIcon(I, hal, val); });
}

// ---------------------------------------------------------------- images of the grid's list

void TExStringGrid::AddImageIdx(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val)
{
    // Without the grid's image list, no image graphic is attached.
    if (FGridImages)
        CreateCellGraphic(ACol, ARow)->SetImageIdx(Aidx, hal, val);
}

bool TExStringGrid::GetImageIdx(Integer ACol, Integer ARow, Integer& idx)
{
    TCellGraphic* G = FGridImages ? GraphicOfType(ACol, ARow, ctImageList) : nullptr;
    // On false, idx is left untouched.
    if (G)
        idx = G->CellIndex();
    return G != nullptr;
}

void TExStringGrid::SetImageIdx(Integer ACol, Integer ARow, Integer Idx)
{
    if (TCellGraphic* G = FGridImages ? GraphicOfType(ACol, ARow, ctImageList) : nullptr)
        G->SetCellIndex(Idx);
}

void TExStringGrid::AddDataImage(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val)
{
    if (!FGridImages)
        return;
    CreateCellGraphic(ACol, ARow)->SetDataImage(Aidx, hal, val);
    // The image index becomes the cell's value only when the cell is empty, so existing text is
    // kept.
    if (Cells(ACol, ARow).isEmpty())
        SetInts(ACol, ARow, Aidx);
}

bool TExStringGrid::HasDataImage(Integer ACol, Integer ARow)
{
    return BaseGraphicOfType(ACol, ARow, ctDataImage) != nullptr;
}

void TExStringGrid::RemoveDataImage(Integer ACol, Integer ARow)
{
    // The text is cleared only when a data image was actually removed.
    if (RemoveCellGraphicOfType(ACol, ARow, ctDataImage))
        SetCells(ACol, ARow, String());
}

void TExStringGrid::AddMultiImage(Integer ACol, Integer ARow, Integer Dir, TCellHAlign hal, TCellVAlign val)
{
    if (!FGridImages)
        return;
    CreateCellGraphic(ACol, ARow)->SetMultiImage(ACol, ARow, Dir, hal, val,
                                                 [this](TObject* Sender, Integer C, Integer R) {
                                                     MultiImageChanged(Sender, C, R);
                                                 });
}

// ---------------------------------------------------------------- progress bars, pies, range indicators

void TExStringGrid::AddProgressGraphic(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                       TColor BKTextColor, bool TextColors, const String& Fmt, Double Min, Double Max)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctProgress);
    // The progress settings are packed into the graphic's general slots: BitmapValue holds the bar
    // colour, IconValue the background, ErrFrom and ErrLen the rounded minimum and maximum,
    // Boolean whether text colours apply, Index and Angle the two text colours, and Text the
    // format.
    G->SetCellBitmapValue(Integer(FGColor));
    G->SetCellIconValue(Integer(BKColor));
    G->SetCellErrFrom(Integer(Round(Min)));
    G->SetCellErrLen(Integer(Round(Max)));
    G->SetCellBoolean(TextColors);
    G->SetCellIndex(Integer(FGTextColor));
    G->SetCellAngle(Integer(BKTextColor));
    G->SetCellText(Fmt);
    G->SetCellHAlign(haLeft);
    G->SetCellVAlign(vaTop);
    // With FAutoNumAlign on, progress cells are right-justified like numbers.
    if (FAutoNumAlign)
        SetAlignments(ACol, ARow, taRightJustify);
}

void TExStringGrid::AddProgress(Integer ACol, Integer ARow, TColor FGColor, TColor BKColor)
{
    // A plain progress bar has no text colours or format and runs from 0 to 100.
    AddProgressGraphic(ACol, ARow, FGColor, clNone, BKColor, clNone, false, String(), 0, 100);
}

void TExStringGrid::AddProgressEx(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                  TColor BKTextColor)
{
    AddProgressGraphic(ACol, ARow, FGColor, FGTextColor, BKColor, BKTextColor, true, String(), 0, 100);
}

void TExStringGrid::AddProgressFormatted(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor,
                                         TColor BKColor, TColor BKTextColor, const String& Fmt, Double Min, Double Max)
{
    AddProgressGraphic(ACol, ARow, FGColor, FGTextColor, BKColor, BKTextColor, true, Fmt, Min, Max);
}

bool TExStringGrid::HasProgress(Integer ACol, Integer ARow)
{
    return BaseGraphicOfType(ACol, ARow, ctProgress) != nullptr;
}

void TExStringGrid::AddExProgress(Integer ACol, Integer ARow, Integer Min, Integer Max)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctXPProgress);
    // For this bar type, the minimum and maximum are stored unrounded in ErrFrom and ErrLen.
    G->SetCellErrFrom(Min);
    G->SetCellErrLen(Max);
    G->SetCellBoolean(false);
    G->SetCellText(String());
    G->SetCellHAlign(haLeft);
    G->SetCellVAlign(vaTop);
}

void TExStringGrid::AddProgressPie(Integer ACol, Integer ARow, TColor Color, Integer Value)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctProgressPie);
    G->SetCellBitmapValue(Integer(Color));
    // The pie's value lives in CellAngle. SetProgressPie below rewrites only this slot.
    G->SetCellAngle(Value);
    G->SetCellHAlign(haBeforeText);
    G->SetCellVAlign(vaTop);
}

void TExStringGrid::SetProgressPie(Integer ACol, Integer ARow, Integer Value)
{
    // Only a pie at the exact cell is updated. The repaint uses the display column.
    if (TCellGraphic* G = GraphicOfType(ACol, ARow, ctProgressPie)) {
        G->SetCellAngle(Value);
        RepaintCell(DisplColIndex(ACol), ARow);
    }
}

void TExStringGrid::AddRangeIndicator(Integer ACol, Integer ARow, Integer Range, TColor NegColor, TColor PosColor,
                                      bool ShowValue)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctRangeIndicator);
    // Range goes to CellIndex, the negative and positive colours to BitmapValue and IconValue, and
    // ShowValue to CellBoolean.
    G->SetCellIndex(Range);
    G->SetCellBitmapValue(Integer(NegColor));
    G->SetCellIconValue(Integer(PosColor));
    G->SetCellBoolean(ShowValue);
    G->SetCellHAlign(haLeft);
    G->SetCellVAlign(vaTop);
}

// ---------------------------------------------------------------- comments

void TExStringGrid::AddComment(Integer ACol, Integer ARow, const String& Comment)
{
    AddColorComment(ACol, ARow, Comment, FControlLook->CommentColor());
}

void TExStringGrid::AddColorComment(Integer ACol, Integer ARow, const String& Comment, TColor Color)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctComment);
    G->SetCellText(Comment);
    // The comment colour is kept in CellIndex.
    G->SetCellIndex(Integer(Color));
    G->SetCellHAlign(haLeft);
    G->SetCellVAlign(vaTop);
}

bool TExStringGrid::IsComment(Integer ACol, Integer ARow, String& Comment)
{
    TCellGraphic* G = GraphicOfType(ACol, ARow, ctComment);
    // On false, Comment is left untouched, so GetComment returns an empty string for cells without
    // a comment.
    if (G)
        Comment = G->CellText();
    return G != nullptr;
}

String TExStringGrid::GetComment(Integer ACol, Integer ARow)
{
    String Comment;
    IsComment(ACol, ARow, Comment);
    return Comment;
}

void TExStringGrid::SetComment(Integer ACol, Integer ARow, const String& Value)
{
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // A cell with no graphic gets a new comment. A cell holding another graphic type is left
    // unchanged.
    if (!G)
        AddComment(ACol, ARow, Value);
    else if (G->CellType() == ctComment)
        G->SetCellText(Value);
}

void TExStringGrid::RemoveAllComments()
{
    ForEachDisplayCell([this](Integer C, Integer R) { RemoveComment(RealColIndex(C), R); });
}

// ---------------------------------------------------------------- shapes and ratings

void TExStringGrid::AddShape(Integer ACol, Integer ARow, TCellShape Shape, TColor FillColor, TColor LineColor,
                             TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctShape);
    // CellAngle holds the shape kind, CellIndex the fill colour and CellBitmapValue the line
    // colour.
    G->SetCellAngle(Shape);
    G->SetCellIndex(Integer(FillColor));
    G->SetCellBitmapValue(Integer(LineColor));
    G->SetCellHAlign(hal);
    G->SetCellVAlign(val);
}

void TExStringGrid::SetShapeColor(Integer ACol, Integer ARow, TColor FillColor)
{
    if (TCellGraphic* G = GraphicOfType(ACol, ARow, ctShape))
        G->SetCellIndex(Integer(FillColor));
}

TColor TExStringGrid::GetShapeColor(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GraphicOfType(ACol, ARow, ctShape);
    // clNone is returned when the cell has no shape.
    return G ? TColor(G->CellIndex()) : clNone;
}

void TExStringGrid::AddRating(Integer ACol, Integer ARow, Integer Scale, TColor FillColor, TColor EmptyColor)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctRating);
    // CellAngle holds the scale, CellIndex the fill colour and CellBitmapValue the empty colour.
    G->SetCellAngle(Scale);
    G->SetCellIndex(Integer(FillColor));
    G->SetCellBitmapValue(Integer(EmptyColor));
    G->SetCellHAlign(haFull);
}

bool TExStringGrid::HasRating(Integer ACol, Integer ARow)
{
    return BaseGraphicOfType(ACol, ARow, ctRating) != nullptr;
}

// ---------------------------------------------------------------- in-cell scroll bars

void TExStringGrid::AddScrollBar(Integer ACol, Integer ARow, bool AutoRange)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctScrollbar);
    // The initial values are a page size of 0 in CellAngle, a range of 100 in CellErrFrom and a
    // position of 0 in CellIndex. CellBoolean marks an auto range.
    G->SetCellAngle(0);
    G->SetCellErrFrom(100);
    G->SetCellIndex(0);
    G->SetCellBoolean(AutoRange);
    if (AutoRange)
        ApplyAutoScrollRange(ACol, ARow);
}

bool TExStringGrid::HasScrollBar(Integer ACol, Integer ARow)
{
    return BaseGraphicOfType(ACol, ARow, ctScrollbar) != nullptr;
}

bool TExStringGrid::HasAutoRangeScrollBar(Integer ACol, Integer ARow)
{
    TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctScrollbar);
    return G && G->CellBoolean();
}

void TExStringGrid::SetScrollPosition(Integer ACol, Integer ARow, Integer Pos)
{
    if (TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctScrollbar)) {
        G->SetCellIndex(Pos);
        RepaintCell(DisplColIndex(ACol), ARow);
    }
}

Integer TExStringGrid::GetScrollPosition(Integer ACol, Integer ARow)
{
    TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctScrollbar);
    // -1 means the cell has no scroll bar.
    return G ? G->CellIndex() : -1;
}

void TExStringGrid::SetScrollProp(Integer ACol, Integer ARow, TScrollProp Prop)
{
    if (TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctScrollbar)) {
        G->SetCellAngle(Prop.PageSize);
        G->SetCellErrFrom(Prop.Range);
    }
}

TScrollProp TExStringGrid::GetScrollProp(Integer ACol, Integer ARow)
{
    TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctScrollbar);
    // {-1, -1} means the cell has no scroll bar.
    return G ? TScrollProp{G->CellAngle(), G->CellErrFrom()} : TScrollProp{-1, -1};
}

// Page size: the row's height; range: the height of the cell's text
// wrapped beside a vertical scroll bar.
void TExStringGrid::ApplyAutoScrollRange(Integer ACol, Integer ARow)
{
    // The text wraps in the column width minus the bar width and 4 pixels, never less than 1. For
    // example, a width of 120 and a 17-pixel bar leave 99.
    const Integer Room = std::max(1, ColWidths(DisplColIndex(ACol)) - GetSystemMetrics(SM_CXVSCROLL) - 4);
    const QFontMetrics Metrics(GetCellFont(ACol, ARow)->ToQFont());
    const Integer TextHeight =
        Metrics.boundingRect(QRect(0, 0, Room, 1 << 20), Qt::TextWordWrap, Cells(ACol, ARow)).height();
    SetScrollProp(ACol, ARow, TScrollProp{RowHeights(ARow), TextHeight});
}

void TExStringGrid::CellTextChanged(Integer ACol, Integer ARow)
{
    TBaseGrid::CellTextChanged(ACol, ARow);
    // Only auto-range bars recompute their range when the text changes.
    if (HasAutoRangeScrollBar(ACol, ARow))
        ApplyAutoScrollRange(ACol, ARow);
}

void TExStringGrid::ShowCellScrollBar(Integer ACol, Integer ARow)
{
    TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctScrollbar);
    if (!G)
        return;
    // One scroll bar control is created on first use and is moved onto whichever cell asks for it.
    // FScrollCol and FScrollRow record that cell.
    if (!FScrollBar) {
        FScrollBar = new TScrollBar(this);
        FScrollBar->SetKind(sbVertical);
        FScrollBar->SetParent(this);
        FScrollBar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) {
            // Scrolling is fed to WMVScroll as a WM_VSCROLL from this bar. Pos is then reset to
            // the bar's position, so only the position set by that handler stands.
            TWMScroll Message{WM_VSCROLL, Word(Code), SmallInt(Pos), FScrollBar->Handle(), 0};
            WMVScroll(Message);
            Pos = FScrollBar->Position();
        };
    }
    FScrollCol = ACol;
    FScrollRow = ARow;
    const TRect R = CellRect(DisplColIndex(ACol), ARow);
    const Integer Width = GetSystemMetrics(SM_CXVSCROLL);
    FScrollBar->SetBounds(R.Right - Width, R.Top, Width, R.Height());
    // The page size is cleared before SetParams so the new range is accepted whatever the old page
    // size. It is then limited to 0 to range+1. For example, a range of 100 and a page of 250 give
    // 101.
    FScrollBar->SetPageSize(0);
    FScrollBar->SetParams(G->CellIndex(), 0, std::max(0, G->CellErrFrom()));
    FScrollBar->SetPageSize(std::clamp(G->CellAngle(), 0, std::max(0, G->CellErrFrom()) + 1));
    FScrollBar->SetVisible(true);
}

bool TExStringGrid::CellScrollBarMessage(TWMScroll& Message)
{
    const Integer Old = FScrollBar->Position();
    Integer New = Old;
    switch (Message.ScrollCode) {
    // A line step moves 10 and a page step moves 100. Thumb tracking takes the message position,
    // and every other code leaves the position as it is.
    case SB_LINEUP: New = Old - 10; break;
    case SB_LINEDOWN: New = Old + 10; break;
    case SB_PAGEUP: New = Old - 100; break;
    case SB_PAGEDOWN: New = Old + 100; break;
    case SB_THUMBTRACK: New = Message.Pos; break;
    default: break;
    }
    // Every step, page steps too, stays within the bar's range.
    New = std::clamp(New, FScrollBar->Min(), FScrollBar->Max());
    // False means the position did not move, so no event fires.
    if (New == Old)
        return false;
    FScrollBar->SetPosition(New);
    // The new position is stored in the cell's graphic before OnScrollCell reads it back.
    SetScrollPosition(FScrollCol, FScrollRow, New);
    DoScrollCell(FScrollCol, FScrollRow);
    return true;
}

void TExStringGrid::DoScrollCell(Integer ACol, Integer ARow)
{
    if (OnScrollCell && FScrollBar)
        OnScrollCell(this, ACol, ARow, GetScrollPosition(ACol, ARow), FScrollBar->Min(), FScrollBar->Max());
}

// ---------------------------------------------------------------- colour and image pickers

void TExStringGrid::DoColorSelect(Integer ACol, Integer ARow)
{
    // The event fires only when the colour picker editor is in use.
    if (!OnColorSelect || !FEditColorPicker)
        return;
    TGridColorDropDown* Picker = GetColorPickerDropDown();
    OnColorSelect(this, ACol, ARow, Picker->SelectedColor(), Picker->SelectedColorText());
}

void TExStringGrid::DoImageSelect(Integer ACol, Integer ARow)
{
    if (OnImageSelect && FEditImagePicker)
        OnImageSelect(this, ACol, ARow, GetImagePickerDropDown()->ItemIndex());
}

// ---------------------------------------------------------------- buttons

void TExStringGrid::AddButton(Integer ACol, Integer ARow, Integer bw, Integer bh, const String& Caption,
                              TCellHAlign hal, TCellVAlign val)
{
    CreateCellGraphic(ACol, ARow)->SetButton(bw, bh, Caption, hal, val);
}

void TExStringGrid::AddBitButton(Integer ACol, Integer ARow, Integer bw, Integer bh, const String& Caption,
                                 TBitmap* Glyph, TCellHAlign hal, TCellVAlign val)
{
    CreateCellGraphic(ACol, ARow)->SetBitButton(bw, bh, Caption, Glyph, hal, val);
}

TBitmap* TExStringGrid::CreateBitButton(Integer ACol, Integer ARow, Integer bw, Integer bh, const String& Caption,
                                        TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    return CreateOwned<TBitmap>(G, [&](TBitmap* B) { G->SetBitButton(bw, bh, Caption, B, hal, val); });
}

bool TExStringGrid::HasButton(Integer ACol, Integer ARow)
{
    return BaseGraphicOfType(ACol, ARow, ctButton) || BaseGraphicOfType(ACol, ARow, ctBitButton);
}

void TExStringGrid::SetButtonText(Integer ACol, Integer ARow, const String& Caption)
{
    // ACol is a display column. It is converted for the lookup but repainted as given. Any graphic
    // in the cell gets the caption, not only buttons.
    if (TCellGraphic* G = GetCellGraphic(RealColIndex(ACol), ARow)) {
        G->SetCellText(Caption);
        RepaintCell(ACol, ARow);
    }
}

String TExStringGrid::GetButtonText(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GetCellGraphic(RealColIndex(ACol), ARow);
    return G ? G->CellText() : String();
}

void TExStringGrid::PushButton(Integer ACol, Integer ARow, bool push)
{
    TCellGraphic* G = GetCellGraphic(RealColIndex(ACol), ARow);
    // Node graphics are never pushed. For other graphics, CellBoolean holds the pushed state.
    if (!G || G->CellType() == ctNode)
        return;
    G->SetCellBoolean(push);
    RepaintCell(ACol, ARow);
}

void TExStringGrid::RemoveButton(Integer ACol, Integer ARow)
{
    // A plain button is removed first. The bit button is tried only when there is none.
    if (!RemoveCellGraphicOfType(ACol, ARow, ctButton))
        RemoveCellGraphicOfType(ACol, ARow, ctBitButton);
}

void TExStringGrid::RemoveAllButtons()
{
    ForEachDisplayCell([this](Integer C, Integer R) { RemoveButton(RealColIndex(C), R); });
}

// ---------------------------------------------------------------- expand buttons

void TExStringGrid::AddExpand(Integer ACol, Integer ARow, Integer ExpandedHeight)
{
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->SetCellType(ctExpand);
    // CellAngle holds the expanded height and CellIndex the row's current height as the collapsed
    // height. CellVar starts as not expanded.
    G->SetCellAngle(ExpandedHeight);
    G->SetCellIndex(RowHeights(ARow));
    G->SetCellVar(Variant(false));
}

bool TExStringGrid::HasExpand(Integer ACol, Integer ARow)
{
    return BaseGraphicOfType(ACol, ARow, ctExpand) != nullptr;
}

bool TExStringGrid::ToggleExpand(Integer ACol, Integer ARow)
{
    TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctExpand);
    if (!G)
        return false;
    // The new state is returned. Cells without an expand button return false and keep no state.
    const bool Expanded = !G->CellVar().toBool();
    G->SetCellVar(Variant(Expanded));
    return Expanded;
}

bool TExStringGrid::GetExpandState(Integer ACol, Integer ARow)
{
    TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctExpand);
    return G && G->CellVar().toBool();
}

Integer TExStringGrid::GetExpandHeight(Integer ACol, Integer ARow, bool Expanded)
{
    TCellGraphic* G = BaseGraphicOfType(ACol, ARow, ctExpand);
    // Cells without an expand button report the default row height.
    if (!G)
        return DefaultRowHeight();
    return Expanded ? G->CellAngle() : G->CellIndex();
}

TRect TExStringGrid::GetExpandRect(Integer ACol, Integer ARow)
{
    if (!HasExpand(ACol, ARow))
        return TRect(0, 0, 0, 0);
    const TRect R = CellRect(DisplColIndex(ACol), ARow);
    // The expand box is 11 by 11 pixels, inset 2 from the cell's top right corner.
    return TRect(R.Right - 13, R.Top + 2, R.Right - 2, R.Top + 13);
}

TRect TExStringGrid::GetButtonRect(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GetCellGraphic(RealColIndex(ACol), ARow);
    if (!G)
        return TRect(0, 0, 0, 0);
    const TRect Cell = CellRect(ACol, ARow);
    // CellValue packs the button's offset in the cell and CellIndex its size. For example, an
    // offset value of 0x00040006 places it 6 right and 4 down.
    const TPoint Offset = WordHalves(Integer(Round(G->CellValue())));
    const TPoint Size = WordHalves(G->CellIndex());
    TRect R(Cell.Left + Offset.X, Cell.Top + Offset.Y, 0, 0);
    R.Right = R.Left + Size.X;
    R.Bottom = R.Top + Size.Y;
    // A full alignment makes the button span the whole cell in that direction.
    if (G->CellVAlign() == vaFull) {
        R.Top = Cell.Top;
        R.Bottom = Cell.Bottom;
    }
    if (G->CellHAlign() == haFull) {
        R.Left = Cell.Left;
        R.Right = Cell.Right;
    }
    return R;
}

// ---------------------------------------------------------------- interfaced cells

void TExStringGrid::AddInterfacedCell(Integer ACol, Integer ARow, TPersistent* AObject)
{
    // The interfaced object is held in the CellBitmap slot, from which GetInterfacedCell casts it
    // back.
    CreateCellGraphic(ACol, ARow)->SetInterfacedCell(AObject);
}

TPersistent* TExStringGrid::GetInterfacedCell(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GraphicOfType(ACol, ARow, ctInterface);
    return G ? dynamic_cast<TPersistent*>(G->CellBitmap()) : nullptr;
}

// ---------------------------------------------------------------- balloons

void TExStringGrid::AddBalloon(Integer ACol, Integer ARow, const String& Title, const String& Text, Integer Icon)
{
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // A cell holding any other graphic gets no balloon, and nothing happens.
    if (G && !IsBoxWithBalloonRoom(G->CellType()))
        return;
    if (!G) {
        G = CreateCellGraphic(ACol, ARow);
        G->SetCellType(ctBalloon);
    }
    // CellAngle 0 marks a stand-alone balloon and 1 a balloon riding on a box. Any earlier texts
    // are replaced.
    G->SetCellAngle(G->CellType() == ctBalloon ? 0 : 1);
    G->SetCellIndex(Icon);
    G->OwnCellBitmap(BalloonTexts(Title, Text));
}

bool TExStringGrid::HasBalloon(Integer ACol, Integer ARow)
{
    return BaseGraphicOfType(ACol, ARow, ctBalloon) != nullptr;
}

bool TExStringGrid::IsBalloon(Integer ACol, Integer ARow, String& Title, String& Text, Integer& Icon)
{
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G || !(G->CellType() == ctBalloon || (IsBoxWithBalloonRoom(G->CellType()) && G->CellAngle() == 1)))
        return false;
    auto* Lines = dynamic_cast<TStrings*>(G->CellBitmap());
    // A balloon without both lines reports false.
    if (!Lines || Lines->Count() < 2)
        return false;
    Title = Lines->Strings(0);
    Text = Lines->Strings(1);
    Icon = G->CellIndex();
    return true;
}

void TExStringGrid::RemoveBalloon(Integer ACol, Integer ARow)
{
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // On boxes, only the flag and texts are cleared and the box stays. Otherwise, a balloon
    // graphic is removed.
    if (G && IsBoxWithBalloonRoom(G->CellType()) && G->CellAngle() == 1) {
        G->SetCellAngle(0);
        G->OwnCellBitmap(nullptr);
        return;
    }
    RemoveCellGraphicOfType(ACol, ARow, ctBalloon);
}

// ---------------------------------------------------------------- error markers

void TExStringGrid::AddMarker(Integer ACol, Integer ARow, Integer ErrPos, Integer ErrLen)
{
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G) {
        // A marker on an empty cell gets a ctEmpty graphic. On an existing graphic, it only sets
        // that graphic's error fields.
        G = CreateCellGraphic(ACol, ARow);
        G->SetCellType(ctEmpty);
    }
    G->SetCellErrFrom(ErrPos);
    G->SetCellErrLen(ErrLen);
    RepaintCell(DisplColIndex(ACol), ARow);
}

void TExStringGrid::GetMarker(Integer ACol, Integer ARow, Integer& ErrPos, Integer& ErrLen)
{
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // Without a graphic, both values come back as 0.
    ErrPos = G ? G->CellErrFrom() : 0;
    ErrLen = G ? G->CellErrLen() : 0;
}

void TExStringGrid::RemoveMarker(Integer ACol, Integer ARow)
{
    // An empty-type graphic made for a marker is removed whole. Any other graphic only has its
    // error fields zeroed.
    if (RemoveCellGraphicOfType(ACol, ARow, ctEmpty))
        return;
    if (TCellGraphic* G = GetCellGraphic(ACol, ARow)) {
        G->SetCellErrFrom(0);
        G->SetCellErrLen(0);
    }
}

void TExStringGrid::RemoveAllMarkers()
{
    ForEachDisplayCell([this](Integer C, Integer R) { RemoveMarker(RealColIndex(C), R); });
}

// ---------------------------------------------------------------- events of the pickers and ratings

void TExStringGrid::DoRatingChange(Integer ACol, Integer ARow, Double& NewRate, bool& Allow)
{
    // Allow starts as true, and the handler may refuse the change or alter NewRate.
    Allow = true;
    if (OnRatingChange)
        OnRatingChange(this, ACol, ARow, NewRate, Allow);
}
