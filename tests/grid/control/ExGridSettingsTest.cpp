// The string grid's look and settings objects: defaults, what notifies the
// grid, Init of the control look and the Assign lists.
// Suites: GridSettings, ControlLook, GridProgressAppearance.
#include "grid/control/ExGrid_Settings.h"

#include "grid/SettingsTestSupport.h"

#include <algorithm>
#include <utility>

namespace {

// The colours the look passed to the grid, by role.
struct TGradientLog {
    // Each pair the handler received, kept in arrival order, so a test can compare the whole
    // sequence with one EXPECT_EQ, including its order and any repeats.
    std::vector<std::pair<TFixedGradientColor, TColor>> Passed;
    // The handler captures this, so the log must outlive any look it is assigned to; each test
    // here declares both in the same scope.
    TFixedGradientColorEvent Event()
    {
        return [this](TObject*, TFixedGradientColor Role, TColor Value) { Passed.emplace_back(Role, Value); };
    }
};

} // namespace

// Built with a null owner and never changed, so every entry in the list below is the value the
// look holds straight after construction.
TEST(ControlLook, InitialValues)
{
    TControlLook L(nullptr);
    ExpectDefaults<TControlLook>(
        L, {DEFAULT_OF(TControlLook, Color, clBlack), DEFAULT_OF(TControlLook, CommentColor, clRed),
            DEFAULT_OF(TControlLook, FixedGradientFrom, clNone), DEFAULT_OF(TControlLook, FixedGradientTo, clNone),
            DEFAULT_OF(TControlLook, FixedGradientMirrorFrom, clNone),
            DEFAULT_OF(TControlLook, FixedGradientMirrorTo, clNone),
            DEFAULT_OF(TControlLook, FixedGradientHoverFrom, clGray),
            DEFAULT_OF(TControlLook, FixedGradientHoverTo, clWhite),
            DEFAULT_OF(TControlLook, FixedGradientHoverMirrorFrom, clNone),
            DEFAULT_OF(TControlLook, FixedGradientHoverMirrorTo, clNone),
            DEFAULT_OF(TControlLook, FixedGradientHoverBorder, clSilver),
            DEFAULT_OF(TControlLook, FixedGradientDownFrom, clGray),
            DEFAULT_OF(TControlLook, FixedGradientDownTo, clSilver),
            DEFAULT_OF(TControlLook, FixedGradientDownMirrorFrom, clNone),
            DEFAULT_OF(TControlLook, FixedGradientDownMirrorTo, clNone),
            DEFAULT_OF(TControlLook, FixedGradientDownBorder, clGray),
            DEFAULT_OF(TControlLook, FixedDropDownButton, false), DEFAULT_OF(TControlLook, HintMaxWidth, 0),
            DEFAULT_OF(TControlLook, CheckSize, 15), DEFAULT_OF(TControlLook, CheckAlwaysActive, false),
            DEFAULT_OF(TControlLook, RadioSize, 10), DEFAULT_OF(TControlLook, RadioAlwaysActive, false),
            DEFAULT_OF(TControlLook, ControlStyle, csTheme),
            DEFAULT_OF(TControlLook, DropDownAlwaysVisible, false), DEFAULT_OF(TControlLook, DropDownCount, 8),
            DEFAULT_OF(TControlLook, SpinButtonsAlwaysVisible, false), DEFAULT_OF(TControlLook, FlatButton, false),
            DEFAULT_OF(TControlLook, NoDisabledCheckRadioLook, false),
            DEFAULT_OF(TControlLook, NoDisabledButtonLook, false),
            DEFAULT_OF(TControlLook, ProgressBorderColor, clGray), DEFAULT_OF(TControlLook, ProgressMarginX, 2),
            DEFAULT_OF(TControlLook, ProgressMarginY, 2), DEFAULT_OF(TControlLook, ProgressXP, false)});
    // Only the checked and radio-off glyphs are checked for emptiness here; the unchecked and
    // radio-on glyphs are left to other tests.
    EXPECT_TRUE(L.CheckedGlyph()->Empty());
    EXPECT_TRUE(L.RadioOffGlyph()->Empty());
    // The drop-down bars as their own class makes them.
    EXPECT_TRUE(L.DropDownHeader()->Visible());
    EXPECT_EQ(L.DropDownHeader()->Height(), 22);
    EXPECT_TRUE(L.DropDownFooter()->SizeGrip());
}

