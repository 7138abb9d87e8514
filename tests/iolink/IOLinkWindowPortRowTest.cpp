// The port grid of the IO-Link Set Access window as a user drives it: the
// pages follow the current port row whatever moved it, Delete names the
// port it acts on, one press toggles a check box, and drop-down editors fit
// their cell.
#include "iolink/IOLinkWindowTestSupport.h"

#include "grid/control/ExGrid_Editors.h"
#include "shellcore/EnglishTexts.h"

#include <QAbstractItemView>
#include <QComboBox>

using namespace setaccess_test;
using F = TFIO_Link_Set_Access;

namespace {

class IOLinkWindowPortRowTest : public IOLinkWindowTest {
protected:
    void SetUp() override
    {
        IOLinkWindowTest::SetUp();
        WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
        CopyToProject(ValveFile);
        CopyToProject(SwitchFile);
        // Neighbouring rows show different devices; port 3 has none.
        WriteConfig(PortXml(ValveFile.toUtf8(), "IO-Link") + PortXml(SwitchFile.toUtf8(), "IO-Link") + EmptyPortXml
                    + PortXml(SwitchFile.toUtf8(), "IO-Link"));
        Show();
        ASSERT_EQ("Fixture Valve", Cell(F::colDevice, 1));
        ASSERT_EQ("Fixture Switch", Cell(F::colDevice, 2));
    }

    // The device the pages show, from their identity page.
    String PagesDevice() const { return W->L_Identity_Value[5]->Caption(); }
    // The events page's rows, as a user sees them.
    void ShowEventsPage()
    {
        W->PageControl1->SetActivePage(W->TS_Events);
        QApplication::processEvents();
    }
    static void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), K, M);
        QApplication::processEvents();
    }
};

TEST_F(IOLinkWindowPortRowTest, ThePagesFollowEveryMoveOfTheCurrentPortRow)
{
    ClickCell(F::colChannel, 1);
    ASSERT_EQ(1, Ports()->Row());
    ASSERT_EQ("Fixture Valve", PagesDevice());
    struct TMove {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        Integer Row;
    };
    const TMove Moves[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 2},        {"Down", Qt::Key_Down, Qt::NoModifier, 3},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 4}, {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 1},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 4}, {"Up", Qt::Key_Up, Qt::NoModifier, 3},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
    };
    for (const TMove& M : Moves) {
        SCOPED_TRACE(M.Name);
        const String Before = PagesDevice();
        Key(M.Key, M.Modifiers);
        ASSERT_EQ(M.Row, Ports()->Row());
        EXPECT_EQ(Cell(F::colDevice, M.Row), PagesDevice());
        // Every move here changes the device shown.
        EXPECT_NE(Before, PagesDevice());
    }

    // Home, End and Tab do not leave the row here; the pages stay on it.
    for (const Qt::Key K : {Qt::Key_End, Qt::Key_Home, Qt::Key_Tab}) {
        Key(K);
        EXPECT_EQ(1, Ports()->Row());
        EXPECT_EQ("Fixture Valve", PagesDevice());
    }

    // A page edit goes into the port shown.
    ShowEventsPage();
    ClickCell(F::colChannel, 2);
    Ports()->SetFocus();
    Key(Qt::Key_Up);
    ASSERT_EQ(1, Ports()->Row());
    ASSERT_EQ("Fixture Valve", PagesDevice());
    iolinkwindow_test::ClickCell(W->ECG_Events, 0, 2);
    EXPECT_TRUE(Ch(1).Event_List.at(1)->Enable);
}

