// The grid of the grid-editing demo driven as a user tries it by hand: keys
// to the widget with the focus, presses, drags and releases on the grid's
// client area of a shown window.
#include "grid-editing/EditingGrid.h"

#include "common/RunSeed.h"
#include "common/ShowForm.h"
#include "grid/control/ExGridEditTestSupport.h"
#include "grid/control/ExGridMouse.h"

#include "rtl/Clipbrd.h"
#include "rtl/StdCtrls.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QAbstractItemView>
#include <QComboBox>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace editing_grid_test {

using namespace editing_demo;

// The ways a user leaves a cell's editor without typing: F2 and Escape,
// Enter or Tab; a click into the current cell and one on another row.
struct TUntypedLeave {
    const char* Name;
    bool ByClick;
    Qt::Key Key;
};

class EditingGridTest : public ::testing::Test {
protected:
    void Make(Integer Rows)
    {
        Form->SetClientWidth(560);
        Form->SetClientHeight(300);
        Grid = MakeEditingGrid(Form.get(), Rows);
        Grid->SetBounds(0, 0, 540, 280);
        ShowWithFocus(Form.get(), Grid);
    }
    QStringList Column(Integer ACol) const
    {
        QStringList Texts;
        for (Integer R = 1; R < Grid->RowCount(); ++R)
            Texts << Grid->Cells(ACol, R);
        return Texts;
    }
    // A click in the middle of a header cell.
    void ClickHeader(Integer ACol) const
    {
        const TRect R = Grid->CellRect(ACol, 0);
        Mouse().Click(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    }
    void ClickCell(Integer ACol, Integer ARow) const { Mouse().Click(Mouse().At(ACol, ARow, 10, 5)); }
    // A press, a move with the button held and a release, as a drag is.
    void Drag(QPoint From, QPoint To) const
    {
        Mouse().Press(From);
        QMouseEvent Move(QEvent::MouseMove, QPointF(To), Mouse().Client()->mapToGlobal(QPointF(To)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Mouse().Client(), &Move);
        Mouse().Release(To);
    }
    TGridMouse Mouse() const { return TGridMouse{Grid}; }
    String PastedAndLeft(const char* Row, Integer ACol, const TUntypedLeave& Leave) const;
    // Text put on the clipboard as another program puts it and pasted with
    // Ctrl+V on the last sample row, emptied first, as are rows of an
    // earlier paste; the rows from there on.
    QStringList PastedOnTheLastRow(const QByteArray& Text) const
    {
        for (Integer R = 5; R < Grid->RowCount(); ++R)
            for (Integer Col = ColName; Col < ColumnCount; ++Col)
                Grid->SetCells(Col, R, String());
        Grid->SetRowCount(6);
        auto* Mime = new QMimeData;
        Mime->setData(QStringLiteral("text/plain"), Text);
        QGuiApplication::clipboard()->setMimeData(Mime);
        // A click on the current cell would open its editor.
        ClickCell(ColName, 4);
        ClickCell(ColName, 5);
        KeyToFocus(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Grid->ColCount(), ColumnCount);
        QStringList Pasted;
        for (Integer R = 5; R < Grid->RowCount(); ++R)
            Pasted << RowText(R);
        return Pasted;
    }
    // A row's cells after the number, joined by "|".
    String RowText(Integer ARow) const
    {
        QStringList Texts;
        for (Integer C = ColName; C < ColumnCount; ++C)
            Texts << Grid->Cells(C, ARow);
        return Texts.join(u'|');
    }
    // Mouse input through the window system, which gives it to an open
    // pop-up as Qt does (the release of a press that opened one, say).
    QPoint InWindow(QPoint GridPoint) const
    {
        return Form->Handle()->mapFromGlobal(Grid->ClientWidget()->mapToGlobal(GridPoint));
    }
    void WindowClick(QPoint GridPoint) const
    {
        QTest::mouseClick(Form->Handle()->windowHandle(), Qt::LeftButton, {}, InWindow(GridPoint));
        QApplication::processEvents();
    }
    // A click on the desktop beside the window while a pop-up is open: Qt
    // gives the press to the pop-up, outside its rectangle. The release,
    // on the desktop, reaches no window of the program; it goes to the
    // closed pop-up only to end the press in QTest's own books.
    void ClickOnTheDesktop() const
    {
        QWidget* Popup = QApplication::activePopupWidget();
        ASSERT_TRUE(Popup);
        const QPoint Desktop = Popup->mapFromGlobal(Form->Handle()->frameGeometry().bottomRight() + QPoint(80, 60));
        QTest::mousePress(Popup, Qt::LeftButton, {}, Desktop);
        QApplication::processEvents();
        QTest::mouseRelease(Popup, Qt::LeftButton, {}, Desktop);
    }

    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TExStringGrid* Grid = nullptr;
};

TEST_F(EditingGridTest, CtrlCCopiesASelectedBlockAndCtrlVPastesItGrowingTheRows)
{
    Make(0);
    // Away from the current cell first: a click on it opens its editor.
    ClickCell(ColLength, 3);
    ClickCell(ColName, 1);
    KeyToFocus(Qt::Key_Right, Qt::ShiftModifier);
    KeyToFocus(Qt::Key_Down, Qt::ShiftModifier);
    KeyToFocus(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->AsText(), "Speed\tUINT16\r\nStatus\tBOOL\r\n");
    Drag(Mouse().At(ColName, 3, 10, 5), Mouse().At(ColLength, 4, 10, 5));
    KeyToFocus(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->AsText(), "Position\tINT32\t4\r\nLabel\tSTRING\t16\r\n") << "a drag selects a block too";
    Clipboard()->SetAsText("Speed\tUINT16\r\nStatus\tBOOL\r\n");
    ClickCell(ColName, 5);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Grid->RowCount(), 7);
    EXPECT_EQ(Column(ColName), QStringList({"Speed", "Status", "Position", "Label", "Speed", "Status"}));
    EXPECT_EQ(Column(ColType), QStringList({"UINT16", "BOOL", "INT32", "STRING", "UINT16", "BOOL"}));

    ClickCell(ColLength, 2);
    KeyToFocus(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Grid->Cells(ColLength, 2), "");
    ClickCell(ColLength, 6);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Grid->Cells(ColLength, 6), "1");
}

