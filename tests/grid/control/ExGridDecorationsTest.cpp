// What the string grid draws around its cells, probed on grabbed images of
// a grid shown offscreen: the coloured frame, the background outside the
// cells, the move lines; the glow window that follows the edited cell and
// its window hook; the balloon text; the design-time panel; the picker
// editors' date change.
// Suites: ExGridDecorationsTest; ExGridEditTest (the date change).
#include "ExGridEditTestSupport.h"
#include "ExGridTestForm.h"

#include "grid/control/ExGrid_Balloon.h"
#include "grid/control/ExGrid_Editors.h"
#include "rtl/ComCtrls.h"

#include <QImage>
#include <QStyleFactory>
#include <QWidget>

#include <cmath>

namespace {

// Set as the grid's Color in every test. The colours probed for below (red frames, lime and
// fuchsia backgrounds, clInfoBk) differ from it, so a match never comes from the cells' own fill.
constexpr TColor GridColor = RGB(250, 240, 230);

class ExGridDecorationsTest : public ::testing::Test {
protected:
    // Fusion is set once for the whole suite, so the grabbed pixels come from one style on every
    // platform.
    static void SetUpTestSuite() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    // Every test starts from 4 by 5 cells of 60 by 24 pixels in a 400 by 200 grid without scroll
    // bars. The cells cover roughly the top-left 240 by 120, and the rest of the client area is
    // uncovered background.
    void SetUp() override
    {
        G.SetScrollBars(ssNone);
        G.SetBounds(10, 10, 400, 200);
        G.SetColCount(4);
        G.SetRowCount(5);
        G.SetDefaultColWidth(60);
        G.SetDefaultRowHeight(24);
        G.SetColor(GridColor);
    }

