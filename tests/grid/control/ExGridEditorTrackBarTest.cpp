// The track bar's cell editor typed into on a shown grid: what it shows and
// what its cell takes stay inside the track bar's range, whatever is typed
// where and however the edit ends. (A typed value that the range took back
// to the position the track bar already had stayed as typed: "105" over a
// range ending at 10, and Enter stored it.)
#include "ExGridEditTestSupport.h"

#include "common/RunSeed.h"
#include "grid/control/ExGrid_DropDownEditors.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QWindow>

#include <cstdlib>
#include <random>

namespace {

constexpr Integer Col = 2;

enum TCaret { AtStart, AtEnd, Emptied };
enum TEnd { ByEnter, ByTab, ByClickAway };

const char* EndName(TEnd E)
{
    switch (E) {
    case ByEnter: return "Enter";
    case ByTab: return "Tab";
    default: return "a click on another cell";
    }
}

class ExGridEditorTrackBarTest : public ExGridEditTest {
protected:
    ExGridEditorTrackBarTest() { EditorsByColumn({{Col, edTrackbarDropDown}}); }

    TGridTrackbarDropDown* Track() const { return Grid->TrackbarDropDown(); }
    // The track bar refuses a minimum above its maximum and the reverse.
    void Range(Integer Min, Integer Max) const
    {
        if (Min > Track()->Max()) {
            Track()->SetMax(Max);
            Track()->SetMin(Min);
        } else {
            Track()->SetMin(Min);
            Track()->SetMax(Max);
        }
        ASSERT_EQ(Track()->Min(), Min);
        ASSERT_EQ(Track()->Max(), Max);
    }
    std::string Shown() const { return Track()->GetText().toStdString(); }
    std::string Stored(Integer ARow) const { return Grid->Cells(Col, ARow).toStdString(); }

