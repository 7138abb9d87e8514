// The grid's shared editors and move arrows are made at their first use:
// a grid whose parts were made with it and one that makes them while it is
// edited show the same editors and give the same cells.
#include "ExGridEditTestSupport.h"

#include "grid/base/ExObj.h"
#include "grid/control/ExGrid_Editors.h"
#include "rtl/Themes.h"

#include <QtTest/QTest>

#include <functional>
#include <map>

namespace {

// The test grid with the fields that hold its lazily made parts brought into its public part; each
// reads nullptr until its part is made.
class TPartsGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::ArwU;
    using TExStringGrid::ComboTrans;
    using TExStringGrid::EditTrans;
    using TExStringGrid::EditBtn;
    using TExStringGrid::EditCheck;
    using TExStringGrid::EditCombo;
    using TExStringGrid::FSearchPanel;
    using TExStringGrid::GridButton;
    using TExStringGrid::UnitEditBtn;

    // What the constructor made before the parts waited for their use.
    void MakePartsNow()
    {
        // Each accessor makes its part when first asked, so asking them all gives a grid whose
        // parts exist before it has a parent, as a grid made whole has them.
        Combobox();
        GetCheckEdit();
        BtnEdit();
        BtnUnitEdit();
        Btn();
        // Setting the colour to the one it reads makes the arrows as a side effect:
        // ArrowsSetBeforeTheyAreNeededKeepTheirColour shows SetArrowColor making ArwU.
        SetArrowColor(ArrowColor());
        SearchPanel();
    }
};

// A shown, focused grid with one editor kind per column; the combo's
// items come when the editor kind is asked, as the table windows give them.
struct TPartsForm {
    // Before is what the grid is given before it has a parent.
    explicit TPartsForm(bool PartsAtOnce, const std::function<void(TPartsGrid*)>& Before = {})
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(640);
        Form->SetClientHeight(400);
        // The grid has no parent yet; parts made at once, and Before, act on it before SetParent.
        Grid = new TPartsGrid(Form.get());
        if (PartsAtOnce)
            Grid->MakePartsNow();
        if (Before)
            Before(Grid);
        Grid->Font()->SetSize(11);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 600, 380);
        // Data cells hold column and row digits, so (2,1) reads "21", which is none of the combo's
        // items.
        Grid->SetColCount(7);
        Grid->SetRowCount(6);
        Grid->SetDefaultColWidth(80);
        Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
        for (Integer R = 1; R < 6; ++R)
            for (Integer C = 1; C < 7; ++C)
                Grid->SetCells(C, R, QStringLiteral("%1%2").arg(C).arg(R));
        // Columns missing from Kinds keep the kind the grid proposes. For a combo list the items
        // are cleared and added again at each ask, so asking twice does not double them.
        Grid->OnGetEditorType = [this](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
            if (const auto It = Kinds.find(ACol); It != Kinds.end())
                AEditor = It->second;
            if (AEditor == edComboList) {
                Grid->ClearComboString();
                for (const char* Item : {"one", "two", "three"})
                    Grid->AddComboString(QString::fromLatin1(Item));
            }
        };
        ShowWithFocus(Form.get(), Grid);
    }

    static QWidget* Focus() { return QApplication::focusWidget(); }
    static void Key(Qt::Key K) { KeyToFocus(K); }
    void Open(Integer ACol, Integer ARow) { OpenCellEditor(Grid, ACol, ARow); }

    const std::map<Integer, TEditorType> Kinds{
        {1, edEditBtn}, {2, edComboList}, {3, edCheckBox}, {4, edButton}, {5, edUnitEditBtn}};
    std::unique_ptr<TForm> Form;
    TPartsGrid* Grid = nullptr;
};

// A font as one string, so two fonts compare as text and a difference prints in the failure.
QString FontText(const TFont* F)
{
    return QStringLiteral("%1 %2 %3 bold %4 italic %5")
        .arg(F->Name())
        .arg(F->Size())
        .arg(F->Color())
        .arg(F->Style().Contains(fsBold))
        .arg(F->Style().Contains(fsItalic));
}

