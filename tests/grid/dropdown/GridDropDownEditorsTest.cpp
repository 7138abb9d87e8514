// The grid's drop-down cell editors through a real string grid whose
// OnGetEditorType chooses the kind per column: filling from the cell,
// committing through validation (also when a click on another cell
// leaves it), Escape, Tab, the arrows with the pop-up
// open, the colour picker's keys, the grid's key-press and change events,
// the caret at the click, the drop-down header and footer, the owner, and
// a click outside an open list.
#include "grid/control/ExGrid_DropDownEditors.h"

#include "grid/control/ExGridEditTestSupport.h"
#include "grid/control/ExGridMouse.h"

#include "grid/control/ExGrid_Settings.h"

#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {

// Columns 1 to 4 hold the trackbar, calculator, memo and colour-picker editors. Kind re-maps
// column 1, so a test can try any kind on the same cells.
class GridDropDownEditorsTest : public ExGridEditTest {
protected:
    GridDropDownEditorsTest()
    {
        EditorsByColumn({{1, edTrackbarDropDown},
                         {2, edCalculatorDropDown},
                         {3, edMemoDropDown},
                         {4, edColorPickerDropDown}});
    }
    // Every kind in column 1.
    void Kind(TEditorType K) { EditorsByColumn({{1, K}}); }
    // dynamic_cast gives null when the grid's in-place control is no drop-down editor, so
    // Editing() is false for other kinds.
    TExCustomDropDown* Editor() const { return dynamic_cast<TExCustomDropDown*>(Grid->EditCtrl); }
    bool Editing() const { return Editor() && Editor()->Visible(); }
};

} // namespace

TEST_F(GridDropDownEditorsTest, EachKindOpensOverItsCellFilledFromTheText)
{
    auto* Multi = Grid->GetGridDropDown();
    Multi->Columns()->Add();
    for (const char* S : {"Apple", "Banana"})
        Multi->Items()->Add()->Text()->Add(QString::fromLatin1(S));
    auto* Detail = Grid->GetDetailPickerDropDown();
    for (const char* S : {"Red", "Green"})
        Detail->Items()->Add()->SetCaption(QString::fromLatin1(S));
    // The lookup for "be" finds "beta" at index 1 by its start. Text no item starts with leaves
    // index 0 and keeps the cell's text.
    auto* ExGrid = Grid->GetExGridDropDown();
    ExGrid->Columns()->Add();
    for (const char* S : {"Alpha", "beta"})
        ExGrid->Items()->Add()->Text()->Add(QString::fromLatin1(S));

    struct Case {
        TEditorType Kind;
        const char* Text;
        std::function<void(TExCustomDropDown*)> Check;
    };
    // Each case maps a cell text to a check on the opened editor. For the time picker only the
    // hour is checked, so the test does not depend on the time format.
    const std::vector<Case> Cases = {
        {edTrackbarDropDown, "7",
         [](TExCustomDropDown* E) { EXPECT_EQ(static_cast<TGridTrackbarDropDown*>(E)->Position(), 7); }},
        // Text that is no number gives the fallback position.
        {edTrackbarDropDown, "abc",
         [](TExCustomDropDown* E) { EXPECT_EQ(static_cast<TGridTrackbarDropDown*>(E)->Position(), 0); }},
        // The calculator shows the value with its precision.
        {edCalculatorDropDown, "12.5",
         [](TExCustomDropDown* E) { EXPECT_EQ(E->GetText(), QStringLiteral("12.50")); }},
        {edCalculatorDropDown, "no number",
         [](TExCustomDropDown* E) { EXPECT_DOUBLE_EQ(E->TextToFloat(E->GetText()), 0); }},
        {edTimePickerDropDown, "10:30",
         [](TExCustomDropDown* E) {
             EXPECT_TRUE(E->EditorEnabled());
             EXPECT_TRUE(E->GetText().startsWith(QStringLiteral("10")));
         }},
        {edDetailDropDown, "Green",
         [](TExCustomDropDown* E) { EXPECT_EQ(static_cast<TGridDetailPickerDropDown*>(E)->ItemIndex(), 1); }},
        {edGridDropDown, "Banana",
         [](TExCustomDropDown* E) {
             EXPECT_EQ(static_cast<TGridGridDropDown*>(E)->ItemIndex(), 1);
             EXPECT_EQ(E->GetText(), QStringLiteral("Banana"));
         }},
        {edExGridDropDown, "be",
         [](TExCustomDropDown* E) {
             EXPECT_EQ(static_cast<TGridExGridDropDown*>(E)->ItemIndex(), 1);
             EXPECT_TRUE(static_cast<TGridExGridDropDown*>(E)->GetGrid()->FixedRowAlways());
         }},
        // A lookup text no item has: the first item, the cell's text.
        {edExGridDropDown, "zzz",
         [](TExCustomDropDown* E) {
             EXPECT_EQ(static_cast<TGridExGridDropDown*>(E)->ItemIndex(), 0);
             EXPECT_EQ(E->GetText(), QStringLiteral("zzz"));
         }},
    };
    // For each kind, the editor must take the focus and sit on the top-left corner of its cell,
    // and Escape must close it before the next kind opens.
    for (const Case& C : Cases) {
        Kind(C.Kind);
        Grid->SetCells(1, 2, QString::fromLatin1(C.Text));
        Open(1, 2);
        ASSERT_TRUE(Editing()) << C.Kind;
        EXPECT_TRUE(Editor()->Focused()) << C.Kind;
        const TRect Cell = Grid->CellRect(1, 2);
        EXPECT_EQ(Editor()->Left(), Cell.Left) << C.Kind;
        EXPECT_EQ(Editor()->Top(), Cell.Top) << C.Kind;
        C.Check(Editor());
        Key(Qt::Key_Escape);
        EXPECT_FALSE(Editing()) << C.Kind;
    }
}

