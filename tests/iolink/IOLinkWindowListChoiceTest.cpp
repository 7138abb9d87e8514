// The list editors of the IO-Link window as a user ends them: a choice
// made in the open list and then cancelled with Escape leaves the cell,
// the port's data and the saved file as they were; a choice taken with
// Enter or by leaving the cell reaches all three. The X11Input cases drive
// the window with real X events under Xvfb.
#include "iolink/IOLinkWindowTestSupport.h"

#include "common/X11Input.h"
#include "grid/control/ExGridListPick.h"

#include <QRegularExpression>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace iolink_window_list_choice_test {

using namespace setaccess_test;
using F = TFIO_Link_Set_Access;

namespace {

// A port whose pins have valid places, so that OK passes in every mode.
QByteArray PlacedPortXml(const QByteArray& File, const QByteArray& Mode, const QByteArray& ReadPin2)
{
    QByteArray Xml = PortXml(File, Mode);
    Xml.replace("ReadPin2=\"N\"", "ReadPin2=\"" + ReadPin2 + "\"");
    Xml.replace("Pin2Pos=\"\" Pin2Bit=\"\"", "Pin2Pos=\"2\" Pin2Bit=\"0\"");
    Xml.replace("Pin4Pos=\"\" Pin4Bit=\"\"", "Pin4Pos=\"3\" Pin4Bit=\"1\"");
    return Xml;
}

// The I/O options grid: real rows of the pins, columns of its lists.
constexpr Integer IO_Row_Pin2 = 1;
constexpr Integer IO_Row_Pin4 = 2;
constexpr Integer IO_Col_Bit = 3;
constexpr Integer IO_Col_InType = 5;

enum TEnding { enEscape, enEnter, enLeave };

const char* EndingName(TEnding E)
{
    return E == enEscape ? "Escape" : E == enEnter ? "Enter" : "leaving the cell";
}

class IOLinkWindowListChoiceTest : public IOLinkWindowTest {
protected:
    void SetUp() override
    {
        IOLinkWindowTest::SetUp();
        WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
        CopyToProject(ValveFile);
        // Port 1 a device in IO-Link mode, port 2 a digital input reading
        // pin 2, port 3 nothing at all (no places for its pins either).
        WriteConfig(PlacedPortXml(ValveFile.toUtf8(), "IO-Link", "N") + PlacedPortXml("", "DIn", "Y") + EmptyPortXml
                    + EmptyPortXml);
        Show();
    }

    static void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), K, M);
        QApplication::processEvents();
    }

    // Opens the cell's list editor (F2) and picks Item in its list; the
    // editor stays open.
    static void PickInList(TExStringGrid* Grid, Integer Col, Integer Row, const String& Item)
    {
        iolinkwindow_test::OpenEditor(Grid, Col, Row);
        PickInOpenList(Grid, Item);
    }

    // Ends the edit as the user does; leaving clicks a cell of Elsewhere.
    void End(TEnding Ending, TExStringGrid* Elsewhere, Integer Col, Integer Row)
    {
        if (Ending == enLeave)
            iolinkwindow_test::ClickCell(Elsewhere, Col, Row);
        else
            Key(Ending == enEscape ? Qt::Key_Escape : Qt::Key_Return);
    }

    // The values of attribute Name in the saved file, port by port.
    QStringList Saved(const char* Name) const
    {
        QStringList Values;
        const QRegularExpression Attribute(QString::fromLatin1(Name) + QStringLiteral("=\"([^\"]*)\""));
        for (const QRegularExpressionMatch& M : Attribute.globalMatch(QString::fromUtf8(ConfigBytes())))
            Values << M.captured(1);
        return Values;
    }
};

TEST_F(IOLinkWindowListChoiceTest, APin4ModeReachesTheDataOnlyWhenTheChoiceIsTaken)
{
    struct TCase {
        Integer Port;
        const char* Pick;
        TEnding Ending;
        const char* Expected;
    };
    const TCase Cases[] = {
        {1, "DOut", enEscape, "IO-Link"},
        // No places for its pins: a Pin 4 output kept by mistake fails OK.
        {3, "DOut", enEscape, "Disable"},
        {1, "DOut", enEnter, "DOut"},
        {1, "DIn", enLeave, "DIn"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Pick) + " on port " + std::to_string(C.Port) + ", " + EndingName(C.Ending));
        CancelAndShowAgain();
        PickInList(Ports(), F::colPin4Mode, C.Port, QString::fromLatin1(C.Pick));
        End(C.Ending, Ports(), F::colChannel, 2);
        EXPECT_EQ(C.Expected, Cell(F::colPin4Mode, C.Port).toStdString());
        EXPECT_EQ(C.Expected, Ch(C.Port).Pin4Mode.toStdString());
        // The pages of the port show the mode kept: its pin 4 row only
        // outside IO-Link mode.
        ClickCell(F::colChannel, C.Port);
        const String Kept = QString::fromLatin1(C.Expected);
        const bool Digital = Kept == QStringLiteral("DIn") || Kept == QStringLiteral("DOut");
        EXPECT_EQ(!Digital, W->ECG_IO_Options->IsHiddenRow(IO_Row_Pin4));
        ASSERT_TRUE(PressOK()) << BoxTexts().size();
        EXPECT_EQ(C.Expected, Saved("Pin4Mode").value(C.Port - 1).toStdString());
    }
}