// What a caller sees of a control.
QString DescribeControl(TControl* C)
{
    const TRect B = C->BoundsRect();
    return QStringLiteral("%1 %2,%3,%4,%5 visible %6 enabled %7 showing %8 font %9 hint %10 %11")
        .arg(C->ClassName())
        .arg(B.Left)
        .arg(B.Top)
        .arg(B.Right)
        .arg(B.Bottom)
        .arg(C->Visible())
        .arg(C->Enabled())
        .arg(C->Showing())
        .arg(FontText(C->Font()))
        .arg(C->Hint())
        .arg(C->ShowHint());
}

// What a caller and the screen see of a shown editor.
QString Describe(TWinControl* C)
{
    // The widget's geometry, visibility, font and base colour are added; the parent check takes
    // the grid's handle or its client widget, either counting as in the grid.
    const QWidget* W = C->Handle();
    QString S = DescribeControl(C) + QStringLiteral(" colour %1 focus %2").arg(C->Color()).arg(C->Focused());
    S += QStringLiteral(" widget %1,%2 %3x%4 shown %5 in grid %6 font %7 base %8")
             .arg(W->x())
             .arg(W->y())
             .arg(W->width())
             .arg(W->height())
             .arg(W->isVisible())
             .arg(W->parentWidget() == C->Parent()->Handle() || W->parentWidget() == C->Parent()->ClientWidget())
             .arg(W->font().toString())
             .arg(W->palette().color(QPalette::Base).name());
    // The casts are tried one after another, so a control of more than one of these types gets
    // each part appended.
    if (auto* Combo = dynamic_cast<TEsgComboBox*>(C))
        S += QStringLiteral(" xp %1 vista %2 items %3 text %4")
                 .arg(Combo->IsWinXP())
                 .arg(Combo->IsVista())
                 .arg(Combo->Items()->Count())
                 .arg(Combo->Text());
    if (auto* Btn = dynamic_cast<TEsgEditBtn*>(C))
        S += QStringLiteral(" xp %1 button %2 border %3 text %4")
                 .arg(Btn->IsWinXP())
                 .arg(Btn->ButtonCaption())
                 .arg(Integer(Btn->BorderStyle()))
                 .arg(Btn->Text());
    if (auto* Button = dynamic_cast<TButton*>(C))
        S += QStringLiteral(" caption %1").arg(Button->Caption());
    if (auto* Check = dynamic_cast<TCheckBox*>(C))
        S += QStringLiteral(" caption %1 state %2").arg(Check->Caption()).arg(Integer(Check->State()));
    return S;
}

// Opens each editor kind, describes it while it shows, then leaves it with
// a key; the cells and the descriptions are the grid's whole story.
QStringList EditEveryKind(TPartsForm& F)
{
    QStringList Seen;
    // The first of the five editors that is visible. Asking the accessors makes any part not yet
    // made, so from its first call the lazy grid holds all five, only the opened one showing.
    auto Shown = [&F]() -> TWinControl* {
        for (TWinControl* E : std::initializer_list<TWinControl*>{F.Grid->Combobox(), F.Grid->GetCheckEdit(),
                                                                   F.Grid->BtnEdit(), F.Grid->BtnUnitEdit(),
                                                                   F.Grid->Btn()})
            if (E->Visible())
                return E;
        return nullptr;
    };
    // Two lines per column, the editor while shown and the state after Return, ten for five
    // columns; columns 1 and 5 get "7" typed, column 2 moves one item down.
    for (Integer C = 1; C <= 5; ++C) {
        F.Open(C, 1);
        TWinControl* E = Shown();
        // A column with no editor is recorded rather than skipped, and the test rejects any such
        // line.
        if (!E) {
            Seen << QStringLiteral("column %1: no editor").arg(C);
            continue;
        }
        Seen << Describe(E);
        if (C == 1 || C == 5)
            QTest::keyClicks(F.Focus(), QStringLiteral("7"));
        if (C == 2)
            F.Key(Qt::Key_Down);
        F.Key(Qt::Key_Return);
        Seen << QStringLiteral("after: %1 visible %2 cell %3 at %4,%5")
                    .arg(E->ClassName())
                    .arg(E->Visible())
                    .arg(F.Grid->Cells(C, 1))
                    .arg(F.Grid->Col())
                    .arg(F.Grid->Row());
    }
    return Seen;
}

} // namespace