// The clipboard as another program fills it (xclip, an editor): plain text
// whose lines end with LF. Ctrl+V on the last row's name writes a row a
// line; an LF inside a quoted field stays in its cell.
TEST_F(EditingGridTest, CtrlVPastesAnotherProgramsLinesIntoRowsOfTheirOwn)
{
    Make(0);
    struct TCase {
        const char* Text;
        QStringList Rows;
    };
    const QStringList Two = {"A|BOOL|3|01/02/2026", "B|INT16|4|02/02/2026"};
    const TCase Cases[] = {
        {"A\tBOOL\t3\t01/02/2026\nB\tINT16\t4\t02/02/2026\n", Two},
        {"A\tBOOL\t3\t01/02/2026\r\nB\tINT16\t4\t02/02/2026\r\n", Two},
        {"A\tBOOL\t3\t01/02/2026\rB\tINT16\t4\t02/02/2026\r", Two},
        {"A\tBOOL\t3\t01/02/2026\nB\tINT16\t4\t02/02/2026", Two},
        {"\"first\nsecond\"\tSTRING\nC\tREAL\n", {"first\r\nsecond|STRING||", "C|REAL||"}},
        {"5\" pipe\tREAL\nNext\tBOOL\n", {"5\" pipe|REAL||", "Next|BOOL||"}},
        {"\"open\tBOOL\nB\tINT16\n", {"\"open|BOOL||", "B|INT16||"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(PastedOnTheLastRow(C.Text), C.Rows);
    }
}

// A spreadsheet's cell holding a line break, a tab or a quote: in quotes,
// each of its own quotes doubled, its line breaks as LF or as character
// 11. The cell gets its text back, its tab in it; quotes that enclose
// nothing whole stay as they came.
TEST_F(EditingGridTest, CtrlVMakesTheDoubledQuotesOfAQuotedFieldSingle)
{
    Make(0);
    struct TCase {
        const char* Text;
        QStringList Rows;
    };
    const TCase Cases[] = {
        {"\"He said \"\"hi\"\"\nbye\"\tSTRING\n", {"He said \"hi\"\r\nbye|STRING||"}},
        {"\"\"\"quoted\"\"\nline\"\tBOOL\nC\tREAL\n", {"\"quoted\"\r\nline|BOOL||", "C|REAL||"}},
        {"\"5\"\" pipe\nx\"\tREAL\n", {"5\" pipe\r\nx|REAL||"}},
        {"\"\"\"\n\"\tA\n", {"\"\r\n|A||"}},
        {"\"He said \"\"hi\"\"\x0B" "bye\"\tSTRING\n", {"He said \"hi\"\r\nbye|STRING||"}},
        {"\"a\tb\"\tBOOL\n", {"a\tb|BOOL||"}},
        {"\"say \"\"x\"\"\tto\ny\"\tREAL\nC\tINT16\n", {"say \"x\"\tto\r\ny|REAL||", "C|INT16||"}},
        // One line: a field quoted as a whole is unquoted all the same, as
        // the grid's own copy and a spreadsheet quote a cell with a quote.
        {"\"hi\"\tBOOL\n\"a\"\"b\"\tINT16\n", {"hi|BOOL||", "a\"b|INT16||"}},
        // A lone quote; a quote at the start without a partner; a field
        // whose closing quote is not its end.
        {"\"\tBOOL\nB\tINT16\n", {"\"|BOOL||", "B|INT16||"}},
        {"\"a\tb\n", {"\"a|b||"}},
        {"\"a\nb\tBOOL\n", {"\"a|||", "b|BOOL||"}},
        {"\"x\"y\nz\"\tBOOL\n", {"\"x\"y|||", "z\"|BOOL||"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(PastedOnTheLastRow(C.Text), C.Rows);
    }
}

// Cells holding quotes, tabs and line breaks (CR LF, as the editor stores
// them) copied with Ctrl+C and pasted below with Ctrl+V come back cell for
// cell, in both copy forms: no quote doubled, no blank line added, no cell
// split at its tab.
TEST_F(EditingGridTest, CtrlCThenCtrlVGivesBackCellsHoldingQuotesAndLineBreaks)
{
    Make(0);
    for (const bool ExcelForm : {false, true}) {
        SCOPED_TRACE(ExcelForm);
        Grid->SetExcelClipboardFormat(ExcelForm);
        const String Break = QStringLiteral("\r\n");
        // Name and Type of rows 1 to 4.
        const QStringList Cells = {"He said \"hi\"" + Break + "bye", "5\" pipe" + Break + "x",
                                   "\"quoted\"" + Break + "\"",      "\"hi\"",
                                   "a\"b",                           "plain" + Break,
                                   "tab\there",                      "\"q\"\tx" + Break + "y"};
        for (Integer I = 0; I < Integer(Cells.size()); ++I)
            Grid->SetCells(ColName + I % 2, 1 + I / 2, Cells[I]);
        ClickCell(ColLength, 3);
        ClickCell(ColName, 1);
        for (const Qt::Key Key :
             {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
            KeyToFocus(Key, Qt::ShiftModifier);
        KeyToFocus(Qt::Key_C, Qt::ControlModifier);
        const QStringList Copied = {RowText(1), RowText(2), RowText(3), RowText(4)};
        EXPECT_EQ(PastedOnTheLastRow(Clipboard()->AsText().toUtf8()), Copied);
    }
}

// Cells that begin with a quote or hold one, copied with Ctrl+C beside
// other cells and pasted below with Ctrl+V: each comes back in its own
// cell, none merges the rest of its row into it.
TEST_F(EditingGridTest, CtrlCThenCtrlVGivesBackCellsBeginningWithAQuote)
{
    Make(0);
    const QStringList Cells = {"\"Main\" 3/4\" pipe", "\"Pump", "\"A", "B", "\"", "\"\"", "a\"b", "x"};
    for (Integer I = 0; I < Integer(Cells.size()); ++I)
        Grid->SetCells(ColName + I % 4, 1 + I / 4, Cells[I]);
    ClickCell(ColLength, 3);
    ClickCell(ColName, 1);
    for (const Qt::Key Key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        KeyToFocus(Key, Qt::ShiftModifier);
    KeyToFocus(Qt::Key_C, Qt::ControlModifier);
    const QStringList Rows = {Cells.mid(0, 4).join(u'|'), Cells.mid(4).join(u'|')};
    EXPECT_EQ(PastedOnTheLastRow(Clipboard()->AsText().toUtf8()), Rows);
}

// What the demo's --rows 10000 offers by hand: every row copied with
// Ctrl+A and Ctrl+C, pasted from the last row on with Ctrl+V.
TEST_F(EditingGridTest, TenThousandRowsCopiedAndPastedBelowThemselves)
{
    constexpr Integer Rows = 10000;
    Make(Rows);
    const QStringList Names = Column(ColName);
    const QStringList Dates = Column(ColChanged);
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    KeyToFocus(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->AsText().count(u'\n'), Rows);
    KeyToFocus(Qt::Key_End, Qt::ControlModifier);
    KeyToFocus(Qt::Key_Home);
    ASSERT_EQ(Grid->Row(), Rows);
    ASSERT_EQ(Grid->Col(), ColName);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Grid->RowCount(), 2 * Rows);
    EXPECT_EQ(Column(ColName).mid(Rows - 1), Names);
    EXPECT_EQ(Column(ColChanged).mid(Rows - 1), Dates);
}

// --rows 100000: the last row's number is whole in its column, whose
// width the text needs after its left offset; the cell shows it at the end.
TEST_F(EditingGridTest, TheRowNumbersColumnFitsTheLargestNumber)
{
    constexpr Integer Rows = 100000;
    Make(Rows);
    ASSERT_EQ(Grid->Cells(0, Rows), QStringLiteral("100000"));
    const QFontMetrics Metrics(Grid->FixedFont()->ToQFont());
    EXPECT_GE(Grid->ColWidths(0), Grid->XYOffset().X + Metrics.horizontalAdvance(QStringLiteral("100000")));
}

// Rows a paste adds are numbered as the demo numbers its first rows: 12
// lines pasted at row 1 number rows 6 to 12 (they showed none). Pastes of
// 1 to 40 lines at rows anywhere (seed printed) leave every row with its
// index, in a column as wide as the largest needs; a header click after
// them leaves the numbers in place.
TEST_F(EditingGridTest, RowsAPasteAddsAreNumberedAsTheFirstOnes)
{
    Make(0);
    std::mt19937 Random(RunSeed("EditingGridTest.RowsAPasteAddsAreNumberedAsTheFirstOnes"));
    const auto PasteAt = [this](Integer Row, int Lines) {
        QStringList Text;
        for (int L = 0; L < Lines; ++L)
            Text << QStringLiteral("Pasted %1\tREAL\t%2\t01/02/2026").arg(L).arg(L % 255 + 1);
        Clipboard()->SetAsText(Text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        Grid->MoveToCell(ColName, Row);
        KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    };
    const auto ExpectNumbered = [this](const std::string& After) {
        QStringList Numbers;
        for (Integer R = 1; R < Grid->RowCount(); ++R)
            Numbers << QString::number(R);
        EXPECT_EQ(Column(0), Numbers) << After;
        const QFontMetrics Metrics(Grid->FixedFont()->ToQFont());
        EXPECT_GE(Grid->ColWidths(0), Grid->XYOffset().X + Metrics.horizontalAdvance(Numbers.last())) << After;
    };
    PasteAt(1, 12);
    ASSERT_EQ(Grid->RowCount(), 13);
    ExpectNumbered("12 lines at row 1");
    for (int I = 0; I < 15; ++I) {
        const Integer Row = 1 + Integer(Random() % unsigned(Grid->RowCount() - 1));
        const int Lines = 1 + int(Random() % 40);
        PasteAt(Row, Lines);
        ExpectNumbered(std::to_string(Lines) + " lines at row " + std::to_string(Row));
    }
    ClickHeader(ColName);
    ExpectNumbered("a sort");
}

TEST_F(EditingGridTest, AHeaderClickSortsByTheColumnsKindAndASecondTurnsTheOrder)
{
    Make(0);
    struct TCase {
        Integer Col;
        QStringList Ascending;
    };
    const TCase Cases[] = {
        {ColName, {"Label", "Limit", "Position", "Speed", "Status"}},
        {ColLength, {"1", "2", "4", "4", "16"}},
        {ColChanged,
         {DateToStr(EncodeDate(2026, 1, 30)), DateToStr(EncodeDate(2026, 2, 17)), DateToStr(EncodeDate(2026, 3, 12)),
          DateToStr(EncodeDate(2026, 6, 2)), DateToStr(EncodeDate(2026, 11, 5))}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Col);
        ClickHeader(C.Col);
        EXPECT_EQ(Column(C.Col), C.Ascending);
        ClickHeader(C.Col);
        QStringList Descending = C.Ascending;
        std::reverse(Descending.begin(), Descending.end());
        EXPECT_EQ(Column(C.Col), Descending);
        EXPECT_EQ(Column(0), QStringList({"1", "2", "3", "4", "5"})) << "the row numbers stay";
    }
}

TEST_F(EditingGridTest, DraggingAHeaderBorderSizesTheColumnWithoutSorting)
{
    Make(0);
    const Integer Before = Grid->ColWidths(ColName);
    const TRect R = Grid->CellRect(ColName, 0);
    const QPoint Border(R.Right - 1, (R.Top + R.Bottom) / 2);
    Drag(Border, Border + QPoint(40, 0));
    EXPECT_EQ(Grid->ColWidths(ColName), Before + 40);
    EXPECT_EQ(Column(ColName), QStringList({"Speed", "Status", "Position", "Label", "Limit"}));
}

// The spin arrows drawn in every length cell step the current one at a
// click; in the open editor Up steps it; neither passes the largest length.
TEST_F(EditingGridTest, TheLengthStepsByItsSpinArrowsAndKeysUpToItsLimit)
{
    Make(0);
    ClickCell(ColLength, 1);
    EXPECT_FALSE(Grid->SpinEdit()->Visible()) << "a click on another cell only selects it";
    const TRect R = Grid->CellRect(ColLength, 1);
    Mouse().Click(QPoint(R.Right - 8, R.Top + 3));
    ASSERT_TRUE(Grid->SpinEdit()->Visible());
    EXPECT_EQ(Grid->SpinEdit()->Value(), 3);
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(ColLength, 1), "3");

    Grid->SetCells(ColLength, 4, QString::number(MaxLength - 1));
    OpenCellEditor(Grid, ColLength, 4);
    ASSERT_TRUE(Grid->SpinEdit()->Visible());
    KeyToFocus(Qt::Key_Up);
    KeyToFocus(Qt::Key_Up);
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(ColLength, 4), QString::number(MaxLength));
}

// A click on a type cell opens its editor and its list at the press; the
// release goes to the list. A click on the desktop then closes the list and
// leaves the editor with the cell's value; the grid does not go on
// selecting as the pointer moves over it.
TEST_F(EditingGridTest, AClickOnTheDesktopClosesTheTypesListAndKeepsTheCell)
{
    Make(0);
    for (const Integer Row : {3, 1}) {
        SCOPED_TRACE(Row);
        const String Before = Grid->Cells(ColType, Row);
        WindowClick(Mouse().At(ColName, Row, 10, 5));
        WindowClick(Mouse().At(ColType, Row, 10, 5));
        TGridCombo* Combo = Grid->Combobox();
        ASSERT_TRUE(Combo->Visible());
        if (!Combo->DroppedDown()) {
            // A closed list leaves no window active on the offscreen platform.
            QApplication::setActiveWindow(Form->Handle());
            KeyToFocus(Qt::Key_Down, Qt::AltModifier);
        }
        ASSERT_TRUE(Combo->DroppedDown());
        KeyToFocus(Qt::Key_Down);
        ClickOnTheDesktop();
        EXPECT_FALSE(Combo->DroppedDown());
        Mouse().Move(Mouse().At(ColLength, Row + 2, 10, 5));
        EXPECT_EQ(Grid->Selection(), (TGridRect{ColType, Row, ColType, Row})) << "no selection follows the pointer";
        EXPECT_EQ(Grid->Cells(ColType, Row), Before);
        ASSERT_TRUE(Combo->Visible());
        EXPECT_EQ(Combo->Text(), Before);
        KeyToFocus(Qt::Key_Return);
        EXPECT_FALSE(Combo->Visible());
        EXPECT_EQ(Grid->Cells(ColType, Row), Before);
    }
}

// A length typed out of the spin's range, or emptied, is stored as the
// same value inside the range whichever way the editor is left.
TEST_F(EditingGridTest, ALengthOutsideItsRangeIsStoredInsideItHoweverTheEditorIsLeft)
{
    Make(0);
    auto* Beside = new TEdit(Form.get());
    Beside->SetParent(Form.get());
    Beside->SetBounds(0, 282, 100, 16);
    struct TWay {
        const char* Name;
        std::function<void()> Leave;
    };
    const TWay Ways[] = {
        {"Enter", [] { KeyToFocus(Qt::Key_Return); }},
        {"Tab", [] { KeyToFocus(Qt::Key_Tab); }},
        {"a click on another row", [this] { ClickCell(ColName, 1); }},
        {"the focus going to another control", [Beside] {
             Beside->SetFocus();
             QApplication::processEvents();
         }},
    };
    struct TCase {
        const char* Typed;
        const char* Stored;
    };
    // A number too large for the editor's integers is past the range too.
    const TCase Cases[] = {{"", "1"},
                           {"0", "1"},
                           {"999", "255"},
                           {"77", "77"},
                           {"2560", "255"},
                           {"99999999999", "255"},
                           {"1234567890123456789012345678901234567890", "255"},
                           {"-99999999999", "1"}};
    for (const TCase& C : Cases) {
        for (const TWay& W : Ways) {
            SCOPED_TRACE(std::string(C.Typed) + " / " + W.Name);
            Grid->SetCells(ColLength, 3, QStringLiteral("4"));
            OpenCellEditor(Grid, ColLength, 3);
            ASSERT_TRUE(Grid->SpinEdit()->Visible());
            KeyToFocus(Qt::Key_A, Qt::ControlModifier);
            KeyToFocus(Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(C.Typed));
            W.Leave();
            EXPECT_FALSE(Grid->SpinEdit()->Visible());
            EXPECT_EQ(Grid->Cells(ColLength, 3), QString::fromLatin1(C.Stored));
        }
    }
}

// Home and End in the open length editor show the range's ends, the
// largest and the smallest length, and Enter stores what shows; the keys
// after them type where the caret went (Home to the start, End to the
// end). (They moved the caret only.)
TEST_F(EditingGridTest, HomeAndEndInTheLengthShowTheRangesEndsAndEnterStoresThem)
{
    Make(0);
    struct TCase {
        std::vector<Qt::Key> Keys;
        const char* Shown;
        const char* Stored;
    };
    const TCase Cases[] = {{{Qt::Key_Home}, "255", "255"},
                           {{Qt::Key_End}, "1", "1"},
                           {{Qt::Key_End, Qt::Key_4}, "14", "14"},
                           {{Qt::Key_Home, Qt::Key_Delete}, "55", "55"},
                           {{Qt::Key_Home, Qt::Key_1}, "1255", "255"},
                           {{Qt::Key_End, Qt::Key_Backspace, Qt::Key_5}, "5", "5"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Stored);
        Grid->SetCells(ColLength, 2, QStringLiteral("12"));
        OpenCellEditor(Grid, ColLength, 2);
        ASSERT_TRUE(Grid->SpinEdit()->Visible());
        for (const Qt::Key K : C.Keys)
            KeyToFocus(K);
        EXPECT_EQ(Grid->SpinEdit()->Text(), QString::fromLatin1(C.Shown)) << "shown";
        KeyToFocus(Qt::Key_Return);
        EXPECT_FALSE(Grid->SpinEdit()->Visible());
        EXPECT_EQ(Grid->Cells(ColLength, 2), QString::fromLatin1(C.Stored));
    }
}

// The clipboard pasted into the open length editor by Ctrl+V or
// Shift+Insert over the whole text: a number is taken (past the range, the
// nearest limit), any other text is refused and the old length kept
// (Ctrl+V pasted nothing, Shift+Insert pasted "abc", stored as 1).
TEST_F(EditingGridTest, CtrlVAndShiftInsertPasteANumberIntoTheLengthAndRefuseOtherText)
{
    Make(0);
    struct TCase {
        const char* Clip;
        const char* Stored;
    };
    const TCase Cases[] = {{"42", "42"}, {" 77\r\n", "77"}, {"999", "255"}, {"abc", "12"}, {"4a", "12"}, {"", "12"}};
    for (const bool CtrlV : {true, false}) {
        for (const TCase& C : Cases) {
            SCOPED_TRACE(std::string(CtrlV ? "Ctrl+V " : "Shift+Insert ") + C.Clip);
            Clipboard()->SetAsText(QString::fromLatin1(C.Clip));
            Grid->SetCells(ColLength, 2, QStringLiteral("12"));
            OpenCellEditor(Grid, ColLength, 2);
            ASSERT_TRUE(Grid->SpinEdit()->Visible());
            KeyToFocus(Qt::Key_A, Qt::ControlModifier);
            if (CtrlV)
                KeyToFocus(Qt::Key_V, Qt::ControlModifier);
            else
                KeyToFocus(Qt::Key_Insert, Qt::ShiftModifier);
            KeyToFocus(Qt::Key_Return);
            EXPECT_FALSE(Grid->SpinEdit()->Visible());
            EXPECT_EQ(Grid->Cells(ColLength, 2), QString::fromLatin1(C.Stored));
        }
    }
}

// A date typed in another field order than the short date format's: an
// ISO date is that date, shown so while typed; any other order is refused
// on Enter with the old date kept ("2026-12-31" was stored as 20/02/2031,
// "12/31/2026" as 12/03/2026, "7.30" as 07/03/2000).
TEST_F(EditingGridTest, ADateTypedInAnotherFieldOrderIsTakenAsISOOrRefused)
{
    Make(0);
    const String Old = QStringLiteral("15/08/2026");
    const std::pair<const char*, const char*> Cases[] = {
        {"2026-12-31", "31/12/2026"}, {"2026-1-5", "05/01/2026"}, {"2027-02-28", "28/02/2027"},
        {"12/31/2026", nullptr},      {"7.30", nullptr},          {"2026/12/31", nullptr},
        {"2026-02-30", nullptr},      {"15/08/2026/1", nullptr},  {"1.12.2026", "01/12/2026"},
    };
    for (const auto& [Typed, Stored] : Cases) {
        SCOPED_TRACE(Typed);
        Grid->SetCells(ColChanged, 1, Old);
        OpenCellEditor(Grid, ColChanged, 1);
        TGridDatePicker* Picker = Grid->DateTimePicker();
        ASSERT_TRUE(Picker->Visible());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(Typed));
        if (Stored)
            EXPECT_EQ(Picker->Text(), QString::fromLatin1(Stored)) << "shown while typed";
        KeyToFocus(Qt::Key_Return);
        EXPECT_EQ(Grid->Cells(ColChanged, 1), Stored ? QString::fromLatin1(Stored) : Old);
        EXPECT_EQ(Picker->Visible(), !Stored);
        if (!Stored) {
            EXPECT_EQ(Picker->Text(), Old);
            KeyToFocus(Qt::Key_Escape);
        }
    }
}

// While typed numbers that make no date show (month 31), the field typed
// next is the one selected in the date editor, its whole text: the edit
// selected past its text before, so the year went on unmarked.
TEST_F(EditingGridTest, TheDateFieldBeingTypedIsSelectedWhileTheNumbersMakeNoDate)
{
    Make(0);
    struct TCase {
        const char* Typed;
        const char* Shown;
        int Start;
        const char* Selected;
    };
    const TCase Cases[] = {{"12/31", "12/31/2026", 6, "2026"},
                           {"12/31/20", "12/31/0020", 6, "0020"},
                           {"7.30", "07/30/2026", 6, "2026"},
                           {"7.30/", "07/30/2026", 6, "2026"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        Grid->SetCells(ColChanged, 1, QStringLiteral("15/08/2026"));
        OpenCellEditor(Grid, ColChanged, 1);
        TGridDatePicker* Picker = Grid->DateTimePicker();
        ASSERT_TRUE(Picker->Visible());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(C.Typed));
        QApplication::processEvents();
        const auto* Fields = Picker->DateTimeEdit()->findChild<QLineEdit*>();
        ASSERT_NE(Fields, nullptr);
        EXPECT_EQ(Fields->text().toStdString(), C.Shown);
        EXPECT_EQ(Fields->selectionStart(), C.Start);
        EXPECT_EQ(Fields->selectedText().toStdString(), C.Selected);
        KeyToFocus(Qt::Key_Escape);
    }
}

// The grid's OnKeyPress gets every key typed into the date editor as it
// was typed, those the editor refuses too (they came as #0); what the
// handler leaves is judged by the editor: a letter still spoils the date.
TEST_F(EditingGridTest, EveryKeyTypedIntoTheDateReachesOnKeyPressAsTyped)
{
    Make(0);
    QString Pressed;
    Grid->OnKeyPress = [&](TObject*, Char& Key) { Pressed += Key; };
    const String Old = QStringLiteral("15/08/2026");
    Grid->SetCells(ColChanged, 1, Old);
    OpenCellEditor(Grid, ColChanged, 1);
    ASSERT_TRUE(Grid->DateTimePicker()->Visible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("t+1"));
    EXPECT_EQ(Pressed, QStringLiteral("t+1"));
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(ColChanged, 1), Old);
    KeyToFocus(Qt::Key_Escape);
    // A handler that turns a key into another: the editor types what it
    // was given.
    Grid->OnKeyPress = [](TObject*, Char& Key) {
        if (Key == u't')
            Key = u'2';
    };
    OpenCellEditor(Grid, ColChanged, 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("t"));
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(ColChanged, 1), QStringLiteral("02/08/2026"));
}

// A date typed into the "Changed" cell as a spreadsheet user types it, F2
// first and Enter last: the date typed, or the old one kept (12/03/2026)
// with the editor open for a date that does not exist.
TEST_F(EditingGridTest, ADateTypedIntoTheChangedCellIsStoredAsTyped)
{
    Make(0);
    const std::pair<const char*, const char*> Cases[] = {
        {"15/08/2026", "15/08/2026"}, {"25122026", "25/12/2026"}, {"20/07/2026", "20/07/2026"},
        {"1/5/2026", "01/05/2026"},   {"5.11.26", "05/11/2026"},  {"31/02/2026", nullptr},
    };
    for (const auto& [Typed, Stored] : Cases) {
        SCOPED_TRACE(Typed);
        Grid->SetCells(ColChanged, 1, QStringLiteral("12/03/2026"));
        OpenCellEditor(Grid, ColChanged, 1);
        ASSERT_TRUE(Grid->DateTimePicker()->Visible());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(Typed));
        KeyToFocus(Qt::Key_Return);
        EXPECT_EQ(Grid->Cells(ColChanged, 1), QString::fromLatin1(Stored ? Stored : "12/03/2026"));
        EXPECT_EQ(Grid->DateTimePicker()->Visible(), !Stored);
        if (!Stored) {
            EXPECT_EQ(Grid->DateTimePicker()->Text(), QStringLiteral("12/03/2026"));
            KeyToFocus(Qt::Key_Escape);
        }
    }
}

// A time typed into the "Changed" cell ("25:61" read as the 25th of June
// 2001 before) is no date, nor is a date that does not exist: Enter leaves
// the editor open with the old date; Tab, which the grid does not take,
// and a click on another row leave the cell with it.
TEST_F(EditingGridTest, ATimeTypedIntoTheChangedCellIsRefusedAndTheDateKept)
{
    Make(0);
    const String Old = QStringLiteral("12/03/2026");
    for (const char* Typed : {"25:61", "23:59:59", "12:30", "31/02/2026"}) {
        for (const char* End : {"Enter", "Tab", "click"}) {
            SCOPED_TRACE(std::string(Typed) + " " + End);
            Grid->SetCells(ColChanged, 1, Old);
            OpenCellEditor(Grid, ColChanged, 1);
            ASSERT_TRUE(Grid->DateTimePicker()->Visible());
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(Typed));
            if (std::string(End) == "Enter") {
                KeyToFocus(Qt::Key_Return);
                ASSERT_TRUE(Grid->DateTimePicker()->Visible());
                EXPECT_EQ(Grid->DateTimePicker()->Text(), Old);
                KeyToFocus(Qt::Key_Escape);
            } else if (std::string(End) == "Tab") {
                KeyToFocus(Qt::Key_Tab);
            } else {
                ClickCell(ColName, 3);
                EXPECT_EQ(Grid->Row(), 3);
            }
            EXPECT_FALSE(Grid->DateTimePicker()->Visible());
            EXPECT_EQ(Grid->Cells(ColChanged, 1), Old);
        }
    }
}

