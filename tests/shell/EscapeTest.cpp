// Escape in every dialog of the program does what its Cancel button (the
// about box: its only button) does: the shown dialog closes with that
// button's result, wherever the focus stands, also on another button. In a
// window that holds changes, a close by Escape or by the window's X asks
// first.
#include "MainWindowFixture.h"

#include "common/ShowForm.h"
#include "common/TestPaths.h"
#include "shellcore/EnglishTexts.h"

#include "iolink/UBoot.h"
#include "iolink/UIOLink_IODD_Catalog.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "protocols/UTable_Windows.h"
#include "protocols/ethernet/UBACnet_Eng_Unit.h"
#include "protocols/ethernet/UProfinetFileName.h"
#include "protocols/ethernet/UTopicTemplate.h"
#include "shell/UAbout.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UParGen.h"
#include "shell/USoftOptions.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EscapeTest : public MainWindowTest {
protected:
    // The program started on an open configuration, as the steps need one.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(ForceDirectories(Projects(QStringLiteral("Alpha"))));
        WriteFile(Dir.path() + QStringLiteral("/Pantovisor.xml"),
                  "<Conf_Settings><lastproj><projectname>Alpha</projectname></lastproj></Conf_Settings>");
        Start();
        ASSERT_EQ(QStringLiteral("Alpha"), Name_Project);
    }
};

struct TDialog {
    const char* Name;
    TCustomForm* Form;
    // The button Escape stands for, and another the focus may be on.
    TLbButton* Cancel;
    TLbButton* Other;
};

// The shell frame's buttons, Cancel first.
TDialog Framed(const char* Name, TShellForm* Form)
{
    return {Name, Form, Form->Btn_Cancel, Form->Btn_OK};
}

} // namespace

TEST_F(EscapeTest, EscapeClosesEveryDialogAsItsCancelButtonDoes)
{
    FBoot->Form_Type = TFBoot::Form_Ethernet;
    std::vector<TDialog> Windows = {
        Framed("new configuration", FNew_Project),
        Framed("open configuration", FOpenConf),
        {"about box", FAbout, FAbout->LbButton1, nullptr},
        Framed("options", FSoftOptions),
        Framed("set communication", FParGen),
        Framed("IO-Link window", FIO_Link_Set_Access),
        Framed("IODD catalog", FIOLink_IODD_Catalog),
        {"update dialog", FBoot, FBoot->Btn_Cancel, FBoot->Btn_Update},
        Framed("PROFINET file name", FProfinetFileName),
        Framed("BACnet units", FBACnet_Eng_Unit),
        Framed("MQTT topic template", FTopicTemplate),
    };
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        Windows.push_back(Framed(Kind.Name, Kind.Window()));
    for (const TDialog& D : Windows) {
        for (TLbButton* Focus : {static_cast<TLbButton*>(nullptr), D.Cancel, D.Other}) {
            if (Focus == D.Cancel && D.Other)
                continue;
            SCOPED_TRACE(std::string(D.Name) + (Focus ? " with the focus on a button" : ""));
            ASSERT_NE(D.Cancel, nullptr);
            Dialogs->Boxes.clear();
            bool Pressed = false;
            const auto Open = OnModal(D.Form, [&] {
                Pressed = true;
                if (Focus)
                    Focus->SetFocus();
                QWidget* Target = QApplication::focusWidget();
                QTest::keyClick(Target ? Target : D.Form->Handle(), Qt::Key_Escape);
            });
            const TModalResult Result = D.Form->ShowModal();
            ASSERT_TRUE(Pressed) << "the dialog did not stay open";
            EXPECT_FALSE(*Open);
            EXPECT_EQ(D.Cancel->ModalResult(), Result);
            EXPECT_FALSE(D.Form->Visible());
            for (const TMessageBoxRequest& Box : Dialogs->Boxes)
                ADD_FAILURE() << Box.Text.toStdString();
        }
    }
}