TEST(ExGridLazyParts, AGridThatIsNotEditedMakesNoEditorsOrArrows)
{
    TPartsForm F(false);
    F.Key(Qt::Key_Down);
    F.Key(Qt::Key_Right);
    EXPECT_EQ(F.Grid->EditCombo, nullptr);
    EXPECT_EQ(F.Grid->EditCheck, nullptr);
    EXPECT_EQ(F.Grid->EditBtn, nullptr);
    EXPECT_EQ(F.Grid->UnitEditBtn, nullptr);
    EXPECT_EQ(F.Grid->GridButton, nullptr);
    EXPECT_EQ(F.Grid->ArwU, nullptr);
    EXPECT_EQ(F.Grid->ArrowColor(), clLime) << "the arrows' colour reads as before they are made";
}

TEST(ExGridLazyParts, TheFixedCellEditorsComeWhenTheWindowShows)
{
    TForm Form(nullptr);
    auto* Grid = new TPartsGrid(&Form);
    Grid->SetParent(&Form);
    EXPECT_EQ(Grid->EditTrans, nullptr);
    EXPECT_EQ(Grid->ComboTrans, nullptr);
    Form.Show();
    ASSERT_NE(Grid->EditTrans, nullptr);
    ASSERT_NE(Grid->ComboTrans, nullptr);
    for (TWinControl* Editor : std::initializer_list<TWinControl*>{Grid->EditTrans, Grid->ComboTrans}) {
        EXPECT_EQ(Editor->Parent(), Grid);
        EXPECT_FALSE(Editor->Visible());
        EXPECT_TRUE(Editor->HandleAllocated()) << "made inside the shown window";
    }
}

TEST(ExGridLazyParts, EditorsMadeAtTheirFirstUseShowAndEditAsThoseMadeWithTheGrid)
{
    TPartsForm AtOnce(true);
    const QStringList Before = EditEveryKind(AtOnce);
    // The first form and its grid are gone before the second is made, so only one is shown while
    // the second is edited.
    AtOnce.Form.reset();
    TPartsForm Lazily(false);
    ASSERT_EQ(Lazily.Grid->EditCombo, nullptr);
    const QStringList After = EditEveryKind(Lazily);
    ASSERT_EQ(Before.size(), 10);
    // value() gives an empty string past the end, so a shorter After fails the comparison instead
    // of reading out of range.
    for (qsizetype I = 0; I < Before.size(); ++I)
        EXPECT_EQ(After.value(I), Before[I]);
    EXPECT_FALSE(Before.join(u'\n').contains(QStringLiteral("no editor"))) << Before.join(u'\n').toStdString();
    EXPECT_EQ(Lazily.Grid->Cells(1, 1), "7") << "typed over the button editor's selected text";
    EXPECT_EQ(Lazily.Grid->Cells(2, 1), "two")
        << "the second of the items given when asked: the cell's text is none of them, so the list opened on "
           "the first and Down took the next";
    EXPECT_EQ(Lazily.Grid->Cells(5, 1), "7");
}

TEST(ExGridLazyParts, EditorsMadeLateKeepTheLookTheGridWasMadeWith)
{
    // Without a theme the grid narrows its look when its window comes; the
    // editors made with the grid had the look it was made with.
    const bool Themes = ThemeServices()->ThemesEnabled();
    // The theme switch is global, read through ThemeServices(), so it is off only while the two
    // forms are made and back before the checks.
    SetThemesEnabled(false);
    TPartsForm AtOnce(true);
    TPartsForm Lazily(false);
    SetThemesEnabled(Themes);
    EXPECT_FALSE(Lazily.Grid->FIsWinXP);
    EXPECT_EQ(Lazily.Grid->Combobox()->IsWinXP(), AtOnce.Grid->Combobox()->IsWinXP());
    EXPECT_EQ(Lazily.Grid->Combobox()->IsVista(), AtOnce.Grid->Combobox()->IsVista());
    EXPECT_EQ(Lazily.Grid->BtnEdit()->IsWinXP(), AtOnce.Grid->BtnEdit()->IsWinXP());
}

