// Pictures, progress bars, comments, shapes, ratings, scroll bars, buttons,
// expand buttons, balloons and error markers in cells: adding, reading,
// changing and removing them, and the rectangles the mouse handling uses.
#include "ExGridTestForm.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_graphic_kinds_test {

// Each case gets a fresh form whose grid has 5 columns and 6 rows, so every cell used below lies
// inside the grid.
class ExGridGraphicKindsTest : public ::testing::Test {
protected:
    ExGridGraphicKindsTest()
    {
        G->SetColCount(5);
        G->SetRowCount(6);
    }

    TExGridForm F;
    // G points into F and is declared after it, so F's grid exists when G is initialised.
    TTestExGrid* G = F.Grid;
};

TEST_F(ExGridGraphicKindsTest, PictureReplacesACheckBoxAndStaysTheCallers)
{
    G->AddCheckBox(1, 1, true, false);
    TPicture Picture;
    G->AddPicture(1, 1, &Picture, false, noStretch, 0, haLeft, vaTop);
    EXPECT_FALSE(G->HasCheckBox(1, 1));
    EXPECT_TRUE(G->HasPicture(1, 1));
    EXPECT_EQ(G->GetPicture(1, 1), &Picture);
    G->RemoveBitmap(1, 1);
    EXPECT_TRUE(G->HasPicture(1, 1));
    G->RemovePicture(1, 1);
    EXPECT_FALSE(G->HasPicture(1, 1));
    EXPECT_EQ(G->GetCellGraphic(1, 1), nullptr);
}

// A PNG picture in a cell keeps the file's bytes: nothing is decoded before
// the grid draws it, and the cells holding the same picture are drawn from
// one shared image.
TEST_F(ExGridGraphicKindsTest, APngPictureInACellIsDecodedOnlyWhenDrawn)
{
    // Starts the shared image cache empty, so the Conversions and Images counts below come from
    // this case alone.
    TGraphic::ClearImageCache();
    // A 20 x 12 fuchsia bitmap is stored as PNG bytes in memory. Fuchsia is RGB 255, 0, 255, the
    // same as Qt::magenta checked below.
    TBitmap Sample(20, 12);
    Sample.Canvas()->Brush()->SetColor(clFuchsia);
    Sample.Canvas()->FillRect(TRect(0, 0, 20, 12));
    TPngImage Png;
    Png.Assign(&Sample);
    const QByteArray Bytes = Png.SaveToBytes();
    const auto PngOfRow = [this](Integer R) { return dynamic_cast<TPngImage*>(G->GetPicture(1, R)->Graphic()); };
    for (Integer R = 1; R < 6; ++R) {
        // QByteArray(data, size) copies the bytes, so each cell loads its own buffer and any
        // sharing can only come from the image cache.
        G->CreatePicture(1, R, false, noStretch, 0, haLeft, vaTop)->LoadFromBytes(QByteArray(Bytes.constData(), Bytes.size()));
        ASSERT_NE(PngOfRow(R), nullptr);
        EXPECT_EQ(PngOfRow(R)->Width(), 20);
        // After loading, only the header is read: the width is known, but no pixels are held yet.
        EXPECT_FALSE(PngOfRow(R)->HoldsPixels()) << R;
    }
    // Taken after all five loads, so the difference later counts only the conversions done while
    // painting.
    const Int64 Before = TGraphic::ImageCache().Conversions;
    EXPECT_EQ(TGraphic::ImageCache().Images, 0u);

    // Showing the form paints the grid, and grab() renders the client widget into an image.
    ShowWithFocus(F.Form.get(), G);
    const QImage Shot = G->ClientWidget()->grab().toImage();
    for (Integer R = 1; R < 6; ++R) {
        const TRect Cell = G->CellRect(1, R);
        // Five pixels in from the cell's top-left corner lies inside the 20 x 12 picture placed at
        // haLeft and vaTop.
        EXPECT_EQ(Shot.pixelColor(Cell.Left + 5, Cell.Top + 5), QColor(Qt::magenta)) << R;
        // Even after drawing, the picture itself still holds no pixels.
        EXPECT_FALSE(PngOfRow(R)->HoldsPixels()) << R;
    }
    // Five cells with identical bytes cost one conversion and leave one cached image.
    EXPECT_EQ(TGraphic::ImageCache().Conversions, Before + 1);
    EXPECT_EQ(TGraphic::ImageCache().Images, 1u);
}