// Every cell editor kind by its ordinal, so a kind added later is checked
// too: the ones the grid names drop-down kinds open their drop-down editor
// over the cell and close it when Enter ends the edit; no other kind opens
// one.
TEST_F(GridDropDownEditorsTest, TheDropDownKindsAndNoOthersOpenAndCloseADropDownEditor)
{
    // This scans every component the grid owns for a visible drop-down editor, so a drop-down left
    // shown next to the in-place editor would be counted too.
    auto ShownDropDowns = [this] {
        std::vector<TExCustomDropDown*> Shown;
        for (int I = 0; I < Grid->ComponentCount(); ++I)
            if (auto* E = dynamic_cast<TExCustomDropDown*>(Grid->Components(I)); E && E->Visible())
                Shown.push_back(E);
        return Shown;
    };
    for (Integer Ordinal = 0; Ordinal < EnumTypeInfo(edNormal).Count(); ++Ordinal) {
        const auto K = TEditorType(Ordinal);
        Kind(K);
        Open(1, 2);
        const std::vector<TExCustomDropDown*> Shown = ShownDropDowns();
        // A non-drop-down kind must show none. HideInplaceEdit closes whatever editor it opened
        // before the next ordinal.
        if (!IsDropDownEditor(K)) {
            EXPECT_TRUE(Shown.empty()) << K;
            Grid->HideInplaceEdit();
            continue;
        }
        // There must be exactly one shown drop-down, and it must be the grid's in-place control.
        ASSERT_EQ(Shown.size(), 1u) << K;
        EXPECT_EQ(Shown.front(), Editor()) << K;
        EXPECT_TRUE(Editor()->Focused()) << K;
        // Ending the edit with Enter both hides the editor and disables it.
        Key(Qt::Key_Return);
        EXPECT_FALSE(Shown.front()->Visible()) << K;
        EXPECT_FALSE(Shown.front()->Enabled()) << K;
    }
}

