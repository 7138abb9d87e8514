// A label is measured when its window first shows or its size is read, not
// as it is made and given its caption and font: a window of labels never
// shown measures none of them (the first measure starts Qt's font
// database). A label whose size depends on its place or width (right-
// justified, wrapped) or which its parent places (align, anchors) is
// measured at once, as before. Either way every label ends where, and
// looks as, the same label measured at each change, in a window whose
// widgets were made first.
#include "rtl/ExtCtrls.h"
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace label_measure_test {

namespace {

// A label that counts its measurements.
class TCountingLabel : public TLabel {
public:
    using TLabel::TLabel;
    int Measured = 0;

protected:
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override
    {
        ++Measured;
        return TLabel::CanAutoSize(NewWidth, NewHeight);
    }
};

const QString Long = QStringLiteral("Obtain an IP address automatically");

// When the label is measured: at its first need, never (a size set
// replaced the one it waited for), or at once, as before.
enum TWhen { Waiting, Replaced, AtOnce };

// What a window's code does to a label after putting it on Panel.
struct TSetUp {
    const char* Name;
    TWhen When;
    std::function<void(TCountingLabel* Label, TWinControl* Panel)> Make;
};

const TSetUp SetUps[] = {
    {"no caption", Waiting, [](TCountingLabel*, TWinControl*) {}},
    {"caption", Waiting, [](TCountingLabel* L, TWinControl*) { L->SetCaption(Long); }},
    {"font after the caption", Waiting,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(QStringLiteral("QP11211"));
         L->SetParentFont(false);
         L->Font()->SetName(QStringLiteral("Verdana"));
         L->Font()->SetHeight(-32);
         L->Font()->SetStyle(TFontStyles{fsBold});
     }},
    {"moved after the caption", Waiting,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(Long);
         L->SetLeft(40);
         L->SetTop(30);
     }},
    {"kept narrow", Waiting,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(Long);
         L->SetMaxWidth(90);
     }},
    {"accelerator shown as it stands", Waiting,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(QStringLiteral("&Save && close"));
         L->SetShowAccelChar(false);
     }},
    {"the parent's font changed after", Waiting,
     [](TCountingLabel* L, TWinControl* Panel) {
         L->SetCaption(Long);
         Panel->Font()->SetHeight(-19);
     }},
    {"placed with a size of its own", Replaced,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(Long);
         L->SetBounds(12, 14, 70, 40);
     }},
    {"auto-size switched off", AtOnce,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(QStringLiteral("Short"));
         L->SetAutoSize(false);
         L->SetCaption(Long);
     }},
    {"width set", AtOnce,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(Long);
         L->SetWidth(60);
     }},
    {"right-justified", AtOnce,
     [](TCountingLabel* L, TWinControl*) {
         L->SetAlignment(taRightJustify);
         L->SetCaption(QStringLiteral("Port"));
         L->SetLeft(100);
         L->SetCaption(Long);
     }},
    {"wrapped", AtOnce,
     [](TCountingLabel* L, TWinControl*) {
         L->SetCaption(Long);
         L->SetWordWrap(true);
         L->SetWidth(80);
         L->SetCaption(Long + QStringLiteral(" or not at all"));
     }},
    {"aligned to the top", AtOnce,
     [](TCountingLabel* L, TWinControl*) {
         L->SetAlign(alTop);
         L->SetCaption(Long);
     }},
    {"anchored right", AtOnce,
     [](TCountingLabel* L, TWinControl* Panel) {
         L->SetCaption(Long);
         L->SetAnchors(TAnchors{akTop, akRight});
         Panel->SetWidth(300);
     }},
};

// One set-up in a window of its own, whose widgets come at once (Eager:
// every change measures the label then) or when the window shows.
struct TWindow {
    TWindow(const TSetUp& SetUp, bool Eager)
    {
        Form = std::make_unique<TForm>(nullptr);
        if (Eager)
            Form->HandleNeeded();
        Form->SetClientWidth(360);
        Form->SetClientHeight(120);
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 10, 260, 100);
        Label = new TCountingLabel(Form.get());
        Label->SetParent(Panel);
        Label->SetLeft(8);
        Label->SetTop(6);
        SetUp.Make(Label, Panel);
    }

    QImage Picture() const { return Form->Handle()->grab().toImage(); }

    std::unique_ptr<TForm> Form;
    TPanel* Panel;
    TCountingLabel* Label;
};

// Check(SetUp, Eager, Lazy) for each set-up made in both kinds of window.
template <class F>
void ForEachTwin(F Check)
{
    for (const TSetUp& SetUp : SetUps) {
        SCOPED_TRACE(SetUp.Name);
        TWindow Eager(SetUp, true);
        TWindow Lazy(SetUp, false);
        Check(SetUp, Eager, Lazy);
    }
}

} // namespace

TEST(LabelMeasure, AWindowNotShownMeasuresNoLabelThatCanWait)
{
    for (const TSetUp& SetUp : SetUps) {
        SCOPED_TRACE(SetUp.Name);
        TWindow Lazy(SetUp, false);
        if (SetUp.When == AtOnce)
            EXPECT_GT(Lazy.Label->Measured, 0);
        else
            EXPECT_EQ(Lazy.Label->Measured, 0);
        EXPECT_FALSE(Lazy.Label->HandleAllocated());
    }
}

TEST(LabelMeasure, ALabelReadBeforeItsWindowShowsIsMeasuredOnceAsAtEachChange)
{
    ForEachTwin([](const TSetUp& SetUp, TWindow& Eager, TWindow& Lazy) {
        const int Before = Lazy.Label->Measured;
        EXPECT_EQ(Lazy.Label->Width(), Eager.Label->Width());
        EXPECT_EQ(Lazy.Label->Measured, SetUp.When == Waiting ? 1 : Before);
        EXPECT_EQ(Lazy.Label->BoundsRect(), Eager.Label->BoundsRect());
        EXPECT_EQ(Lazy.Label->ClientRect(), Eager.Label->ClientRect());
        EXPECT_EQ(Lazy.Label->CutCaption(), Eager.Label->CutCaption());
        EXPECT_FALSE(Lazy.Label->HandleAllocated());
    });
}

TEST(LabelMeasure, AShownLabelLooksAsOneMeasuredAtEachChange)
{
    ForEachTwin([](const TSetUp& SetUp, TWindow& Eager, TWindow& Lazy) {
        for (TWindow* W : {&Eager, &Lazy}) {
            W->Form->Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(W->Form->Handle()));
        }
        if (SetUp.When != AtOnce)
            EXPECT_EQ(Lazy.Label->Measured, SetUp.When == Waiting ? 1 : 0);
        EXPECT_EQ(Lazy.Label->BoundsRect(), Eager.Label->BoundsRect());
        EXPECT_EQ(Lazy.Label->Handle()->geometry(), Eager.Label->Handle()->geometry());
        EXPECT_EQ(Lazy.Picture(), Eager.Picture());
        // Changed while shown, an auto-sized label is measured at once.
        const int Shown = Lazy.Label->Measured;
        Lazy.Label->SetCaption(QStringLiteral("Gateway"));
        Eager.Label->SetCaption(QStringLiteral("Gateway"));
        EXPECT_EQ(Lazy.Label->Measured > Shown, Lazy.Label->AutoSize());
        EXPECT_EQ(Lazy.Label->BoundsRect(), Eager.Label->BoundsRect());
    });
}

} // namespace label_measure_test
