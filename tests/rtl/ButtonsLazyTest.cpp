// Check boxes, radio buttons and push buttons make their widget only when
// they show: until then a caller reads of them what it read of one made
// with its widget, setting a check box's or a radio button's state raises
// OnClick as it did, and once shown each is the same as one made at once.
#include "rtl/ExtCtrls.h"
#include "rtl/Forms.h"
#include "rtl/Graphics.h"
#include "rtl/StdCtrls.h"

#include "common/FormFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace buttons_lazy_test {

namespace {

// Set before SetUp runs, and reused as the client size of the eager form in the radio test.
class ButtonsLazyTest : public TFormFixture {
protected:
    ButtonsLazyTest()
    {
        FormWidth = 420;
        FormHeight = 200;
    }

    // A box that makes its widget at once, as every one did.
    TCheckBox* MakeAtOnce(Integer Top)
    {
        auto* B = new TCheckBox(Form.get());
        // Forcing the widget before parent, bounds and caption is what sets this box apart from
        // MakeLazy.
        B->HandleNeeded();
        return Place(B, Top);
    }
    TCheckBox* MakeLazy(Integer Top) { return Place(new TCheckBox(Form.get()), Top); }
    // AtOnce decides whether the widget exists before anything is set. "&Push" keeps its ampersand
    // when Caption is read back.
    TButton* MakeButton(Integer Top, bool AtOnce)
    {
        auto* B = new TButton(Form.get());
        if (AtOnce)
            B->HandleNeeded();
        B->SetParent(Form.get());
        B->SetBounds(200, Top, 120, 30);
        B->SetCaption(QStringLiteral("&Push"));
        return B;
    }

    // Both kinds get the same parent, bounds and caption, so they differ only in when their widget
    // was made.
    TCheckBox* Place(TCheckBox* B, Integer Top)
    {
        B->SetParent(Form.get());
        B->SetBounds(10, Top, 160, 20);
        B->SetCaption(QStringLiteral("Check"));
        return B;
    }
};

// What a caller reads of the box (the first box of the form has the focus).
std::string Reading(TCheckBox* B)
{
    // Joins every reading with '|', so one comparison covers them all and a mismatch shows each
    // field.
    return QStringList{QString::number(B->State()), QString::number(B->Checked()), QString::number(B->AllowGrayed()),
                       QString::number(B->Alignment()), B->Caption(), B->Text(), QString::number(B->Showing()),
                       QString::number(B->Width())}
        .join(u'|')
        .toStdString();
}

// What the widget shows, but for its place.
std::string WidgetState(TCheckBox* B)
{
    // Reads the widget's own state, including the palette's resolve mask, which shows which roles
    // were set rather than inherited.
    const auto* W = static_cast<const QCheckBox*>(B->Handle());
    return QStringList{QString::number(W->checkState()),
            QString::number(W->isTristate()),
            W->text(),
            QString::number(W->layoutDirection()),
            QString::number(W->testAttribute(Qt::WA_SetLayoutDirection)),
            QStringLiteral("%1 %2").arg(W->width()).arg(W->height()),
            QString::number(W->isVisible()),
            QString::number(W->isEnabled()),
            W->font().toString(),
            W->palette().color(QPalette::Window).name(),
            W->palette().color(QPalette::WindowText).name(),
            QString::number(W->palette().resolveMask()),
            QString::number(W->focusPolicy()),
            B->CutCaption()}
        .join(u'|')
        .toStdString();
}

struct TSetUpCase {
    const char* Name;
    std::function<void(TCheckBox*)> SetUp;
};

// Several cases depend on order. One greys a box and then withdraws AllowGrayed; another narrows
// the box after its caption is set.
const TSetUpCase SetUpCases[] = {
    {"nothing set", [](TCheckBox*) {}},
    {"checked", [](TCheckBox* B) { B->SetChecked(true); }},
    {"greyed", [](TCheckBox* B) { B->SetState(cbGrayed); }},
    {"greyed, then checked", [](TCheckBox* B) {
         B->SetState(cbGrayed);
         B->SetChecked(true);
     }},
    {"allowed grey, then not", [](TCheckBox* B) {
         B->SetAllowGrayed(true);
         B->SetState(cbGrayed);
         B->SetAllowGrayed(false);
     }},
    {"allowed grey and checked", [](TCheckBox* B) {
         B->SetAllowGrayed(true);
         B->SetChecked(true);
     }},
    {"the caption left, in a large red font, on yellow", [](TCheckBox* B) {
         B->SetAlignment(taLeftJustify);
         B->Font()->SetSize(14);
         B->Font()->SetColor(clRed);
         B->SetColor(clYellow);
     }},
    {"aligned right as it is", [](TCheckBox* B) { B->SetAlignment(taRightJustify); }},
    {"a caption too long for it", [](TCheckBox* B) {
         B->SetCaption(QStringLiteral("A caption far too long for the room beside the box"));
     }},
    {"narrowed after a caption, disabled", [](TCheckBox* B) {
         B->SetCaption(QStringLiteral("Something longer"));
         B->SetWidth(60);
         B->SetEnabled(false);
         B->SetTabStop(false);
     }},
};

} // namespace

