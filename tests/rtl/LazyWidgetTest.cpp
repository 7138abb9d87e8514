// A control's widget is made at its first need: when its window shows, when
// it comes into a window whose widgets are made, or when a caller asks for
// it. Until then the control reads as it did with a widget, and what was
// set on it reaches the widget when it is made.
#include "rtl/ComCtrls.h"
#include "rtl/ExtCtrls.h"
#include "rtl/Forms.h"
#include "rtl/Graphics.h"
#include "rtl/StdCtrls.h"

#include "common/FormFixture.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace lazy_widget_test {

namespace {

// One window of controls, built the same way whether its widgets come at
// once (Eager: the form's handle asked for first, so every control gets its
// widget as it comes, as every control did before) or at the first need.
struct TWindow {
    explicit TWindow(bool Eager)
    {
        Form = std::make_unique<TForm>(nullptr);
        if (Eager)
            Form->HandleNeeded();
        Form->SetClientWidth(360);
        Form->SetClientHeight(240);
        Form->SetCaption(QStringLiteral("Lazy"));
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 10, 200, 120);
        Panel->SetColor(TColor(0x00336699));
        Panel->Font()->SetSize(12);
        Label = new TLabel(Form.get());
        Label->SetParent(Panel);
        Label->SetLeft(8);
        Label->SetTop(6);
        Label->SetCaption(QStringLiteral("A label that sizes itself"));
        Inner = new TPanel(Form.get());
        Inner->SetParent(Panel);
        Inner->SetBounds(8, 40, 90, 50);
        Inner->SetEnabled(false);
        Inner->SetCursor(crHandPoint);
        Hidden = new TPanel(Form.get());
        Hidden->SetParent(Panel);
        Hidden->SetBounds(100, 40, 90, 50);
        Hidden->SetVisible(false);
        List = new TListBox(Form.get());
        List->SetParent(Form.get());
        List->SetBounds(220, 10, 120, 100);
        List->SetMultiSelect(true);
        List->SetTabOrder(0);
        List->Font()->SetStyle(TFontStyles{fsBold});
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(220, 120, 120, 24);
        Edit->SetText(QStringLiteral("text"));
        Box = new TGroupBox(Form.get());
        Box->SetParent(Form.get());
        Box->SetBounds(10, 140, 200, 90);
        // Under a box whose widget exists from the start: a plain panel
        // whose widget waits, then an edit whose widget joins the box's
        // at once (asked for), both over the same place.
        Late = new TPanel(Form.get());
        Late->SetParent(Box);
        Late->SetBounds(10, 20, 100, 40);
        Early = new TEdit(Form.get());
        Early->SetParent(Box);
        Early->SetBounds(10, 20, 100, 40);
        Early->HandleNeeded();
    }

    std::vector<TControl*> Controls() const { return {Form.get(), Panel, Label, Inner, Hidden, List, Edit, Box, Late, Early}; }

    std::unique_ptr<TForm> Form;
    TPanel* Panel;
    TLabel* Label;
    TPanel* Inner;
    TPanel* Hidden;
    TListBox* List;
    TEdit* Edit;
    TGroupBox* Box;
    TPanel* Late;
    TEdit* Early;
};

// What a caller reads of a control without touching its widget.
QStringList Reading(TControl* C)
{
    QStringList R;
    const TRect B = C->BoundsRect();
    const TRect CR = C->ClientRect();
    R << QStringLiteral("%1 %2 %3 %4").arg(B.Left).arg(B.Top).arg(B.Width()).arg(B.Height());
    R << QStringLiteral("client %1 %2").arg(CR.Width()).arg(CR.Height());
    R << C->Caption() << C->Font()->Name() << QString::number(C->Font()->Size())
      << QString::number(C->Font()->Color()) << QString::number(C->Color())
      << QString::number(C->Visible()) << QString::number(C->Enabled()) << QString::number(C->Showing())
      << QString::number(C->Cursor()) << (C->Parent() ? C->Parent()->Name() + C->Parent()->ClassName() : QString());
    if (auto* W = dynamic_cast<TWinControl*>(C))
        R << QString::number(W->TabOrder()) << QString::number(W->TabStop()) << QString::number(W->Focused())
          << QString::number(W->ControlCount());
    return R;
}

// What the widget shows once the window is up.
QStringList WidgetState(TControl* C)
{
    const QWidget* W = C->Handle();
    QStringList R;
    R << QStringLiteral("%1 %2 %3 %4").arg(W->x()).arg(W->y()).arg(W->width()).arg(W->height())
      << QString::number(W->isVisible()) << QString::number(W->isEnabled()) << W->font().toString()
      << W->palette().color(QPalette::Window).name() << W->palette().color(QPalette::WindowText).name()
      << QString::number(W->cursor().shape()) << QString::number(W->focusPolicy())
      << QString::number(W->autoFillBackground()) << W->windowTitle();
    if (C->Parent())
        R << QString::number(W->parentWidget() == C->Parent()->ClientWidget());
    return R;
}

} // namespace

