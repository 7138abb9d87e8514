// A page control makes its tab widget, and its pages their widgets, only
// when it shows: until then a caller reads of it what it read of one that
// made them when it was created, and once shown it is the same as that one,
// whatever was set on it before.
#include "rtl/ComCtrls.h"
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include "common/FormFixture.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace page_control_lazy_test {

namespace {

// Builds two page controls side by side on the fixture's form that differ only in when their tab
// widget is made, so each test can compare what the two report.
class PageControlLazyTest : public TFormFixture {
protected:
    PageControlLazyTest()
    {
        // Both controls are 300 wide, one at left 10 and one at left 320, so they end at 310 and
        // 620 and fit in 640.
        FormWidth = 640;
        FormHeight = 300;
    }

    // A page control that makes its tab widget at once, as every one did.
    TPageControl* MakeAtOnce(Integer Left)
    {
        auto* P = new TPageControl(Form.get());
        // The returned widget is thrown away. The call is made for its side effect, so the widget
        // exists before any page is added.
        P->TabWidget();
        return Place(P, Left);
    }
    // Nothing here asks for the tab widget, so it stays unmade until the form shows. The test
    // checks this with HandleAllocated.
    TPageControl* MakeLazy(Integer Left) { return Place(new TPageControl(Form.get()), Left); }