// The ways a user leaves a cell's editor without typing.
const TUntypedLeave UntypedLeaves[] = {{"F2 and Escape", false, Qt::Key_Escape},
                                       {"F2 and Enter", false, Qt::Key_Return},
                                       {"F2 and Tab", false, Qt::Key_Tab},
                                       {"a click in and out", true, Qt::Key_unknown}};

// A row another program put on the clipboard, pasted with Ctrl+V at row 1
// (a click on another row first), then the cell at ACol of row 1 opened and
// left as Leave says; the cell's text afterwards.
String EditingGridTest::PastedAndLeft(const char* Row, Integer ACol, const TUntypedLeave& Leave) const
{
    Clipboard()->SetAsText(QString::fromLatin1(Row));
    ClickCell(ColName, 3);
    ClickCell(ColName, 1);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    ClickCell(ColName, 3);
    ClickCell(ACol, 1);
    // A list open with the editor takes the first key or click outside it.
    if (Leave.ByClick) {
        WindowClick(Mouse().At(ACol, 1, 10, 5));
        EXPECT_TRUE(Grid->EditMode()) << "the click opened the editor";
        for (int I = 0; I < 2 && Grid->EditMode(); ++I)
            WindowClick(Mouse().At(ColName, 3, 10, 5));
    } else {
        KeyToFocus(Qt::Key_F2);
        EXPECT_TRUE(Grid->EditMode()) << "F2 opened the editor";
        for (int I = 0; I < 2 && Grid->EditMode(); ++I)
            KeyToFocus(Leave.Key);
    }
    const String Text = Grid->Cells(ACol, 1);
    if (Grid->EditMode())
        KeyToFocus(Qt::Key_Escape);
    return Text;
}

