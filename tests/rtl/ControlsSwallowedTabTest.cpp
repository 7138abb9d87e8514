// A control that wants Tab and swallows its character keeps the focus: the
// form's dialog keys had their turn before the character, so the widget's
// own Tab handling must not move the focus afterwards.
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include "common/ShowForm.h"

#include <memory>

namespace {

class TTabEdit : public TEdit {
public:
    using TEdit::TEdit;
    Integer TabsSeen = 0;

protected:
    void WMGetDlgCode(TWMGetDlgCode& Message) override
    {
        TEdit::WMGetDlgCode(Message);
        Message.Result |= DLGC_WANTTAB;
    }
    void KeyPress(Char& Key) override
    {
        if (Key == Char(VK_TAB)) {
            ++TabsSeen;
            Key = Char(0);
        }
        TEdit::KeyPress(Key);
    }
};

} // namespace

TEST(ControlsSwallowedTab, ASwallowedTabLeavesTheFocusWhereItIs)
{
    auto Form = std::make_unique<TForm>(nullptr);
    auto* First = new TTabEdit(Form.get());
    First->SetParent(Form.get());
    auto* Second = new TEdit(Form.get());
    Second->SetParent(Form.get());
    Second->SetTop(40);
    ShowWithFocus(Form.get(), First);
    ASSERT_TRUE(First->Focused());
    QTest::keyClick(First->Handle(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(First->TabsSeen, 1);
    EXPECT_TRUE(First->Focused());
    EXPECT_FALSE(Second->Focused());
}
