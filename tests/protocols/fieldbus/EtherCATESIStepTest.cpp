// The main window's hidden ESI step: its save dialog, the question before
// an existing file is replaced, and a failure shown in an error box.
#include "shell/MainWindowFixture.h"

#include "protocols/fieldbus/UEtherCAT_ESI_File.h"
#include "shellcore/EnglishTexts.h"

namespace {

// Fixture that opens the main window with a project folder named Demo, routes the ESI step to
// Create_ESI_File and shows the step's hidden button so the tests can click it.
class EtherCATESIStepTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Start();
        Step_Routines.Create_ESI_File = Create_ESI_File;
        // The folder must exist before it becomes Path_Project, because the save dialog opens in
        // it and the tests write gateway.xml there.
        ASSERT_TRUE(ForceDirectories(Projects(QStringLiteral("Demo"))));
        Path_Project = Projects(QStringLiteral("Demo"));
        Name_Project = QStringLiteral("Demo");
        // Called only after Path_Project and Name_Project hold the Demo project.
        Main->Set_Files();
        Main->Btn_EtherCAT_ESI_File->SetVisible(true);
    }
    QByteArray Read(const String& File) const
    {
        // A file that cannot be opened reads as an empty array, so a missing output compares
        // unequal instead of stopping the test.
        QFile F(File);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    // The step with File chosen in its save dialog.
    void Esi_Step(const String& File)
    {
        // One queued answer serves the one save dialog that the click opens.
        Dialogs->FileAnswers = {File};
        Main->Btn_EtherCAT_ESI_File->Click();
    }
};

} // namespace

TEST_F(EtherCATESIStepTest, TheStepAsksBeforeReplacingAFile)
{
    const String Esi = Path_Project + QStringLiteral("/gateway.xml");

    // With no queued answer the dialog is cancelled; the checks below then look at how it was
    // opened and confirm that nothing was written.
    Main->Btn_EtherCAT_ESI_File->Click(); // cancelled
    ASSERT_EQ(1u, Dialogs->FileDialogs.size());
    EXPECT_EQ(Path_Project, Dialogs->FileDialogs[0].InitialDir);
    EXPECT_EQ(QStringLiteral("EtherCAT ESI File (*.xml)|*.xml"), Dialogs->FileDialogs[0].Filter);
    // The dialog does not ask about replacing a file, because the step asks that itself in a box
    // (text 1505).
    EXPECT_FALSE(Dialogs->FileDialogs[0].Options.Contains(ofOverwritePrompt));
    EXPECT_TRUE(QDir(Path_Project).entryList(QDir::Files).isEmpty());

    // A new file is written without any question.
    Esi_Step(Esi);
    const QByteArray Written = Read(Esi);
    EXPECT_TRUE(Written.startsWith("<?xml version=\"1.0\"?>\r\n<EtherCATInfo "));
    EXPECT_TRUE(Dialogs->Boxes.empty());

    // An existing file makes the step ask; answering No leaves the old bytes in place.
    WriteFile(Esi, "old");
    Dialogs->BoxAnswers = {mrNo};
    Esi_Step(Esi);
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishText(1505), Dialogs->Boxes[0].Text);
    EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
    EXPECT_TRUE(Dialogs->Boxes[0].Buttons == mbYesNo);
    EXPECT_EQ("old", Read(Esi));

    // Yes replaces the file with the same bytes as the first write.
    Dialogs->BoxAnswers = {mrYes};
    Esi_Step(Esi);
    EXPECT_EQ(Written, Read(Esi));
}

// The table has no EtherCAT_Slave_To_Master, so the writer fails after the replace question: box 0
// is the confirmation answered Yes, box 1 the error.
TEST_F(EtherCATESIStepTest, AFailureIsShownAndTheFileKept)
{
    const String Esi = Path_Project + QStringLiteral("/gateway.xml");
    WriteFile(Esi, "old");
    WriteFile(File_EtherCAT_Slave, "<EtherCAT_Slave><EtherCAT_Slave_Variables/></EtherCAT_Slave>");
    Dialogs->BoxAnswers = {mrYes};
    Esi_Step(Esi);
    ASSERT_EQ(2u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[1].DlgType);
    EXPECT_TRUE(Dialogs->Boxes[1].Text.contains(QStringLiteral("EtherCAT_Slave_To_Master")));
    EXPECT_EQ("old", Read(Esi));
}