// A date cell whose text its editor cannot read, pasted from another
// program, opened and left without a keystroke keeps its text (it became
// today's date, by Escape too).
TEST_F(EditingGridTest, ADateCellOpenedAndLeftWithoutTypingKeepsItsText)
{
    Make(0);
    for (const char* Date : {"2026-03-04", "", "not a date", "31/02/2026", "4.3.2026", "2026-13-01"}) {
        for (const TUntypedLeave& Leave : UntypedLeaves) {
            SCOPED_TRACE(std::string(Date) + ", " + Leave.Name);
            const std::string Row = std::string("A\tBOOL\t150\t") + Date;
            EXPECT_EQ(PastedAndLeft(Row.c_str(), ColChanged, Leave), QString::fromLatin1(Date));
        }
    }
}

// The first length editor of a grid, opened on a length above the spin's
// first range (0 to 100) and left without a keystroke, keeps the length (it
// stored 100; later editors kept it); it shows the length in the length's
// range, as later ones do.
TEST_F(EditingGridTest, TheFirstLengthEditorKeepsALengthItWasNotTyped)
{
    for (const char* Length : {"150", "200", "999"}) {
        const std::string Row = std::string("A\tBOOL\t") + Length + "\t04/03/2026";
        for (const TUntypedLeave& Leave : UntypedLeaves) {
            SCOPED_TRACE(std::string(Length) + ", " + Leave.Name);
            Form = std::make_unique<TForm>(nullptr);
            Make(0);
            EXPECT_EQ(PastedAndLeft(Row.c_str(), ColLength, Leave), QString::fromLatin1(Length));
        }
        SCOPED_TRACE(std::string(Length) + " shown");
        Form = std::make_unique<TForm>(nullptr);
        Make(0);
        Grid->SetCells(ColLength, 1, QString::fromLatin1(Length));
        OpenCellEditor(Grid, ColLength, 1);
        ASSERT_TRUE(Grid->SpinEdit()->Visible());
        EXPECT_EQ(Grid->SpinEdit()->Value(), std::min(QString::fromLatin1(Length).toInt(), MaxLength));
        KeyToFocus(Qt::Key_Escape);
    }
}