// The pin 2 row of the I/O options page: its input type and its start bit.
TEST_F(IOLinkWindowListChoiceTest, APin2ListReachesTheDataOnlyWhenTheChoiceIsTaken)
{
    struct TCase {
        Integer Col;
        const char* Pick;
        TEnding Ending;
        const char* Expected;
        bool LeaveInGrid = false;
    };
    const TCase Cases[] = {
        {IO_Col_InType, "NPN (Pull UP)", enEscape, "None"},
        {IO_Col_InType, "PNP (Pull Down)", enEnter, "PNP (Pull Down)"},
        // Into another control: the port's row, which shows the pages again.
        {IO_Col_InType, "NPN (Pull UP)", enLeave, "NPN (Pull UP)"},
        {IO_Col_Bit, "5", enEscape, "0"},
        // Into the row's name cell: the editor is hidden, and its value
        // written, before the grid's check of the old cell runs.
        {IO_Col_Bit, "6", enLeave, "6", true},
    };
    TExColumnGrid* Options = W->ECG_IO_Options;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Pick) + ", " + EndingName(C.Ending));
        CancelAndShowAgain();
        ClickCell(F::colChannel, 2);
        W->PageControl1->SetActivePage(W->TS_IO_Options);
        QApplication::processEvents();
        const Integer Row = Options->DisplRowIndex(IO_Row_Pin2);
        ASSERT_FALSE(Options->IsHiddenRow(IO_Row_Pin2));
        PickInList(Options, C.Col, Row, QString::fromLatin1(C.Pick));
        if (C.LeaveInGrid)
            End(C.Ending, Options, 0, Row);
        else
            End(C.Ending, Ports(), F::colChannel, 2);
        const bool InType = C.Col == IO_Col_InType;
        EXPECT_EQ(C.Expected, Options->Cells(C.Col, Row).toStdString());
        EXPECT_EQ(C.Expected, (InType ? Ch(2).Pin2_In_Type : Ch(2).Pin2_Bit).toStdString());
        ASSERT_TRUE(PressOK()) << BoxTexts().size();
        EXPECT_EQ(C.Expected, Saved(InType ? "Pin2InType" : "Pin2Bit").value(1).toStdString());
    }
}

// The IO-Link window under a window system (Xvfb), driven by the X server's
// own input: a click away from the open Pin 4 Mode list ends the edit of
// that cell there, and the arrow keys after it move from the channel
// clicked. (The list closed, its editor kept the keys, and Down, Down
// saved "DOut" for the channel the user had left.)
class X11Input : public IOLinkWindowListChoiceTest {
protected:
    void SetUp() override
    {
        if (const QString Why = TX11Input::Unavailable(); !Why.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        IOLinkWindowListChoiceTest::SetUp();
    }
    // A point of a real cell of the ports grid, DX right of its middle.
    QPoint CellPoint(Integer Col, Integer Row, Integer DX) const
    {
        const TRect R = Ports()->CellRect(Ports()->DisplColIndex(Col), Row);
        return QPoint((R.Left + R.Right) / 2 + DX, (R.Top + R.Bottom) / 2);
    }
    bool ClickPortCell(Integer Col, Integer Row, Integer DX = 0)
    {
        return Input.Click(Ports()->ClientWidget(), CellPoint(Col, Row, DX));
    }

    TX11Input Input;
};

// The list opened by Alt+Down, or by a third click on the open editor.
TEST_F(X11Input, AClickAwayFromTheOpenPin4ModeListLeavesThatChannelsModeAsItWas)
{
    for (const bool ByKey : {false, true}) {
        SCOPED_TRACE(ByKey ? "Alt+Down" : "a third click");
        CancelAndShowAgain();
        ASSERT_TRUE(TX11Input::Activate(W->Handle()));
        const String Before = Cell(F::colPin4Mode, 1);
        ASSERT_EQ(Before, "IO-Link");
        TGridCombo* Combo = Ports()->Combobox();
        // Another cell current first. Two clicks on the mode (apart, not a
        // double click) select it and open its list editor.
        ASSERT_TRUE(ClickPortCell(F::colChannel, 3));
        ASSERT_TRUE(ClickPortCell(F::colPin4Mode, 1, -12));
        ASSERT_TRUE(ClickPortCell(F::colPin4Mode, 1, 12));
        ASSERT_TRUE(Combo->Visible());
        ASSERT_FALSE(Combo->DroppedDown());
        ASSERT_TRUE(ByKey ? Input.Key(QStringLiteral("alt+Down")) : ClickPortCell(F::colPin4Mode, 1, -12));
        ASSERT_TRUE(Combo->DroppedDown());
        ASSERT_TRUE(ClickPortCell(F::colChannel, 2));
        EXPECT_FALSE(Combo->DroppedDown());
        EXPECT_FALSE(Combo->Visible()) << "the click on another channel ended the edit";
        EXPECT_EQ(Ports()->Row(), 2);
        ASSERT_TRUE(Input.Key(QStringLiteral("Down")));
        ASSERT_TRUE(Input.Key(QStringLiteral("Down")));
        EXPECT_EQ(Ports()->Row(), 4) << "the arrows move from the channel clicked";
        EXPECT_EQ(Cell(F::colPin4Mode, 1), Before);
        ASSERT_TRUE(Input.Click(W->Btn_OK->Handle(), QPoint(20, 10)));
        ASSERT_TRUE(QTest::qWaitFor([this] { return W->ModalResult() == mrOk; }, 5000)) << BoxTexts().size();
        EXPECT_EQ(Saved("Pin4Mode").value(0), Before);
        EXPECT_EQ(Ch(1).Pin4Mode, Before);
    }
}

} // namespace

} // namespace iolink_window_list_choice_test