TEST_F(ButtonsLazyTest, ABoxShownLaterEqualsOneMadeAtOnce)
{
    // Each pass builds a new form with SetUp and ends with Form.reset, so every case starts clean.
    for (const TSetUpCase& Case : SetUpCases) {
        SCOPED_TRACE(Case.Name);
        SetUp();
        TCheckBox* Expected = MakeAtOnce(10);
        TCheckBox* Actual = MakeLazy(60);
        std::map<TCheckBox*, QStringList> Clicks;
        for (TCheckBox* B : {Expected, Actual}) {
            // OnClick records the state at each click, so the clicks are compared by the states
            // they saw as well as by their count.
            B->OnClick = [&Clicks, B](TObject*) { Clicks[B] << QString::number(B->State()); };
            Case.SetUp(B);
        }
        EXPECT_EQ(Reading(Actual), Reading(Expected));
        EXPECT_EQ(Clicks[Actual], Clicks[Expected]);
        // Reading every property has not made the lazy box's widget.
        EXPECT_FALSE(Actual->HandleAllocated());
        ShowForm();
        EXPECT_EQ(Reading(Actual), Reading(Expected));
        EXPECT_EQ(WidgetState(Actual), WidgetState(Expected));
        Form.reset();
    }
}

// Setting the state by program raises OnClick as a click does, with or
// without a widget; clicks and the space bar on a box shown for the first
// time move it as on one made at once.
TEST_F(ButtonsLazyTest, ProgramAndUserChangesRaiseOnClickAsBefore)
{
    TCheckBox* Expected = MakeAtOnce(10);
    TCheckBox* Actual = MakeLazy(60);
    std::map<TCheckBox*, QStringList> Clicks;
    for (TCheckBox* B : {Expected, Actual}) {
        B->OnClick = [&Clicks, B](TObject*) { Clicks[B] << QString::number(B->State()); };
        // The second SetChecked(true) changes nothing, so it raises no click. SetAllowGrayed
        // raises none, which leaves "1".
        B->SetChecked(true);
        B->SetChecked(true);
        B->SetAllowGrayed(true);
    }
    EXPECT_EQ(Clicks[Actual].join(u' ').toStdString(), "1");
    ShowForm();
    for (TCheckBox* B : {Expected, Actual}) {
        // With AllowGrayed on, each user change moves the box one step: checked to unchecked (0),
        // to grayed (2), to checked (1). After the first "1" from the program, that gives "1 0 2
        // 1".
        QTest::mouseClick(B->Handle(), Qt::LeftButton, {}, QPoint(8, 10));
        B->SetFocus();
        QTest::keyClick(B->Handle(), Qt::Key_Space);
        QTest::mouseClick(B->Handle(), Qt::LeftButton, {}, QPoint(8, 10));
    }
    EXPECT_EQ(Actual->State(), cbChecked);
    EXPECT_EQ(Clicks[Actual].join(u' ').toStdString(), "1 0 2 1");
    EXPECT_EQ(Clicks[Actual], Clicks[Expected]);
    EXPECT_EQ(WidgetState(Actual), WidgetState(Expected));
}