// Every value set below differs from its default, so each expectation after Init tells whether
// Init reset that value or kept it.
TEST(ControlLook, InitResetsOnlyTheColours)
{
    TControlLook L(nullptr);
    TBitmap Glyph(5, 5);
    L.SetCheckedGlyph(&Glyph);
    L.SetCheckSize(20);
    L.SetControlStyle(csFlat);
    L.SetColor(clBlue);
    L.SetCommentColor(clBlue);
    L.SetProgressBorderColor(clRed);
    L.SetFixedGradientFrom(clRed);
    L.SetFixedGradientHoverFrom(clBlue);
    L.SetFixedGradientDownMirrorTo(clRed);
    L.SetFixedGradientDownBorder(clWhite);

    // The log is attached only after the setters have run, so it records only what Init itself
    // passes on to the grid.
    TGradientLog Log;
    L.OnGradientColor = Log.Event();
    // Init resets the colours: Color, CommentColor, ProgressBorderColor and the gradients all
    // return to their defaults. CheckSize stays at 20, ControlStyle stays csFlat and the 5-pixel
    // glyph stays.
    L.Init();
    EXPECT_EQ(L.Color(), clBlack);
    EXPECT_EQ(L.CommentColor(), clRed);
    EXPECT_EQ(L.ProgressBorderColor(), clGray);
    EXPECT_EQ(L.FixedGradientFrom(), clNone);
    EXPECT_EQ(L.FixedGradientHoverFrom(), clGray);
    EXPECT_EQ(L.FixedGradientDownMirrorTo(), clNone);
    EXPECT_EQ(L.FixedGradientDownBorder(), clGray);
    EXPECT_EQ(L.CheckSize(), 20);
    EXPECT_EQ(L.ControlStyle(), csFlat);
    EXPECT_EQ(L.CheckedGlyph()->Width(), 5);
    // The hover and pressed mirror colours go through their setters and
    // so reach the grid.
    const std::vector<std::pair<TFixedGradientColor, TColor>> Expected = {
        {fgHoverMirrorFrom, clNone}, {fgHoverMirrorTo, clNone}, {fgDownMirrorFrom, clNone}, {fgDownMirrorTo, clNone}};
    // Only the four hover and pressed mirror colours appear, in this order. The other colours Init
    // resets are not passed on; for example, FixedGradientFrom returns to clNone with no entry.
    EXPECT_EQ(Log.Passed, Expected);
}

TEST(ControlLook, GradientSettersPassColoursToTheGridAndRepaintNothing)
{
    TControlLook L(nullptr);
    TGradientLog Log;
    TNoticeCounter Repaints;
    L.OnGradientColor = Log.Event();
    L.OnChange = Repaints.Event();

    // clNone is already FixedGradientFrom's value, so this call passes nothing to the grid.
    L.SetFixedGradientFrom(clNone);
    EXPECT_TRUE(Log.Passed.empty());
    EXPECT_EQ(L.FixedGradientFrom(), clNone);
    L.SetFixedGradientFrom(clRed);
    L.SetFixedGradientTo(clBlue);
    // The hover border and the pressed end colour change here, from clSilver to clNone, yet
    // neither reaches the log. The grid is told only of the colours listed below.
    L.SetFixedGradientHoverBorder(clNone);
    L.SetFixedGradientDownTo(clNone);
    // The mirror start is already clNone, yet this setter still passes the pair on, unlike the
    // same-value call to SetFixedGradientFrom above.
    L.SetFixedGradientMirrorFrom(clNone);
    L.SetFixedGradientHoverMirrorTo(clGray);
    const std::vector<std::pair<TFixedGradientColor, TColor>> Expected = {
        {fgFrom, clRed}, {fgTo, clBlue}, {fgMirrorFrom, clNone}, {fgHoverMirrorTo, clGray}};
    EXPECT_EQ(Log.Passed, Expected);
    EXPECT_EQ(L.FixedGradientHoverBorder(), clNone);
    // None of the gradient setters raises OnChange, whether or not it passed a colour to the grid.
    EXPECT_EQ(Repaints.Count, 0);
}

TEST(ControlLook, DrawnValuesRepaintAndKeptValuesOnlyStore)
{
    TControlLook L(nullptr);
    TNoticeCounter Repaints;
    L.OnChange = Repaints.Event();
    TBitmap Glyph(3, 3);
    // Several of these calls store the value the look already holds, for example CheckSize 15,
    // clBlack and csTheme. Each call must still add exactly one repaint, so these setters do not
    // compare the new value with the old.
    const std::vector<std::function<void()>> Repainting = {
        [&] { L.SetCheckSize(15); }, [&] { L.SetColor(clBlack); }, [&] { L.SetControlStyle(csTheme); },
        [&] { L.SetDropDownAlwaysVisible(true); }, [&] { L.SetSpinButtonsAlwaysVisible(true); },
        [&] { L.SetCommentColor(clBlue); }, [&] { L.SetFlatButton(true); },
        [&] { L.SetNoDisabledCheckRadioLook(true); }, [&] { L.SetNoDisabledButtonLook(true); },
        [&] { L.SetProgressMarginX(3); }, [&] { L.SetProgressMarginY(3); }, [&] { L.SetProgressXP(true); },
        [&] { L.SetRadioSize(12); }, [&] { L.SetCheckedGlyph(&Glyph); }, [&] { L.SetUnCheckedGlyph(&Glyph); },
        [&] { L.SetRadioOnGlyph(&Glyph); }, [&] { L.SetRadioOffGlyph(&Glyph); }};
    for (size_t i = 0; i < Repainting.size(); ++i) {
        Repainting[i]();
        // After call i the running count must be i + 1. For example, the third call,
        // SetControlStyle, must leave the count at 3.
        EXPECT_EQ(Repaints.Count, Integer(i + 1)) << "setter " << i;
    }
    // The count is reset so that the block below measures only the setters that store a value
    // without repainting.
    Repaints.Count = 0;
    L.SetDropDownCount(12);
    L.SetFixedDropDownButton(true);
    L.SetHintMaxWidth(200);
    L.SetCheckAlwaysActive(true);
    L.SetRadioAlwaysActive(true);
    L.SetProgressBorderColor(clRed);
    THeaderAppearance Header(nullptr);
    Header.SetCaption("h");
    // The header's caption "h" is taken over, but the look keeps its own header object, distinct
    // from the argument. The local Header can therefore go out of scope afterwards.
    L.SetDropDownHeader(&Header);
    EXPECT_EQ(Repaints.Count, 0);
    EXPECT_EQ(L.DropDownHeader()->Caption(), "h");
    EXPECT_NE(L.DropDownHeader(), &Header);
}