namespace {

void Key(Qt::Key K)
{
    QTest::keyClick(QApplication::focusWidget(), K);
    QApplication::processEvents();
}

void Click(TWinControl* Control, QPoint At)
{
    QTest::mouseClick(Control->Handle(), Qt::LeftButton, {}, At);
    QApplication::processEvents();
}

void Click_Cell(TExStringGrid* Grid, Integer Col, Integer Row)
{
    const TRect R = Grid->CellRect(Grid->DisplColIndex(Col), Row);
    QTest::mouseClick(Grid->ClientWidget(), Qt::LeftButton, {}, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    QApplication::processEvents();
}

// The window's X, as the window system asks the window to close.
void Close_Box(TCustomForm* Form)
{
    Form->Handle()->close();
    QApplication::processEvents();
}

// A window whose Cancel discards work: the file it edits, a fixture for it
// (none: the window starts from no file), and what a user does in it to
// make a change, leaving the focus where the next key goes.
struct TWork_Window {
    std::string Name;
    TShellForm* Form;
    String File;
    String Fixture;
    std::function<void()> Change;
};

// A table window on its fixture: row 1 of its first table deleted with the
// row button, the question answered Yes; the focus back on the grid.
TWork_Window Table_Window(const char* Name, TTable_Form* Form, TScriptedDialogs& Dialogs)
{
    const String File = Form->File_Name();
    return {Name, Form, File, testpaths::Fixture(QStringLiteral("tables/") + QFileInfo(File).fileName()),
            [Form, &Dialogs] {
                TExStringGrid* Grid = Form->Table(0).Any_Grid;
                Form->PageControl1->SetActivePage(Form->Table(0).Sheet);
                Click_Cell(Grid, 1, 1);
                Dialogs->BoxAnswers.push_front(mrYes);
                Click(Form->Btn_DelRow, QPoint(20, 14));
                Click_Cell(Grid, 1, 1);
            }};
}

// The IO-Link window without a file: a time-out typed into port 1's cell,
// then an edit of port 2's cell ended with Escape, the focus on the grid.
TWork_Window IOLink_Window()
{
    TFIO_Link_Set_Access* W = FIO_Link_Set_Access;
    return {"IO-Link window", W, File_IOLink_SetAccess, String(), [W] {
                Click_Cell(W->ECG_IODD, TFIO_Link_Set_Access::colTimeOut, 1);
                Key(Qt::Key_F2);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
                Key(Qt::Key_Return);
                Click_Cell(W->ECG_IODD, TFIO_Link_Set_Access::colTimeOut, 2);
                Key(Qt::Key_F2);
                Key(Qt::Key_Escape);
            }};
}

QByteArray File_Bytes(const String& File)
{
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("(no file)");
}

} // namespace

// A habitual Escape (after the one that ended an edit) or the window's X
// asks before it discards the window's changes: No goes back to the window
// with its work, Yes closes it as Cancel does and the file stays as it
// was. The Cancel button discards without asking, and a window without
// changes closes without a question.
TEST_F(EscapeTest, EscapeOrTheCloseBoxAsksBeforeDiscardingChanges)
{
    std::vector<TWork_Window> Windows{IOLink_Window()};
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        Windows.push_back(Table_Window(Kind.Name, Kind.Window(), Dialogs));
    const String Question = EnglishText(TShellForm::Text_Discard_Changes);
    for (const TWork_Window& D : Windows) {
        SCOPED_TRACE(D.Name);
        QFile::remove(D.File);
        if (!D.Fixture.isEmpty())
            ASSERT_TRUE(QFile::copy(D.Fixture, D.File));
        const QByteArray Before = File_Bytes(D.File);

        // Escape, No: the window and its work stay; the X, Yes: closed.
        Dialogs->Boxes.clear();
        Dialogs->BoxAnswers = {mrNo, mrYes};
        bool Kept = false;
        const auto Escape = [&] {
            Dialogs->Boxes.clear();
            // One that ends a cell's edit, then the habitual one.
            Key(Qt::Key_Escape);
            if (D.Form->ModalResult() == mrNone)
                Key(Qt::Key_Escape);
        };
        const auto Close_Kept = [&] {
            Kept = D.Form->Visible() && D.Form->Holds_Changes();
            Close_Box(D.Form);
        };
        EXPECT_EQ(mrCancel, RunModal(D.Form, {D.Change, Escape, Close_Kept}));
        EXPECT_TRUE(Kept);
        ASSERT_EQ(2u, Dialogs->Boxes.size());
        for (const TMessageBoxRequest& Box : Dialogs->Boxes) {
            EXPECT_EQ(Question, Box.Text);
            EXPECT_EQ(mtConfirmation, Box.DlgType);
            EXPECT_TRUE(Box.Buttons == mbYesNo);
            EXPECT_EQ(mbNo, Box.DefaultButton);
        }
        EXPECT_EQ(Before, File_Bytes(D.File));

        // The X without a change, and the Cancel button after one: no question.
        for (const bool Changed : {false, true}) {
            SCOPED_TRACE(Changed ? "Cancel button after a change" : "X without a change");
            Dialogs->Boxes.clear();
            Dialogs->BoxAnswers.clear();
            const auto Close = [&] {
                Dialogs->Boxes.clear();
                if (Changed)
                    Click(D.Form->Btn_Cancel, QPoint(20, 14));
                else
                    Close_Box(D.Form);
            };
            EXPECT_EQ(mrCancel, RunModal(D.Form, {Changed ? D.Change : std::function<void()>([] {}), Close}));
            for (const TMessageBoxRequest& Box : Dialogs->Boxes)
                ADD_FAILURE() << Box.Text.toStdString();
            EXPECT_EQ(Before, File_Bytes(D.File));
        }
    }
}