TEST_F(GridDropDownEditorsTest, TheColourPickerTakesTheCellsColourAndWritesThroughTheEvent)
{
    Grid->SetColors(4, 1, TColor(0x00FF00));
    std::vector<TColor> Chosen;
    // The handler records the colour the picker chose and replaces both the colour and the cell
    // text. The assertions show that the grid stores the handler's outputs.
    Grid->OnColorSelected = [&](TObject*, Integer, Integer, TColor& Color, String& Value) {
        Chosen.push_back(Color);
        Color = TColor(0x0000FF);
        Value = QStringLiteral("red");
    };
    Open(4, 1);
    auto* Picker = dynamic_cast<TGridColorDropDown*>(Editor());
    ASSERT_TRUE(Picker);
    EXPECT_EQ(Picker->SelectedColor(), TColor(0x00FF00));
    // Up and Down are the picker's while it is open; only Enter commits.
    Picker->ShowDropDown();
    ASSERT_TRUE(Picker->DroppedDown());
    // The Down key goes straight to the picker's window while it is open, and the editor stays on
    // row 1.
    QTest::keyClick(Picker->Handle(), Qt::Key_Down);
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Grid->Row(), 1);
    Picker->HideDropDown(false);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    // A single entry means the event fired once, for the Enter commit, and not for the Down key.
    ASSERT_EQ(Chosen.size(), 1u);
    EXPECT_EQ(Grid->Cells(4, 1), QStringLiteral("red"));
    EXPECT_EQ(Grid->Colors(4, 1), TColor(0x0000FF));
}

TEST_F(GridDropDownEditorsTest, EnterCommitsTheValueThroughValidation)
{
    Open(1, 1);
    auto* Track = dynamic_cast<TGridTrackbarDropDown*>(Editor());
    ASSERT_TRUE(Track);
    // Position 9 goes into the cell as the text "9" on Enter, and the focus goes back to the grid.
    Track->SetPosition(9);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("9"));
    EXPECT_TRUE(Grid->Focused());

    Grid->SetCells(3, 2, QStringLiteral("first\nsecond"));
    Open(3, 2);
    auto* Memo = dynamic_cast<TGridMemoDropDown*>(Editor());
    ASSERT_TRUE(Memo);
    // The cell's newline splits it into two memo lines, the caret starts at 0, and Enter writes
    // the unchanged text back with its newline.
    EXPECT_EQ(Memo->MemoText()->Count(), 2);
    EXPECT_EQ(Memo->SelStart(), 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(3, 2), QStringLiteral("first\nsecond"));
}

TEST_F(GridDropDownEditorsTest, AClickOnAnotherCellCommitsTheValueThroughValidation)
{
    QStringList Validated;
    // The record holds the column, the row and the value as validation receives them.
    Grid->OnCellValidate = [&](TObject*, Integer C, Integer R, String& Value, bool&) {
        Validated << QStringLiteral("%1,%2 %3").arg(C).arg(R).arg(Value);
    };
    Open(1, 1);
    auto* Track = dynamic_cast<TGridTrackbarDropDown*>(Editor());
    ASSERT_TRUE(Track);
    Track->SetPosition(9);
    const TGridMouse Mouse{Grid};
    // The click on another cell must commit the edit through validation once, for the old cell
    // (1,1) and the value "9".
    Mouse.Click(Mouse.At(2, 3, 10, 5));
    // processEvents lets the queued events of the click run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(Validated, QStringList{"1,1 9"});
    EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("9"));
    EXPECT_FALSE(Editing());
}