    void Show() { ShowWithFocus(F.Form.get(), &G); }
    // The grid's whole window; the first painting settles the frame's colour.
    QImage GrabWindow() const
    {
        G.Handle()->grab();
        return G.Handle()->grab().toImage();
    }
    // Client area only, without the frame; the CellRect values used with it share its coordinates.
    QImage GrabClient() const { return G.ClientWidget()->grab().toImage(); }
    static TColor At(const QImage& I, Integer X, Integer Y) { return QColorToColor(I.pixelColor(X, Y)); }
    // Scans every pixel; used where a colour must appear nowhere, or at least some number of
    // times.
    static int Count(const QImage& I, TColor Color)
    {
        int N = 0;
        for (int Y = 0; Y < I.height(); ++Y)
            for (int X = 0; X < I.width(); ++X)
                N += At(I, X, Y) == Color;
        return N;
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

} // namespace

// ---------------------------------------------------------------- border

TEST_F(ExGridDecorationsTest, OnlyTheFlatLooksWithAColourAndNoFlatSettingGetTheColouredFrame)
{
    struct TCase {
        TGridLook Look;
        bool Flat;
        TColor Border;
        bool Coloured;
    };
    // The first five looks with a colour get the red frame. Standard, Classic and Custom never do,
    // and neither does Flat on or a border colour of clNone.
    const TCase Cases[] = {
        {glXP, false, clRed, true},         {glSoft, false, clRed, true},     {glOffice2007, false, clRed, true},
        {glWin7, false, clRed, true},       {glListView, false, clRed, true}, {glStandard, false, clRed, false},
        {glClassic, false, clRed, false},   {glCustom, false, clRed, false},  {glXP, true, clRed, false},
        {glXP, false, clNone, false},
    };
    // Shown once; each case then changes look, border, Flat and colour on the live grid and grabs
    // again.
    Show();
    for (const TCase& Case : Cases) {
        G.SetLook(Case.Look);
        G.SetBorderStyle(bsSingle);
        G.SetFlat(Case.Flat);
        G.SetBorderColor(Case.Border);
        const QImage I = GrabWindow();
        // The middles of the left, top and right edges; the bottom edge is not probed.
        const std::vector<std::pair<int, int>> FramePixels = {{0, I.height() / 2}, {I.width() / 2, 0},
                                                               {I.width() - 1, I.height() / 2}};
        for (const auto& [X, Y] : FramePixels)
            EXPECT_EQ(At(I, X, Y) == clRed, Case.Coloured)
                << TExStringGrid::LookToString(Case.Look).toStdString() << " flat " << Case.Flat << " at " << X
                << "," << Y;
    }
    // Without a frame there is nothing to colour.
    G.SetLook(glXP);
    G.SetFlat(false);
    G.SetBorderColor(clRed);
    G.SetBorderStyle(bsNone);
    // With bsNone, column 0 lies in the cells or background rather than a frame, so it must not be
    // red even with a colour set.
    EXPECT_NE(At(GrabWindow(), 0, 100), clRed);
}

// ---------------------------------------------------------------- background outside the cells

TEST_F(ExGridDecorationsTest, TheGradientFillsOnlyWhatNoCellCovers)
{
    G.SetBorderStyle(bsNone);
    // The cells paint the background only where it is asked for: here in
    // the fixed cells, of which there are none.
    G.SetFixedCols(0);
    G.SetFixedRows(0);
    // bcFixed with no fixed cells means no cell paints the background. Equal start and end colours
    // make the gradient a flat lime that single-pixel probes can match.
    G.BackGround()->SetCells(bcFixed);
    G.BackGround()->SetDisplay(bdGradientVert);
    G.BackGround()->SetColor(clLime);
    G.BackGround()->SetColorTo(clLime);
    Show();
    QImage I = GrabClient();
    const TRect Last = G.CellRect(3, 4);
    // Probes 20 pixels right of and below cell (3, 4), the last cell, fall in the uncovered area.
    EXPECT_EQ(At(I, Last.Right + 20, 10), clLime) << "right of the last column";
    EXPECT_EQ(At(I, 10, Last.Bottom + 20), clLime) << "below the last row";
    EXPECT_NE(At(I, Last.Left + 5, Last.Top + 5), clLime) << "the cells keep their own colour";

    // Cells over the whole client area: no background shows.
    G.SetColCount(20);
    G.SetRowCount(40);
    I = GrabClient();
    EXPECT_EQ(Count(I, clLime), 0);

    // A gradient whose end colour is none paints nothing.
    G.SetColCount(4);
    G.SetRowCount(5);
    G.BackGround()->SetColorTo(clNone);
    EXPECT_EQ(Count(GrabClient(), clLime), 0);
}

TEST_F(ExGridDecorationsTest, APictureIsTiledOrPlacedOutsideTheCells)
{
    G.SetBorderStyle(bsNone);
    // An 8 by 8 fuchsia bitmap, so any tile of it reads as fuchsia wherever it is probed.
    TBitmap Picture(8, 8);
    Picture.Canvas()->Brush()->SetColor(clFuchsia);
    Picture.Canvas()->FillRect(TRect(0, 0, 8, 8));
    G.BackGround()->SetBitmap(&Picture);
    G.SetFixedCols(0);
    G.SetFixedRows(0);
    G.BackGround()->SetCells(bcAll);
    Show();
    const TRect Last = G.CellRect(3, 4);
    QImage I = GrabClient();
    EXPECT_EQ(At(I, Last.Right + 30, 100), clFuchsia) << "tiled";
    // Near the bottom-right corner of the 400 by 200 client area, far from the first tile.
    EXPECT_EQ(At(I, 390, 190), clFuchsia);

    // Placed once at its position: only where it lies.
    G.BackGround()->SetDisplay(bdFixed);
    // The picture placed at (Last.Right + 10, 20) spans 8 pixels each way, so (Last.Right + 12,
    // 22) lies inside it and (Last.Right + 30, 100) outside.
    G.BackGround()->SetLeft(Last.Right + 10);
    G.BackGround()->SetTop(20);
    I = GrabClient();
    EXPECT_EQ(At(I, Last.Right + 12, 22), clFuchsia);
    EXPECT_NE(At(I, Last.Right + 30, 100), clFuchsia);

    // bcFixed: tiling leaves it out (and no cell is fixed here).
    G.BackGround()->SetDisplay(bdTile);
    G.BackGround()->SetCells(bcFixed);
    EXPECT_EQ(Count(GrabClient(), clFuchsia), 0);
}

// ---------------------------------------------------------------- move lines

TEST_F(ExGridDecorationsTest, AMoveLineDrawnTwiceAtOnePlaceLeavesThePictureAsItWas)
{
    G.SetBorderStyle(bsNone);
    Show();
    const QImage Before = GrabClient();
    // The first draw may change only pixels in column 70, over a quarter of the height, and a
    // second draw at the same place restores the exact image.
    G.DrawColumnMoveLine(70);
    const QImage Once = GrabClient();
    EXPECT_NE(Once, Before);
    int Changed = 0;
    for (int Y = 0; Y < Once.height(); ++Y) {
        for (int X = 0; X < Once.width(); ++X)
            if (Once.pixel(X, Y) != Before.pixel(X, Y)) {
                EXPECT_EQ(X, 70);
                ++Changed;
            }
    }
    EXPECT_GT(Changed, Once.height() / 4) << "a dotted line down the grid";
    G.DrawColumnMoveLine(70);
    EXPECT_EQ(GrabClient(), Before);

    // Rows likewise; two lines at two places are both drawn.
    G.DrawRowMoveLine(30);
    // Row lines at 30 and 60 both change their rows while row 45 between them stays untouched;
    // drawing each again restores the image.
    G.DrawRowMoveLine(60);
    const QImage Two = GrabClient();
    const auto ChangedAlong = [&](int Y) {
        int N = 0;
        for (int X = 0; X < Two.width(); ++X)
            N += Two.pixel(X, Y) != Before.pixel(X, Y);
        return N;
    };
    EXPECT_GT(ChangedAlong(30), Two.width() / 4);
    EXPECT_GT(ChangedAlong(60), Two.width() / 4);
    EXPECT_EQ(ChangedAlong(45), 0);
    G.DrawRowMoveLine(30);
    G.DrawRowMoveLine(60);
    EXPECT_EQ(GrabClient(), Before);
}

// ---------------------------------------------------------------- focus glow

TEST_F(ExGridDecorationsTest, TheGlowRingsTheCellAndFollowsTheFormWhileItShows)
{
    Show();
    G.MoveToCell(2, 2);
    const TRect R = G.CellRect(2, 2);
    G.ShowFocusWindow(R);
    TGridFocusWindow* Glow = G.FFocusWindow;
    ASSERT_NE(Glow, nullptr);
    EXPECT_TRUE(Glow->Visible());
    EXPECT_EQ(FocusGrid(), &G);
    // Showing the glow makes this grid the one FocusGrid() reports and installs the window hook
    // that moves the glow with the form.
    EXPECT_TRUE(GridWndHookInstalled());
    const auto Expected = [&] {
        const TPoint P = G.ClientToScreen(TPoint(R.Left, R.Top));
        // The glow starts 4 pixels left of and above the cell on screen and is 9 pixels wider and
        // taller. For a cell of width W, mask columns 0 to 3 are ring, 4 to W + 3 the hole and W +
        // 4 to W + 8 ring again; rows work the same way.
        return Bounds(P.X - 4, P.Y - 4, R.Width() + 9, R.Height() + 9);
    };
    EXPECT_EQ(Glow->BoundsRect(), Expected());
    const QRegion Ring = Glow->Handle()->mask();
    EXPECT_TRUE(Ring.contains(QPoint(0, 0)));
    EXPECT_TRUE(Ring.contains(QPoint(3, 3)));
    EXPECT_FALSE(Ring.contains(QPoint(4, 4))) << "the cell itself is a hole";
    EXPECT_FALSE(Ring.contains(QPoint(4 + R.Width() - 1, 4 + R.Height() - 1)));
    EXPECT_TRUE(Ring.contains(QPoint(4 + R.Width(), 4 + R.Height())));
    EXPECT_TRUE(Ring.contains(QPoint(R.Width() + 8, R.Height() + 8)));

    // The form moves: the glow moves with it.
    F.Form->SetLeft(F.Form->Left() + 37);
    F.Form->SetTop(F.Form->Top() + 11);
    // The move reaches the glow through events, so this waits up to two seconds for its bounds to
    // match the recomputed screen position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Glow->BoundsRect() == Expected(); }, 2000))
        << Glow->BoundsRect().Left << " " << Expected().Left;

    // Hidden, the glow stays where it is when windows move.
    G.HideFocusWindow();
    EXPECT_FALSE(Glow->Visible());
    // Hiding clears FocusGrid(), so the later form move and 50 ms wait must leave the glow's
    // bounds where they were.
    EXPECT_EQ(FocusGrid(), nullptr);
    const TRect Left = Glow->BoundsRect();
    F.Form->SetLeft(F.Form->Left() + 25);
    QTest::qWait(50);
    EXPECT_EQ(Glow->BoundsRect(), Left);
}

TEST_F(ExGridDecorationsTest, AGridThatGoesWhileItsGlowShowsIsForgotten)
{
    Show();
    auto* Other = new TTestExGrid(F.Form.get());
    Other->SetParent(F.Form.get());
    Other->ShowFocusWindow(TRect(0, 0, 20, 20));
    ASSERT_EQ(FocusGrid(), Other);
    // Hiding another grid's glow leaves this one followed.
    G.HideFocusWindow();
    EXPECT_EQ(FocusGrid(), Other);
    delete Other;
    // Deleting the followed grid resets FocusGrid() to null. The form move and wait after it let
    // the hook run with no grid to follow, and no assertion comes after them.
    EXPECT_EQ(FocusGrid(), nullptr);
    F.Form->SetLeft(F.Form->Left() + 5);
    QTest::qWait(20);
}

// ---------------------------------------------------------------- balloon

TEST_F(ExGridDecorationsTest, TheBalloonTextIsTheCellsPlainTextCutAt2048)
{
    Show();
    auto* Balloon = new TGridBalloonWindow(&G);
    G.Balloon()->SetEnable(true);
    const TRect Cell = G.CellRect(1, 1);
    const TPoint Mid = CenterPoint(Cell);
    struct TCase {
        String Cell;
        String Shown;
    };
    const String Long(3000, u'a');
    const String Exact(2048, u'b');
    // Each case sets cell (1, 1) and activates the balloon at its centre. A 3000-character text is
    // cut to its first 2045 characters plus "...", 2048 in all, while exactly 2048 passes whole.
    // Tabs become spaces, leading line breaks are dropped and HTML tags are stripped to their
    // text.
    const TCase Cases[] = {
        {Long, Long.left(2045) + "..."},
        {Exact, Exact},
        {"ab\tc\t", "ab c "},
        {"\r\n\nline", "line"},
        {"<b>bold</b> word", "bold word"},
    };
    for (const TCase& Case : Cases) {
        G.SetCells(1, 1, Case.Cell);
        Balloon->Activate(Mid);
        EXPECT_EQ(Balloon->Text(), Case.Shown) << Case.Cell.left(20).toStdString();
        EXPECT_TRUE(Balloon->Visible());
    }
    // After the last activation: a single-space title, the info icon, a 300-pixel maximum tip
    // width that the window keeps to, and (1, 1) remembered as the last balloon cell.
    EXPECT_EQ(Balloon->Title(), " ");
    EXPECT_EQ(Balloon->Icon(), biInfo);
    EXPECT_EQ(Balloon->MaxTipWidth(), 300);
    EXPECT_EQ(G.LastBalloonPos(), TPoint(1, 1));
    EXPECT_LE(Balloon->Width(), 300);
}

TEST_F(ExGridDecorationsTest, TheBalloonTakesTheCellsOwnTextsTheEventsAndTheColours)
{
    Show();
    auto* Balloon = new TGridBalloonWindow(&G);
    const TPoint Mid = CenterPoint(G.CellRect(2, 3));
    G.SetCells(2, 3, "text");
    // Off: no answer, no balloon.
    Balloon->Activate(Mid);
    EXPECT_FALSE(Balloon->Visible());
    EXPECT_EQ(G.LastBalloonPos(), TPoint(-1, -1));

    G.Balloon()->SetEnable(true);
    G.Balloon()->SetTextColor(clRed);
    G.Balloon()->SetBackgroundColor(clYellow);
    // The cell's own balloon from AddBalloon supplies title, text and icon; the tip colours come
    // from the grid's Balloon settings.
    G.AddBalloon(2, 3, "Own title", "Own text", biWarning);
    Balloon->Activate(Mid);
    EXPECT_EQ(Balloon->Text(), "Own text");
    EXPECT_EQ(Balloon->Title(), "Own title");
    EXPECT_EQ(Balloon->Icon(), biWarning);
    EXPECT_EQ(Balloon->TipTextColor(), clRed);
    EXPECT_EQ(Balloon->TipBkColor(), clYellow);

    // The event's answer replaces the cell's own balloon; its 120-character title is cut to 97
    // characters plus "...", 100 in all.
    G.OnCellBalloon = [](TObject*, Integer ACol, Integer ARow, String& ATitle, String& AText, Integer& AIcon) {
        EXPECT_EQ(ACol, 2);
        EXPECT_EQ(ARow, 3);
        ATitle = String(120, u't');
        AText = "from the event";
        AIcon = biError;
    };
    Balloon->Activate(Mid);
    EXPECT_EQ(Balloon->Title(), String(97, u't') + "...");
    EXPECT_EQ(Balloon->Text(), "from the event");
    EXPECT_EQ(Balloon->Icon(), biError);

    // Outside the cells nothing shows.
    G.SetColCount(2);
    G.SetRowCount(2);
    // At 2 by 2 cells the point (390, 190) lies outside all of them.
    Balloon->Activate(TPoint(390, 190));
    EXPECT_FALSE(Balloon->Visible());
    // The platform's show and pop notifications are taken without effect.
    TNMHdr Show{Balloon->Handle(), 0, TTN_SHOW};
    // A TTN_SHOW notification from the balloon's own window goes through Perform and yields 0.
    EXPECT_EQ(G.Perform(WM_NOTIFY, 0, LPARAM(&Show)), 0);
}

// ---------------------------------------------------------------- design-time panel

TEST_F(ExGridDecorationsTest, TheDesignPanelsEntriesSwitchEditingColumnNumbersTheLookAndItself)
{
    G.SetBorderStyle(bsNone);
    const TRect Client = G.ClientRect();
    const Integer H = [] {
        TBitmap B(1, 1);
        B.Canvas()->Font()->SetName("Tahoma");
        B.Canvas()->Font()->SetSize(8);
        return B.Canvas()->TextHeight("gh");
    }();
    // The layout is rebuilt from H, the height of "gh" in Tahoma 8. The panel top is 4 * H + 18
    // above the client bottom. Entry k (1 to 3) has its vertical middle at Top + k * (H + 2) + 4 +
    // H / 2 + 1, 145 pixels left of the right edge. The close box is 8 pixels in from the
    // top-right corner. For H = 13, Top is the bottom minus 70 and the first entry's middle is Top
    // + 26.
    const Integer Top = Client.Bottom - 4 * H - 18;
    const Integer X = Client.Right - 145;
    const TPoint AllowEdit(X, Top + H + 2 + 4 + H / 2 + 1);
    const TPoint Numbers(X, Top + 2 * (H + 2) + 4 + H / 2 + 1);
    const TPoint Look(X, Top + 3 * (H + 2) + 4 + H / 2 + 1);
    const TPoint Close(Client.Right - 8, Top + 8);
    // The hit test numbers the entries 1 to 3 and the close box 4, and gives -1 away from the
    // panel.
    EXPECT_EQ(G.DesignHelperHitTest(AllowEdit.X, AllowEdit.Y), 1);
    EXPECT_EQ(G.DesignHelperHitTest(Numbers.X, Numbers.Y), 2);
    EXPECT_EQ(G.DesignHelperHitTest(Look.X, Look.Y), 3);
    EXPECT_EQ(G.DesignHelperHitTest(Close.X, Close.Y), 4);
    EXPECT_EQ(G.DesignHelperHitTest(10, 10), -1);

    // The designer is told the grid takes clicks on the entries.
    TWMMouse Hit{CM_DESIGNHITTEST, 0, SmallInt(Numbers.X), SmallInt(Numbers.Y), 0};
    G.CMDesignHitTest(Hit);
    // CM_DESIGNHITTEST answers 1 on an entry and 0 elsewhere.
    EXPECT_EQ(Hit.Result, 1);
    TWMMouse Miss{CM_DESIGNHITTEST, 0, 10, 10, 0};
    G.CMDesignHitTest(Miss);
    EXPECT_EQ(Miss.Result, 0);

    // Checked against whatever the grid started with, so the toggle test holds for either default.
    const bool Editing = G.Options().Contains(goEditing);
    G.DesignHelperClick(AllowEdit.X, AllowEdit.Y);
    EXPECT_EQ(G.Options().Contains(goEditing), !Editing);
    G.DesignHelperClick(Numbers.X, Numbers.Y);
    EXPECT_TRUE(G.ShowColNrs());

    // Shown before the Look entry is clicked, so the popup menu has a window to open over. The
    // menu is then found by its component name.
    Show();
    G.SetLook(glXP);
    G.DesignHelperClick(Look.X, Look.Y);
    auto* Menu = dynamic_cast<TPopupMenu*>(G.FindComponent("DesignLookMenu"));
    ASSERT_NE(Menu, nullptr);
    QStringList Captions;
    for (Integer I = 0; I < Menu->Items()->Count(); ++I)
        Captions << Menu->Items()->Items(I)->Caption();
    EXPECT_EQ(Captions.join(','),
              "Standard,Soft,Classic,QVX,ListView,Office 2007,Windows XP,Windows Vista,Windows 7");
    // With the look set to glXP, item 6 (Windows XP) is the checked one; clicking item 5, Office
    // 2007, changes the look.
    EXPECT_TRUE(Menu->Items()->Items(6)->Checked());
    Menu->Items()->Items(5)->Click();
    EXPECT_EQ(G.Look(), glOffice2007);
    Menu->ClosePopup();

    G.DesignHelperClick(Close.X, Close.Y);
    // The close box hides the panel by turning ShowDesignHelper off.
    EXPECT_FALSE(G.ShowDesignHelper());
}

TEST_F(ExGridDecorationsTest, TheDesignPanelPaintsOnlyWhileDesigning)
{
    G.SetBorderStyle(bsNone);
    Show();
    const QImage Running = GrabClient();
    // clInfoBk pixels mark the panel: none while running, over 100 in design mode, none again once
    // ShowDesignHelper is off even in design mode.
    EXPECT_EQ(Count(Running, ColorToRGB(clInfoBk)), 0);
    G.SetDesigning(true);
    const QImage Designing = GrabClient();
    EXPECT_GT(Count(Designing, ColorToRGB(clInfoBk)), 100);
    // With no border the client area is 400 by 200, so (399, 199) is its last pixel, where the
    // panel's gray frame lies.
    EXPECT_EQ(At(Designing, 399, 199), clGray) << "the panel's frame in the corner";
    G.SetShowDesignHelper(false);
    EXPECT_EQ(Count(GrabClient(), ColorToRGB(clInfoBk)), 0);
    G.SetDesigning(false);
}

// ---------------------------------------------------------------- date-picker relay


TEST_F(ExGridEditTest, ThePickerEditorsDateChangeReachesOnDateTimeChange)
{
    // Column 2 edits with a date picker, and every OnDateTimeChange is recorded with its cell and
    // value.
    EditorsByColumn({{2, edDateEdit}});
    struct TChange {
        Integer Col, Row;
        TDateTime Value;
    };
    std::vector<TChange> Changes;
    Grid->OnDateTimeChange = [&](TObject* Sender, Integer ACol, Integer ARow, TDateTime ADateTime) {
        EXPECT_EQ(Sender, Grid);
        Changes.push_back({ACol, ARow, ADateTime});
    };
    const TDateTime Start = EncodeDate(2024, 3, 5);
    // The start value goes into the cell as text so the picker opens on it; one Up key then
    // changes it once.
    Grid->SetCells(2, 1, DateToStr(Start));
    Open(2, 1);
    TGridDatePicker* Picker = Grid->DateTimePicker();
    ASSERT_TRUE(Picker->Visible());
    Key(Qt::Key_Up);
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].Col, 2);
    EXPECT_EQ(Changes[0].Row, 1);
    // Compared by whole days through trunc: the new date differs from the start and equals what
    // the picker now holds.
    EXPECT_NE(std::trunc(Changes[0].Value), Start);
    EXPECT_EQ(std::trunc(Changes[0].Value), std::trunc(Picker->DateTime())) << "the picker's own value";

    // A record without a day gives 0; other controls' notifications are not relayed.
    TNMDateTimeChange NoDay;
    // A notification from the picker's own window with year and month but no day must still reach
    // the event, with the value 0.
    NoDay.nmhdr.hwndFrom = Picker->Handle();
    NoDay.nmhdr.code = DTN_DATETIMECHANGE;
    NoDay.st.wYear = 2024;
    NoDay.st.wMonth = 3;
    Grid->Perform(WM_NOTIFY, 0, LPARAM(&NoDay.nmhdr));
    ASSERT_EQ(Changes.size(), 2u);
    EXPECT_EQ(Changes[1].Value, 0);
    TNMDateTimeChange Foreign = NoDay;
    // The same record sent from the form's window is not from the picker and must not add a
    // change.
    Foreign.nmhdr.hwndFrom = Form->Handle();
    Grid->Perform(WM_NOTIFY, 0, LPARAM(&Foreign.nmhdr));
    EXPECT_EQ(Changes.size(), 2u);
}