    // The caret where the user puts it with the keys; Emptied erases the
    // cell's text.
    static void PlaceCaret(TCaret C)
    {
        KeyToFocus(C == AtStart ? Qt::Key_Home : Qt::Key_End);
        if (C == Emptied)
            for (int I = 0; I < 8; ++I)
                KeyToFocus(Qt::Key_Backspace);
    }
    void EndEdit(TEnd E) const
    {
        if (E == ByEnter)
            KeyToFocus(Qt::Key_Return);
        else if (E == ByTab)
            KeyToFocus(Qt::Key_Tab);
        else
            ClickCell(Col + 1, 3);
    }
    void ClickCell(Integer ACol, Integer ARow) const
    {
        const TRect R = Grid->CellRect(ACol, ARow);
        const QPoint Global = Grid->ClientWidget()->mapToGlobal(QPoint(R.Left + 10, R.Top + 5));
        QTest::mouseClick(Form->Handle()->windowHandle(), Qt::LeftButton, {}, Form->Handle()->mapFromGlobal(Global));
        QApplication::processEvents();
    }
    bool EditorOpen() const { return Grid->EditorMode() || Grid->FSpecialEditor; }
    // A key to the window with the focus (the pop-up's while it has it).
    static void KeyToFocusWindow(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QTest::keyClick(QGuiApplication::focusWindow(), K, M);
        QApplication::processEvents();
    }
};

// A text inside the range, as the track bar shows it, or no number at all
// (a text being typed, an emptied one).
bool IsNumber(const String& Text)
{
    bool Number = false;
    Text.toInt(&Number);
    return Number;
}

bool InRange(const String& Text, Integer Min, Integer Max)
{
    const int V = Text.toInt();
    return IsNumber(Text) && V >= Min && V <= Max && Text == QString::number(V);
}

struct TTypedCase {
    const char* Cell;
    Integer Min, Max;
    TCaret Caret;
    const char* Typed;
    const char* ShownAfterEach; // one character per typed one: the text shown, '|' between
    TEnd End;
    const char* Stored;
};

TEST_F(ExGridEditorTrackBarTest, TypedValuesShowAndStoreAsTheRangeTakesThem)
{
    const TTypedCase Cases[] = {
        // Past the end, clipped to the position the track bar had already.
        {"10", 0, 10, AtStart, "0", "10", ByEnter, "10"},
        {"10", 0, 10, AtEnd, "5", "10", ByTab, "10"},
        {"10", 0, 10, AtEnd, "7", "10", ByClickAway, "10"},
        // Past the end, then typed on at the end of the clipped text.
        {"2", 0, 10, AtStart, "25", "10|10", ByEnter, "10"},
        {"2", 0, 10, AtStart, "25", "10|10", ByTab, "10"},
        {"2", 0, 10, AtStart, "25", "10|10", ByClickAway, "10"},
        {"7", 0, 10, AtEnd, "10", "10|10", ByEnter, "10"},
        // Below the start.
        {"3", 3, 10, Emptied, "1", "3", ByEnter, "3"},
        {"5", 3, 10, Emptied, "12", "3|10", ByTab, "10"},
        {"4", 3, 10, Emptied, "2", "3", ByClickAway, "3"},
        // Inside the range: as typed.
        {"2", 0, 10, Emptied, "7", "7", ByEnter, "7"},
        {"1", 0, 10, AtEnd, "0", "10", ByTab, "10"},
        {"6", 0, 100, AtStart, "4", "46", ByClickAway, "46"},
    };
    for (const TTypedCase& C : Cases) {
        const std::string Name = std::string("cell \"") + C.Cell + "\", range " + std::to_string(C.Min) + "-" +
                                 std::to_string(C.Max) + ", typed \"" + C.Typed + "\", ended by " + EndName(C.End);
        Grid->SetCells(Col, 1, QString::fromLatin1(C.Cell));
        Range(C.Min, C.Max);
        Open(Col, 1);
        ASSERT_TRUE(EditorOpen()) << Name;
        EXPECT_EQ(Shown(), C.Cell) << Name;
        PlaceCaret(C.Caret);
        const QStringList Expected = QString::fromLatin1(C.ShownAfterEach).split(u'|');
        const QString Typed = QString::fromLatin1(C.Typed);
        ASSERT_EQ(Expected.size(), Typed.size()) << Name;
        for (qsizetype I = 0; I < Typed.size(); ++I) {
            Type(Typed.mid(I, 1));
            EXPECT_EQ(Shown(), Expected[I].toStdString()) << Name << ", after its character " << I + 1;
            EXPECT_EQ(Track()->Position(), Expected[I].toInt()) << Name << ", after its character " << I + 1;
        }
        EndEdit(C.End);
        EXPECT_FALSE(EditorOpen()) << Name;
        EXPECT_EQ(Stored(1), C.Stored) << Name;
        Grid->MoveToCell(1, 1);
    }
}

// The editor opened over a cell whose value the range takes back to the
// position it has already shows that position, and so does its pop-up,
// not the text Escape put back over a cell past the range.
TEST_F(ExGridEditorTrackBarTest, OpenedOverAValueClippedToItsPositionItShowsThatPosition)
{
    Range(0, 10);
    Grid->SetCells(Col, 1, QStringLiteral("15"));
    Grid->SetCells(Col, 2, QStringLiteral("12"));
    Open(Col, 1);
    EXPECT_EQ(Shown(), "10");
    KeyToFocus(Qt::Key_Escape);
    ASSERT_FALSE(EditorOpen());
    EXPECT_EQ(Stored(1), "15") << "Escape leaves the cell as it was";
    Open(Col, 2);
    EXPECT_EQ(Shown(), "10") << "opened over \"12\" after Escape over \"15\"";
    KeyToFocusWindow(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Track()->DroppedDown());
    EXPECT_EQ(Track()->TrackBar()->Position(), 10);
    EXPECT_EQ(Shown(), "10") << "with the pop-up open";
    KeyToFocusWindow(Qt::Key_Up, Qt::AltModifier);
    ASSERT_FALSE(Track()->DroppedDown());
    KeyToFocus(Qt::Key_End);
    Type(QStringLiteral("0"));
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(Stored(2), "10");
}

// Generated edits: random digits, caret keys and erasures, ended by Enter,
// Tab or a click. After every key the editor shows a value inside the range
// (or no number while one is being typed); the cell takes what it showed.
// CFG_TRACKBAR_EDITS runs more of them.
TEST_F(ExGridEditorTrackBarTest, GeneratedEditsShowAndStoreOnlyValuesInsideTheRange)
{
    std::mt19937 Rnd(RunSeed("track bar editor edits"));
    const Qt::Key Moves[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace,
                             Qt::Key_Delete};
    const char* More = std::getenv("CFG_TRACKBAR_EDITS");
    const Integer Rounds = More ? std::atoi(More) : 12;
    for (Integer Round = 0; Round < Rounds; ++Round) {
        const Integer Min = Integer(Rnd() % 6), Max = Min + 1 + Integer(Rnd() % 30);
        const Integer Row = 1 + Integer(Rnd() % 5);
        const String Cell = QString::number(Integer(Rnd() % 50));
        Grid->SetCells(Col, Row, Cell);
        Range(Min, Max);
        Open(Col, Row);
        ASSERT_TRUE(EditorOpen());
        const String Opened = Track()->GetText();
        QString Steps = QStringLiteral("cell \"%1\", range %2-%3:").arg(Cell).arg(Min).arg(Max);
        const Integer Keys = 1 + Integer(Rnd() % 8);
        for (Integer K = 0; K < Keys; ++K) {
            if (Rnd() % 3 == 0) {
                const Qt::Key Move = Moves[Rnd() % std::size(Moves)];
                Steps += u' ' + QKeySequence(Move).toString();
                KeyToFocus(Move);
            } else {
                const QString Digit = QString::number(int(Rnd() % 10));
                Steps += u' ' + Digit;
                Type(Digit);
            }
            const String Text = Track()->GetText();
            ASSERT_TRUE(!IsNumber(Text) || InRange(Text, Min, Max))
                << Steps.toStdString() << " shows \"" << Shown() << "\"";
        }
        const String Last = Track()->GetText();
        const TEnd End = TEnd(Rnd() % 3);
        Steps += QStringLiteral(", ended by ") + QString::fromLatin1(EndName(End));
        EndEdit(End);
        ASSERT_FALSE(EditorOpen()) << Steps.toStdString();
        // The cell takes what the editor showed; an emptied text stays
        // empty or is completed to the range's start as the focus leaves.
        // An edit that ends showing what it opened with may keep the cell's
        // own text.
        const String Taken = IsNumber(Last) ? Last : QString::number(Min);
        const String Now = Grid->Cells(Col, Row);
        const bool Kept = Now == Cell && Taken == Opened;
        EXPECT_TRUE(Now == Taken || (Now.isEmpty() && !IsNumber(Last)) || Kept)
            << Steps.toStdString() << " stored \"" << Stored(Row) << "\"";
        Grid->MoveToCell(1, 1);
    }
}

} // namespace