// The sanitizer build reports any object left behind or freed twice.
TEST_F(ExGridGraphicKindsTest, CreatedObjectsBelongToTheGraphic)
{
    TPicture* Picture = G->CreatePicture(1, 1, true, Stretch, 2, haCenter, vaCenter);
    ASSERT_NE(Picture, nullptr);
    // CellCreated tells that the grid made the picture itself rather than taking the caller's.
    EXPECT_TRUE(G->GetCellGraphic(1, 1)->CellCreated());
    // The bitmap replaces the picture in the same cell, so GetPicture then yields nullptr.
    TBitmap* Bitmap = G->CreateBitmap(1, 1, false, haLeft, vaTop);
    Bitmap->SetWidth(4);
    EXPECT_EQ(G->GetBitmap(1, 1), Bitmap);
    EXPECT_EQ(G->GetPicture(1, 1), nullptr);
    TIcon* Icon = G->CreateIcon(2, 1, haLeft, vaTop);
    EXPECT_EQ(G->GetCellGraphic(2, 1)->CellIcon(), Icon);
    TFilePicture* File = G->CreateFilePicture(3, 1, false, noStretch, 0, haLeft, vaTop);
    EXPECT_EQ(G->GetFilePicture(3, 1), File);
    // A bit button's glyph is kept as the cell's bitmap.
    TBitmap* Glyph = G->CreateBitButton(4, 1, 40, 18, "Go", haLeft, vaTop);
    EXPECT_EQ(G->GetCellGraphic(4, 1)->CellBitmap(), Glyph);
    G->AddBalloon(1, 2, "T", "X", 1);
    G->AddCheckBox(2, 2, false, false);
    // A second balloon on the same cell must not leave the first one behind.
    G->AddBalloon(2, 2, "T1", "X1", 2);
    G->AddBalloon(2, 2, "T2", "X2", 3);
    G->RemoveIcon(2, 1);
    G->RemoveBitButton(4, 1);
    EXPECT_FALSE(G->HasButton(4, 1));
}

TEST_F(ExGridGraphicKindsTest, ImageOperationsNeedTheImageList)
{
    // -7 is a sentinel, so a GetImageIdx that writes nothing would show.
    Integer Idx = -7;
    // No image list is set yet, so both calls do nothing and create no graphic.
    G->AddImageIdx(1, 1, 3, haLeft, vaTop);
    G->AddDataImage(1, 2, 2, haLeft, vaTop);
    EXPECT_EQ(G->GetCellGraphic(1, 1), nullptr);
    EXPECT_FALSE(G->HasDataImage(1, 2));
    TImageList Images(nullptr, 16, 16);
    G->SetGridImages(&Images);
    G->AddImageIdx(1, 1, 3, haLeft, vaTop);
    ASSERT_TRUE(G->GetImageIdx(1, 1, Idx));
    EXPECT_EQ(Idx, 3);
    G->SetImageIdx(1, 1, 5);
    G->GetImageIdx(1, 1, Idx);
    EXPECT_EQ(Idx, 5);
    G->AddDataImage(1, 2, 2, haLeft, vaTop);
    EXPECT_TRUE(G->HasDataImage(1, 2));
    // A data image keeps its index as the cell's text. Removing it clears that text.
    EXPECT_EQ(G->Cells(1, 2), "2");
    G->RemoveDataImage(1, 2);
    EXPECT_TRUE(G->Cells(1, 2).isEmpty());
    G->AddMultiImage(2, 2, 0, haLeft, vaTop);
    EXPECT_EQ(G->GetCellType(2, 2), ctImages);
    G->RemoveMultiImage(2, 2);
    // Detaches the list before the local Images is destroyed at the end of the block, while the
    // grid lives on in the fixture.
    G->SetGridImages(nullptr);
}

