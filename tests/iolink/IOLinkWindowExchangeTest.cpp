// A device exchanged on a middle port of the shown IO-Link window for one
// with a larger process image, as a user does it: Delete IODD and a double
// click into the catalog, or the file copied over the port's own before
// the window opens. The window asks before it moves the ports after it and
// OK saves what the check takes; No moves nothing.
#include "iolink/IOLinkWindowTestSupport.h"

#include "platform/XmlDoc.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace iolink_window_exchange_test {

using namespace setaccess_test;
using F = TFIO_Link_Set_Access;

namespace {

const QString WideFile = QStringLiteral("Wide-Valve.xml");
// The "Position" column of the process data grids.
constexpr Integer PD_Position = 7;

// The positions of port Port's process data in the saved file.
QStringList SavedPositions(Integer Port, const char* Side)
{
    xml::TXMLDocument Doc;
    Doc.LoadFromFile(File_IOLink_SetAccess);
    const xml::TXMLNode Channel =
        Doc.DocumentElement().FindChild(QStringLiteral("IO-Link_Channels")).Child(Port - 1);
    QStringList Positions;
    const xml::TXMLNode List = Channel.FindChild(QStringLiteral("ProcessData")).FindChild(QLatin1String(Side));
    for (Integer I = 0; I < List.ChildCount(); ++I)
        Positions << List.Child(I).Attribute("Position").value_or(QStringLiteral("-"));
    return Positions;
}

} // namespace

class IOLinkWindowExchangeTest : public IOLinkWindowTest {
protected:
    void SetUp() override
    {
        IOLinkWindowTest::SetUp();
        WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
        TIO_Link_Set_Access_Core Core;
        SaveValvesOnEveryPort(Core, Dir.path() + QStringLiteral("/devices"));
        // A catalog of its own, with the wide valve.
        Path_IODD_Catalog = Dir.path() + QStringLiteral("/Catalog");
        Path_User_IODD_Catalog.clear();
        ASSERT_TRUE(ForceDirectories(Path_IODD_Catalog));
        WriteBytes(Path_IODD_Catalog + u'/' + WideFile, WideValveBytes());
    }
    void Click(TLbButton* Button, std::deque<TModalResult> Answers)
    {
        Dialogs->BoxAnswers = std::move(Answers);
        QTest::mouseClick(Button->Handle(), Qt::LeftButton, {}, QPoint(20, 14));
        QApplication::processEvents();
    }
    // Shown again, the window asks nothing, port 4's pages show where its
    // first item is, and OK saves without a question.
    void ExpectShownAgainAsSaved(const String& Port4_Position)
    {
        W->Hide();
        Dialogs->Boxes.clear();
        Show();
        EXPECT_TRUE(Dialogs->Boxes.empty());
        ClickCell(F::colChannel, 4);
        EXPECT_EQ(Port4_Position, W->ECG_ProcessDataIn->Cells(PD_Position, 1));
        EXPECT_TRUE(ClickOK({}));
        EXPECT_TRUE(Dialogs->Boxes.empty());
    }
    // Port 3 had the valve at input bytes 12 to 17, output byte 2; the wide
    // one laid out there ends at input byte 20, output byte 5, so port 4
    // moves up 2 bytes each way.
    static String Question()
    {
        return LangFormat(1776, {QStringLiteral("Channel #03"),
                                 QStringLiteral("Channel #04: input bytes 18-23 to 20-25, output bytes 3-3 to 5-5")});
    }
};

TEST_F(IOLinkWindowExchangeTest, DeleteAndInsertOnAMiddlePortAsksAndMovesThePortAfterIt)
{
    for (const TModalResult Answer : {mrYes, mrNo}) {
        SCOPED_TRACE(Answer == mrYes ? "Yes" : "No");
        Show();
        const QByteArray Before = ConfigBytes();
        ClickCell(F::colChannel, 3);
        Click(W->Btn_DelIODD, {mrYes});
        ASSERT_EQ("", Ch(3).IODD_File);
        Dialogs->Boxes.clear();
        Dialogs->BoxAnswers = {Answer};
        ChooseInCatalog(WideFile);
        ClickCell(F::colChannel, 3, true);
        ASSERT_EQ(WideFile, Cell(F::colFileName, 3));
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
        EXPECT_EQ(mbYesNo, Dialogs->Boxes[0].Buttons);
        EXPECT_EQ(Question(), Dialogs->Boxes[0].Text);
        EXPECT_EQ((Answer == mrYes ? QStringList{"20", "20", "21", "23"} : QStringList{"18", "18", "19", "21"}),
                  (QStringList{Ch(4).PD_List(true)->at(0)->position, Ch(4).PD_List(true)->at(1)->position,
                               Ch(4).PD_List(true)->at(2)->position, Ch(4).PD_List(true)->at(3)->position}));

        if (Answer == mrNo) {
            // OK asks again; No keeps the window and the file.
            EXPECT_FALSE(ClickOK({mrNo}));
            EXPECT_EQ(std::vector<String>{Question()}, BoxTexts());
            EXPECT_EQ(Before, ConfigBytes());
            // The pages of port 4 show where its items are.
            ClickCell(F::colChannel, 4);
            EXPECT_EQ("18", W->ECG_ProcessDataIn->Cells(PD_Position, 1));
            EXPECT_TRUE(ClickOK({mrYes}));
            EXPECT_EQ(std::vector<String>{Question()}, BoxTexts());
        } else {
            EXPECT_TRUE(ClickOK({}));
            EXPECT_TRUE(BoxTexts().empty());
        }
        EXPECT_EQ((QStringList{"6", "6", "7", "9"}), SavedPositions(2, "ProcessDataIn"));
        EXPECT_EQ((QStringList{"12", "12", "13", "17"}), SavedPositions(3, "ProcessDataIn"));
        EXPECT_EQ((QStringList{"20", "20", "21", "23"}), SavedPositions(4, "ProcessDataIn"));
        EXPECT_EQ((QStringList{"5"}), SavedPositions(4, "ProcessDataOut"));

        ExpectShownAgainAsSaved(QStringLiteral("20"));

        // The next round starts from the valves again.
        W->Hide();
        TIO_Link_Set_Access_Core Core;
        QDir(Dir.path() + QStringLiteral("/devices")).removeRecursively();
        SaveValvesOnEveryPort(Core, Dir.path() + QStringLiteral("/devices"));
    }
}