TEST_F(ButtonsLazyTest, AButtonShownLaterEqualsOneMadeAtOnceAndClicksAlike)
{
    TButton* Expected = MakeButton(10, true);
    TButton* Actual = MakeButton(60, false);
    std::map<TButton*, int> Clicks;
    for (TButton* B : {Expected, Actual}) {
        B->OnClick = [&Clicks, B](TObject*) { ++Clicks[B]; };
        B->Font()->SetSize(13);
        // Both captions become "&Push me", whether or not the widget exists yet.
        B->SetCaption(B->Caption() + QStringLiteral(" me"));
        B->SetTabStop(false);
    }
    EXPECT_FALSE(Actual->HandleAllocated());
    EXPECT_EQ(Actual->Caption(), Expected->Caption());
    EXPECT_EQ(Actual->Caption(), QStringLiteral("&Push me"));
    ShowForm();
    for (TButton* B : {Expected, Actual}) {
        EXPECT_EQ(B->Caption(), QStringLiteral("&Push me"));
        // (20, 15) and (100, 5) lie inside the 120 by 30 button.
        QTest::mouseClick(B->Handle(), Qt::LeftButton, {}, QPoint(20, 15));
        QTest::mouseClick(B->Handle(), Qt::LeftButton, {}, QPoint(100, 5));
        // Outside: no click.
        QTest::mousePress(B->Handle(), Qt::LeftButton, {}, QPoint(20, 15));
        // Released at x = 300, outside the button, so this press gives no click and the count
        // stays at 2.
        QTest::mouseRelease(B->Handle(), Qt::LeftButton, {}, QPoint(300, 15));
    }
    EXPECT_EQ(Clicks[Actual], 2);
    EXPECT_EQ(Clicks[Actual], Clicks[Expected]);
    const auto* E = static_cast<QPushButton*>(Expected->Handle());
    const auto* A = static_cast<QPushButton*>(Actual->Handle());
    EXPECT_EQ(A->text(), E->text());
    EXPECT_EQ(A->size(), E->size());
    EXPECT_EQ(A->sizeHint(), E->sizeHint());
    EXPECT_EQ(A->font().toString(), E->font().toString());
    EXPECT_EQ(A->palette().resolveMask(), E->palette().resolveMask());
    EXPECT_EQ(A->palette().color(QPalette::ButtonText).name(), E->palette().color(QPalette::ButtonText).name());
    EXPECT_EQ(A->focusPolicy(), E->focusPolicy());
    EXPECT_EQ(A->isVisible(), E->isVisible());
}