    // Gives either control the same parent, bounds and four captioned sheets. Each sheet holds a
    // check box with its own caption, so the compared page widgets have contents.
    TPageControl* Place(TPageControl* P, Integer Left)
    {
        P->SetParent(Form.get());
        P->SetBounds(Left, 10, 300, 200);
        for (const char* Caption : {"First", "Second", "Third", "Fourth"}) {
            auto* S = new TTabSheet(Form.get());
            // Each sheet is added in turn, so the pages read First, Second, Third, Fourth at
            // indexes 0 to 3, the indexes the set-up cases use.
            S->SetPageControl(P);
            S->SetCaption(QString::fromLatin1(Caption));
            auto* Check = new TCheckBox(Form.get());
            Check->SetParent(S);
            Check->SetBounds(8, 8, 120, 20);
            Check->SetCaption(QString::fromLatin1(Caption));
        }
        return P;
    }
};

// What a caller reads of the page control and its pages.
QStringList Reading(TPageControl* P)
{
    // Reads only through the control's own properties. It runs on the lazy control before it is
    // shown, and the test then checks that no widget was made.
    QStringList R;
    R << QStringLiteral("pages %1 active %2").arg(P->PageCount()).arg(P->ActivePageIndex());
    // A null active page reads as "none" instead of being dereferenced.
    R << (P->ActivePage() ? P->ActivePage()->Caption() : QStringLiteral("none"));
    for (Integer I = 0; I < P->PageCount(); ++I) {
        TTabSheet* S = P->Pages(I);
        // Both PageIndex and TabIndex are recorded, so a case that hides or moves a tab checks
        // both orderings against the made-at-once control.
        R << QStringLiteral("%1 page %2 tab %3 shown %4").arg(S->Caption()).arg(S->PageIndex()).arg(S->TabIndex()).arg(
                 S->TabVisible());
    }
    return R;
}

// What Qt's tab widget shows, once shown.
QStringList WidgetState(TPageControl* P)
{
    // Asking for the tab widget makes it on a lazy control, so this is only called after ShowForm.
    QTabWidget* T = P->TabWidget();
    QStringList R;
    R << QStringLiteral("tabs %1 current %2").arg(T->count()).arg(T->currentIndex());
    for (int I = 0; I < T->count(); ++I)
        R << T->tabText(I);
    // Gives 1 when Qt's current page is the active page's widget. This includes both being null
    // when there is no active page.
    R << QString::number(T->currentWidget() == (P->ActivePage() ? P->ActivePage()->Handle() : nullptr));
    R << QString::number(T->focusPolicy());
    // The bar's size hint follows the number and texts of its tabs, so a tab left out or misnamed
    // changes it.
    const QSize Bar = T->tabBar()->sizeHint();
    R << QStringLiteral("bar %1 %2").arg(Bar.width()).arg(Bar.height());
    for (Integer I = 0; I < P->PageCount(); ++I) {
        const QWidget* W = P->Pages(I)->Handle();
        const QRect G = W->geometry();
        // For each page: its index in Qt's tab widget, whether it is visible, and its geometry. A
        // page placed, shown or sized differently on the lazy path fails here.
        R << QStringLiteral("page %1 in %2 shown %3 at %4 %5 %6 %7")
                 .arg(I)
                 .arg(T->indexOf(const_cast<QWidget*>(W)))
                 .arg(W->isVisible())
                 .arg(G.x())
                 .arg(G.y())
                 .arg(G.width())
                 .arg(G.height());
    }
    return R;
}

// A named set-up applied alike to both controls before either is shown. The name goes into the
// trace of any failing comparison.
struct TSetUpCase {
    const char* Name;
    std::function<void(TPageControl*)> SetUp;
};

// The cases cover state that the lazy control must keep without widgets and hand over when they
// are made: active page, hidden tabs, moved, removed and freed pages, and page stepping.
const TSetUpCase SetUpCases[] = {
    {"nothing set", [](TPageControl*) {}},
    {"the third page active", [](TPageControl* P) { P->SetActivePageIndex(2); }},
    {"the active page's tab hidden", [](TPageControl* P) {
         P->SetActivePageIndex(1);
         P->Pages(1)->SetTabVisible(false);
     }},
    {"the first tab hidden, then another made active", [](TPageControl* P) {
         // Page 0 is made active while its tab is hidden, then page 3, so both controls pass
         // through a hidden active page.
         P->Pages(0)->SetTabVisible(false);
         P->SetActivePageIndex(0);
         P->SetActivePageIndex(3);
     }},
    {"a hidden tab made active", [](TPageControl* P) {
         P->SetActivePageIndex(2);
         P->Pages(3)->SetTabVisible(false);
         // Makes active a page whose tab is hidden. Whatever the made-at-once control does with
         // that, the lazy one must do the same.
         P->SetActivePage(P->Pages(3));
     }},
    {"the active page moved first and renamed", [](TPageControl* P) {
         P->SetActivePageIndex(2);
         // After page 2 moves to index 0, Pages(0) is the sheet captioned Third, so that sheet is
         // the one renamed Moved.
         P->Pages(2)->SetPageIndex(0);
         P->Pages(0)->SetCaption(QStringLiteral("Moved"));
     }},
    {"the active page taken out", [](TPageControl* P) {
         P->SetActivePageIndex(1);
         // Taking the active sheet out leaves three pages. The page active afterwards must match
         // on both controls.
         P->Pages(1)->SetPageControl(nullptr);
     }},
    {"the active page freed", [](TPageControl* P) {
         P->SetActivePageIndex(3);
         // The active sheet is deleted through its pointer, so both controls must drop it from
         // their pages before Reading walks them.
         delete P->Pages(3);
     }},
    {"every tab hidden", [](TPageControl* P) {
         // With no tab visible, both controls must agree on the active page and on what Qt shows.
         for (Integer I = 0; I < P->PageCount(); ++I)
             P->Pages(I)->SetTabVisible(false);
     }},
    {"tabs hidden and shown again, the last made active", [](TPageControl* P) {
         P->Pages(0)->SetTabVisible(false);
         P->SetActivePageIndex(3);
         P->Pages(3)->SetTabVisible(false);
         // Tab 3 is hidden and shown again while active, then tab 0, so the active page and tab
         // order must come back alike.
         P->Pages(3)->SetTabVisible(true);
         P->Pages(0)->SetTabVisible(true);
     }},
    {"the next page chosen", [](TPageControl* P) {
         P->SetActivePageIndex(1);
         // Starting from page 1: one step with true, then two with false. The lazy control must
         // land on the same page and fire the same events.
         P->SelectNextPage(true);
         P->SelectNextPage(false);
         P->SelectNextPage(false);
     }},
};

} // namespace

