// Actions and their links to controls, and the theme message a control
// gets when Qt's style or theme changes.
// Suites: ActnList; ControlsTheme (the theme message).
#include "rtl/ActnList.h"
#include "rtl/Controls.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The owner frees both the action and the control when the struct goes. The action starts with
// caption "Go" and counts its executions. The link is made last, after the action has its values.
struct LinkedControl {
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    TCustomAction* Action = new TCustomAction(Owner.get());
    TCustomControl* Control = new TCustomControl(Owner.get());
    Integer Executed = 0;

    LinkedControl()
    {
        Action->SetCaption("Go");
        Action->OnExecute = [this](TObject*) { ++Executed; };
        Control->SetAction(Action);
    }
};

} // namespace

TEST(ActnList, LinkingTakesTheActionsValuesAndChangesFollowWhileLinked)
{
    LinkedControl L;
    EXPECT_EQ(L.Control->Action(), L.Action);
    EXPECT_EQ(L.Control->Caption(), "Go");
    L.Action->SetCaption("Run");
    EXPECT_EQ(L.Control->Caption(), "Run");
    L.Action->SetEnabled(false);
    EXPECT_FALSE(L.Control->Enabled());

    // A control that shows its own caption keeps it.
    L.Control->SetCaption("Mine");
    // Once the control has its own caption, later action captions no longer reach it.
    L.Action->SetCaption("Stop");
    EXPECT_EQ(L.Control->Caption(), "Mine");
}

TEST(ActnList, AClickExecutesTheActionUnlessTheControlHasItsOwnHandler)
{
    LinkedControl L;
    // With no OnClick set, a click runs the action.
    L.Control->Click();
    EXPECT_EQ(L.Executed, 1);
    Integer Own = 0;
    L.Control->OnClick = [&](TObject*) { ++Own; };
    // With an OnClick set, the click goes only to it, and the action is not run.
    L.Control->Click();
    EXPECT_EQ(L.Executed, 1);
    EXPECT_EQ(Own, 1);
}

TEST(ActnList, ActionAndControlMayGoInEitherOrder)
{
    LinkedControl L;
    // Deleting the action clears the control's link. The click afterwards has no action to run.
    delete L.Action;
    EXPECT_EQ(L.Control->Action(), nullptr);
    L.Control->Click();

    LinkedControl M;
    // Deleting the control leaves the action whole: it still takes a caption and runs its handler.
    delete M.Control;
    M.Action->SetCaption("Still here");
    EXPECT_TRUE(M.Action->Execute());
    EXPECT_EQ(M.Executed, 1);
}

namespace {

class TThemeProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    Integer ThemeChanges = 0;

protected:
    // Counts WM_THEMECHANGED and passes every message on to the base class.
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_THEMECHANGED)
            ++ThemeChanges;
        TCustomControl::WndProc(Message);
    }
};

} // namespace

TEST(ControlsTheme, AChangeOfQtsStyleOrThemeReachesControlsAsThemeChanged)
{
    TThemeProbe Probe(nullptr);
    // Each of the two Qt events gives one WM_THEMECHANGED, hence the count of 2.
    for (const QEvent::Type T : {QEvent::StyleChange, QEvent::ThemeChange}) {
        QEvent E(T);
        QApplication::sendEvent(Probe.Handle(), &E);
    }
    EXPECT_EQ(Probe.ThemeChanges, 2);
}