TEST_F(ExGridGraphicKindsTest, ProgressKeepsItsRangeColoursAndAlignment)
{
    // With AutoNumAlign on, a progress cell is aligned right.
    G->SetAutoNumAlign(true);
    // The arguments land in general graphic fields: the first colour in CellBitmapValue, the third
    // in CellIconValue, the bounds 10 and 50 in CellErrFrom and CellErrLen, and CellBoolean marks
    // the bar as formatted.
    G->AddProgressFormatted(1, 1, clRed, clWhite, clBlue, clBlack, "%d pcs", 10, 50);
    TCellGraphic* P = G->GetCellGraphic(1, 1);
    ASSERT_TRUE(G->HasProgress(1, 1));
    EXPECT_EQ(TColor(P->CellBitmapValue()), clRed);
    EXPECT_EQ(TColor(P->CellIconValue()), clBlue);
    EXPECT_EQ(P->CellErrFrom(), 10);
    EXPECT_EQ(P->CellErrLen(), 50);
    EXPECT_TRUE(P->CellBoolean());
    EXPECT_EQ(P->CellText(), "%d pcs");
    EXPECT_EQ(G->GetCellAlignment(1, 1).first, taRightJustify);
    // A plain progress bar is unformatted, and its upper bound is 100.
    G->AddProgress(2, 1, clLime, clGray);
    EXPECT_FALSE(G->GetCellGraphic(2, 1)->CellBoolean());
    EXPECT_EQ(G->GetCellGraphic(2, 1)->CellErrLen(), 100);
}

TEST_F(ExGridGraphicKindsTest, MarkerKeepsAProgressBar)
{
    G->AddProgress(1, 1, clRed, clBlue);
    // The marker joins the progress bar instead of replacing it. RemoveMarker resets position and
    // length to 0 and keeps the bar.
    G->AddMarker(1, 1, 3, 4);
    Integer Pos = -1, Len = -1;
    G->GetMarker(1, 1, Pos, Len);
    EXPECT_EQ(Pos, 3);
    EXPECT_EQ(Len, 4);
    EXPECT_TRUE(G->HasProgress(1, 1));
    G->RemoveMarker(1, 1);
    G->GetMarker(1, 1, Pos, Len);
    EXPECT_EQ(Pos, 0);
    EXPECT_EQ(Len, 0);
    EXPECT_TRUE(G->HasProgress(1, 1));
    // On an empty cell the marker is a graphic of its own, removed with it.
    G->AddMarker(2, 2, 1, 2);
    EXPECT_EQ(G->GetCellType(2, 2), ctEmpty);
    G->RemoveAllMarkers();
    EXPECT_EQ(G->GetCellGraphic(2, 2), nullptr);
    // A cell with no graphic reports position 0.
    G->GetMarker(3, 3, Pos, Len);
    EXPECT_EQ(Pos, 0);
}

TEST_F(ExGridGraphicKindsTest, CommentsOnEmptyCellsOnly)
{
    // Set before the comments are added, so a new comment takes this colour into its CellIndex.
    G->ControlLook()->SetCommentColor(clFuchsia);
    G->AddButton(1, 1, 40, 18, "B", haLeft, vaTop);
    // A comment on a cell holding another graphic is ignored.
    G->SetComment(1, 1, "no");
    EXPECT_EQ(G->GetCellType(1, 1), ctButton);
    EXPECT_TRUE(G->GetComment(1, 1).isEmpty());
    G->SetComment(2, 1, "note");
    String Comment;
    ASSERT_TRUE(G->IsComment(2, 1, Comment));
    EXPECT_EQ(Comment, "note");
    EXPECT_EQ(TColor(G->GetCellGraphic(2, 1)->CellIndex()), clFuchsia);
    G->SetComment(2, 1, "changed");
    EXPECT_EQ(G->GetComment(2, 1), "changed");
    G->AddColorComment(3, 1, "c", clLime);
    EXPECT_EQ(TColor(G->GetCellGraphic(3, 1)->CellIndex()), clLime);
    // Only comments go: the button at (1, 1) stays.
    G->RemoveAllComments();
    EXPECT_FALSE(G->IsComment(2, 1, Comment));
    EXPECT_FALSE(G->IsComment(3, 1, Comment));
    EXPECT_EQ(G->GetCellType(1, 1), ctButton);
}

