// The clipboard keys typed into the shown grid: Ctrl+C and Ctrl+Insert
// copy, Ctrl+X and Shift+Delete cut, Ctrl+V and Shift+Insert paste through
// the platform clipboard; without AllowClipboardShortCuts they do nothing,
// and a paste from an empty clipboard changes nothing.
// Suites: ExGridClipboardKeysTest; ExGridClipboardKeysFooterTest (a paste
// with the footer shown).
#include "common/PastedTexts.h"
#include "common/ShowForm.h"
#include "grid/control/ExGridTestForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest/QTest>

namespace {

// Four columns and four rows (one fixed each); data cells "a" to "i";
// clipboard keys on, cell (1, 1) to (2, 2) selected.
class ExGridClipboardKeysTest : public ::testing::Test {
protected:
    ExGridClipboardKeysTest()
    {
        QGuiApplication::clipboard()->clear();
        G.SetColCount(4);
        G.SetRowCount(4);
        G.SetOptions(G.Options() + goEditing + goRangeSelect);
        const char* Texts = "abcdefghi";
        for (Integer R = 1; R < 4; ++R)
            for (Integer C = 1; C < 4; ++C)
                G.SetCells(C, R, QString(QChar(Texts[(R - 1) * 3 + C - 1])));
        G.Navigation()->SetAllowClipboardShortCuts(true);
        ShowWithFocus(F.Form.get(), &G);
        Select(1, 1, 2, 2);
    }
    void Select(Integer L, Integer T, Integer R, Integer B)
    {
        G.SetCol(L);
        G.SetRow(T);
        G.SetSelection(TGridRect{L, T, R, B});
    }
    void Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers) { QTest::keyClick(G.Handle(), Key, Modifiers); }
    static String ClipText() { return QGuiApplication::clipboard()->text(); }
    // The data cells row by row, rows separated by "|".
    String Data() const
    {
        QStringList Rows;
        for (Integer R = 1; R < 4; ++R)
            Rows << G.Cells(1, R) + G.Cells(2, R) + G.Cells(3, R);
        return Rows.join(u'|');
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

struct TKeyCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
};

} // namespace