TEST(ExGridLazyParts, ArrowsSetBeforeTheyAreNeededKeepTheirColour)
{
    TPartsForm F(false);
    // Setting the colour before any arrow is needed makes the arrows now, with that colour, still
    // hidden.
    F.Grid->SetArrowColor(clNavy);
    ASSERT_NE(F.Grid->ArwU, nullptr);
    EXPECT_EQ(F.Grid->ArrowColor(), clNavy);
    EXPECT_EQ(F.Grid->ArwU->Color(), clNavy);
    EXPECT_FALSE(F.Grid->ArwU->Visible());
}

// ---------------------------------------------------------------- search panel

namespace {

// The panel, its colours, its four buttons, the match-case box and the edit, one line each, so a
// difference points at its part.
QString DescribePanel(TSearchPanel& P)
{
    QStringList S{DescribeControl(&P),
                  QStringLiteral("colours %1 %2 line %3").arg(P.Color()).arg(P.ColorTo()).arg(P.LineColor())};
    for (TExGridButton* B : {P.ForwardButton(), P.BackwardButton(), P.HighlightButton(), P.ExitButton()})
        S << DescribeControl(B) + QStringLiteral(" caption %1 flat %2 xp %3 down %4")
                                      .arg(B->Caption())
                                      .arg(B->Flat())
                                      .arg(B->AutoXPStyle())
                                      .arg(B->Down());
    S << DescribeControl(P.MatchCase()) +
             QStringLiteral(" caption %1 checked %2 transparent %3")
                 .arg(P.MatchCase()->Caption())
                 .arg(P.MatchCase()->Checked())
                 .arg(P.MatchCase()->Transparent());
    TRetEdit* Edit = P.EditControl();
    S << DescribeControl(Edit) + QStringLiteral(" text %1 colour %2").arg(Edit->Text()).arg(Edit->Color());
    // Widget geometry is added only when a handle exists, so describing a panel does not call
    // Handle() on one that has none.
    if (P.HandleAllocated())
        S << QStringLiteral("widget %1,%2 %3x%4 shown %5")
                 .arg(P.Handle()->x())
                 .arg(P.Handle()->y())
                 .arg(P.Handle()->width())
                 .arg(P.Handle()->height())
                 .arg(P.Handle()->isVisible());
    return S.join(u'\n');
}

// The footer set up before the grid has a parent, loaded, its line colour
// changed after the footer last reached the panel; then shown, opened,
// typed into and stepped with the mouse.
QStringList SearchWithTheBar(bool PanelAtOnce)
{
    QStringList Seen;
    // Before runs ahead of SetParent: the footer gets a caption, a close hint, an italic font and
    // a second colour, Loaded is called, and only then does the line colour change.
    TPartsForm F(PanelAtOnce, [](TPartsGrid* G) {
        TSearchFooter* SF = G->SearchFooter();
        SF->SetFindNextCaption(QStringLiteral("Next &one"));
        SF->SetHintClose(QStringLiteral("Away"));
        SF->SetShowMatchCase(false);
        SF->Font()->SetStyle(TFontStyles{fsItalic});
        SF->SetColorTo(clYellow);
        G->Loaded();
        G->SetGridLineColor(clRed);
    });
    TPartsGrid* G = F.Grid;
    // Whether the panel existed before the footer showed: the one line the two runs differ in, the
    // rest compared one to one.
    Seen << QStringLiteral("made before it shows: %1").arg(G->FSearchPanel != nullptr);
    G->SetCells(3, 4, QStringLiteral("needle"));
    G->SetCells(2, 5, QStringLiteral("needle"));
    // With auto search off, typing does not search; Return starts it.
    G->SearchFooter()->SetAutoSearch(false);
    G->SearchFooter()->SetVisible(true);
    QApplication::processEvents();
    TSearchPanel& P = *G->SearchPanel();
    Seen << DescribePanel(P);
    P.EditControl()->SetFocus();
    QApplication::processEvents();
    QTest::keyClicks(P.EditControl()->Handle(), QStringLiteral("needle"));
    // Return finds (2,5) before (3,4): the search runs column by column, so column 2 comes before
    // column 3 though row 5 is below row 4; the forward button then steps to (3,4).
    QTest::keyClick(P.EditControl()->Handle(), Qt::Key_Return);
    QApplication::processEvents();
    Seen << QStringLiteral("after Return: %1,%2").arg(G->Col()).arg(G->Row());
    QTest::mouseClick(P.ForwardButton()->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    Seen << QStringLiteral("after the button: %1,%2").arg(G->Col()).arg(G->Row());
    Seen << DescribePanel(P);
    G->SearchFooter()->SetVisible(false);
    // The last description is of the panel after the footer is hidden again.
    Seen << DescribePanel(P);
    return Seen;
}

} // namespace

TEST(ExGridLazyParts, AGridWhoseSearchFooterNeverShowsMakesNoSearchPanel)
{
    // A footer update before the grid has a parent hides the panel before
    // it comes into the grid, so it keeps its own place; without one,
    // alignment places it at the bottom of the grid as it then was. The line colour changes
    // after the footer last reached the panel: the panel keeps the one it
    // was given.
    for (const bool LoadedFirst : {true, false}) {
        SCOPED_TRACE(LoadedFirst ? "loaded first" : "not loaded");
        const auto SetUp = [LoadedFirst](TPartsGrid* G) {
            // Green before Loaded, red after: the panel must take green when Loaded was called and
            // clSilver otherwise, the same as the panel made at once.
            G->SetGridLineColor(clGreen);
            if (LoadedFirst) {
                G->SearchFooter()->SetFindNextCaption(QStringLiteral("Next"));
                G->Loaded();
            }
            G->SetGridLineColor(clRed);
        };
        TPartsForm AtOnce(true, SetUp);
        TPartsForm F(false, SetUp);
        for (TPartsForm* Each : {&AtOnce, &F})
            Each->Grid->SetBounds(0, 0, 500, 300);
        // Neither SetUp, Loaded nor the resize made the panel; asking for it does.
        EXPECT_EQ(F.Grid->FSearchPanel, nullptr);
        TSearchPanel* P = F.Grid->SearchPanel();
        ASSERT_NE(P, nullptr) << "asked for, it is made";
        EXPECT_EQ(P->Parent(), F.Grid);
        EXPECT_EQ(P->ForwardButton()->Caption(), LoadedFirst ? "Next" : "") << "with what the footer gave it";
        EXPECT_EQ(P->LineColor(), LoadedFirst ? clGreen : clSilver);
        EXPECT_FALSE(P->Visible());
        EXPECT_EQ(P->Height(), 0);
        // Compared as std::string so a failure prints both descriptions in full.
        EXPECT_EQ(DescribePanel(*P).toStdString(), DescribePanel(*AtOnce.Grid->SearchPanel()).toStdString());
    }
}

TEST(ExGridLazyParts, ASearchPanelMadeWhenTheFooterShowsIsTheOneMadeWithTheGrid)
{
    const QStringList Before = SearchWithTheBar(true);
    const QStringList After = SearchWithTheBar(false);
    // Six lines: the made-before flag, the panel, the cursor after Return and after the button,
    // the panel, and the panel once hidden.
    ASSERT_EQ(Before.size(), 6);
    EXPECT_EQ(Before[0], "made before it shows: 1");
    EXPECT_EQ(After[0], "made before it shows: 0");
    for (qsizetype I = 1; I < Before.size(); ++I)
        EXPECT_EQ(After.value(I).toStdString(), Before[I].toStdString());
    EXPECT_EQ(Before[2], "after Return: 2,5") << "column by column";
    EXPECT_EQ(Before[3], "after the button: 3,4");
    // The panel's description carries the forward button's caption with its ampersand, as the
    // footer set it.
    EXPECT_TRUE(Before[1].contains(QStringLiteral("Next &one"))) << Before[1].toStdString();
}