// A length that is no number, pasted from another program, stays as it is
// when its editor opens and closes without a keystroke (it became 1). A
// type that is none of the list's opens the list on its first item, BOOL,
// as the list's value: every way out but Escape stores what it shows.
TEST_F(EditingGridTest, AValueOutsideItsColumnsChoicesIsKeptOrShownAsStoredWhenItsEditorIsLeftUntyped)
{
    Make(0);
    for (const TUntypedLeave& Leave : UntypedLeaves) {
        SCOPED_TRACE(Leave.Name);
        EXPECT_EQ(PastedAndLeft("A\tNOSUCHTYPE\t12abc\t04/03/2026", ColType, Leave),
                  Leave.Key == Qt::Key_Escape ? "NOSUCHTYPE" : "BOOL");
        EXPECT_EQ(PastedAndLeft("A\tNOSUCHTYPE\t12abc\t04/03/2026", ColLength, Leave), "12abc");
    }
}

TEST_F(EditingGridTest, TheDateOpensInItsPickerAndUpStepsIt)
{
    Make(0);
    OpenCellEditor(Grid, ColChanged, 1);
    TGridDatePicker* Picker = Grid->DateTimePicker();
    ASSERT_TRUE(Picker->Visible());
    EXPECT_EQ(std::trunc(Picker->Date()), EncodeDate(2026, 3, 12));
    KeyToFocus(Qt::Key_Up);
    KeyToFocus(Qt::Key_Return);
    EXPECT_FALSE(Picker->Visible());
    EXPECT_EQ(Grid->Cells(ColChanged, 1), DateToStr(EncodeDate(2026, 3, 13)));
}