// The wide valve copied over port 3's file: opening names the change; OK
// asks to take it, then to move port 4; No to the second keeps the window
// and the file, and the next OK asks only what is left.
TEST_F(IOLinkWindowExchangeTest, ADescriptionReplacedOnAMiddlePortIsSavedOnceBothQuestionsAreAnsweredYes)
{
    WriteBytes(Path_Project + QStringLiteral("/IODD/") + ValveOfPort(3), WideValveBytes());
    const QByteArray Before = ConfigBytes();
    Show();
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtWarning, Dialogs->Boxes[0].DlgType);
    const String Notice = W->Core.Replacement_Notice(2);
    EXPECT_EQ(Notice, Dialogs->Boxes[0].Text);
    // The events and pins keep their bytes (16, 17); the new process data
    // come after them: input 18 to 23, output 2 to 4.
    const String Moves = QStringLiteral("Channel #04: input bytes 18-23 to 24-29, output bytes 3-3 to 5-5");
    const String Take = Notice + QStringLiteral("\n\n") + Lang.Strings(1764);

    EXPECT_FALSE(ClickOK({mrYes, mrNo}));
    EXPECT_EQ((std::vector<String>{Take, LangFormat(1776, {QStringLiteral("Channel #03"), Moves})}), BoxTexts());
    EXPECT_EQ(Before, ConfigBytes());

    EXPECT_TRUE(ClickOK({mrYes}));
    EXPECT_EQ((std::vector<String>{LangFormat(1776, {QStringLiteral("Channel #03"), Moves})}), BoxTexts());
    EXPECT_EQ((QStringList{"18", "18", "19", "23"}), SavedPositions(3, "ProcessDataIn"));
    EXPECT_EQ((QStringList{"2"}), SavedPositions(3, "ProcessDataOut"));
    EXPECT_EQ((QStringList{"24", "24", "25", "27"}), SavedPositions(4, "ProcessDataIn"));
    EXPECT_EQ((QStringList{"5"}), SavedPositions(4, "ProcessDataOut"));

    ExpectShownAgainAsSaved(QStringLiteral("24"));
}

// The wide valve in the catalog under port 3's own file name, inserted on
// port 3 by a double click: the configuration's copy stays the valve the
// saved file was made with until OK saves; Cancel leaves it so, with
// nothing beside it.
TEST_F(IOLinkWindowExchangeTest, ADescriptionInsertedUnderItsOwnNameReplacesTheCopyOnlyWithOK)
{
    WriteBytes(Path_IODD_Catalog + u'/' + ValveOfPort(3), WideValveBytes());
    const QString Copy = Path_Project + QStringLiteral("/IODD/") + ValveOfPort(3);
    const QByteArray Valve = ReadBytes(Copy);
    const QByteArray Before = ConfigBytes();
    const QStringList Copies = QDir(Path_Project + QStringLiteral("/IODD")).entryList(QDir::Files | QDir::Hidden);
    for (const bool OK : {false, true}) {
        SCOPED_TRACE(OK ? "OK" : "Cancel");
        Show();
        Dialogs->Boxes.clear();
        Dialogs->BoxAnswers = {mrYes};
        ChooseInCatalog(ValveOfPort(3));
        ClickCell(F::colChannel, 3, true);
        ASSERT_EQ(std::vector<String>{Question()}, BoxTexts());
        ExpectSameBytes(ReadBytes(Copy), Valve);
        if (OK) {
            EXPECT_TRUE(ClickOK({}));
            EXPECT_TRUE(BoxTexts().empty());
            ExpectSameBytes(ReadBytes(Copy), WideValveBytes());
        } else {
            Click(W->Btn_Cancel, {});
            W->Hide();
            ExpectSameBytes(ReadBytes(Copy), Valve);
            EXPECT_EQ(Before, ConfigBytes());
        }
        EXPECT_EQ(Copies, QDir(Path_Project + QStringLiteral("/IODD")).entryList(QDir::Files | QDir::Hidden));
    }
    // Made with the wide valve: shown again without a question.
    ExpectShownAgainAsSaved(QStringLiteral("20"));
}

} // namespace iolink_window_exchange_test