TEST(ControlLook, AssignCopiesItsListButNotTheFlatAndDisabledLooks)
{
    TControlLook Source(nullptr);
    TBitmap Glyph(6, 6);
    Source.SetCheckSize(17);
    Source.SetRadioSize(11);
    Source.SetControlStyle(csGlyph);
    Source.SetRadioOnGlyph(&Glyph);
    Source.SetProgressMarginX(5);
    Source.SetCommentColor(clBlue);
    Source.SetCheckAlwaysActive(true);
    Source.SetDropDownCount(3);
    Source.SetHintMaxWidth(99);
    Source.SetFixedGradientFrom(clRed);
    Source.SetFixedGradientHoverTo(clBlue);
    Source.SetFixedGradientDownMirrorFrom(clYellow);
    Source.SetFixedGradientDownBorder(clWhite);
    Source.DropDownFooter()->SetCaption("f");
    // FlatButton, ProgressXP, NoDisabledButtonLook and FixedDropDownButton are set on the source
    // only to show that Assign leaves them at the target's false defaults.
    Source.SetFlatButton(true);
    Source.SetProgressXP(true);
    Source.SetNoDisabledButtonLook(true);
    Source.SetFixedDropDownButton(true);

    TControlLook Target(nullptr);
    TNoticeCounter Repaints;
    TGradientLog Log;
    Target.OnChange = Repaints.Event();
    Target.OnGradientColor = Log.Event();
    // Assign copies the sizes, the style, the glyphs, the colours, the counts and the footer
    // caption. It raises no OnChange, but it does pass gradient colours to the grid.
    Target.Assign(&Source);
    EXPECT_EQ(Target.CheckSize(), 17);
    EXPECT_EQ(Target.RadioSize(), 11);
    EXPECT_EQ(Target.ControlStyle(), csGlyph);
    EXPECT_EQ(Target.RadioOnGlyph()->Width(), 6);
    EXPECT_EQ(Target.ProgressMarginX(), 5);
    EXPECT_EQ(Target.CommentColor(), clBlue);
    EXPECT_TRUE(Target.CheckAlwaysActive());
    EXPECT_EQ(Target.DropDownCount(), 3);
    EXPECT_EQ(Target.HintMaxWidth(), 99);
    EXPECT_EQ(Target.FixedGradientFrom(), clRed);
    EXPECT_EQ(Target.FixedGradientHoverTo(), clBlue);
    EXPECT_EQ(Target.FixedGradientDownMirrorFrom(), clYellow);
    EXPECT_EQ(Target.FixedGradientDownBorder(), clWhite);
    EXPECT_EQ(Target.DropDownFooter()->Caption(), "f");
    EXPECT_FALSE(Target.FlatButton());
    EXPECT_FALSE(Target.ProgressXP());
    EXPECT_FALSE(Target.NoDisabledButtonLook());
    EXPECT_FALSE(Target.FixedDropDownButton());
    EXPECT_EQ(Repaints.Count, 0);
    // The grid's gradient colours follow the copied ones.
    EXPECT_NE(std::find(Log.Passed.begin(), Log.Passed.end(), std::make_pair(fgFrom, clRed)), Log.Passed.end());

    const TColor Before = Target.Color();
    TBackGround Other(nullptr);
    // Assigning an object of another class leaves the look unchanged; the test runs on past the
    // call and Color keeps the value it had before.
    Target.Assign(&Other);
    EXPECT_EQ(Target.Color(), Before);
}