// ---------------------------------------------------------------- keys on the cell the user sees

// Keys as the window system gives them: to the window, which hands them
// to an open pop-up or to the widget with the focus. (The offscreen
// platform leaves the focus on a closed pop-up's window.)
void WindowKey(QWidget* Window, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    QWindow* To = QGuiApplication::focusWindow();
    if (!To || !To->isVisible())
        To = Window->windowHandle();
    QTest::keyClick(To, K, M);
    QApplication::processEvents();
}

// A click away from the open types list, on another row's name: the list
// closes, the edit of the type ends there (its value as it was) and the
// arrows then move from the name clicked; by keys (F2 opens the editor and
// its list) or by the mouse alone. (The editor kept the focus, and Down,
// Down made row 2's BOOL an INT32.)
TEST_F(EditingGridTest, AClickAwayFromTheOpenTypesListLeavesTheTypeToTheArrows)
{
    for (const bool ByMouse : {false, true}) {
        SCOPED_TRACE(ByMouse ? "by the mouse" : "by F2");
        Form = std::make_unique<TForm>(nullptr);
        Make(0);
        WindowClick(Mouse().At(ColName, 2, 10, 5));
        if (ByMouse) {
            WindowClick(Mouse().At(ColType, 2, 10, 5));
            WindowClick(Mouse().At(ColType, 2, 10, 5));
        } else {
            WindowKey(Form->Handle(), Qt::Key_Right);
            WindowKey(Form->Handle(), Qt::Key_F2);
        }
        TGridCombo* Combo = Grid->Combobox();
        ASSERT_TRUE(Combo->Visible());
        ASSERT_TRUE(Combo->DroppedDown());
        WindowClick(Mouse().At(ColName, 5, 10, 5));
        EXPECT_FALSE(Combo->DroppedDown());
        EXPECT_FALSE(Combo->Visible()) << "the edit ended at the click";
        EXPECT_EQ(Grid->Col(), ColName);
        EXPECT_EQ(Grid->Row(), 5);
        WindowKey(Form->Handle(), Qt::Key_Up);
        WindowKey(Form->Handle(), Qt::Key_Up);
        EXPECT_EQ(Grid->Row(), 3) << "the arrows move from the cell clicked";
        WindowClick(Mouse().At(ColName, 1, 10, 5));
        EXPECT_EQ(Column(ColType), QStringList({"UINT16", "BOOL", "INT32", "STRING", "REAL"}));
    }
}