TEST_F(GridDropDownEditorsTest, ARefusedValueKeepsTheEditorOpenWithTheReplacementSelected)
{
    // Only "13" is refused, and it is replaced by "12". Any other value, the replacement included,
    // passes unchanged.
    Grid->OnCellValidate = [](TObject*, Integer, Integer, String& Value, bool& Valid) {
        if (Value == QStringLiteral("13")) {
            Value = QStringLiteral("12");
            Valid = false;
        }
    };
    Open(3, 1);
    ASSERT_TRUE(Editing());
    Editor()->SetText(QStringLiteral("13"));
    Key(Qt::Key_Return);
    // After the refusal, the editor stays on row 1 with the replacement in it and selected. The
    // second Enter commits "12", which the handler lets through.
    ASSERT_TRUE(Editing());
    EXPECT_EQ(Editor()->GetText(), QStringLiteral("12"));
    EXPECT_EQ(Editor()->LineEdit()->selectedText(), QStringLiteral("12"));
    EXPECT_EQ(Grid->Row(), 1);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Grid->Cells(3, 1), QStringLiteral("12"));
}

TEST_F(GridDropDownEditorsTest, EscapePutsBackTheStoredTextEvenWithThePopupOpen)
{
    Open(2, 1);
    Editor()->SetText(QStringLiteral("99"));
    Editor()->ShowDropDown();
    ASSERT_TRUE(Editor()->DroppedDown());
    // A single Escape closes both the pop-up and the editor. The cell keeps "21", the text it held
    // before the edit, and the focus returns to the grid.
    QTest::keyClick(Editor()->Handle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("21"));
    EXPECT_TRUE(Grid->Focused());
}

TEST_F(GridDropDownEditorsTest, TabWithGoTabsMovesToTheNextEditableCell)
{
    Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
    Open(2, 1);
    // With goTabs, Tab moves from column 2 to column 3, and the Escape that follows closes an
    // editor if that cell opened one. Backtab goes from column 2 to column 1.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Grid->Col(), 3);
    if (Editing())
        Key(Qt::Key_Escape);
    Open(2, 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Grid->Col(), 1);
}