TEST_F(ExGridGraphicKindsTest, ShapesRatingsPiesAndInterfacedCells)
{
    // A cell without a shape reports clNone.
    EXPECT_EQ(G->GetShapeColor(1, 1), clNone);
    G->AddShape(1, 1, csCircle, clRed, clBlack, haCenter, vaCenter);
    G->SetShapeColor(1, 1, clYellow);
    EXPECT_EQ(G->GetShapeColor(1, 1), clYellow);
    G->AddRating(2, 1, 5, clYellow, clGray);
    EXPECT_TRUE(G->HasRating(2, 1));
    // A rating always fills the cell width (haFull).
    EXPECT_EQ(G->GetCellGraphic(2, 1)->CellHAlign(), haFull);
    G->AddProgressPie(3, 1, clGreen, 20);
    G->SetProgressPie(3, 1, 70);
    EXPECT_EQ(G->GetCellGraphic(3, 1)->CellAngle(), 70);
    // The node is a local, so it is removed from the cell before it goes out of scope.
    TCellNode Obj(nullptr);
    G->AddInterfacedCell(4, 1, &Obj);
    EXPECT_EQ(G->GetInterfacedCell(4, 1), &Obj);
    G->RemoveInterfacedCell(4, 1);
    EXPECT_EQ(G->GetInterfacedCell(4, 1), nullptr);
}

TEST_F(ExGridGraphicKindsTest, ScrollBarProperties)
{
    // A cell without a scroll bar reports -1 for both position and page size.
    EXPECT_EQ(G->GetScrollPosition(1, 1), -1);
    EXPECT_EQ(G->GetScrollProp(1, 1).PageSize, -1);
    G->AddScrollBar(1, 1, false);
    EXPECT_TRUE(G->HasScrollBar(1, 1));
    EXPECT_FALSE(G->HasAutoRangeScrollBar(1, 1));
    EXPECT_EQ(G->GetScrollProp(1, 1).Range, 100);
    G->SetScrollPosition(1, 1, 40);
    EXPECT_EQ(G->GetScrollPosition(1, 1), 40);
    // The fields are PageSize then Range.
    G->SetScrollProp(1, 1, TScrollProp{10, 200});
    EXPECT_EQ(G->GetScrollProp(1, 1).PageSize, 10);
    EXPECT_EQ(G->GetScrollProp(1, 1).Range, 200);
}

TEST_F(ExGridGraphicKindsTest, AutoRangeFollowsTheText)
{
    G->SetColWidths(1, 80);
    G->SetCells(1, 1, "one");
    G->AddScrollBar(1, 1, true);
    const TScrollProp Short = G->GetScrollProp(1, 1);
    // With auto range, the page is the row height and the range follows the text. More words in
    // the 80-pixel column give a larger range.
    EXPECT_EQ(Short.PageSize, G->RowHeights(1));
    G->SetCells(1, 1, "one two three four five six seven eight nine ten eleven twelve");
    EXPECT_GT(G->GetScrollProp(1, 1).Range, Short.Range);
}

TEST_F(ExGridGraphicKindsTest, ButtonsByDisplayColumn)
{
    // Hiding real column 1 shifts display columns by one. AddButton and HasButton take real
    // columns, while GetButtonText, SetButtonText and PushButton take display columns.
    G->HideColumn(1);
    // Real column 2 is display column 1.
    G->AddButton(2, 1, 60, 18, "Run", haLeft, vaTop);
    EXPECT_TRUE(G->HasButton(2, 1));
    EXPECT_EQ(G->GetButtonText(1, 1), "Run");
    G->SetButtonText(1, 1, "Stop");
    EXPECT_EQ(G->GetCellGraphic(2, 1)->CellText(), "Stop");
    G->PushButton(1, 1, true);
    EXPECT_TRUE(G->GetCellGraphic(2, 1)->CellBoolean());
    G->RemoveAllButtons();
    EXPECT_FALSE(G->HasButton(2, 1));
}

