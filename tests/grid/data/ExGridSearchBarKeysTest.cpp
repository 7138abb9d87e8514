// The search bar's Alt accelerators, typed into the shown form: find next,
// find previous and highlight run while their button is shown and enabled,
// the match-case box toggles, and nothing runs while the bar is hidden.
#include "common/ShowForm.h"
#include "grid/control/ExGridTestForm.h"

#include <QtTest/QTest>

namespace {

// The search sample (ExGridTestForm.h); the bar is shown with accelerators
// on every caption.
class ExGridSearchBarKeysTest : public ::testing::Test {
public:
    // Fills the search sample and puts an ampersand before the letter each test types with Alt, so
    // Alt+N, Alt+P, Alt+H and Alt+M each name one control of the bar.
    ExGridSearchBarKeysTest()
    {
        FillSearchSample(G);
        SF.SetFindNextCaption("Find &next");
        SF.SetFindPrevCaption("Find &previous");
        SF.SetHighLightCaption("&Highlight");
        SF.SetMatchCaseCaption("&Match case");
        // AutoSearch is off so that setting the edit's text does not move the current cell, and
        // only the accelerators move it.
        SF.SetAutoSearch(false);
        SF.SetVisible(true);
        // Records each footer action with the column and row it reports, so a test can compare the
        // whole sequence at once.
        G.OnSearchFooterAction = [this](TObject*, const String&, Integer C, Integer R, TSearchAction A) {
            Actions.push_back({A, C, R});
        };
        // Collects every key that reaches the grid's key-press handler; an accelerator that the
        // bar consumes leaves this empty.
        G.OnKeyPress = [this](TObject*, Char& Key) { Typed += Key; };
        ShowWithFocus(F.Form.get(), &G);
    }
    void Type(const String& Text) { P.EditControl()->SetText(Text); }
    // Alt+Key typed into the control that has the focus.
    static void Alt(TWinControl* Target, Qt::Key Key) { QTest::keyClick(Target->Handle(), Key, Qt::AltModifier); }

    // One recorded footer action; the defaulted comparison lets EXPECT_EQ compare whole vectors of
    // them.
    struct TAction {
        TSearchAction Action;
        Integer Col;
        Integer Row;
        bool operator==(const TAction&) const = default;
    };

    TExGridForm F;
    // These references are bound in declaration order after F, so F must stay declared above them.
    TTestExGrid& G = *F.Grid;
    TSearchFooter& SF = *G.SearchFooter();
    TSearchPanel& P = *G.SearchPanel();
    std::vector<TAction> Actions;
    String Typed;
};

} // namespace

TEST_F(ExGridSearchBarKeysTest, AltNAndAltPFindNextAndPreviousFromTheGrid)
{
    Type("dup");
    Alt(&G, Qt::Key_N);
    Alt(&G, Qt::Key_N);
    Alt(&G, Qt::Key_P);
    // From the first row, find next lands on column 2 row 4, then on row 6, and find previous
    // steps back to row 4.
    EXPECT_EQ(Actions, (std::vector<TAction>{{saFindNext, 2, 4}, {saFindNext, 2, 6}, {saFindPrevious, 2, 4}}));
    EXPECT_EQ(G.Row(), 4);
    EXPECT_EQ(G.Col(), 2);
    EXPECT_TRUE(Typed.isEmpty()) << "the accelerator is consumed";
}

TEST_F(ExGridSearchBarKeysTest, TheAcceleratorsWorkFromTheSearchEdit)
{
    P.EditControl()->SetFocus();
    // Delivers the pending focus change before the check reads it.
    QApplication::processEvents();
    ASSERT_TRUE(P.EditControl()->Focused());
    Type("dup");
    // Both keys go to the edit rather than the grid, and the second find still moves the grid on
    // to row 6.
    Alt(P.EditControl(), Qt::Key_N);
    Alt(P.EditControl(), Qt::Key_N);
    EXPECT_EQ(G.Row(), 6);
    EXPECT_EQ(P.EditControl()->Text(), "dup") << "no character reaches the edit";
}

