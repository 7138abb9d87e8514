// Changes of typed characters: a character typed over the whole selected
// value of a drop-down edit raises its change; in the grid's drop-down cell
// editors the first character typed after opening reaches OnEditChange,
// while the grid filling the editor from the cell raises none; Escape and
// the memo's changes.
// Suites: TypedChangesTest; GridEditorChangesTest (the grid's editors).
#include "DropDownFixture.h"

#include "grid/control/ExGrid_DropDownEditors.h"

#include "grid/control/ExGridEditTestSupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QWindow>

#include <functional>
#include <vector>

namespace {

class TypedChangesTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        ShowForm();
        D = MakeDropDown();
        D->SetFocus();
        D->OnChange = [this](TObject*) { Changes.push_back(D->RawText()); };
    }
    // The value wholly selected.
    void Start(TDropDownEditType Type, SmallInt Precision, const char* Raw)
    {
        D->SetEditType(Type);
        D->SetPrecision(Precision);
        D->SetPlainText(QString::fromUtf8(Raw));
        D->LineEdit()->selectAll();
        Changes.clear();
    }

    TExCustomDropDown* D = nullptr;
    std::vector<QString> Changes;
};

} // namespace

TEST_F(TypedChangesTest, ACharacterTypedOverTheWholeValueRaisesOneChange)
{
    const struct {
        TDropDownEditType Type;
        SmallInt Precision;
        const char* Raw;
        Qt::Key Key;
        const char* Expected;
    } Cases[] = {
        {etString, 0, "abc", Qt::Key_X, "x"},
        {etNumeric, 0, "123", Qt::Key_4, "4"},
        {etFloat, 2, "1.50", Qt::Key_7, "7"},
        {etMoney, 2, "1,234.00", Qt::Key_5, "5"},
        {etHex, 0, "FF", Qt::Key_A, "a"},
        // Erasing the whole value is one change as well.
        {etString, 0, "abc", Qt::Key_Backspace, ""},
        {etNumeric, 0, "123", Qt::Key_Backspace, ""},
    };
    for (const auto& C : Cases) {
        Start(C.Type, C.Precision, C.Raw);
        Press(D, C.Key);
        EXPECT_EQ(D->RawText(), QString::fromUtf8(C.Expected)) << C.Raw << " " << C.Key;
        EXPECT_EQ(Changes, std::vector<QString>{QString::fromUtf8(C.Expected)}) << C.Raw << " " << C.Key;
    }
}

// A character the filter drops, or Enter, over a selected value leaves
// nothing behind that would swallow the next change.
TEST_F(TypedChangesTest, ADroppedCharacterOverTheWholeValueKeepsTheNextChange)
{
    for (const Qt::Key K : {Qt::Key_A, Qt::Key_Return}) {
        Start(etNumeric, 0, "123");
        Press(D, K);
        EXPECT_EQ(D->RawText(), QStringLiteral("123")) << K;
        EXPECT_TRUE(Changes.empty()) << K;
        D->SetText(QStringLiteral("9"));
        EXPECT_EQ(Changes, std::vector<QString>{QStringLiteral("9")}) << K;
    }
}

namespace {

class GridEditorChangesTest : public ExGridEditTest {
protected:
    GridEditorChangesTest()
    {
        auto* Multi = Grid->GetGridDropDown();
        Multi->Columns()->Add();
        Multi->Items()->Add()->Text()->Add(QStringLiteral("Apple"));
        auto* Detail = Grid->GetDetailPickerDropDown();
        Detail->Items()->Add()->SetCaption(QStringLiteral("Red"));
        auto* ExGrid = Grid->GetExGridDropDown();
        ExGrid->Columns()->Add();
        ExGrid->Items()->Add()->Text()->Add(QStringLiteral("Alpha"));
        Grid->OnEditChange = [this](TObject*, Integer ACol, Integer ARow, const String& Value) {
            EXPECT_EQ(ACol, 1);
            EXPECT_EQ(ARow, 2);
            Changes.push_back(Value);
        };
    }
    TExCustomDropDown* Editor() const { return dynamic_cast<TExCustomDropDown*>(Grid->EditCtrl); }
    // A character through the window system, as the keyboard sends it.
    static void WindowChar(char C)
    {
        QTest::keyClick(Focus()->window()->windowHandle(), C);
        QApplication::processEvents();
    }

    std::vector<String> Changes;
};

} // namespace