TEST(LazyWidget, UnshownControlsHaveNoWidgetAndReadAsBefore)
{
    TWindow Eager(true);
    TWindow Lazy(false);
    for (TControl* C : Lazy.Controls()) {
        // Made with their own widget from the start: the box, and the edit
        // whose widget was asked for; the other edit waits with its text.
        const bool OwnWidget = C == Lazy.Early || dynamic_cast<TGroupBox*>(C);
        EXPECT_EQ(C->HandleAllocated(), OwnWidget) << C->ClassName().toStdString();
    }
    const auto E = Eager.Controls(), L = Lazy.Controls();
    for (std::size_t I = 0; I < E.size(); ++I)
        EXPECT_EQ(Reading(L[I]), Reading(E[I])) << E[I]->ClassName().toStdString() << " " << I;
    // The list keeps its entries in its widget: it gets its own, alone.
    Lazy.List->Items()->Add(QStringLiteral("one"));
    Lazy.List->Items()->Add(QStringLiteral("two"));
    Lazy.List->SetSelected(1, true);
    EXPECT_TRUE(Lazy.List->HandleAllocated());
    EXPECT_FALSE(Lazy.Form->HandleAllocated());
    EXPECT_FALSE(Lazy.Panel->HandleAllocated());
    EXPECT_EQ(Lazy.List->ListWidget()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(Lazy.List->Selected(1));
}

TEST(LazyWidget, ShownWindowHasEveryWidgetWithWhatWasSetBefore)
{
    TWindow Eager(true);
    TWindow Lazy(false);
    for (TWindow* W : {&Eager, &Lazy}) {
        W->Form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W->Form->Handle()));
    }
    const auto E = Eager.Controls(), L = Lazy.Controls();
    for (std::size_t I = 0; I < E.size(); ++I) {
        ASSERT_TRUE(L[I]->HandleAllocated()) << I;
        EXPECT_EQ(WidgetState(L[I]), WidgetState(E[I])) << E[I]->ClassName().toStdString() << " " << I;
        EXPECT_EQ(Reading(L[I]), Reading(E[I])) << E[I]->ClassName().toStdString() << " " << I;
    }
    EXPECT_FALSE(Lazy.Hidden->Showing());
    EXPECT_TRUE(Lazy.Inner->Showing());
    EXPECT_EQ(Lazy.Inner->Handle()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(Lazy.Inner->Handle()->isEnabled());
    EXPECT_EQ(Lazy.Panel->Handle()->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));
    // Widgets stack in the order their controls came: the panel made at
    // the show lies under the edit that was in the box before it.
    const QObjectList Order = Lazy.Box->Handle()->children();
    EXPECT_LT(Order.indexOf(Lazy.Late->Handle()), Order.indexOf(Lazy.Early->Handle()));
    const QObjectList EagerOrder = Eager.Box->Handle()->children();
    EXPECT_LT(EagerOrder.indexOf(Eager.Late->Handle()), EagerOrder.indexOf(Eager.Early->Handle()));
}

TEST(LazyWidget, CallerAskingForTheWidgetGetsItAndLaterChangesReachIt)
{
    TWindow Lazy(false);
    QWidget* W = Lazy.Inner->Handle();
    ASSERT_NE(W, nullptr);
    EXPECT_TRUE(Lazy.Inner->HandleAllocated());
    EXPECT_EQ(W->geometry(), QRect(8, 40, 90, 50));
    EXPECT_FALSE(W->isEnabled());
    Lazy.Inner->SetEnabled(true);
    Lazy.Inner->SetBounds(4, 30, 60, 20);
    EXPECT_TRUE(W->isEnabled());
    EXPECT_EQ(W->geometry(), QRect(4, 30, 60, 20));
    // Screen positions need the window: asking for one makes it, and gives
    // what a window made at once gives.
    TWindow Eager(true);
    Eager.Inner->SetBounds(4, 30, 60, 20);
    EXPECT_EQ(Lazy.Inner->ClientToScreen(TPoint(3, 5)), Eager.Inner->ClientToScreen(TPoint(3, 5)));
    EXPECT_TRUE(Lazy.Form->HandleAllocated());
    EXPECT_TRUE(Lazy.Label->HandleAllocated());
    EXPECT_EQ(Lazy.Inner->Handle(), W);
    EXPECT_EQ(W->parentWidget(), Lazy.Panel->Handle());
    // A widget that waited outside its parent's joins it when a caller
    // asks for the parent's.
    TWindow Third(false);
    auto* E = new TEdit(Third.Form.get());
    E->SetParent(Third.Inner);
    E->SetBounds(2, 3, 40, 20);
    EXPECT_EQ(E->Handle()->parentWidget(), nullptr);
    QWidget* P = Third.Inner->Handle();
    EXPECT_EQ(E->Handle()->parentWidget(), P);
    EXPECT_EQ(E->Handle()->mapTo(P, QPoint(0, 0)), QPoint(2, 3));
    EXPECT_FALSE(Third.Form->HandleAllocated());
}