TEST_F(ExGridGraphicKindsTest, ButtonRectangleFromOffsetAndSize)
{
    G->SetColWidths(0, 10);
    G->SetDefaultRowHeight(20);
    G->SetColWidths(1, 100);
    G->SetRowHeights(1, 22);
    const TRect Cell = G->CellRect(1, 1);
    // The column widths and row height give a 100 x 22 cell.
    ASSERT_EQ(Cell, TRect(Cell.Left, Cell.Top, Cell.Left + 100, Cell.Top + 22));
    G->AddButton(1, 1, 60, 18, "B", haLeft, vaTop);
    // CellValue packs the button's offset: the high 16 bits hold the vertical offset (2) and the
    // low bits the horizontal (5). The rectangle is then Left + 5 .. Left + 5 + 60 and Top + 2 ..
    // Top + 2 + 18.
    G->GetCellGraphic(1, 1)->SetCellValue(Double((2 << 16) | 5));
    EXPECT_EQ(G->GetButtonRect(1, 1), TRect(Cell.Left + 5, Cell.Top + 2, Cell.Left + 65, Cell.Top + 20));
    // vaFull spans the whole cell height, and the horizontal offset still applies.
    G->GetCellGraphic(1, 1)->SetCellVAlign(vaFull);
    EXPECT_EQ(G->GetButtonRect(1, 1), TRect(Cell.Left + 5, Cell.Top, Cell.Left + 65, Cell.Bottom));
    // A cell without a button gives an empty rectangle.
    EXPECT_EQ(G->GetButtonRect(2, 1), TRect(0, 0, 0, 0));
}

TEST_F(ExGridGraphicKindsTest, ExpandButtons)
{
    // Without an expand button: an empty rectangle, the default row height, and ToggleExpand
    // reports false.
    EXPECT_EQ(G->GetExpandRect(1, 1), TRect(0, 0, 0, 0));
    EXPECT_EQ(G->GetExpandHeight(1, 1, true), G->DefaultRowHeight());
    EXPECT_FALSE(G->ToggleExpand(1, 1));
    G->SetRowHeights(1, 22);
    G->AddExpand(1, 1, 80);
    EXPECT_TRUE(G->HasExpand(1, 1));
    EXPECT_FALSE(G->GetExpandState(1, 1));
    EXPECT_TRUE(G->ToggleExpand(1, 1));
    EXPECT_TRUE(G->GetExpandState(1, 1));
    // true asks for the expanded height (80), false for the row's own height (22).
    EXPECT_EQ(G->GetExpandHeight(1, 1, true), 80);
    EXPECT_EQ(G->GetExpandHeight(1, 1, false), 22);
    const TRect R = G->CellRect(1, 1);
    // An 11 x 11 box set 2 pixels in from the cell's top-right corner.
    EXPECT_EQ(G->GetExpandRect(1, 1), TRect(R.Right - 13, R.Top + 2, R.Right - 2, R.Top + 13));
}