TEST_F(ExGridClipboardKeysTest, CopyKeysPutTheSelectionOnTheClipboard)
{
    for (const TKeyCase& Case : {TKeyCase{"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
                                 TKeyCase{"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier}}) {
        SCOPED_TRACE(Case.Name);
        QGuiApplication::clipboard()->setText("before");
        Press(Case.Key, Case.Modifiers);
        EXPECT_EQ(ClipText(), "a\tb\r\nd\te\r\n");
        EXPECT_EQ(Data(), "abc|def|ghi");
    }
}

TEST_F(ExGridClipboardKeysTest, CutKeysCopyAndEmptyTheSelection)
{
    for (const TKeyCase& Case : {TKeyCase{"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
                                 TKeyCase{"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier}}) {
        SCOPED_TRACE(Case.Name);
        for (Integer R = 1; R < 3; ++R)
            for (Integer C = 1; C < 3; ++C)
                G.SetCells(C, R, QStringLiteral("%1%2").arg(C).arg(R));
        Select(1, 1, 2, 2);
        Press(Case.Key, Case.Modifiers);
        EXPECT_EQ(ClipText(), "11\t21\r\n12\t22\r\n");
        EXPECT_EQ(Data(), "c|f|ghi");
    }
}

// Text another program put on the clipboard lands at the selection's top
// left cell.
TEST_F(ExGridClipboardKeysTest, PasteKeysInsertTheClipboardText)
{
    for (const TKeyCase& Case : {TKeyCase{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                                 TKeyCase{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
        SCOPED_TRACE(Case.Name);
        G.SetCells(2, 2, "e");
        G.SetCells(3, 2, "f");
        QGuiApplication::clipboard()->setText("x\ty\r\n");
        Select(2, 2, 2, 2);
        Press(Case.Key, Case.Modifiers);
        EXPECT_EQ(Data(), "abc|dxy|ghi");
    }
}

TEST_F(ExGridClipboardKeysTest, CopyThenPasteByKeysMovesABlock)
{
    Press(Qt::Key_C, Qt::ControlModifier);
    Select(2, 2, 2, 2);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data(), "abc|dab|gde");
}

TEST_F(ExGridClipboardKeysTest, WithoutTheSettingTheKeysDoNothing)
{
    G.Navigation()->SetAllowClipboardShortCuts(false);
    QGuiApplication::clipboard()->setText("x");
    for (const TKeyCase& Case : {TKeyCase{"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
                                 TKeyCase{"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
                                 TKeyCase{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                                 TKeyCase{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
        SCOPED_TRACE(Case.Name);
        Press(Case.Key, Case.Modifiers);
        EXPECT_EQ(ClipText(), "x");
        EXPECT_EQ(Data(), "abc|def|ghi");
    }
}

TEST_F(ExGridClipboardKeysTest, AnEventThatRefusesStopsTheKey)
{
    G.OnClipboardCopy = [](TObject*, bool& Allow) { Allow = false; };
    G.OnClipboardPaste = [](TObject*, bool& Allow) { Allow = false; };
    QGuiApplication::clipboard()->setText("x");
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipText(), "x");
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data(), "abc|def|ghi");
}

// Nothing on the clipboard (no data at all): every paste path, with each
// clipboard setting that picks a format or the smart rules, leaves the
// grid as it was.
TEST_F(ExGridClipboardKeysTest, PastingAnEmptyClipboardChangesNothing)
{
    TNavigation& N = *G.Navigation();
    N.SetAllowFmtClipboard(true);
    N.SetAllowRTFClipboard(true);
    N.SetAllowSmartClipboard(true);
    QGuiApplication::clipboard()->clear();
    ASSERT_EQ(QGuiApplication::clipboard()->mimeData(), nullptr);
    for (const TGridRect& S : {TGridRect{1, 1, 1, 1}, TGridRect{1, 1, 1, 3}, TGridRect{1, 1, 3, 3}}) {
        Select(S.Left, S.Top, S.Right, S.Bottom);
        Press(Qt::Key_V, Qt::ControlModifier);
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(Data(), "abc|def|ghi");
        EXPECT_EQ(G.ColCount(), 4);
        EXPECT_EQ(G.RowCount(), 4);
    }
}

namespace {

// A grid of two columns under one fixed row, shown and focused, with the
// data rows Data ("a|b" each) and the floating footer shown or not; the
// clipboard keys on, rows grow with a paste.
struct TPasteGrid {
    TPasteGrid(const QStringList& Data, bool Footer, TClipboardPasteAction Action)
    {
        G.SetFixedCols(0);
        G.SetColCount(2);
        G.SetRowCount(1 + Integer(Data.size()) + (Footer ? 1 : 0));
        G.SetOptions(G.Options() + goEditing);
        for (Integer R = 0; R < Data.size(); ++R) {
            const QStringList Cells = Data[R].split(u'|');
            G.SetCells(0, R + 1, Cells[0]);
            G.SetCells(1, R + 1, Cells[1]);
        }
        G.FloatingFooter()->SetVisible(Footer);
        G.Navigation()->SetAllowClipboardShortCuts(true);
        G.Navigation()->SetAllowClipboardRowGrow(true);
        G.Navigation()->SetClipboardPasteAction(Action);
        ShowWithFocus(F.Form.get(), &G);
        G.SetCol(0);
    }
    // Ctrl+V with the cursor walked down as far as the keys take it.
    void PasteAtTheEnd(const char* Text)
    {
        QGuiApplication::clipboard()->setText(String::fromUtf8(Text));
        PasteAtTheEnd();
    }
    // The same with what the clipboard holds.
    void PasteAtTheEnd()
    {
        for (Integer I = 0; I < G.RowCount(); ++I)
            QTest::keyClick(G.Handle(), Qt::Key_Down);
        QTest::keyClick(G.Handle(), Qt::Key_V, Qt::ControlModifier);
    }
    // The rows under the fixed one, "|" between the cells, "/" between rows.
    String Rows(Integer Count) const
    {
        QStringList Texts;
        for (Integer R = 1; R < 1 + Count; ++R)
            Texts << G.Cells(0, R) + u'|' + G.Cells(1, R);
        return Texts.join(u'/');
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

} // namespace

// A paste by key at the end of the data gives each pasted line a data row
// of its own, with the floating footer shown as without it, in both paste
// modes; the footer row stays the last row and takes no pasted text. An
// empty table shows only its footer row, where the cursor then stands (in
// its second column).
TEST(ExGridClipboardKeysFooterTest, APasteAtTheEndOfTheDataGivesEachLineARowWithTheFooterShown)
{
    struct TCase {
        const char* Name;
        QStringList Data;
        TClipboardPasteAction Action;
        const char* Text;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"overwrite", {"a|b", "c|d"}, paReplace, "x\tX\r\ny\tY\r\nz\tZ", "a|b/x|X/y|Y/z|Z"},
        {"overwrite, closing break", {"a|b", "c|d"}, paReplace, "x\tX\r\ny\tY\r\n", "a|b/x|X/y|Y"},
        {"insert", {"a|b", "c|d"}, paInsert, "x\tX\r\ny\tY\r\nz\tZ", "a|b/x|X/y|Y/z|Z/c|d"},
        {"insert, empty line", {"a|b", "c|d"}, paInsert, "x\tX\r\n\r\ny\tY", "a|b/x|X/c|d/y|Y/|"},
        {"insert, leading empty line", {"a|b", "c|d"}, paInsert, "\r\nx\tX\r\ny\tY", "a|b/c|d/x|X/y|Y/|"},
        {"empty table, overwrite", {}, paReplace, "x\r\ny\r\nz", "|x/|y/|z"},
        {"empty table, insert", {}, paInsert, "x\r\ny\r\nz", "|x/|y/|z/|"},
        {"empty table, insert, leading empty line", {}, paInsert, "\r\nx\r\ny", "|/|x/|y/|"},
    };
    for (const TCase& Case : Cases) {
        for (const bool Footer : {false, true}) {
            if (Case.Data.isEmpty() && !Footer)
                continue;
            SCOPED_TRACE(std::string(Case.Name) + (Footer ? ", footer" : ""));
            TPasteGrid P(Case.Data, Footer, Case.Action);
            P.PasteAtTheEnd(Case.Text);
            const Integer DataRows = P.G.RowCount() - 1 - (Footer ? 1 : 0);
            EXPECT_EQ(P.Rows(DataRows).toStdString(), Case.Expected);
            if (Footer) {
                const Integer Last = P.G.RowCount() - 1;
                EXPECT_EQ(P.G.Cells(0, Last) + P.G.Cells(1, Last), String());
            }
        }
    }
}

// The grid's own block copied by key and pasted by key on the last data
// row: with the floating footer shown the rows it brings grow the data
// before the footer row, as without it, in both paste modes.
TEST(ExGridClipboardKeysFooterTest, AnOwnBlockPastedOnTheLastDataRowStaysBeforeTheFooter)
{
    for (const TClipboardPasteAction Action : {paReplace, paInsert}) {
        for (const bool Footer : {false, true}) {
            SCOPED_TRACE(std::string(Action == paInsert ? "insert" : "overwrite") + (Footer ? ", footer" : ""));
            TPasteGrid P({"a|b", "c|d"}, Footer, Action);
            P.G.Navigation()->SetAllowFmtClipboard(true);
            P.G.SetOptions(P.G.Options() + goRangeSelect);
            QTest::keyClick(P.G.Handle(), Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(P.G.Handle(), Qt::Key_Down, Qt::ShiftModifier);
            QTest::keyClick(P.G.Handle(), Qt::Key_C, Qt::ControlModifier);
            ASSERT_EQ(QGuiApplication::clipboard()->text(), "a\tb\r\nc\td\r\n");
            QTest::keyClick(P.G.Handle(), Qt::Key_Left);
            P.PasteAtTheEnd();
            const Integer DataRows = P.G.RowCount() - 1 - (Footer ? 1 : 0);
            EXPECT_EQ(P.Rows(DataRows).toStdString(), Action == paInsert ? "a|b/a|b/c|d/c|d" : "a|b/a|b/c|d");
            if (Footer) {
                const Integer Last = P.G.RowCount() - 1;
                EXPECT_EQ(P.G.Cells(0, Last) + P.G.Cells(1, Last), String());
            }
        }
    }
}

// Cells a tab-separated reader would misread unquoted, copied with Ctrl+C
// and pasted below with Ctrl+V, in both copy forms: every cell comes back,
// its line breaks as the grid's CR LF.
TEST_F(ExGridClipboardKeysTest, CtrlCThenCtrlVGivesBackCellsAReaderWouldMisread)
{
    struct TCell {
        const char* Text;
        const char* Back;
    };
    const TCell Cells[3][3] = {
        {{"\"Main\" 3/4\" pipe", "\"Main\" 3/4\" pipe"}, {"\"Pump", "\"Pump"}, {"\"A", "\"A"}},
        {{"a\"b", "a\"b"}, {"tab\there", "tab\there"}, {"\"q\"\tx\r\ny", "\"q\"\tx\r\ny"}},
        {{"one\rtwo", "one\r\ntwo"}, {"one\ntwo", "one\r\ntwo"}, {"\"\"", "\"\""}},
    };
    for (const bool ExcelForm : {false, true}) {
        SCOPED_TRACE(ExcelForm ? "with ExcelClipboardFormat" : "plain");
        G.SetExcelClipboardFormat(ExcelForm);
        G.SetRowCount(4);
        for (Integer R = 0; R < 3; ++R)
            for (Integer C = 0; C < 3; ++C)
                G.SetCells(1 + C, 1 + R, String::fromUtf8(Cells[R][C].Text));
        Select(1, 1, 3, 3);
        Press(Qt::Key_C, Qt::ControlModifier);
        Select(1, 3, 1, 3);
        Press(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(G.RowCount(), 6);
        ASSERT_EQ(G.ColCount(), 4);
        for (Integer R = 0; R < 3; ++R)
            for (Integer C = 0; C < 3; ++C)
                EXPECT_EQ(G.Cells(1 + C, 3 + R).toStdString(), Cells[R][C].Back) << "cell " << C << ", " << R;
    }
}

// One value with the line break another program ends its line with,
// pasted into a column with the smart paste: the value fills the column,
// as a value without the break does; no series is made with the cell below.
TEST_F(ExGridClipboardKeysTest, ALineWithItsBreakPastedIntoAColumnFillsItWithItsValue)
{
    G.Navigation()->SetAllowSmartClipboard(true);
    for (const char* Text : {"5", "5\r\n", "5\n"}) {
        SCOPED_TRACE(Text);
        for (Integer R = 1; R < 4; ++R)
            G.SetCells(1, R, QString::number(6 + R));
        QGuiApplication::clipboard()->setText(QString::fromLatin1(Text));
        Select(1, 1, 1, 3);
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Data(), "5bc|5ef|5hi");
    }
}

// Texts other programs put on the clipboard, pasted by Ctrl+V: each cell
// lands where a spreadsheet's text import puts it (cfgtool.grid_paste
// compares the same texts with LibreOffice's reading). A field quoted whole
// keeps its CR LF or lone CR as a line break of the cell; a field that only
// begins with a quote is raw up to the next tab, and its line ends where
// the line does.
TEST_F(ExGridClipboardKeysTest, APastedTextLandsCellForCellAsASpreadsheetReadsIt)
{
    for (const pastedtexts::TPastedText& Case : pastedtexts::Texts()) {
        SCOPED_TRACE(Case.Name);
        // One empty data row; the rows a paste adds come empty too.
        G.SetRowCount(8);
        for (Integer R = 1; R < 8; ++R)
            for (Integer C = 1; C < 4; ++C)
                G.SetCells(C, R, String());
        G.SetRowCount(2);
        QGuiApplication::clipboard()->setText(String::fromUtf8(Case.Text));
        Select(1, 1, 1, 1);
        Press(Qt::Key_V, Qt::ControlModifier);
        // The data rows, "|" between the cells, "/" between rows.
        QStringList Rows, Expected;
        for (Integer R = 1; R < G.RowCount(); ++R)
            Rows << G.Cells(1, R) + u'|' + G.Cells(2, R) + u'|' + G.Cells(3, R);
        for (const auto& Cells : Case.Rows) {
            QStringList Row;
            for (std::size_t C = 0; C < 3; ++C)
                Row << (C < Cells.size() ? String::fromUtf8(Cells[C]) : String());
            Expected << Row.join(u'|');
        }
        EXPECT_EQ(Rows.join(u'/').toStdString(), Expected.join(u'/').toStdString());
        EXPECT_EQ(G.ColCount(), 4);
    }
}
