// A check box and a push button make their widget only when they show:
// until then a caller reads of them what it read of one made with its
// widget, setting a check box's state raises OnClick as it did, and once
// shown each is the same as one made at once.
#include "rtl/Forms.h"
#include "rtl/Graphics.h"
#include "rtl/StdCtrls.h"

#include "common/FormFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace buttons_lazy_test {

namespace {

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
        B->HandleNeeded();
        return Place(B, Top);
    }
    TCheckBox* MakeLazy(Integer Top) { return Place(new TCheckBox(Form.get()), Top); }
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
    return QStringList{QString::number(B->State()), QString::number(B->Checked()), QString::number(B->AllowGrayed()),
                       QString::number(B->Alignment()), B->Caption(), B->Text(), QString::number(B->Showing()),
                       QString::number(B->Width())}
        .join(u'|')
        .toStdString();
}

// What the widget shows, but for its place.
std::string WidgetState(TCheckBox* B)
{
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
    for (const TSetUpCase& Case : SetUpCases) {
        SCOPED_TRACE(Case.Name);
        SetUp();
        TCheckBox* Expected = MakeAtOnce(10);
        TCheckBox* Actual = MakeLazy(60);
        std::map<TCheckBox*, QStringList> Clicks;
        for (TCheckBox* B : {Expected, Actual}) {
            B->OnClick = [&Clicks, B](TObject*) { Clicks[B] << QString::number(B->State()); };
            Case.SetUp(B);
        }
        EXPECT_EQ(Reading(Actual), Reading(Expected));
        EXPECT_EQ(Clicks[Actual], Clicks[Expected]);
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
        B->SetChecked(true);
        B->SetChecked(true);
        B->SetAllowGrayed(true);
    }
    EXPECT_EQ(Clicks[Actual].join(u' ').toStdString(), "1");
    ShowForm();
    for (TCheckBox* B : {Expected, Actual}) {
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
        B->SetCaption(B->Caption() + QStringLiteral(" me"));
        B->SetTabStop(false);
    }
    EXPECT_FALSE(Actual->HandleAllocated());
    EXPECT_EQ(Actual->Caption(), Expected->Caption());
    EXPECT_EQ(Actual->Caption(), QStringLiteral("&Push me"));
    ShowForm();
    for (TButton* B : {Expected, Actual}) {
        EXPECT_EQ(B->Caption(), QStringLiteral("&Push me"));
        QTest::mouseClick(B->Handle(), Qt::LeftButton, {}, QPoint(20, 15));
        QTest::mouseClick(B->Handle(), Qt::LeftButton, {}, QPoint(100, 5));
        // Outside: no click.
        QTest::mousePress(B->Handle(), Qt::LeftButton, {}, QPoint(20, 15));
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

} // namespace buttons_lazy_test