TEST(GridProgressAppearance, NotifiesOnlyChangesAndAssignsOnce)
{
    TGridProgressAppearance P;
    ExpectDefaults<TGridProgressAppearance>(
        P, {DEFAULT_OF(TGridProgressAppearance, CompleteColor, clRed),
            DEFAULT_OF(TGridProgressAppearance, CompleteFontColor, clBlue),
            DEFAULT_OF(TGridProgressAppearance, UnCompleteColor, clNone),
            DEFAULT_OF(TGridProgressAppearance, UnCompleteFontColor, clWindowText),
            DEFAULT_OF(TGridProgressAppearance, Level0Color, 0x00FF00),
            DEFAULT_OF(TGridProgressAppearance, Level0ColorTo, 0xE1FFE1),
            DEFAULT_OF(TGridProgressAppearance, Level1Color, 0x00FFFF),
            DEFAULT_OF(TGridProgressAppearance, Level1ColorTo, 0xCAFFFF),
            DEFAULT_OF(TGridProgressAppearance, Level2Color, 0x53A9FF),
            DEFAULT_OF(TGridProgressAppearance, Level2ColorTo, 0xA8D3FF),
            DEFAULT_OF(TGridProgressAppearance, Level3Color, 0x0000FF),
            DEFAULT_OF(TGridProgressAppearance, Level3ColorTo, 0xCACAFF),
            DEFAULT_OF(TGridProgressAppearance, Level1Perc, 70), DEFAULT_OF(TGridProgressAppearance, Level2Perc, 90),
            DEFAULT_OF(TGridProgressAppearance, BorderColor, clBlack),
            DEFAULT_OF(TGridProgressAppearance, ShowBorder, false),
            DEFAULT_OF(TGridProgressAppearance, Stacked, false),
            DEFAULT_OF(TGridProgressAppearance, ShowPercentage, true),
            DEFAULT_OF(TGridProgressAppearance, CompletionSmooth, true),
            DEFAULT_OF(TGridProgressAppearance, ShowGradient, true), DEFAULT_OF(TGridProgressAppearance, Steps, 11),
            DEFAULT_OF(TGridProgressAppearance, Style, psXP)});

    // Setting Level1Perc to 70 and Style to psXP stores the values already held, so neither
    // notifies. The two real changes that follow give one notice each, for a total of 2.
    TNoticeCounter Changes;
    P.OnChange = Changes.Event();
    P.SetLevel1Perc(70);
    P.SetStyle(psXP);
    EXPECT_EQ(Changes.Count, 0);
    P.SetLevel1Perc(60);
    P.SetStyle(psClassic);
    EXPECT_EQ(Changes.Count, 2);

    TGridProgressAppearance Target;
    TNoticeCounter TargetChanges;
    Target.OnChange = TargetChanges.Event();
    // The whole copy raises a single notice on the target, not one for each property copied.
    Target.Assign(&P);
    EXPECT_EQ(TargetChanges.Count, 1);
    EXPECT_EQ(Target.Level1Perc(), 60);
    EXPECT_EQ(Target.Style(), psClassic);
    // The target keeps its own handler.
    Target.SetSteps(3);
    // The target's change goes to the target's own counter only, and the source's counter stays at
    // 2.
    EXPECT_EQ(TargetChanges.Count, 2);
    EXPECT_EQ(Changes.Count, 2);
}