TEST_F(PageControlLazyTest, AControlShownLaterEqualsOneMadeAtOnce)
{
    // Each case gets a fresh form: SetUp() is called again per case, and Form.reset() at the end
    // clears it for the next case.
    for (const TSetUpCase& Case : SetUpCases) {
        SCOPED_TRACE(Case.Name);
        SetUp();
        TPageControl* Expected = MakeAtOnce(10);
        TPageControl* Actual = MakeLazy(320);
        QStringList Events;
        // Both controls log into one list. The end check assumes Expected's events fill the first
        // half and Actual's the second.
        for (TPageControl* P : {Expected, Actual}) {
            // The handlers read ActivePageIndex at the moment each event fires, so the order of
            // indexes must also match.
            P->OnChange = [&Events, P](TObject*) { Events << QStringLiteral("change %1").arg(P->ActivePageIndex()); };
            P->OnChanging = [&Events, P](TObject*, bool&) {
                Events << QStringLiteral("changing %1").arg(P->ActivePageIndex());
            };
            Case.SetUp(P);
        }
        // Compared before showing: the lazy control must already report the same pages, active
        // page and tab places.
        EXPECT_EQ(Reading(Actual), Reading(Expected));
        // Reading the lazy control must not have made a widget for it or for any of its pages.
        EXPECT_FALSE(Actual->HandleAllocated());
        for (Integer I = 0; I < Actual->PageCount(); ++I)
            EXPECT_FALSE(Actual->Pages(I)->HandleAllocated()) << I;
        // Showing the form makes the lazy control's widgets. After this, both the readings and
        // Qt's own state must match.
        ShowForm();
        EXPECT_EQ(Reading(Actual), Reading(Expected));
        EXPECT_EQ(WidgetState(Actual), WidgetState(Expected));
        // Each event twice, once for each control, in the same order.
        ASSERT_EQ(Events.size() % 2, 0);
        for (qsizetype I = 0; I < Events.size() / 2; ++I)
            EXPECT_EQ(Events[I + Events.size() / 2].toStdString(), Events[I].toStdString());
        // Frees the form and both controls before the next case's SetUp builds new ones.
        Form.reset();
    }
}

// Clicking tabs and pressing Ctrl+Tab on a page control shown for the first
// time changes its pages, asking OnChanging, as on one made at once.
TEST_F(PageControlLazyTest, ClicksAndKeysChangePagesAsOnOneMadeAtOnce)
{
    TPageControl* Expected = MakeAtOnce(10);
    TPageControl* Actual = MakeLazy(320);
    // One log per control, so Actual's log can be checked alone against the expected string.
    std::map<TPageControl*, QStringList> Events;
    for (TPageControl* P : {Expected, Actual}) {
        P->OnChange = [&Events, P](TObject*) { Events[P] << QStringLiteral("change %1").arg(P->ActivePageIndex()); };
        // The handler refuses index 3. Ctrl+Tab from page 2 therefore logs "changing 3" but no
        // "change 3", and page 2 stays active.
        P->OnChanging = [&Events, P](TObject*, bool& Allow) {
            Events[P] << QStringLiteral("changing %1").arg(P->ActivePageIndex());
            // The tab widget has moved already: the move to the last page
            // is refused.
            Allow = P->ActivePageIndex() != 3;
        };
        // Page 1 is active before showing, so the first click on tab 2 is a real change.
        P->SetActivePageIndex(1);
    }
    ShowForm();
    for (TPageControl* P : {Expected, Actual}) {
        QTabBar* Bar = P->TabWidget()->tabBar();
        // The click goes through Qt's tab bar at the centre of tab 2, not through the control's
        // setter.
        QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(2).center());
        // Focus is put inside page 2 so that Ctrl+Tab reaches the page control from whatever
        // widget Qt then gives focus.
        P->Pages(2)->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        // The move to page 3 was refused, so this click goes from page 2 to page 0.
        QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(0).center());
    }
    EXPECT_EQ(Actual->ActivePageIndex(), 0);
    // Click on tab 2 gives "changing 2|change 2", refused Ctrl+Tab gives "changing 3", and click
    // on tab 0 gives "changing 0|change 0".
    EXPECT_EQ(Events[Actual].join(u'|').toStdString(), "changing 2|change 2|changing 3|changing 0|change 0");
    EXPECT_EQ(Events[Actual], Events[Expected]);
    EXPECT_EQ(WidgetState(Actual), WidgetState(Expected));
}

} // namespace page_control_lazy_test