TEST(LazyWidget, ControlComingIntoAShownWindowGetsItsWidgetAtOnce)
{
    TWindow Lazy(false);
    Lazy.Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Lazy.Form->Handle()));
    auto* P = new TPanel(Lazy.Form.get());
    auto* Child = new TLabel(Lazy.Form.get());
    Child->SetParent(P);
    Child->SetCaption(QStringLiteral("x"));
    EXPECT_FALSE(P->HandleAllocated());
    P->SetParent(Lazy.Panel);
    EXPECT_TRUE(P->HandleAllocated());
    EXPECT_TRUE(Child->HandleAllocated());
    EXPECT_TRUE(P->Showing());
    EXPECT_TRUE(Child->Showing());
    // A second window never shown keeps its controls without widgets.
    TWindow Other(false);
    for (TControl* C : {static_cast<TControl*>(Other.Form.get()), static_cast<TControl*>(Other.Panel),
                        static_cast<TControl*>(Other.Label)})
        EXPECT_FALSE(C->HandleAllocated());
}

// Qt lays a text edit's document out as the edit is made, which starts the
// font database: a rich edit makes its text edit with its window, and it
// then has what was set before.
TEST(LazyWidget, RichEditMakesItsTextEditWhenItsWindowShows)
{
    struct TEdits {
        explicit TEdits(bool Eager)
        {
            Window = std::make_unique<TWindow>(Eager);
            const auto Make = [&](Integer Top) {
                auto* E = new TRichEdit(Window->Form.get());
                E->SetParent(Window->Form.get());
                E->SetBounds(220, Top, 120, 28);
                return E;
            };
            Plain = Make(150);
            Set = Make(184);
            Set->SetWordWrap(false);
            Set->SetScrollBars(ssNone);
            Set->SetReadOnly(true);
            Set->SetBorderStyle(bsNone);
            Set->SetColor(TColor(0x00CCFFFF));
        }
        std::unique_ptr<TWindow> Window;
        TRichEdit* Plain;
        TRichEdit* Set;
    };
    const auto State = [](TRichEdit* E) {
        const QTextEdit* T = E->RichTextEdit();
        return QStringList{QString::number(T->lineWrapMode()), QString::number(T->verticalScrollBarPolicy()),
                           QString::number(T->horizontalScrollBarPolicy()), QString::number(T->frameShape()),
                           QString::number(T->frameShadow()), QString::number(T->isReadOnly()),
                           QString::number(T->acceptRichText()), QString::number(T->focusPolicy()),
                           T->palette().color(QPalette::Base).name(), QString::number(T->textInteractionFlags())};
    };
    TEdits Eager(true);
    TEdits Lazy(false);
    for (TRichEdit* E : {Lazy.Plain, Lazy.Set}) {
        EXPECT_FALSE(E->HandleAllocated());
        EXPECT_EQ(E->Text(), String());
    }
    EXPECT_TRUE(Lazy.Set->ReadOnly());
    EXPECT_FALSE(Lazy.Set->WordWrap());
    for (TEdits* E : {&Eager, &Lazy}) {
        E->Window->Form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(E->Window->Form->Handle()));
    }
    EXPECT_EQ(State(Lazy.Plain), State(Eager.Plain));
    EXPECT_EQ(State(Lazy.Set), State(Eager.Set));
    EXPECT_NE(State(Lazy.Plain), State(Lazy.Set));
    EXPECT_EQ(Lazy.Window->Form->Handle()->grab().toImage(), Eager.Window->Form->Handle()->grab().toImage());
    // Typed into, it tells its change as one made at once does.
    int Changes = 0;
    Lazy.Plain->OnChange = [&](TObject*) { ++Changes; };
    Lazy.Plain->SetFocus();
    QTest::keyClicks(Lazy.Plain->RichTextEdit(), QStringLiteral("ab"));
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Lazy.Plain->Text(), QStringLiteral("ab"));
}

} // namespace lazy_widget_test
