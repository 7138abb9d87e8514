// What a program deriving from the grid or assigning its events gets from
// the text editor: the key hooks, the formula-mode hook, the original cell
// value and OnGetEditorPropInt.
#include "ExGridOnForm.h"

#include "common/ShowForm.h"

#include <QStringList>
#include <QtTest/QTest>

namespace {

// Records what the grid's editor hooks are told.
class THookGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    // Each hook appends one line here, and the tests search it with contains; the first test also
    // checks its last entry.
    QStringList Log;

protected:
    void EditorWMKeyDown(TWMKey& Message) override { Log << QStringLiteral("keydown %1").arg(Message.CharCode); }
    void EditorKeyUp(const String& Text, TPoint CaretPos, Integer SelStart) override
    {
        // A positive caret X is logged as "x" so the expectations do not depend on pixel
        // positions; other values are logged as numbers, e.g. "keyup =a -1 -1" once the editor has
        // closed.
        Log << QStringLiteral("keyup %1 %2 %3").arg(Text).arg(CaretPos.X > 0 ? "x" : QString::number(CaretPos.X)).arg(SelStart);
    }
    // The test expects this to log 1 while the text starts with "=" and 0 after the editor closes.
    void EditorFormulaMode(bool Formula) override { Log << QStringLiteral("formula %1").arg(Formula); }
};

struct THookFixture : TGridOnForm<THookGrid> {
    THookFixture()
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(4);
        // Without goEditing, F2 would open no editor.
        Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
        // This text is what OriginalCellValue must report later, even after typing.
        Grid->SetCells(1, 1, QStringLiteral("old"));
        ShowWithFocus(Form.get(), Grid);
        Grid->MoveToCell(1, 1);
    }
    static void Key(Qt::Key K)
    {
        // The key goes to whatever has the focus, the grid or its open editor; processEvents lets
        // the resulting events finish before the checks.
        QTest::keyClick(QApplication::focusWidget(), K);
        QApplication::processEvents();
    }
};

} // namespace

TEST(ExGridEditorHooks, TheTextEditorTellsItsKeysTextCaretAndFormulaMode)
{
    THookFixture F;
    THookFixture::Key(Qt::Key_F2);
    ASSERT_TRUE(F.Grid->InplaceEditor() && F.Grid->InplaceEditor()->Visible());
    // Emptying the editor makes "=" the first character, so SelStart after it is 1.
    F.Grid->InplaceEditor()->SetText(String());
    F.Grid->Log.clear();
    QTest::keyClick(QApplication::focusWidget(), '=');
    QTest::keyClick(QApplication::focusWidget(), 'a');
    // A lowercase 'a' is expected to reach the keydown hook as the code of 'A'.
    EXPECT_TRUE(F.Grid->Log.contains(QStringLiteral("keydown %1").arg(Integer('A'))));
    EXPECT_TRUE(F.Grid->Log.contains(QStringLiteral("keyup = x 1"))) << F.Grid->Log.join(u'|').toStdString();
    EXPECT_TRUE(F.Grid->Log.contains(QStringLiteral("keyup =a x 2")));
    EXPECT_EQ(F.Grid->Log.last(), QStringLiteral("formula 1"));

    // Leaving the editor: formula mode off, the text with no caret.
    F.Grid->Log.clear();
    THookFixture::Key(Qt::Key_Return);
    EXPECT_TRUE(F.Grid->Log.contains(QStringLiteral("formula 0"))) << F.Grid->Log.join(u'|').toStdString();
    EXPECT_TRUE(F.Grid->Log.contains(QStringLiteral("keyup =a -1 -1")));
}

TEST(ExGridEditorHooks, TheOriginalCellValueIsTheTextWhenTheEditorOpened)
{
    THookFixture F;
    QStringList Props;
    F.Grid->OnGetEditorProp = [&](TObject*, Integer ACol, Integer ARow, TEditLink*) {
        Props << QStringLiteral("prop %1,%2").arg(ACol).arg(ARow);
    };
    F.Grid->OnGetEditorPropInt = [&](TObject* Sender, Integer ARow, Integer ACol) {
        EXPECT_EQ(Sender, F.Grid);
        Props << QStringLiteral("int %1,%2").arg(ARow).arg(ACol);
    };
    THookFixture::Key(Qt::Key_F2);
    ASSERT_GE(Props.size(), 2);
    // Only the first two calls are checked, with OnGetEditorProp before OnGetEditorPropInt.
    EXPECT_EQ(Props.mid(0, 2), (QStringList{QStringLiteral("prop 1,1"), QStringLiteral("int 1,1")}))
        << "row first, after OnGetEditorProp";
    EXPECT_EQ(F.Grid->OriginalCellValue(), QStringLiteral("old"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("new"));
    EXPECT_EQ(F.Grid->OriginalCellValue(), QStringLiteral("old"));
    THookFixture::Key(Qt::Key_Escape);
    // Escape must restore the cell to the value it held when the editor opened.
    EXPECT_EQ(F.Grid->Cells(1, 1), F.Grid->OriginalCellValue());
}