// The highlight action runs with the button's state as it is: down
// highlights, up removes.
TEST_F(ExGridSearchBarKeysTest, AltHRunsTheHighlightActionWithTheButtonsState)
{
    Type("dup");
    // Alt+H leaves the button's state as it is and runs the action with that state, so the test
    // sets the state by hand.
    P.HighlightButton()->SetDown(true);
    Alt(&G, Qt::Key_H);
    EXPECT_EQ(G.Cells(2, 4), "<hi>dup</hi>");
    EXPECT_EQ(G.Cells(2, 6), "<hi>dup</hi>");
    EXPECT_TRUE(P.HighlightButton()->Down());
    P.HighlightButton()->SetDown(false);
    Alt(&G, Qt::Key_H);
    EXPECT_EQ(G.Cells(2, 4), "dup");
    // The highlight reports no footer action, whether it highlights or removes.
    EXPECT_TRUE(Actions.empty());
}

TEST_F(ExGridSearchBarKeysTest, AltMTogglesMatchCaseWhichTheNextFindUses)
{
    Type("DUP");
    Alt(&G, Qt::Key_M);
    EXPECT_TRUE(P.MatchCase()->Checked());
    Alt(&G, Qt::Key_N);
    // With match case on, the upper-case text matches none of the lower-case cells, so the action
    // reports column and row -1.
    EXPECT_EQ(Actions, (std::vector<TAction>{{saFindNext, -1, -1}}));
    Alt(&G, Qt::Key_M);
    EXPECT_FALSE(P.MatchCase()->Checked());
    Alt(&G, Qt::Key_N);
    // With match case off again, the same text finds the lower-case cell at column 2 row 4.
    EXPECT_EQ(Actions.back(), (TAction{saFindNext, 2, 4}));
}

// Each case leaves the accelerator of find next without effect.
TEST_F(ExGridSearchBarKeysTest, NoActionWhileTheBarOrTheButtonCannotRun)
{
    struct TCase {
        const char* Name;
        std::function<void(ExGridSearchBarKeysTest&)> Arrange;
    };
    const std::vector<TCase> Cases{
        {"empty edit, buttons disabled", [](ExGridSearchBarKeysTest& T) { T.Type(""); }},
        {"find next hidden", [](ExGridSearchBarKeysTest& T) { T.SF.SetShowFindNext(false); }},
        {"bar hidden", [](ExGridSearchBarKeysTest& T) { T.SF.SetVisible(false); }},
        {"caption without accelerator", [](ExGridSearchBarKeysTest& T) { T.SF.SetFindNextCaption("Find next"); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case changes one setting, so the bar, the button, the caption and the text are
        // restored before the next case.
        SF.SetVisible(true);
        SF.SetShowFindNext(true);
        SF.SetFindNextCaption("Find &next");
        Type("dup");
        // Row 1 lies above the first match, so a find that did run would move the row away from 1.
        G.SetRow(1);
        Actions.clear();
        Case.Arrange(*this);
        Alt(&G, Qt::Key_N);
        EXPECT_TRUE(Actions.empty());
        EXPECT_EQ(G.Row(), 1);
    }
}

TEST_F(ExGridSearchBarKeysTest, CtrlFPutsTheFocusIntoTheSearchEditWhileTheBarShows)
{
    SF.SetVisible(false);
    QTest::keyClick(G.Handle(), Qt::Key_F, Qt::ControlModifier);
    // With the bar hidden, Ctrl+F leaves the focus on the grid.
    EXPECT_TRUE(G.Focused());
    SF.SetVisible(true);
    QTest::keyClick(G.Handle(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(P.EditControl()->Focused());
    // Ctrl+F moves the focus and types no character into the edit.
    EXPECT_TRUE(P.EditControl()->Text().isEmpty());
}