namespace {

// Three radio buttons on a panel of Form, the second and then the third
// checked by program.
struct TRadios {
    // The buttons sit on a panel but are owned by the form. Clicks is shared by both sets, since
    // its keys are distinct button pointers.
    explicit TRadios(TForm* Form, std::map<TRadioButton*, QStringList>& Clicks)
    {
        auto* Panel = new TPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(10, 10, 200, 100);
        for (int I = 0; I < 3; ++I) {
            Buttons[I] = new TRadioButton(Form);
            Buttons[I]->SetParent(Panel);
            Buttons[I]->SetBounds(8, 8 + 28 * I, 150, 20);
            Buttons[I]->SetCaption(QStringLiteral("Choice %1").arg(I + 1));
            TRadioButton* B = Buttons[I];
            B->OnClick = [&Clicks, B, I](TObject*) { Clicks[B] << QStringLiteral("%1:%2").arg(I).arg(B->Checked()); };
        }
        Buttons[0]->SetAlignment(taLeftJustify);
        // Checking the third button unchecks the second without a click for it, and the repeated
        // check adds none. So button 2 records only "2:1".
        Buttons[1]->SetChecked(true);
        Buttons[2]->SetChecked(true);
        Buttons[2]->SetChecked(true);
    }
    std::string Checked() const
    {
        std::string R;
        for (TRadioButton* B : Buttons)
            R += B->Checked() ? '1' : '0';
        return R;
    }
    TRadioButton* Buttons[3];
};

// Unlike WidgetState, this takes in the place in the panel and autoExclusive.
std::string RadioWidget(TRadioButton* B)
{
    const auto* W = static_cast<const QRadioButton*>(B->Handle());
    return QStringList{QString::number(W->isChecked()), W->text(), QString::number(W->layoutDirection()),
                       QString::number(W->testAttribute(Qt::WA_SetLayoutDirection)),
                       QStringLiteral("%1 %2 %3 %4").arg(W->x()).arg(W->y()).arg(W->width()).arg(W->height()),
                       QString::number(W->isVisible()), W->font().toString(),
                       QString::number(W->palette().resolveMask()), QString::number(W->focusPolicy()),
                       QString::number(W->autoExclusive()), B->CutCaption()}
        .join(u'|')
        .toStdString();
}

} // namespace

// Checking a radio button unchecks its siblings whether or not their
// widgets are made, raising OnClick for it alone; once shown, the buttons
// equal those of a window whose widgets were made at once, and clicks and
// arrow keys move the choice alike.
TEST_F(ButtonsLazyTest, RadioButtonsShownLaterEqualOnesMadeAtOnce)
{
    // The eager form's widget is forced before sizing, while the fixture's Form stays lazy until
    // ShowForm.
    auto EagerForm = std::make_unique<TForm>(nullptr);
    EagerForm->HandleNeeded();
    EagerForm->SetClientWidth(FormWidth);
    EagerForm->SetClientHeight(FormHeight);
    std::map<TRadioButton*, QStringList> Clicks;
    TRadios Expected(EagerForm.get(), Clicks);
    TRadios Actual(Form.get(), Clicks);
    EXPECT_EQ(Actual.Checked(), "001");
    EXPECT_EQ(Actual.Checked(), Expected.Checked());
    for (int I = 0; I < 3; ++I) {
        EXPECT_FALSE(Actual.Buttons[I]->HandleAllocated());
        EXPECT_EQ(Clicks[Actual.Buttons[I]], Clicks[Expected.Buttons[I]]) << I;
    }
    EXPECT_EQ(Clicks[Actual.Buttons[2]].join(u' ').toStdString(), "2:1");
    EagerForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(EagerForm->Handle()));
    ShowForm();
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(RadioWidget(Actual.Buttons[I]), RadioWidget(Expected.Buttons[I])) << I;
    for (TRadios* R : {&Expected, &Actual}) {
        // Each button's window is made active first, so the click and the Down key reach it.
        QApplication::setActiveWindow(R->Buttons[0]->Handle()->window());
        QTest::mouseClick(R->Buttons[0]->Handle(), Qt::LeftButton, {}, QPoint(140, 10));
        EXPECT_EQ(R->Checked(), "100");
        QTest::keyClick(R->Buttons[0]->Handle(), Qt::Key_Down);
    }
    EXPECT_EQ(Actual.Checked(), Expected.Checked());
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Clicks[Actual.Buttons[I]], Clicks[Expected.Buttons[I]]) << I;
        EXPECT_EQ(RadioWidget(Actual.Buttons[I]), RadioWidget(Expected.Buttons[I])) << I;
    }
}

} // namespace buttons_lazy_test