// Every kind whose edit takes typing; the edit started with F2 (the value
// selected) or by the character itself, which the grid hands to the editor
// after filling it.
TEST_F(GridEditorChangesTest, TheFirstTypedCharacterReachesOnEditChangeAndTheFillDoesNot)
{
    for (const TEditorType K : {edTrackbarDropDown, edMemoDropDown, edCalculatorDropDown, edTimePickerDropDown,
                                edDetailDropDown, edGridDropDown, edExGridDropDown}) {
        for (const bool ByCharacter : {false, true}) {
            EditorsByColumn({{1, K}});
            Grid->SetCells(1, 2, QStringLiteral("5"));
            Grid->MoveToCell(1, 2);
            Grid->SetFocus();
            QApplication::processEvents();
            Changes.clear();
            if (!ByCharacter) {
                Key(Qt::Key_F2);
                ASSERT_TRUE(Editor() && Editor()->Visible()) << K;
                EXPECT_TRUE(Changes.empty()) << K << " opening";
                EXPECT_EQ(Editor()->LineEdit()->selectionLength(), Editor()->LineEdit()->text().size()) << K;
            }
            WindowChar('1');
            ASSERT_TRUE(Editor() && Editor()->Visible()) << K << " " << ByCharacter;
            EXPECT_TRUE(Editor()->GetText().startsWith(QChar(u'1'))) << K << " " << ByCharacter;
            EXPECT_EQ(Changes, std::vector<String>{Editor()->GetText()}) << K << " " << ByCharacter;
            WindowChar('2');
            ASSERT_GE(Changes.size(), 2u) << K << " " << ByCharacter;
            EXPECT_EQ(Changes.back(), Editor()->GetText()) << K << " " << ByCharacter;
            Key(Qt::Key_Escape);
        }
    }
}

// Typed text that the editor hands on to the cell as it changes (the memo
// does) is taken back by Escape as well.
TEST_F(GridEditorChangesTest, EscapeAfterTypingPutsBackTheCellsText)
{
    for (const TEditorType K : {edTrackbarDropDown, edMemoDropDown, edCalculatorDropDown, edTimePickerDropDown,
                                edDetailDropDown, edGridDropDown, edExGridDropDown}) {
        EditorsByColumn({{1, K}});
        Grid->SetCells(1, 2, QStringLiteral("5"));
        Open(1, 2);
        WindowChar('1');
        WindowChar('2');
        TExCustomDropDown* E = Editor();
        ASSERT_TRUE(E && E->Visible()) << K;
        Key(Qt::Key_Escape);
        EXPECT_FALSE(E->Visible()) << K;
        EXPECT_EQ(Grid->Cells(1, 2), QStringLiteral("5")) << K;
    }
}

// The memo editor reports each change once: typing, a paste over the
// selected value, and the drop-down's own restore of its text when the
// pop-up closes cancelled (without a passing change to the memo's lines).
TEST_F(GridEditorChangesTest, TheMemoEditorReportsEachChangeOnce)
{
    EditorsByColumn({{1, edMemoDropDown}});
    const struct {
        const char* Name;
        std::function<void(TExCustomDropDown*)> Act;
        std::vector<String> Expected;
    } Cases[] = {
        {"typing",
         [](TExCustomDropDown*) {
             WindowChar('a');
             WindowChar('b');
         },
         {"a", "ab"}},
        {"paste",
         [](TExCustomDropDown*) {
             QApplication::clipboard()->setText(QStringLiteral("xy"));
             QTest::keyClick(Focus()->window()->windowHandle(), Qt::Key_V, Qt::ControlModifier);
             QApplication::processEvents();
         },
         {"xy"}},
        {"cancelled pop-up",
         [](TExCustomDropDown* E) {
             WindowChar('a');
             E->ShowDropDown();
             E->HideDropDown(true);
             QApplication::processEvents();
         },
         {"a", "11"}},
    };
    for (const auto& C : Cases) {
        Grid->SetCells(1, 2, QStringLiteral("11"));
        Open(1, 2);
        TExCustomDropDown* E = Editor();
        ASSERT_TRUE(E && E->Visible()) << C.Name;
        Changes.clear();
        C.Act(E);
        EXPECT_EQ(Changes, C.Expected) << C.Name;
        EXPECT_EQ(E->GetText(), C.Expected.back()) << C.Name;
        Key(Qt::Key_Escape);
    }
}