// Escape in the length's spin leaves the length as it was whatever editor
// was opened before: after a name's text editor it stored the 77 typed.
TEST_F(EditingGridTest, EscapeInTheLengthKeepsItAfterANamesEditorWasOpened)
{
    Make(0);
    for (const bool AfterName : {false, true}) {
        SCOPED_TRACE(AfterName ? "after the name's editor" : "first");
        if (AfterName) {
            OpenCellEditor(Grid, ColName, 1);
            ASSERT_TRUE(Grid->EditorMode());
            KeyToFocus(Qt::Key_Escape);
        }
        OpenCellEditor(Grid, ColLength, 3);
        ASSERT_TRUE(Grid->SpinEdit()->Visible());
        KeyToFocus(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
        KeyToFocus(Qt::Key_Escape);
        EXPECT_EQ(Grid->Cells(ColLength, 3), "4");
        OpenCellEditor(Grid, ColLength, 3);
        KeyToFocus(Qt::Key_Up);
        KeyToFocus(Qt::Key_Escape);
        EXPECT_EQ(Grid->Cells(ColLength, 3), "4");
    }
}

// Ctrl+Home and Ctrl+End in the open length jump as the grid jumps, after
// the edit ended as a click elsewhere ends it: what was typed is stored,
// nothing where nothing was. (They wrote the range's ends, then jumped.)
TEST_F(EditingGridTest, CtrlHomeAndCtrlEndInTheLengthEndTheEditAndJump)
{
    Make(0);
    struct TCase {
        Qt::Key Key;
        const char* Typed;
        const char* Stored;
        Integer Col, Row;
    };
    const TCase Cases[] = {{Qt::Key_Home, "", "4", ColName, 1},
                           {Qt::Key_End, "", "4", ColChanged, 5},
                           {Qt::Key_Home, "77", "77", ColName, 1},
                           {Qt::Key_End, "300", "255", ColChanged, 5}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Key == Qt::Key_Home ? "Ctrl+Home" : "Ctrl+End") + " after \"" + C.Typed + "\"");
        Grid->SetCells(ColLength, 3, QStringLiteral("4"));
        OpenCellEditor(Grid, ColLength, 3);
        ASSERT_TRUE(Grid->SpinEdit()->Visible());
        if (*C.Typed) {
            KeyToFocus(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(C.Typed));
        }
        KeyToFocus(C.Key, Qt::ControlModifier);
        EXPECT_FALSE(Grid->SpinEdit()->Visible());
        EXPECT_EQ(Grid->Cells(ColLength, 3), QString::fromLatin1(C.Stored));
        EXPECT_EQ(Grid->Col(), C.Col);
        EXPECT_EQ(Grid->Row(), C.Row);
    }
}