// The defaults of the holders whose values the grid and its data services
// read before anything sets them.
TEST(GridSettings, DefaultsOfTheHolders)
{
    // The defaults of each holder, checked one after another on objects that are freshly built and
    // never modified.
    TBackGround Back(nullptr);
    ExpectDefaults<TBackGround>(
        Back, {DEFAULT_OF(TBackGround, Top, 0), DEFAULT_OF(TBackGround, Left, 0),
               DEFAULT_OF(TBackGround, Display, bdTile), DEFAULT_OF(TBackGround, Cells, bcNormal),
               DEFAULT_OF(TBackGround, Color, clWindow), DEFAULT_OF(TBackGround, ColorTo, clBtnFace)});
    EXPECT_TRUE(Back.Bitmap()->Empty());

    TDragDropSettings Drag(nullptr);
    using D = TDragDropSettings;
    ExpectDefaults<D>(
        Drag, {DEFAULT_OF(D, OleDropTarget, false), DEFAULT_OF(D, OleDropSource, false),
               DEFAULT_OF(D, OleAcceptText, true), DEFAULT_OF(D, OleAcceptFiles, true),
               DEFAULT_OF(D, OleAcceptURLs, true), DEFAULT_OF(D, OleDropRTF, false),
               DEFAULT_OF(D, OleEntireRows, false), DEFAULT_OF(D, OleInsertRows, false),
               DEFAULT_OF(D, OleRemoveRows, false), DEFAULT_OF(D, OleAppendRows, false),
               DEFAULT_OF(D, OleCopyAlways, false), DEFAULT_OF(D, OleColumnDragDrop, false),
               DEFAULT_OF(D, OleColumnReorder, false), DEFAULT_OF(D, OleColumnsOnly, false),
               DEFAULT_OF(D, ShowCells, true)});

    // The drag-scroll options start inactive, with delays of 1000 and 250. All four of their
    // margins start at 50.
    TDragScrollOptions Scroll;
    EXPECT_FALSE(Scroll.Active());
    EXPECT_EQ(Scroll.Delays()->InitialDelay(), 1000);
    EXPECT_EQ(Scroll.Delays()->RepeatDelay(), 250);
    for (Integer Margin : {Scroll.Margins()->TopMargin(), Scroll.Margins()->BottomMargin(),
                           Scroll.Margins()->LeftMargin(), Scroll.Margins()->RightMargin()})
        EXPECT_EQ(Margin, 50);

    // The balloon's three delays start at -1, and its colours start at clNone.
    TBalloonSettings Balloon;
    ExpectDefaults<TBalloonSettings>(
        Balloon, {DEFAULT_OF(TBalloonSettings, Enable, false), DEFAULT_OF(TBalloonSettings, InitialDelay, -1),
                  DEFAULT_OF(TBalloonSettings, ReshowDelay, -1), DEFAULT_OF(TBalloonSettings, AutoHideDelay, -1),
                  DEFAULT_OF(TBalloonSettings, BackgroundColor, clNone),
                  DEFAULT_OF(TBalloonSettings, TextColor, clNone), DEFAULT_OF(TBalloonSettings, Transparency, 0)});

    TShowModified Modified;
    EXPECT_FALSE(Modified.Enabled());
    EXPECT_EQ(Modified.Color(), clYellow);

    TScrollControl ScrollControl(nullptr);
    EXPECT_EQ(ScrollControl.Color(), clSilver);
    EXPECT_EQ(ScrollControl.ScrollWidth(), 4);
    EXPECT_EQ(ScrollControl.Direction(), sdVertical);

    THTMLSettings Html;
    ExpectDefaults<THTMLSettings>(
        Html, {DEFAULT_OF(THTMLSettings, SaveColor, true), DEFAULT_OF(THTMLSettings, SaveFonts, true),
               DEFAULT_OF(THTMLSettings, BorderSize, 1), DEFAULT_OF(THTMLSettings, CellSpacing, 0),
               DEFAULT_OF(THTMLSettings, CellPadding, 0), DEFAULT_OF(THTMLSettings, Width, 100),
               DEFAULT_OF(THTMLSettings, ExportImages, true)});
    EXPECT_EQ(Html.ColWidths()->Count(), 0);

    TPrintSettings Print(nullptr);
    using P = TPrintSettings;
    ExpectDefaults<P>(
        Print, {DEFAULT_OF(P, Time, ppNone), DEFAULT_OF(P, DateFormat, "dd/mm/yyyy"), DEFAULT_OF(P, PageNr, ppNone),
                DEFAULT_OF(P, Borders, pbSingle), DEFAULT_OF(P, BorderStyle, psSolid),
                DEFAULT_OF(P, BorderColor, clBlack), DEFAULT_OF(P, Centered, true),
                DEFAULT_OF(P, Orientation, poPortrait), DEFAULT_OF(P, FitToPage, fpNever),
                DEFAULT_OF(P, PageNumSep, "/"), DEFAULT_OF(P, UseDisplayFont, true),
                DEFAULT_OF(P, PrintGraphics, false), DEFAULT_OF(P, FixedCellsAlways, false)});

    TSortSettings Sort(nullptr);
    using S = TSortSettings;
    ExpectDefaults<S>(Sort, {DEFAULT_OF(S, Show, false), DEFAULT_OF(S, IndexShow, false),
                             DEFAULT_OF(S, Column, -1), DEFAULT_OF(S, Row, 0),
                             DEFAULT_OF(S, Direction, sdAscending), DEFAULT_OF(S, FixedCols, false),
                             DEFAULT_OF(S, IndexColor, clYellow), DEFAULT_OF(S, HeaderColor, clNone),
                             DEFAULT_OF(S, HeaderColorTo, clNone), DEFAULT_OF(S, HeaderMirrorColor, clNone),
                             DEFAULT_OF(S, HeaderMirrorColorTo, clNone), DEFAULT_OF(S, Full, true),
                             DEFAULT_OF(S, AutoFormat, true), DEFAULT_OF(S, SortOnVirtualCells, true),
                             DEFAULT_OF(S, IndexSortKey, ikShift)});
    EXPECT_TRUE(Sort.GetUpGlyph()->Empty());
    EXPECT_TRUE(Sort.GetDownGlyph()->Empty());

    // The second constructor argument becomes Height: 22 passed in gives a Height of 22, and it
    // sets no other default.
    TFloatingFooter Footer(nullptr, 22);
    using F = TFloatingFooter;
    ExpectDefaults<F>(Footer, {DEFAULT_OF(F, Height, 22), DEFAULT_OF(F, Visible, false),
                               DEFAULT_OF(F, Color, clBtnFace), DEFAULT_OF(F, FooterStyle, fsFixedLastRow),
                               DEFAULT_OF(F, Column, 0), DEFAULT_OF(F, CustomTemplate, ""),
                               DEFAULT_OF(F, CalculateHiddenRows, true), DEFAULT_OF(F, EnableCalculation, true),
                               DEFAULT_OF(F, ShowHint, false), DEFAULT_OF(F, BorderColor, clNone)});

    TFilterDropDown DropDown(nullptr);
    ExpectDefaults<TFilterDropDown>(
        DropDown, {DEFAULT_OF(TFilterDropDown, AutoSize, false), DEFAULT_OF(TFilterDropDown, Height, 150),
                   DEFAULT_OF(TFilterDropDown, Width, 150), DEFAULT_OF(TFilterDropDown, Color, clWindow),
                   DEFAULT_OF(TFilterDropDown, ColumnWidth, false)});

    TGrouping Grouping(nullptr);
    using G = TGrouping;
    ExpectDefaults<G>(Grouping, {DEFAULT_OF(G, AutoCheckGroup, false), DEFAULT_OF(G, HeaderUnderline, false),
                                 DEFAULT_OF(G, HeaderLineColor, clBlue), DEFAULT_OF(G, HeaderLineWidth, 2),
                                 DEFAULT_OF(G, SummaryLine, false), DEFAULT_OF(G, SummaryLineColor, clBlue),
                                 DEFAULT_OF(G, SummaryLineWidth, 2), DEFAULT_OF(G, HeaderColor, clNone),
                                 DEFAULT_OF(G, Summary, false)});

    TFooterPanel FooterPanel(nullptr);
    // A new footer panel reports -1 as its last hint column.
    EXPECT_EQ(FooterPanel.LastHintCol(), -1);
    TSearchPanel SearchPanel(nullptr);
    EXPECT_EQ(SearchPanel.ColorTo(), clNone);
}