TEST_F(GridDropDownEditorsTest, TabWithValidationButWithoutGoTabsReachesTheGrid)
{
    // The validate handler does nothing. It is set only so that validation is part of the path Tab
    // takes.
    Grid->OnCellValidate = [](TObject*, Integer, Integer, String&, bool&) {};
    std::vector<Word> GridKeys;
    Grid->OnKeyDown = [&](TObject*, Word& K, TShiftState) { GridKeys.push_back(K); };
    Open(2, 1);
    ASSERT_TRUE(Editing());
    // Without goTabs, Tab pressed in the editor must reach the grid's OnKeyDown as VK_TAB.
    QTest::keyClick(Editor()->Handle(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_NE(std::find(GridKeys.begin(), GridKeys.end(), Word(VK_TAB)), GridKeys.end());
}

TEST_F(GridDropDownEditorsTest, ArrowsWithThePopupOpenCommitAndAreConsumed)
{
    Open(2, 2);
    ASSERT_TRUE(Editing());
    Editor()->SetText(QStringLiteral("7"));
    // The value is read back after SetText because the editor may format it, as the calculator
    // shows "12.5" as "12.50".
    const String Value = Editor()->GetText();
    Editor()->ShowDropDown();
    ASSERT_TRUE(Editor()->DroppedDown());
    // Down with the pop-up open commits the text and closes the editor. The key is consumed, so
    // the row stays 2.
    QTest::keyClick(Editor()->Handle(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Grid->Cells(2, 2), Value);
    EXPECT_EQ(Grid->Row(), 2);
}

TEST_F(GridDropDownEditorsTest, TypedCharactersAndChangesReachTheGrid)
{
    std::vector<TObject*> PressSenders;
    std::vector<String> Changes;
    Grid->OnKeyPress = [&](TObject* Sender, Char&) { PressSenders.push_back(Sender); };
    Grid->OnEditChange = [&](TObject*, Integer ACol, Integer ARow, const String& Value) {
        EXPECT_EQ(ACol, 2);
        EXPECT_EQ(ARow, 1);
        Changes.push_back(Value);
    };
    Open(2, 1);
    // Events raised while the editor opened are cleared, so only the typing below is checked.
    PressSenders.clear();
    Changes.clear();
    Editor()->SelectAll();
    Type(QStringLiteral("7"));
    ASSERT_FALSE(PressSenders.empty());
    // The key press reaches the grid's OnKeyPress with the editor as its sender.
    EXPECT_EQ(PressSenders.front(), Editor());
    EXPECT_TRUE(Editor()->GetText().startsWith(QChar(u'7')));
    // SetText also raises OnEditChange, for cell (2,1) and with the editor's current text.
    Editor()->SetText(QStringLiteral("8"));
    ASSERT_FALSE(Changes.empty());
    EXPECT_EQ(Changes.back(), Editor()->GetText());
}

TEST_F(GridDropDownEditorsTest, HeaderFooterAndStyleReachTheEditorAndItsButtonsTheGrid)
{
    Grid->ControlLook()->DropDownHeader()->SetVisible(true);
    Grid->ControlLook()->DropDownHeader()->SetCaption(QStringLiteral("Head"));
    Grid->ControlLook()->DropDownFooter()->SetVisible(true);
    std::vector<Integer> Header, Footer;
    Grid->OnDropDownHeaderButtonClick = [&](TObject* S, Integer I) {
        EXPECT_EQ(S, Grid);
        Header.push_back(I);
    };
    Grid->OnDropDownFooterButtonClick = [&](TObject*, Integer I) { Footer.push_back(I); };
    Grid->SetComponentStyle(tsWindows7);
    Open(2, 1);
    TExCustomDropDown* E = Editor();
    // The grid's look settings for the header, the footer and the component style are copied into
    // the editor when it opens.
    EXPECT_TRUE(E->DropDownHeader()->Visible());
    EXPECT_EQ(E->DropDownHeader()->Caption(), QStringLiteral("Head"));
    EXPECT_TRUE(E->DropDownFooter()->Visible());
    EXPECT_EQ(E->GetComponentStyle(), tsWindows7);
    // Calling the editor's button handlers must raise the grid's events with the grid as sender
    // and the same button index.
    E->OnDropDownHeaderButtonClick(E, 2);
    E->OnDropDownFooterButtonClick(E, 1);
    EXPECT_EQ(Header, std::vector<Integer>{2});
    EXPECT_EQ(Footer, std::vector<Integer>{1});
}

TEST_F(GridDropDownEditorsTest, AnOwnerThatIsNoGridIsRefused)
{
    // Trackbar and ExGrid drop-downs whose owner is the form raise EInvalidCast. A grid owner sets
    // FGrid and WorkMode.
    EXPECT_THROW(NewObject<TGridTrackbarDropDown>(Form.get()), EInvalidCast);
    EXPECT_THROW(NewObject<TGridExGridDropDown>(Form.get()), EInvalidCast);
    auto* Made = NewObject<TGridColorDropDown>(Grid);
    EXPECT_EQ(Made->FGrid, Grid);
    EXPECT_TRUE(Made->WorkMode);
}

TEST_F(GridDropDownEditorsTest, RowsDeletedUnderTheOpenEditorAreNotWritten)
{
    Open(2, 5);
    ASSERT_TRUE(Editing());
    Editor()->SetText(QStringLiteral("8"));
    // Shrinking the grid to 3 rows removes row 5 under the open editor. Ending the edit must not
    // write "8" there, and the row count stays 3.
    Grid->SetRowCount(3);
    Grid->HideInplaceEdit();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Grid->RowCount(), 3);
}

// The two list editors: a click outside the open list, after the keys
// moved its highlight, puts back the editor's text; leaving the cell then
// keeps the cell's value.
TEST_F(GridDropDownEditorsTest, AClickOutsideTheOpenListKeepsTheCellsValue)
{
    auto* Multi = Grid->GetGridDropDown();
    Multi->Columns()->Add();
    auto* ExGrid = Grid->GetExGridDropDown();
    ExGrid->Columns()->Add();
    for (const char* S : {"Apple", "Banana", "Cherry"}) {
        Multi->Items()->Add()->Text()->Add(QString::fromLatin1(S));
        ExGrid->Items()->Add()->Text()->Add(QString::fromLatin1(S));
    }
    ExGrid->EndUpdate();
    // Other is a separate form that serves as the place outside the pop-up to click.
    TForm Other(nullptr);
    for (const TEditorType K : {edGridDropDown, edExGridDropDown}) {
        SCOPED_TRACE(int(K));
        Kind(K);
        Grid->SetCells(1, 1, QStringLiteral("Apple"));
        Open(1, 1);
        ASSERT_TRUE(Editing());
        TExCustomDropDown* E = Editor();
        Key(Qt::Key_F4);
        ASSERT_TRUE(E->DroppedDown());
        // The list is the focus widget of the drop-down form, so the keys go to it directly, and
        // Down moves the highlight and the editor's text to "Banana".
        QWidget* List = E->DropDownForm()->Handle()->focusWidget();
        ASSERT_TRUE(List);
        QTest::keyClick(List, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(E->GetText(), QStringLiteral("Banana"));
        Other.Show();
        // The pop-up's form is made active before the click and Other after it, so the pop-up sees
        // the activation move away to another window.
        QApplication::setActiveWindow(E->DropDownForm()->Handle());
        QTest::mouseClick(Other.Handle(), Qt::LeftButton, {}, QPoint(10, 10));
        QApplication::setActiveWindow(Other.Handle());
        QApplication::processEvents();
        EXPECT_FALSE(E->DroppedDown());
        // The click closes the list and puts back the editor's text from before the keys moved the
        // highlight.
        EXPECT_EQ(E->GetText(), QStringLiteral("Apple"));
        Other.Hide();
        // The main form is made active again before ending the edit, and the cell keeps "Apple".
        QApplication::setActiveWindow(Form->Handle());
        Grid->HideInplaceEdit();
        EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("Apple"));
    }
}

// Alt+Up is the pop-up's key, as Alt+Down is: with the pop-up closed it
// opens it, with it open it closes it keeping the value in the edit, and
// either way the editor stays on its cell and the cell is written only when
// the edit ends. (It used to commit and hide the editor under a pop-up left
// open, or close the pop-up, commit and move up a row.)
TEST_F(GridDropDownEditorsTest, AltUpTogglesThePopupAsAltDownDoes)
{
    for (const Qt::Key Arrow : {Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(Arrow == Qt::Key_Up ? "Alt+Up" : "Alt+Down");
        Open(2, 3);
        ASSERT_TRUE(Editing());
        TExCustomDropDown* E = Editor();
        E->SetText(QStringLiteral("7"));
        // The value is read back after SetText, because the editor may format what it was given.
        const String Value = E->GetText();
        Key(Arrow, Qt::AltModifier);
        EXPECT_TRUE(E->DroppedDown());
        EXPECT_TRUE(Editing());
        Key(Arrow, Qt::AltModifier);
        EXPECT_FALSE(E->DroppedDown());
        EXPECT_TRUE(Editing());
        EXPECT_EQ(E->GetText(), Value);
        // The cell still holds its stored "23" while the editor is open; only the Enter below
        // writes the value.
        EXPECT_EQ(Grid->Cells(2, 3), "23");
        EXPECT_EQ(Grid->Row(), 3);
        Key(Qt::Key_Return);
        EXPECT_FALSE(Editing());
        EXPECT_EQ(Grid->Cells(2, 3), Value);
        // The cell is restored because the next arrow's pass opens the same cell and compares
        // against "23".
        Grid->SetCells(2, 3, "23");
    }
}