// A length above its range shows as the range's end: Home, End, Up and
// Down set what shows, and Enter, Tab or a click store it (300 stayed).
TEST_F(EditingGridTest, AKeyThatSetsTheLengthStoresWhatShowsOverALengthOutsideTheRange)
{
    Make(0);
    struct TCase {
        Qt::Key Key;
        const char* Stored;
    };
    const TCase Cases[] = {{Qt::Key_Home, "255"}, {Qt::Key_Up, "255"}, {Qt::Key_End, "1"}, {Qt::Key_Down, "254"}};
    for (const TCase& C : Cases) {
        for (const TUntypedLeave& Leave : UntypedLeaves) {
            if (Leave.Key == Qt::Key_Escape)
                continue;
            SCOPED_TRACE(std::to_string(C.Key) + ", " + Leave.Name);
            Grid->SetCells(ColLength, 3, QStringLiteral("300"));
            OpenCellEditor(Grid, ColLength, 3);
            ASSERT_TRUE(Grid->SpinEdit()->Visible());
            KeyToFocus(C.Key);
            EXPECT_EQ(Grid->SpinEdit()->Text(), QString::fromLatin1(C.Stored)) << "shown";
            if (Leave.ByClick)
                ClickCell(ColName, 1);
            else
                KeyToFocus(Leave.Key);
            EXPECT_FALSE(Grid->SpinEdit()->Visible());
            EXPECT_EQ(Grid->Cells(ColLength, 3), QString::fromLatin1(C.Stored));
        }
    }
}

// A type that is none of the list's: the list opens on its first item,
// highlighted; a click on it is stored as any other pick is.
TEST_F(EditingGridTest, AClickOnTheHighlightedFirstTypeStoresItOverATypeOfNoItem)
{
    Make(0);
    Grid->SetCells(ColType, 2, QStringLiteral("NOSUCHTYPE"));
    ClickCell(ColName, 2);
    OpenCellEditor(Grid, ColType, 2);
    TGridCombo* Combo = Grid->Combobox();
    ASSERT_TRUE(Combo->DroppedDown());
    QAbstractItemView* View = Combo->ComboBox()->view();
    const QRect Item = View->visualRect(View->model()->index(0, 0));
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Item.center());
    QApplication::processEvents();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->Text(), "BOOL");
    WindowClick(Mouse().At(ColName, 4, 10, 5));
    EXPECT_EQ(Grid->Cells(ColType, 2), "BOOL");
}

} // namespace editing_grid_test