TEST(GridSettings, EventsTheGridWires)
{
    TBackGround Back(nullptr);
    TNoticeCounter BackRepaints;
    Back.OnChange = BackRepaints.Event();
    // Three calls give three notices, although the ColorTo call stores the clBtnFace default
    // again. The background therefore notifies on every set, not only on changes.
    Back.SetDisplay(bdGradientHorz);
    Back.SetColorTo(clBtnFace);
    TBitmap Picture(4, 3);
    Back.SetBitmap(&Picture);
    EXPECT_EQ(BackRepaints.Count, 3);
    // After SetBitmap, the held bitmap reports the picture's height of 3.
    EXPECT_EQ(Back.Bitmap()->Height(), 3);

    TDragDropSettings Drag(nullptr);
    TNoticeCounter Registrations;
    Drag.OnDropTargetChange = Registrations.Event();
    // Setting false on an already-false flag reports nothing. Only the switch to true counts, so
    // the total is one registration.
    Drag.SetOleDropTarget(false);
    Drag.SetOleDropTarget(true);
    EXPECT_EQ(Registrations.Count, 1);
    EXPECT_TRUE(Drag.OleDropTarget());

    TBalloonSettings Balloon;
    TNoticeCounter Switches;
    Balloon.OnEnableChange = Switches.Event();
    Balloon.SetEnable(false);
    // Both calls are reported, even the first one, which keeps Enable at false.
    Balloon.SetEnable(true);
    EXPECT_EQ(Switches.Count, 2);

    TShowModified Modified;
    TNoticeCounter ColumnZeroRepaints;
    Modified.OnChange = ColumnZeroRepaints.Event();
    Modified.SetEnabled(true);
    Modified.SetColor(clRed);
    // Two calls that each change a value end with a single notice, so only one of the two setters
    // raises OnChange.
    EXPECT_EQ(ColumnZeroRepaints.Count, 1);

    TSortSettings Sort(nullptr);
    TNoticeCounter SortRepaints;
    Sort.OnChange = SortRepaints.Event();
    Sort.SetHeaderColor(clNone);
    Sort.SetHeaderColor(clRed);
    Sort.SetHeaderMirrorColorTo(clBlue);
    Sort.SetShow(true);
    Sort.SetColumn(3);
    // Five setter calls, one of which repeats the default header colour, end with three notices.
    EXPECT_EQ(SortRepaints.Count, 3);

    TFloatingFooter Footer(nullptr, 22);
    TNoticeCounter FooterUpdates;
    Footer.OnChange = FooterUpdates.Event();
    Footer.SetVisible(false);
    Footer.SetFooterStyle(fsColumnPreview);
    Footer.SetBorderColor(clNone);
    Footer.SetBorderColor(clRed);
    Footer.SetEnableCalculation(false);
    // Five calls, two of which store values the footer already holds, end with three updates.
    EXPECT_EQ(FooterUpdates.Count, 3);

    TFilterDropDown DropDown(nullptr);
    TNoticeCounter GlyphRepaints;
    DropDown.OnChange = GlyphRepaints.Event();
    DropDown.SetGlyph(&Picture);
    DropDown.SetGlyphActive(&Picture);
    DropDown.SetHeight(200);
    // The two glyph setters and the height setter together leave the count at 2.
    EXPECT_EQ(GlyphRepaints.Count, 2);
}