TEST_F(ExGridGraphicKindsTest, BalloonsJoinBoxesOrStandAlone)
{
    // The out-values are seeded so that a call which leaves them alone can be seen.
    String Title = "keep", Text = "keep";
    Integer Icon = -1;
    G->AddBalloon(1, 1, "Head", "Body", 2);
    ASSERT_TRUE(G->IsBalloon(1, 1, Title, Text, Icon));
    EXPECT_EQ(Title, "Head");
    EXPECT_EQ(Text, "Body");
    EXPECT_EQ(Icon, 2);
    EXPECT_TRUE(G->HasBalloon(1, 1));
    G->AddRadioButton(2, 1, true);
    G->AddBalloon(2, 1, "R", "on radio", 1);
    // The balloon joins the radio button, and the cell type stays ctRadioButton.
    EXPECT_EQ(G->GetCellType(2, 1), ctRadioButton);
    EXPECT_TRUE(G->IsBalloon(2, 1, Title, Text, Icon));
    EXPECT_EQ(Text, "on radio");
    G->RemoveBalloon(2, 1);
    EXPECT_FALSE(G->IsBalloon(2, 1, Title, Text, Icon));
    EXPECT_TRUE(G->HasRadioButton(2, 1));
    G->AddProgress(3, 1, clRed, clBlue);
    // A progress cell takes no balloon. IsBalloon is then false and leaves Text as the previous
    // call set it.
    G->AddBalloon(3, 1, "no", "no", 0);
    EXPECT_FALSE(G->IsBalloon(3, 1, Title, Text, Icon));
    EXPECT_EQ(Text, "on radio");
    G->RemoveBalloon(1, 1);
    // When the balloon was the cell's only graphic, removing it leaves no graphic.
    EXPECT_EQ(G->GetCellGraphic(1, 1), nullptr);
}

TEST_F(ExGridGraphicKindsTest, RatingChangeAsksTheEvent)
{
    Double Rate = 3;
    bool Allow = false;
    // Without an OnRatingChange handler the change is allowed.
    G->DoRatingChange(1, 1, Rate, Allow);
    EXPECT_TRUE(Allow);
    // The handler both rewrites the rate and refuses the change.
    G->OnRatingChange = [](TObject*, Integer, Integer, Double& NewRate, bool& A) {
        NewRate = 4;
        A = false;
    };
    G->DoRatingChange(1, 1, Rate, Allow);
    EXPECT_FALSE(Allow);
    EXPECT_EQ(Rate, 4);
}

TEST_F(ExGridGraphicKindsTest, InCellScrollBarSteps)
{
    G->AddScrollBar(1, 1, false);
    // Set before the bar is shown, so the control starts at 95.
    G->SetScrollPosition(1, 1, 95);
    G->ShowCellScrollBar(1, 1);
    TScrollBar* Bar = G->CellScrollBar();
    ASSERT_NE(Bar, nullptr);
    EXPECT_EQ(Bar->Position(), 95);
    std::vector<Integer> Events;
    G->OnScrollCell = [&](TObject*, Integer C, Integer R, Integer Pos, Integer Min, Integer Max) {
        EXPECT_EQ(C, 1);
        EXPECT_EQ(R, 1);
        EXPECT_EQ(Min, 0);
        EXPECT_EQ(Max, 100);
        Events.push_back(Pos);
    };
    const auto Send = [&](Word Code, SmallInt Pos = 0) {
        // Builds WM_VSCROLL the Windows way: the code in the low word and the 16-bit position in
        // the high word. lParam carries the bar's handle so the grid routes the message to the
        // cell.
        return G->Perform(WM_VSCROLL, WPARAM(Code) | (WPARAM(Word(Pos)) << 16), reinterpret_cast<LPARAM>(Bar->Handle()));
    };
    // One line step from 95 ends at 100, the top of the range, and reports 1. A second step at the
    // end reports 0 and raises no OnScrollCell.
    EXPECT_EQ(Send(SB_LINEDOWN), 1);
    EXPECT_EQ(G->GetScrollPosition(1, 1), 100);
    EXPECT_EQ(Send(SB_LINEDOWN), 0);
    EXPECT_EQ(Events, std::vector<Integer>({100}));
    // Page steps stay within the range too.
    Send(SB_PAGEUP);
    EXPECT_EQ(G->GetScrollPosition(1, 1), 0);
    Send(SB_THUMBTRACK, 40);
    EXPECT_EQ(G->GetScrollPosition(1, 1), 40);
    // Thumb tracking moves the position to 40. SB_ENDSCROLL adds no event, leaving events for 100,
    // 0 and 40.
    Send(SB_ENDSCROLL);
    EXPECT_EQ(Events, std::vector<Integer>({100, 0, 40}));
}

} // namespace ex_grid_graphic_kinds_test
