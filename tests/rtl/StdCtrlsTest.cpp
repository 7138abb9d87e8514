// Standard controls typed into and clicked as a user would.
// Suites: StdCtrlsTest; MaskTest (edit masks).
#include "rtl/Forms.h"
#include "rtl/Mask.h"
#include "rtl/StdCtrls.h"

#include "common/Pixels.h"
#include "rtl/DialogsTestService.h"
#include "rtl/Graphics.h"
#include "common/FormFixture.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A 460 by 300 form for the controls each test makes.
class StdCtrlsTest : public TFormFixture {
protected:
    StdCtrlsTest()
    {
        FormWidth = 460;
        FormHeight = 300;
    }
};

} // namespace

TEST_F(StdCtrlsTest, KeyPressChangesOrSwallowsCharactersBeforeTheEditTypesThem)
{
    auto* Edit = Make<TEdit>();
    std::vector<char16_t> Seen;
    int Changes = 0;
    // Key is passed by reference. Clearing it drops the character, and setting another one
    // replaces it before the edit inserts it.
    Edit->OnKeyPress = [&](TObject*, Char& Key) {
        Seen.push_back(Key.unicode());
        if (Key == QLatin1Char('.'))
            Key = QChar(0);               // swallowed
        else if (Key == QLatin1Char('a'))
            Key = QLatin1Char('4');       // replaced
    };
    Edit->OnChange = [&](TObject*) { ++Changes; };
    ShowForm();
    // "1" is typed, "." is swallowed, "a" becomes "4" and "2" is typed. That gives "142" and three
    // changes, one per inserted character.
    QTest::keyClicks(Edit->Handle(), QStringLiteral("1.a2"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("142"));
    EXPECT_EQ(Seen, (std::vector<char16_t>{u'1', u'.', u'a', u'2'}));
    EXPECT_EQ(Changes, 3);
    // Ctrl+A reaches KeyPress as character 1 and still selects all.
    Seen.clear();
    QTest::keyClick(Edit->Handle(), Qt::Key_A, Qt::ControlModifier);
    // SelLength 3 below is the whole of "142", so the select-all still happened.
    EXPECT_EQ(Seen, (std::vector<char16_t>{1}));
    EXPECT_EQ(Edit->SelLength(), 3);
    // Programmatic text raises OnChange as well.
    Edit->SetText(QStringLiteral("10"));
    // A change from code takes Changes from 3 to 4.
    EXPECT_EQ(Changes, 4);
}

TEST_F(StdCtrlsTest, DotMovesToTheNextAddressPartWhoseTextIsSelected)
{
    // The address-entry rule of the windows: "." is never typed but moves on.
    auto* Ip1 = Make<TEdit>(0, 0);
    auto* Ip2 = Make<TEdit>(60, 0);
    Ip2->SetText(QStringLiteral("10"));
    // The dot is swallowed in every case. Focus moves only when Ip2 can take it.
    Ip1->OnKeyPress = [&](TObject*, Char& Key) {
        if (Key != QLatin1Char('.'))
            return;
        Key = QChar(0);
        if (Ip2->CanFocus())
            Ip2->SetFocus();
    };
    ShowForm();
    Ip1->SetFocus();
    QTest::keyClicks(Ip1->Handle(), QStringLiteral("192."));
    // Ip2 held "10". Focus moving there selects it, so "168" replaces it instead of being
    // appended.
    QTest::keyClicks(Ip2->Handle(), QStringLiteral("168"));
    EXPECT_EQ(Ip1->Text(), QStringLiteral("192"));
    EXPECT_EQ(Ip2->Text(), QStringLiteral("168"));
    EXPECT_EQ(Form->ActiveControl(), Ip2);
}

TEST_F(StdCtrlsTest, EditLimitsCaseReadOnlyAndSelection)
{
    auto* Edit = Make<TEdit>();
    Edit->SetMaxLength(7);
    Edit->SetCharCase(ecUpperCase);
    ShowForm();
    // Nine characters typed into a 7-character upper-case edit: "admin1234" becomes "ADMIN12" and
    // the last two are refused.
    QTest::keyClicks(Edit->Handle(), QStringLiteral("admin1234"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("ADMIN12"));
    EXPECT_EQ(Edit->MaxLength(), 7);
    Edit->SetSelStart(1);
    Edit->SetSelLength(3);
    EXPECT_EQ(Edit->SelText(), QStringLiteral("DMI"));
    Edit->SelectAll();
    EXPECT_EQ(Edit->SelLength(), 7);
    Edit->SetReadOnly(true);
    QTest::keyClicks(Edit->Handle(), QStringLiteral("x"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("ADMIN12"));
    // The password echo changes only how the text is shown. Text still reads it plain.
    Edit->SetPasswordChar(QLatin1Char('*'));
    EXPECT_EQ(Edit->LineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit->Text(), QStringLiteral("ADMIN12"));
}

TEST_F(StdCtrlsTest, MaxLengthLimitsTypingNotTheTextAProgramSets)
{
    auto* Edit = Make<TEdit>();
    Edit->SetMaxLength(4);
    ShowForm();
    // SetText ignores MaxLength: six characters in an edit limited to 4.
    Edit->SetText(QStringLiteral("longer"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("longer"));
    Edit->SetFocus();
    Edit->SetSelStart(6);
    // Typing at the end of an over-long text is refused, but Backspace still deletes.
    QTest::keyClicks(Edit->Handle(), QStringLiteral("x"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("longer"));
    QTest::keyClick(Edit->Handle(), Qt::Key_Backspace);
    EXPECT_EQ(Edit->Text(), QStringLiteral("longe"));
    Edit->SelectAll();
    // Six characters typed over the whole selection: only the first four, "abcd", are kept.
    QTest::keyClicks(Edit->Handle(), QStringLiteral("abcdef"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("abcd"));
}

TEST_F(StdCtrlsTest, DropDownListSelectsByIndexAndRaisesSelectForTheUser)
{
    auto* Combo = Make<TComboBox>();
    Combo->SetStyle(csDropDownList);
    for (const char* S : {"GV52303-A1-4A", "GV52303-A1-2A", "GV52303-A1-8A"})
        Combo->Items()->Add(QString::fromLatin1(S));
    EXPECT_EQ(Combo->ItemIndex(), -1);
    Combo->SetItemIndex(1);
    EXPECT_EQ(Combo->Text(), QStringLiteral("GV52303-A1-2A"));
    // An index past the three items clears the selection to -1 instead of throwing.
    // Items()->Strings(99) does throw.
    Combo->SetItemIndex(99);
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_THROW(Combo->Items()->Strings(99), EStringListError);
    // Setting the text of a drop-down list picks the item with that text, index 2.
    Combo->SetText(QStringLiteral("GV52303-A1-8A"));
    EXPECT_EQ(Combo->ItemIndex(), 2);

    int Selects = 0, Changes = 0;
    Combo->OnSelect = [&](TObject*) { ++Selects; };
    Combo->OnChange = [&](TObject*) { ++Changes; };
    Combo->SetItemIndex(0); // not the user: no events
    ShowForm();
    // Down arrow moves from item 0 to item 1 as a user change, so OnSelect fires once.
    QTest::keyClick(Combo->Handle(), Qt::Key_Down);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Selects, 1);
    EXPECT_EQ(Changes, 0); // OnSelect takes the place of OnChange
    Combo->SetDropDownCount(12);
    EXPECT_EQ(Combo->DropDownCount(), 12);
}

TEST_F(StdCtrlsTest, DropDownComboTakesTypedTextWithOnChange)
{
    auto* Combo = Make<TComboBox>();
    Combo->Items()->Add(QStringLiteral("One"));
    int Changes = 0;
    Combo->OnChange = [&](TObject*) { ++Changes; };
    Combo->SetText(QStringLiteral("preset"));
    // Text set from code raises no OnChange on a combo box, unlike an edit.
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Combo->Text(), QStringLiteral("preset"));
    ShowForm();
    Combo->SelectAll();
    // With "preset" selected, typing "a", "b", "c" gives "a", "ab", "abc": three OnChange events.
    // The text matches no item, so ItemIndex stays -1.
    QTest::keyClicks(Combo->ComboBox()->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(Combo->Text(), QStringLiteral("abc"));
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(Combo->ItemIndex(), -1);
}

// Owner-drawn combo boxes draw their items and their face through
// OnDrawItem, in the heights ItemHeight or OnMeasureItem give.
TEST_F(StdCtrlsTest, OwnerDrawnComboItemsAreDrawnAndMeasuredByTheirEvents)
{
    auto* Combo = Make<TComboBox>();
    Combo->SetBounds(10, 10, 160, 24);
    for (const char* Item : {"red", "green", "blue"})
        Combo->Items()->Add(QString::fromLatin1(Item));
    const TColor Colours[] = {clRed, clLime, clBlue};
    std::vector<Integer> Drawn;
    bool FaceDrawn = false;
    // Fills each item, and the face, in the colour at its index in Colours. The pixels checked
    // later then show which item was drawn where.
    Combo->OnDrawItem = [&](TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State) {
        EXPECT_EQ(Control, Combo);
        ASSERT_NE(Combo->Canvas(), nullptr);
        // The odComboBoxEdit state marks the face being drawn. Every other call draws a list item,
        // whose index is logged.
        if (State.Contains(odComboBoxEdit))
            FaceDrawn = true;
        else
            Drawn.push_back(Index);
        Combo->Canvas()->Brush()->SetColor(Colours[Index]);
        Combo->Canvas()->FillRect(Rect);
    };
    Combo->SetStyle(csOwnerDrawFixed);
    // A fixed height of 30 is set before showing, and each list row must come out exactly 30 high.
    Combo->SetItemHeight(30);
    Combo->SetItemIndex(2);
    ShowForm();
    QComboBox* Box = Combo->ComboBox();
    // Dropping down opens the popup view, and processEvents lets it show and paint.
    Combo->SetDroppedDown(true);
    QApplication::processEvents();
    auto* View = Box->view();
    ASSERT_TRUE(View->isVisible());
    EXPECT_EQ(View->visualRect(Box->model()->index(1, 0)).height(), 30);
    const QImage List = View->viewport()->grab().toImage();
    const QRect Second = View->visualRect(Box->model()->index(1, 0));
    // The centre of row 1 must be pure green, the colour drawn there for clLime.
    EXPECT_EQ(List.pixelColor(Second.center()), QColor(0, 255, 0));
    EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), 1), Drawn.end());
    Combo->SetDroppedDown(false);

    // The face shows the chosen item as OnDrawItem draws it.
    const QImage Face = Box->grab().toImage();
    EXPECT_TRUE(FaceDrawn);
    // Item 2, blue, is selected, so a point a quarter across the face must be pure blue.
    EXPECT_EQ(Face.pixelColor(Face.width() / 4, Face.height() / 2), QColor(0, 0, 255));

    // Variable heights come from OnMeasureItem.
    Combo->SetStyle(csOwnerDrawVariable);
    // Gives heights 12, 24 and 36 for items 0 to 2, which the rows must take.
    Combo->OnMeasureItem = [](TWinControl*, Integer Index, Integer& Height) { Height = 12 * (Index + 1); };
    Combo->SetDroppedDown(true);
    QApplication::processEvents();
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(View->visualRect(Box->model()->index(I, 0)).height(), 12 * (I + 1)) << I;
    Combo->SetDroppedDown(false);
    // Back to a plain drop-down list, so OwnerDrawn must be false.
    Combo->SetStyle(csDropDownList);
    EXPECT_FALSE(Combo->OwnerDrawn());
}

TEST_F(StdCtrlsTest, CheckBoxClickTogglesAndEveryStateChangeRaisesOnClick)
{
    auto* Box = Make<TCheckBox>();
    Box->SetCaption(QStringLiteral("Enable DNS"));
    std::vector<TCheckBoxState> States;
    // Logs State inside each OnClick, so the log holds the state after each change.
    Box->OnClick = [&](TObject*) { States.push_back(Box->State()); };
    ShowForm();
    QTest::mouseClick(Box->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    EXPECT_TRUE(Box->Checked());
    Box->SetChecked(false); // the framework raises OnClick here too
    Box->SetChecked(false); // no change, no event
    Box->SetAllowGrayed(true);
    QTest::keyClick(Box->Handle(), Qt::Key_Space);
    QTest::keyClick(Box->Handle(), Qt::Key_Space);
    // Click checks the box, SetChecked(false) unchecks it, and the repeat does nothing. With
    // AllowGrayed, Space moves to grayed and then to checked.
    EXPECT_EQ(States, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbGrayed, cbChecked}));
    EXPECT_EQ(Box->Caption(), QStringLiteral("Enable DNS"));
}

TEST_F(StdCtrlsTest, RadioButtonsAreExclusiveWithinTheirParent)
{
    auto* Group = Make<TGroupBox>(0, 0);
    Group->SetBounds(0, 0, 200, 100);
    Group->SetCaption(QStringLiteral("Mode"));
    auto* A = Make<TRadioButton>(5, 20, Group);
    auto* B = Make<TRadioButton>(5, 45, Group);
    auto* Other = Make<TRadioButton>(220, 20);
    int Clicks = 0;
    B->OnClick = [&](TObject*) { ++Clicks; };
    // Other sits on the form, not in Group, so checking A and B leaves it checked.
    Other->SetChecked(true);
    A->SetChecked(true);
    B->SetChecked(true);
    EXPECT_FALSE(A->Checked());
    EXPECT_TRUE(B->Checked());
    EXPECT_TRUE(Other->Checked());
    // Only B's own change to checked counts as its click.
    EXPECT_EQ(Clicks, 1);
    // The group box's client area starts below its caption.
    TRect R = Group->ClientRect();
    // AdjustClientRect moves the top down past the caption, by more than 2 pixels.
    Group->AdjustClientRect(R);
    EXPECT_GT(R.Top, 2);
    EXPECT_EQ(Group->Caption(), QStringLiteral("Mode"));
}

TEST_F(StdCtrlsTest, MemoLinesAreItsParagraphs)
{
    auto* Memo = Make<TMemo>();
    EXPECT_EQ(Memo->Lines()->Count(), 0);
    Memo->Lines()->Add(QStringLiteral("first"));
    Memo->Lines()->Add(QStringLiteral("third"));
    Memo->Lines()->Insert(1, QStringLiteral("second"));
    EXPECT_EQ(Memo->Lines()->Count(), 3);
    // Text joins the lines with CR LF and no break after the last one, whereas Lines()->Text below
    // ends with one.
    EXPECT_EQ(Memo->Text(), QStringLiteral("first\r\nsecond\r\nthird"));
    Memo->Lines()->SetStrings(2, QStringLiteral("last"));
    Memo->Lines()->Delete(0);
    EXPECT_EQ(Memo->Lines()->Text(), QStringLiteral("second\r\nlast\r\n"));
    // Index 5 is past the two lines left, so it throws.
    EXPECT_THROW(Memo->Lines()->Delete(5), EStringListError);
    // A trailing CR LF adds no empty line: "a" and "b" make two lines.
    Memo->Lines()->SetText(QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(Memo->Lines()->Count(), 2);
    Memo->Clear();
    EXPECT_EQ(Memo->Lines()->Count(), 0);
    ShowForm();
    Memo->SetFocus();
    QTest::keyClicks(Memo->Handle(), QStringLiteral("x"));
    // Return starts a new line, so "x" and then "y" make two lines, the second being "y".
    QTest::keyClick(Memo->Handle(), Qt::Key_Return);
    QTest::keyClicks(Memo->Handle(), QStringLiteral("y"));
    EXPECT_EQ(Memo->Lines()->Count(), 2);
    EXPECT_EQ(Memo->Lines()->Strings(1), QStringLiteral("y"));
}

TEST_F(StdCtrlsTest, ListBoxSelectionAndCheckListBoxChecks)
{
    auto* List = Make<TListBox>();
    for (const char* S : {"Parameter", "Process data", "Events"})
        List->Items()->Add(QString::fromLatin1(S));
    int Clicks = 0;
    List->OnClick = [&](TObject*) { ++Clicks; };
    // Setting the index from code raises no OnClick, so Clicks stays 0.
    List->SetItemIndex(2);
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_TRUE(List->Selected(2));
    EXPECT_THROW(List->Selected(3), EListError);
    EXPECT_EQ(Clicks, 0);
    List->SetMultiSelect(true);
    List->SetSelected(0, true);
    List->SetSelected(2, true);
    EXPECT_EQ(List->SelCount(), 2);
    ShowForm();
    const TRect R = List->ItemRect(1);
    // Clicks 5 pixels right and 2 down from item 1's corner, on the list's viewport, where Qt
    // takes mouse input.
    QTest::mouseClick(List->ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(R.Left + 5, R.Top + 2));
    EXPECT_GE(Clicks, 1);
    EXPECT_EQ(List->ItemIndex(), 1);

    auto* Checks = Make<TCheckListBox>(200, 0);
    Checks->Items()->Add(QStringLiteral("a"));
    Checks->Items()->Add(QStringLiteral("b"));
    int ClickChecks = 0;
    Checks->OnClickCheck = [&](TObject*) { ++ClickChecks; };
    Checks->SetChecked(1, true); // not the user: no OnClickCheck
    EXPECT_TRUE(Checks->Checked(1));
    EXPECT_FALSE(Checks->Checked(0));
    EXPECT_THROW(Checks->Checked(2), EListError);
    Checks->SetItemIndex(0);
    Checks->SetFocus();
    // Space on the focused item 0 toggles its check as a user would, so OnClickCheck fires once.
    QTest::keyClick(Checks->Handle(), Qt::Key_Space);
    EXPECT_TRUE(Checks->Checked(0));
    EXPECT_EQ(ClickChecks, 1);
}

TEST_F(StdCtrlsTest, ScrollBarRangeWithPageSizeAndUserScrolling)
{
    auto* Bar = Make<TScrollBar>();
    int Changes = 0;
    Bar->OnChange = [&](TObject*) { ++Changes; };
    Bar->SetParams(0, 0, 99);
    Bar->SetPageSize(10);
    Bar->SetPosition(200);
    // With max 99 and page size 10, position 200 is clamped to 99 - 10 + 1 = 90.
    EXPECT_EQ(Bar->Position(), 90); // Max - PageSize + 1
    EXPECT_EQ(Changes, 1);
    // A minimum of 10 above a maximum of 5 throws.
    EXPECT_THROW(Bar->SetParams(0, 10, 5), EInvalidOperation);
    std::vector<TScrollCode> Codes;
    Bar->OnScroll = [&](TObject*, TScrollCode Code, Integer& Pos) {
        Codes.push_back(Code);
        if (Code == scLineUp)
            Pos = 0; // the handler decides where it goes
    };
    auto* Q = static_cast<QScrollBar*>(Bar->Handle());
    // Qt's single-step-back action reaches OnScroll as scLineUp. The handler's Pos of 0 becomes
    // the position and raises a second OnChange.
    Q->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Codes, (std::vector<TScrollCode>{scLineUp}));
    EXPECT_EQ(Bar->Position(), 0);
    EXPECT_EQ(Changes, 2);
}

TEST_F(StdCtrlsTest, LabelSizesItselfToItsCaption)
{
    auto* Label = Make<TLabel>(100, 10);
    Label->Font()->SetHeight(-11);
    Label->SetCaption(QStringLiteral("IP"));
    // The width taken by "IP" is the baseline that the longer caption must exceed.
    const Integer Narrow = Label->Width();
    Label->SetCaption(QStringLiteral("Obtain an IP Address Automatically"));
    EXPECT_GT(Label->Width(), Narrow);
    EXPECT_GT(Label->Height(), 0);
    // A label is clicked like any control, and shows its cursor.
    int Clicks = 0;
    Label->OnClick = [&](TObject*) { ++Clicks; };
    Label->SetCursor(crHandPoint);
    // Clicks at (2, 2) inside the label's widget, so OnClick fires once.
    QTest::mouseClick(Label->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Label->Handle()->cursor().shape(), Qt::PointingHandCursor);
    // Right-justified labels keep their right edge.
    Label->SetAlignment(taRightJustify);
    // Right edge taken after right alignment. The shorter caption must move Left so that this edge
    // stays put.
    const Integer Right = Label->Left() + Label->Width();
    Label->SetCaption(QStringLiteral("Port"));
    EXPECT_EQ(Label->Left() + Label->Width(), Right);
    // An opaque label paints its colour, a transparent one the parent's.
    Label->SetColor(RGB(0, 255, 0));
    Form->SetColor(RGB(248, 247, 237));
    ShowForm();
    QImage Image = Form->Handle()->grab().toImage();
    // A pixel inside the label's bottom-left corner: green while opaque, the form's colour once
    // the label is transparent.
    EXPECT_EQ(Image.pixelColor(Label->Left() + 1, Label->Top() + Label->Height() - 1), QColor(0, 255, 0));
    Label->SetTransparent(true);
    Image = Form->Handle()->grab().toImage();
    EXPECT_EQ(Image.pixelColor(Label->Left() + 1, Label->Top() + Label->Height() - 1), QColor(248, 247, 237));
}

TEST(MaskTest, FrameworkMasksBecomeQtInputMasks)
{
    // The mask field and the save field become Qt's mask and blank. ! is dropped, 0 and 9 swap, L
    // becomes A, a becomes n, c and C become x and X, and a missing blank becomes "_".
    const std::pair<const char*, const char*> Cases[] = {
        {"!90/90/0000;1;_", "09/09/9999;_"},
        {"LLL-000;0; ", "AAA-999; "},
        {">aa", ">nn;_"},
        {"\\A00", "\\A99;_"},
        {"cC", "xX;_"},
        {"", ""},
    };
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(MaskToInputMask(QString::fromLatin1(In)), QString::fromLatin1(Out)) << In;
}

namespace {

// A masked edit that opens its multi-line edit.
class TMultiLineEdit : public TMaskEdit {
public:
    // Multi-line is switched on when the edit is made, so it starts with a text edit and no line
    // edit. The using lines make the setters callable from the tests.
    explicit TMultiLineEdit(TComponent* AOwner) : TMaskEdit(AOwner) { SetMultiLine(true); }
    using TCustomEdit::SetLineWrap;
    using TCustomEdit::SetMultiLine;
};

} // namespace

TEST_F(StdCtrlsTest, MultiLineEditCountsCrLfAsTwoCharactersAndTypesReturn)
{
    auto* Edit = Make<TMultiLineEdit>();
    Edit->SetBounds(10, 10, 200, 80);
    Edit->SetMaxLength(10);
    ShowForm();
    ASSERT_TRUE(Edit->TextEdit());
    EXPECT_FALSE(Edit->LineEdit());
    // CR LF in Text becomes a single newline in the widget.
    Edit->SetText(QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(Edit->TextEdit()->toPlainText(), QStringLiteral("ab\ncd"));
    // Positions count CR LF as two characters. In "ab\r\ncd", start 3 falls between CR and LF and
    // moves back to 2, so the three characters selected are CR, LF and c.
    Edit->SetSelStart(3);
    Edit->SetSelLength(3);
    EXPECT_EQ(Edit->SelStart(), 2);
    EXPECT_EQ(Edit->SelText(), QStringLiteral("\r\nc"));
    Edit->SetFocus();
    Edit->SetSelStart(7);
    // Return adds CR LF, making 8 characters, so of "efgh" only "ef" fit in 10.
    QTest::keyClick(Edit->Handle(), Qt::Key_Return);
    QTest::keyClicks(Edit->Handle(), QStringLiteral("efgh"));
    // Ten characters at most: CR LF counts two.
    EXPECT_EQ(Edit->Text(), QStringLiteral("ab\r\ncd\r\nef"));
    QTest::keyClick(Edit->Handle(), Qt::Key_Tab);
    EXPECT_EQ(Edit->Text(), QStringLiteral("ab\r\ncd\r\nef"));
}

TEST_F(StdCtrlsTest, MultiLineEditSwitchesBackForAMaskOrPasswordKeepingItsState)
{
    auto* Edit = Make<TMultiLineEdit>();
    Edit->SetBounds(10, 10, 200, 40);
    Edit->SetBorderStyle(bsNone);
    Edit->SetAlignment(taRightJustify);
    ShowForm();
    // A format rectangle from (3, 3) to two pixels short of the right edge, over the full height.
    TRect Format(3, 3, Edit->Width() - 2, Edit->Height());
    Edit->Perform(EM_SETRECTNP, 0, LPARAM(&Format));
    EXPECT_EQ(Edit->TextEdit()->viewport()->geometry().topLeft(), QPoint(3, 3));
    Edit->SetLineWrap(true);
    EXPECT_EQ(Edit->TextEdit()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    Edit->SetText(QStringLiteral("12"));
    Edit->SetFocus();
    // A mask switches the multi-line edit to a line edit. It keeps its text, border, alignment,
    // focus and the margins from the format rectangle.
    Edit->SetEditMask(QStringLiteral("000;1;_"));
    ASSERT_TRUE(Edit->LineEdit());
    EXPECT_FALSE(Edit->MultiLine());
    EXPECT_EQ(Edit->Text(), QStringLiteral("12"));
    EXPECT_EQ(Edit->BorderStyle(), bsNone);
    EXPECT_TRUE(Edit->LineEdit()->alignment() & Qt::AlignRight);
    // Margins from the rectangle: left 3, top 3, right Width - (Width - 2) = 2, bottom Height -
    // Height = 0.
    EXPECT_EQ(Edit->LineEdit()->textMargins(), QMargins(3, 3, 2, 0));
    EXPECT_TRUE(Edit->Focused());
    Edit->SetEditMask(String());
    Edit->SetMultiLine(true);
    // A password character also needs a line edit, even right after SetMultiLine(true).
    Edit->SetPasswordChar(u'*');
    EXPECT_FALSE(Edit->MultiLine());
    EXPECT_EQ(Edit->LineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(StdCtrlsTest, MaskEditKeepsOrDropsLiteralsInText)
{
    auto* Edit = Make<TMaskEdit>();
    // A save field of 0: EditText keeps the literal "-", while Text drops it. With 1, Text keeps
    // it too.
    Edit->SetEditMask(QStringLiteral("000-000;0;_"));
    ShowForm();
    Edit->SetFocus();
    // Caret at 0, so the six digits fill the mask from its start.
    Edit->LineEdit()->setCursorPosition(0);
    QTest::keyClicks(Edit->Handle(), QStringLiteral("123456"));
    EXPECT_EQ(Edit->EditText(), QStringLiteral("123-456"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("123456"));
    Edit->SetEditMask(QStringLiteral("000-000;1;_"));
    Edit->SetEditText(QStringLiteral("123456"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("123-456"));
}

// A disabled control shows the platform's disabled look: grey text (and an
// edit its disabled background), whatever font colour it was given.
TEST_F(StdCtrlsTest, DisabledControlsShowGreyText)
{
    Form->SetColor(RGB(248, 247, 237));
    Form->Font()->SetName(QStringLiteral("Verdana"));
    Form->Font()->SetHeight(-11);
    Form->Font()->SetColor(clBlack);
    const auto Captioned = [](TControl* C) { C->SetCaption(QStringLiteral("WWW 44818")); };
    struct Pair {
        const char* Kind;
        std::function<TControl*(Integer Top)> Make;
    };
    // Each maker is called twice, for an enabled and a disabled control 30 pixels apart. Each kind
    // then moves 60 pixels down.
    const Pair Kinds[] = {
        {"edit", [&](Integer Top) { auto* E = Make<TEdit>(10, Top); E->SetText(QStringLiteral("WWW 44818")); return E; }},
        {"check box", [&](Integer Top) { auto* B = Make<TCheckBox>(10, Top); Captioned(B); return B; }},
        {"radio button", [&](Integer Top) { auto* B = Make<TRadioButton>(10, Top); Captioned(B); return B; }},
        {"label", [&](Integer Top) { auto* L = Make<TLabel>(10, Top); Captioned(L); return L; }},
        {"combo box", [&](Integer Top) {
             auto* C = Make<TComboBox>(10, Top);
             C->SetStyle(csDropDownList);
             C->Items()->Add(QStringLiteral("WWW 44818"));
             C->SetItemIndex(0);
             return C;
         }},
    };
    ShowForm();
    Integer Top = 10;
    for (const Pair& K : Kinds) {
        SCOPED_TRACE(K.Kind);
        TControl* On = K.Make(Top);
        TControl* Off = K.Make(Top + 30);
        Off->SetEnabled(false);
        Top += 60;
        // Darkest_Gray of the grab of each control's bounds: under 60 for the enabled one, and
        // more than 60 above that for the disabled one.
        const auto Ink = [this](TControl* C) {
            return Darkest_Gray(Form->Handle()->grab(ToQRect(C->BoundsRect())).toImage());
        };
        EXPECT_LT(Ink(On), 60);
        EXPECT_GT(Ink(Off), Ink(On) + 60);
    }
    // A disabled edit's background is not the white of an enabled one.
    auto* On = Make<TEdit>(200, 10);
    auto* Off = Make<TEdit>(200, 40);
    Off->SetEnabled(false);
    const auto Background = [this](TEdit* E) {
        // The centre pixel of each edit, inside its frame.
        return Form->Handle()->grab(ToQRect(E->BoundsRect())).toImage().pixelColor(E->Width() / 2, E->Height() / 2);
    };
    EXPECT_EQ(QColor(255, 255, 255), Background(On));
    EXPECT_NE(QColor(255, 255, 255), Background(Off));
}

// A label kept narrower than its caption (so that it does not run under
// its neighbour) ends the caption in "…", and the hint shows it whole,
// also where the label shows no hint of its own.
TEST_F(StdCtrlsTest, ALabelKeptNarrowEndsItsCaptionInAnEllipsisAndHintsItWhole)
{
    const String Caption = QStringLiteral("A caption far too long for the room beside its edit");
    Form->SetColor(clWhite);
    auto* Label = Make<TLabel>(10, 10);
    Label->Font()->SetName(QStringLiteral("Verdana"));
    Label->Font()->SetHeight(-11);
    // MaxWidth caps the label at 120. The caption needs more room, so the width is exactly 120.
    Label->SetMaxWidth(120);
    Label->SetCaption(Caption);
    ShowForm();
    EXPECT_EQ(120, Label->Width());
    // CutCaption holds the whole caption while it is cut. It is empty when the caption fits, as
    // the short caption below shows.
    EXPECT_EQ(Caption, Label->CutCaption());
    const QImage Shown = Form->Handle()->grab(ToQRect(Label->BoundsRect())).toImage().convertToFormat(QImage::Format_RGB32);
    TBitmap Bmp(120, Label->Height());
    Bmp.Canvas()->Brush()->SetColor(clWhite);
    Bmp.Canvas()->FillRect(TRect(0, 0, 120, Label->Height()));
    Bmp.Canvas()->Brush()->SetStyle(bsClear);
    Bmp.Canvas()->Font()->Assign(Label->Font());
    // The label's drawing is rebuilt on a bitmap with the same font and white ground, through
    // FitCaption and DrawText, and must match the grab pixel for pixel.
    const String Fitted = FitCaption(Bmp.Canvas(), Caption, 120);
    ASSERT_TRUE(Fitted.endsWith(QChar(0x2026))) << Fitted.toStdString();
    TRect R(0, 0, 120, Label->Height());
    DrawText(Bmp.Canvas(), Fitted, -1, R, DT_EXPANDTABS);
    EXPECT_EQ(Bmp.ToImage().convertToFormat(QImage::Format_RGB32), Shown);

    // The hint at a point 5, 5 inside the label opens the hint window. CancelHint closes it before
    // the caption changes.
    Application->ActivateHint(Label->ClientToScreen(TPoint(5, 5)));
    ASSERT_NE(nullptr, Application->HintWindow());
    EXPECT_EQ(Caption, Application->HintWindow()->Caption());
    Application->CancelHint();
    // A short caption: the label sizes to it, whole, and gives no hint.
    Label->SetCaption(QStringLiteral("Short"));
    EXPECT_LT(Label->Width(), 120);
    EXPECT_EQ(String(), Label->CutCaption());
}

// A check box caption wider than the room beside its box ends in "…";
// the caption stays whole for the program and the hint.
TEST_F(StdCtrlsTest, ACheckBoxCaptionTooWideEndsInAnEllipsis)
{
    const String Caption = QStringLiteral("Obtain an IP address automatically for the connection by cable");
    auto* Box = Make<TCheckBox>(10, 10);
    // At 120 by 17, there is less room beside the box than the caption needs.
    Box->SetBounds(10, 10, 120, 17);
    Box->SetCaption(Caption);
    ShowForm();
    const auto* Widget = static_cast<const QCheckBox*>(Box->Handle());
    EXPECT_TRUE(Widget->text().endsWith(QChar(0x2026))) << Widget->text().toStdString();
    // The shown text, "…" included, fits within the 120 pixels.
    EXPECT_LT(Widget->fontMetrics().horizontalAdvance(Widget->text()), 120);
    EXPECT_EQ(Caption, Box->Caption());
    EXPECT_EQ(Caption, Box->CutCaption());
    // Widening to 600 gives the whole caption back to the widget and empties CutCaption.
    Box->SetWidth(600);
    EXPECT_EQ(Caption, Widget->text());
    EXPECT_EQ(String(), Box->CutCaption());
}

// A caption wider than its label ends in "...", as DrawText ends it.
TEST_F(StdCtrlsTest, LabelEndsACaptionTooWideWithAnEllipsis)
{
    const String Caption = QStringLiteral("A configuration name far too long for the label");
    Form->SetColor(clWhite);
    auto* Label = Make<TLabel>(10, 10);
    Label->Font()->SetName(QStringLiteral("Verdana"));
    Label->Font()->SetHeight(-11);
    // AutoSize is off, so the label stays 120 by 14 whatever its caption.
    Label->SetAutoSize(false);
    Label->SetBounds(10, 10, 120, 14);
    Label->SetCaption(Caption);
    ShowForm();
    const auto Shown = [&] { return Form->Handle()->grab(ToQRect(Label->BoundsRect())).toImage(); };
    const auto Drawn = [&](Cardinal Flags) {
        TBitmap Bmp(120, 14);
        Bmp.Canvas()->Brush()->SetColor(clWhite);
        Bmp.Canvas()->FillRect(TRect(0, 0, 120, 14));
        Bmp.Canvas()->Brush()->SetStyle(bsClear);
        Bmp.Canvas()->Font()->Assign(Label->Font());
        TRect R(0, 0, 120, 14);
        DrawText(Bmp.Canvas(), Caption, -1, R, DT_EXPANDTABS | Flags);
        return Bmp.ToImage().convertToFormat(QImage::Format_RGB32);
    };
    // By default the caption is clipped as DrawText draws it without flags. With epEndEllipsis it
    // must match DT_END_ELLIPSIS, and the two drawings must differ, so the switch is seen.
    EXPECT_EQ(Drawn(0), Shown().convertToFormat(QImage::Format_RGB32));
    Label->SetEllipsisPosition(epEndEllipsis);
    EXPECT_EQ(Drawn(DT_END_ELLIPSIS), Shown().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(Drawn(0), Drawn(DT_END_ELLIPSIS));
}