TEST(GridSettings, FilterConditionsByColumn)
{
    TFilter Filter(nullptr);
    TFilterData* First = Filter.Add();
    // The first condition added starts with foNONE, case-sensitive matching, fmExpression and
    // fcVirtual.
    EXPECT_EQ(First->Operation(), foNONE);
    EXPECT_TRUE(First->CaseSensitive());
    EXPECT_EQ(First->Method(), fmExpression);
    EXPECT_EQ(First->Data(), fcVirtual);
    First->SetColumn(2);
    // Any later Add gets foAND, so only the first condition of a list starts with foNONE.
    EXPECT_EQ(Filter.Add()->Operation(), foAND);
    TFilterData* Inserted = Filter.Insert(0);
    EXPECT_EQ(Filter.Items(2), Inserted);
    // A condition made by Insert gets foSHORT, unlike the operation that Add gives.
    EXPECT_EQ(Inserted->Operation(), foSHORT);

    EXPECT_TRUE(Filter.HasFilter(2));
    EXPECT_FALSE(Filter.HasFilter(5));
    // For a column that already has a condition, GetColFilter returns that condition. For column
    // 5, which has none, it appends a new foAND condition, so Count rises from 3 to 4.
    EXPECT_EQ(Filter.GetColFilter(2), First);
    TFilterData* Added = Filter.GetColFilter(5);
    EXPECT_EQ(Added->Column(), 5);
    EXPECT_EQ(Added->Operation(), foAND);
    EXPECT_EQ(Filter.Count(), 4);

    // This call finds the existing column-5 condition, so Count stays 4. The Add that follows
    // makes a second column-5 condition, raising Count to 5.
    Filter.GetColFilter(5);
    Filter.Add()->SetColumn(5);
    std::vector<Integer> Repainted;
    Filter.OnColumnFilterRemoved = [&](TObject*, Integer Col) { Repainted.push_back(Col); };
    // Both column-5 conditions go, so Count falls from 5 to 3, yet the handler is called once,
    // with column 5.
    Filter.RemoveColumnFilter(5);
    EXPECT_FALSE(Filter.HasFilter(5));
    EXPECT_EQ(Filter.Count(), 3);
    EXPECT_EQ(Repainted, std::vector<Integer>{5});

    TFilterData Copy(nullptr);
    First->SetCondition(">3");
    First->SetMethod(fmLiteral);
    First->SetPrefix("$");
    // Column, Condition and Prefix are copied. Method is not: the copy keeps fmExpression,
    // although the source holds fmLiteral.
    Copy.Assign(First);
    EXPECT_EQ(Copy.Column(), 2);
    EXPECT_EQ(Copy.Condition(), ">3");
    EXPECT_EQ(Copy.Prefix(), "$");
    EXPECT_EQ(Copy.Operation(), foNONE);
    EXPECT_EQ(Copy.Method(), fmExpression);
}