TEST_F(IOLinkWindowPortRowTest, DeleteNamesThePortAndTheDeviceItRemoves)
{
    ClickCell(F::colChannel, 1);
    Key(Qt::Key_Down);
    ASSERT_EQ(2, Ports()->Row());
    Dialogs->BoxAnswers.push_back(mrYes);
    W->Btn_DelIODD->Click();
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishFormat(1737, {"Fixture Switch", 2}), Dialogs->Boxes[0].Text);
    EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ("", Ch(2).IODD_File);
    EXPECT_EQ(ValveFile, Ch(1).IODD_File);
    EXPECT_FALSE(Ch(1).Var_List.empty());
    EXPECT_EQ("", PagesDevice());

    // A port whose description is gone is named by its file.
    QFile::remove(Path_Project + QStringLiteral("/IODD/") + ValveFile);
    W->Btn_Cancel->Click();
    W->Hide();
    Show();
    ClickCell(F::colChannel, 1);
    Dialogs->Boxes.clear();
    Dialogs->BoxAnswers.push_back(mrNo);
    W->Btn_DelIODD->Click();
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(LangFormat(1737, {ValveFile, 1}), Dialogs->Boxes[0].Text);
    EXPECT_EQ(ValveFile, Ch(1).IODD_File);
}

// A press on a check box toggles it at once, also when the cell current
// before was read-only (and editing therefore suspended).
TEST_F(IOLinkWindowPortRowTest, OnePressTogglesACheckBoxAfterAReadOnlyCell)
{
    for (const Integer Row : {1, 3}) {
        SCOPED_TRACE(Row);
        ClickCell(F::colChannel, 2);
        ASSERT_FALSE(Ports()->Options().Contains(goEditing));
        const String Before = Ch(Row).ReadPin2;
        ClickCell(F::colReadPin2, Row);
        EXPECT_NE(Before, Ch(Row).ReadPin2);
        EXPECT_EQ(Ch(Row).ReadPin2, Cell(F::colReadPin2, Row));
    }

    ClickCell(F::colChannel, 1);
    ShowEventsPage();
    TExColumnGrid* Events = W->ECG_Events;
    iolinkwindow_test::ClickCell(Events, 1, 1);
    ASSERT_EQ(1, Events->Row());
    ASSERT_FALSE(Ch(1).Event_List.at(2)->Enable);
    iolinkwindow_test::ClickCell(Events, 0, 3);
    EXPECT_TRUE(Ch(1).Event_List.at(2)->Enable);
    EXPECT_EQ("Y", Events->Cells(0, 3));
}

// The list editors of the port grid and the process data are as high as
// their cell, and their list opens below or above the cell, not over it.
TEST_F(IOLinkWindowPortRowTest, DropDownEditorsFitTheirCell)
{
    struct TCombo {
        const char* Name;
        TExStringGrid* Grid;
        Integer Col;
    };
    // On the last row of each grid; the process data are port 1's.
    const TCombo Combos[] = {
        {"Pin 4 Mode", Ports(), F::colPin4Mode},
        {"Start Bit of the process data in", W->ECG_ProcessDataIn, 8},
    };
    for (const TCombo& C : Combos) {
        SCOPED_TRACE(C.Name);
        ClickCell(F::colChannel, 1);
        const Integer Row = C.Grid->RowCount() - 1;
        ASSERT_GT(Row, 1);
        iolinkwindow_test::OpenEditor(C.Grid, C.Col, Row);
        TGridCombo* Combo = C.Grid->Combobox();
        ASSERT_TRUE(Combo->Visible());
        const TRect R = C.Grid->CellRect(C.Grid->DisplColIndex(C.Col), Row);
        EXPECT_EQ(R.Height() - 1, Combo->Height());
        EXPECT_EQ(R.Top, Combo->Top());
        Key(Qt::Key_Down, Qt::AltModifier);
        QWidget* List = Combo->ComboBox()->view()->window();
        ASSERT_TRUE(List->isVisible());
        QWidget* Box = Combo->ComboBox();
        const QRect Edit(Box->mapToGlobal(QPoint(0, 0)), Box->size());
        // The list's frame may share the box's edge line, no more.
        const QRect L = List->geometry();
        EXPECT_TRUE(L.top() >= Edit.bottom() || L.bottom() <= Edit.top())
            << L.top() << ".." << L.bottom() << " box " << Edit.top() << ".." << Edit.bottom();
        Key(Qt::Key_Escape);
        C.Grid->HideInplaceEdit();
    }
}

} // namespace