TEST(GridSettings, AssignListsOfTheHolders)
{
    TBackGround Back(nullptr), BackCopy(nullptr);
    TBitmap Picture(7, 2);
    Back.SetBitmap(&Picture);
    Back.SetTop(4);
    Back.SetDisplay(bdFixed);
    Back.SetCells(bcAll);
    Back.SetColor(clRed);
    // Position, display mode, cell range, colour and the 7-pixel-wide bitmap all reach the copy.
    BackCopy.Assign(&Back);
    EXPECT_EQ(BackCopy.Top(), 4);
    EXPECT_EQ(BackCopy.Display(), bdFixed);
    EXPECT_EQ(BackCopy.Cells(), bcAll);
    EXPECT_EQ(BackCopy.Color(), clRed);
    EXPECT_EQ(BackCopy.Bitmap()->Width(), 7);

    TDragDropSettings Drag(nullptr), DragCopy(nullptr);
    TNoticeCounter Registrations;
    DragCopy.OnDropTargetChange = Registrations.Event();
    Drag.SetOleDropTarget(true);
    Drag.SetOleColumnsOnly(true);
    Drag.SetShowCells(false);
    // The drop-target flag reaches the copy without raising OnDropTargetChange, so the count stays
    // at 0 after Assign.
    DragCopy.Assign(&Drag);
    EXPECT_TRUE(DragCopy.OleDropTarget());
    EXPECT_TRUE(DragCopy.OleColumnsOnly());
    EXPECT_FALSE(DragCopy.ShowCells());
    EXPECT_EQ(Registrations.Count, 0);
    // The copy keeps its own handler.
    DragCopy.SetOleDropTarget(false);
    EXPECT_EQ(Registrations.Count, 1);

    TDragScrollOptions Scroll, ScrollCopy;
    Scroll.SetActive(true);
    Scroll.Delays()->SetRepeatDelay(10);
    Scroll.Margins()->SetLeftMargin(7);
    // The nested delay and margin objects are copied along with Active.
    ScrollCopy.Assign(&Scroll);
    EXPECT_TRUE(ScrollCopy.Active());
    EXPECT_EQ(ScrollCopy.Delays()->RepeatDelay(), 10);
    EXPECT_EQ(ScrollCopy.Margins()->LeftMargin(), 7);

    TBalloonSettings Balloon, BalloonCopy;
    Balloon.SetEnable(true);
    Balloon.SetTextColor(clRed);
    Balloon.SetReshowDelay(5);
    Balloon.SetTransparency(100);
    // Enable, the text colour and the reshow delay are copied. Transparency is not: the copy keeps
    // 0, although the source holds 100.
    BalloonCopy.Assign(&Balloon);
    EXPECT_TRUE(BalloonCopy.Enable());
    EXPECT_EQ(BalloonCopy.TextColor(), clRed);
    EXPECT_EQ(BalloonCopy.ReshowDelay(), 5);
    EXPECT_EQ(BalloonCopy.Transparency(), 0);

    THTMLSettings Html, HtmlCopy;
    Html.SetBorderSize(0);
    Html.ColWidths()->Add(40);
    Html.ColWidths()->Add(60);
    HtmlCopy.ColWidths()->Add(1);
    // BorderSize 0 is copied over the copy's default of 1.
    HtmlCopy.Assign(&Html);
    EXPECT_EQ(HtmlCopy.BorderSize(), 0);
    // The column widths belong to one export and stay where they are.
    EXPECT_EQ(HtmlCopy.ColWidths()->StrValue(), "1");

    TPrintSettings Print(nullptr), PrintCopy(nullptr);
    Print.Font()->SetName("Courier");
    Print.TitleLines()->Add("Title");
    Print.SetPageNumSep("");
    Print.SetFixedCellsAlways(true);
    // The font values are copied into the copy's own font object, so the names match while the
    // pointers differ. The title lines and the empty page separator are copied too, but
    // FixedCellsAlways is not.
    PrintCopy.Assign(&Print);
    EXPECT_EQ(PrintCopy.Font()->Name(), "Courier");
    EXPECT_NE(PrintCopy.Font(), Print.Font());
    EXPECT_EQ(PrintCopy.TitleLines()->Count(), 1);
    EXPECT_EQ(PrintCopy.PageNumSep(), "");
    EXPECT_FALSE(PrintCopy.FixedCellsAlways());

    TSortSettings Sort(nullptr), SortCopy(nullptr);
    TBitmap Glyph(5, 5);
    Sort.SetIndexUpGlyph(&Glyph);
    Sort.SetColumn(2);
    Sort.SetDirection(sdDescending);
    Sort.SetIgnoreCase(true);
    Sort.SetSortOnVirtualCells(false);
    // Column, direction and the index glyph are copied. IgnoreCase and SortOnVirtualCells are not,
    // so the copy keeps false and true.
    SortCopy.Assign(&Sort);
    EXPECT_EQ(SortCopy.Column(), 2);
    EXPECT_EQ(SortCopy.Direction(), sdDescending);
    EXPECT_EQ(SortCopy.IndexUpGlyph()->Width(), 5);
    EXPECT_FALSE(SortCopy.IgnoreCase());
    EXPECT_TRUE(SortCopy.SortOnVirtualCells());

    TFloatingFooter Footer(nullptr, 22), FooterCopy(nullptr, 30);
    TNoticeCounter FooterUpdates;
    FooterCopy.OnChange = FooterUpdates.Event();
    Footer.SetVisible(true);
    Footer.SetColumn(3);
    Footer.SetBorderColor(clRed);
    // Visible and Column are copied. BorderColor stays clNone and Height keeps the 30 passed to
    // the copy's constructor. The whole Assign raises one update.
    FooterCopy.Assign(&Footer);
    EXPECT_TRUE(FooterCopy.Visible());
    EXPECT_EQ(FooterCopy.Column(), 3);
    EXPECT_EQ(FooterCopy.BorderColor(), clNone);
    EXPECT_EQ(FooterCopy.Height(), 30);
    EXPECT_EQ(FooterUpdates.Count, 1);

    TFilterDropDown DropDown(nullptr), DropDownCopy(nullptr);
    DropDown.SetAutoSize(true);
    DropDown.SetWidth(80);
    DropDown.Font()->SetName("Arial");
    // Width and the font name are copied, but AutoSize is not.
    DropDownCopy.Assign(&DropDown);
    EXPECT_EQ(DropDownCopy.Width(), 80);
    EXPECT_EQ(DropDownCopy.Font()->Name(), "Arial");
    EXPECT_FALSE(DropDownCopy.AutoSize());

    TGrouping Grouping(nullptr), GroupingCopy(nullptr);
    Grouping.SetSummary(true);
    Grouping.SetSummaryLine(true);
    Grouping.SetHeaderLineColor(clRed);
    Grouping.SetAutoCheckGroup(true);
    Grouping.SetGroupCountFormat("%d");
    // SummaryLine, AutoCheckGroup and the count format are copied. Summary stays false and
    // HeaderLineColor stays at its clBlue default.
    GroupingCopy.Assign(&Grouping);
    EXPECT_FALSE(GroupingCopy.Summary());
    EXPECT_TRUE(GroupingCopy.SummaryLine());
    EXPECT_EQ(GroupingCopy.HeaderLineColor(), clBlue);
    EXPECT_TRUE(GroupingCopy.AutoCheckGroup());
    EXPECT_EQ(GroupingCopy.GroupCountFormat(), "%d");
}
