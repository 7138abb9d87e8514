// The user's road through the main window: a new configuration, its device
// variant, a description on port 3 with one variable set, and the update
// writing the device images for the simulated gateway; and the turns on it
// that must not end in a dead end or reach the device unasked: a description
// replaced under the same name, an unreadable IO-Link file, a smaller device
// variant, a device on a disabled port.
// Suite: IOLinkEndToEndTest.
#include "iolink/BootTestSupport.h"
#include "iolink/IOLinkWindowTestSupport.h"
#include "iolink/UBoot.h"
#include "shell/MainWindowFixture.h"
#include "shell/UNew_Project.h"
#include "shell/UParGen.h"

#include <QtEndian>

#include <cstring>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace iolink_window_end_to_end_test {

using namespace iolinkwindow_test;
using F = TFIO_Link_Set_Access;

namespace {

// Image addresses count from here; the file holds the image from its start.
constexpr std::uint32_t Bank2_Base = 0x80000;
constexpr qsizetype Channel_Header_Size = 56;

std::uint32_t U32(const QByteArray& Bytes, qsizetype At)
{
    return qFromLittleEndian<std::uint32_t>(Bytes.constData() + At);
}
std::uint16_t U16(const QByteArray& Bytes, qsizetype At)
{
    return qFromLittleEndian<std::uint16_t>(Bytes.constData() + At);
}
float F32(const QByteArray& Bytes, qsizetype At)
{
    const std::uint32_t Raw = U32(Bytes, At);
    float Value = 0;
    std::memcpy(&Value, &Raw, sizeof Value);
    return Value;
}
// Offsets in the image: the list of a header's field, from the file's start.
qsizetype List_At(const QByteArray& Bank2, qsizetype Header, qsizetype Field)
{
    return qsizetype(U32(Bank2, Header + Field) - Bank2_Base);
}
constexpr qsizetype Header_ProDataIn = 24;
constexpr qsizetype ProData_Size = 24;

class IOLinkEndToEndTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The program folder's standard definitions and catalog.
        ASSERT_TRUE(ForceDirectories(Dir.path() + QStringLiteral("/IOLink_StaDef")));
        ASSERT_TRUE(ForceDirectories(Dir.path() + QStringLiteral("/IODD_Catalog")));
        ASSERT_TRUE(QFile::copy(testpaths::Fixture(QStringLiteral("iolink/stadef/IODD-StandardDefinitions1.1.xml")),
                                Dir.path() + QStringLiteral("/IOLink_StaDef/IODD-StandardDefinitions1.1.xml")));
        ASSERT_TRUE(QFile::copy(setaccess_test::CatalogFile(setaccess_test::ValveFile),
                                Dir.path() + QStringLiteral("/IODD_Catalog/") + setaccess_test::ValveFile));
        // The updater: keeps the job it was started with.
        const String Updater = Dir.path() + QStringLiteral("/Ethernet_Update.exe");
        WriteFile(Updater, "#!/bin/sh\ncp \"$(dirname \"$0\")/Ethernet_Update.xml\" \"$(dirname \"$0\")/job-seen.xml\"\n");
        QFile(Updater).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        Last_Update_Option = 0;
        Last_Read_Back = true;
    }
    static void Press(TLbButton* Step)
    {
        QTest::mouseClick(Step->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
    }
    static QByteArray Read(const String& File)
    {
        QFile F(File);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    // The variables page's row of the whole variable Index.
    static Integer Var_Row(TExStringGrid* Grid, const String& Index)
    {
        for (Integer R = 1; R < Grid->RowCount(); ++R)
            if (Grid->Cells(1, R) == Index && Grid->Cells(2, R).isEmpty())
                return R;
        return -1;
    }

    // The configuration "Alpha" opened, its communication parameters saved
    // with the device variant Suffix.
    void Open(const char* Suffix)
    {
        ASSERT_TRUE(ForceDirectories(Projects(QStringLiteral("Alpha"))));
        Name_Project = QStringLiteral("Alpha");
        Path_Project = Projects(QStringLiteral("Alpha"));
        Main->Set_Files();
        WriteFile(File_ParGen, "<Par_Gen><IOLink_SelectDevice>" + (Get_Model_Code() + QLatin1String(Suffix)).toUtf8()
                                   + "</IOLink_SelectDevice></Par_Gen>");
    }
    // The step "IO-Link Set Access", Action run in the shown window; true
    // when it closed with OK.
    bool IOLink_Step(const std::function<void(TFIO_Link_Set_Access*)>& Action)
    {
        TFIO_Link_Set_Access* W = FIO_Link_Set_Access;
        bool Closed_With_OK = false;
        OnModal(W, [W, &Action, &Closed_With_OK] {
            Action(W);
            Closed_With_OK = W->ModalResult() == mrOk;
        });
        Press(Main->Btn_IOLink_Set_Access);
        return Closed_With_OK;
    }
    // OK clicked, its questions answered in turn with Answers; the boxes
    // shown before are forgotten. True when the window closed with OK.
    bool Click_OK(TFIO_Link_Set_Access* W, std::deque<TModalResult> Answers)
    {
        Dialogs->Boxes.clear();
        Dialogs->BoxAnswers = std::move(Answers);
        QTest::mouseClick(W->Btn_OK->Handle(), Qt::LeftButton, {}, QPoint(20, 14));
        QApplication::processEvents();
        return W->ModalResult() == mrOk;
    }
    // The update step, its question answered Answer; true when the update
    // dialog opened (the images written before it).
    bool Update_Step(TModalResult Answer = mrYes)
    {
        Dialogs->Boxes.clear();
        Dialogs->BoxAnswers = {Answer};
        bool Shown = false;
        OnModal(FBoot, [&Shown] { Shown = true; });
        Press(Main->Btn_CreateBin);
        QTest::qWait(0);
        return Shown;
    }
    QByteArray Bank2() const { return Read(Path_Project + QStringLiteral("/bin/bank2.bin")); }
    bool Images_Written() const { return QFile::exists(Path_Project + QStringLiteral("/bin/bank2.bin")); }
    // The Pin 4 mode of a port row chosen in its list with the keys.
    static void Choose_Mode(TFIO_Link_Set_Access* W, Integer Row, int Downs)
    {
        OpenEditor(W->ECG_IODD, F::colPin4Mode, Row);
        ASSERT_TRUE(W->ECG_IODD->EditorMode());
        for (int I = 0; I < Downs; ++I)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    String Box_Texts() const
    {
        QStringList Texts;
        for (const TMessageBoxRequest& Box : Dialogs->Boxes)
            Texts << Box.Text;
        return Texts.join(QStringLiteral("\n--\n"));
    }
};

} // namespace

TEST_F(IOLinkEndToEndTest, NewConfigurationToTheDeviceImages)
{
    Start();
    Main->Show();

    OnModal(FNew_Project, [] {
        FNew_Project->E_New_Proj->SetText(QStringLiteral("Alpha"));
        FNew_Project->Btn_OK->Click();
    });
    Press(Main->Btn_New);
    ASSERT_EQ(Projects(QStringLiteral("Alpha")), Path_Project);

    OnModal(FParGen, [] {
        TComboBox* Variants = FParGen->CB_IOLink_SelectDevice;
        Variants->SetItemIndex(Variants->Items()->IndexOf(Get_Model_Code() + QStringLiteral("-A1-2A-2B")));
        FParGen->Btn_OK->Click();
    });
    Press(Main->Btn_Prm_Gen);
    ASSERT_TRUE(FileExists(File_ParGen));

    TFIO_Link_Set_Access* W = FIO_Link_Set_Access;
    bool Closed_With_OK = false;
    OnModal(W, [W, &Closed_With_OK] {
        TExColumnGrid* Ports = W->ECG_IODD;
        ASSERT_EQ(5, Ports->RowCount());
        ChooseInCatalog(setaccess_test::ValveFile);
        ClickCell(Ports, F::colVendor, 3, true);
        ASSERT_EQ(setaccess_test::ValveFile, Ports->Cells(F::colFileName, 3));

        OpenEditor(Ports, F::colPin4Mode, 3);
        ASSERT_TRUE(Ports->EditorMode());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ("IO-Link", W->Core.Channels[2]->Pin4Mode);

        W->PageControl1->SetActivePage(W->TS_Variables);
        QApplication::processEvents();
        const Integer Row = Var_Row(W->ESG_Var, QStringLiteral("64"));
        ASSERT_GT(Row, 0);
        ClickCell(W->ESG_Var, 0, Row);
        TypeInto(W->ESG_Var, 12, Row, QStringLiteral("5"));
        const TVarObjValue& Entry = *W->Core.Channels[2]->Var_List.front();
        ASSERT_EQ("64", Entry.Index);
        ASSERT_TRUE(Entry.Enable);
        ASSERT_EQ("5", Entry.Value);

        W->Btn_OK->Click();
        Closed_With_OK = W->ModalResult() == mrOk;
    });
    Press(Main->Btn_IOLink_Set_Access);
    EXPECT_TRUE(Closed_With_OK);
    EXPECT_TRUE(Dialogs->Boxes.empty()) << (Dialogs->Boxes.empty() ? "" : Dialogs->Boxes[0].Text.toStdString());
    ASSERT_TRUE(FileExists(File_IOLink_SetAccess));

    TSimulatedNetwork Net;
    Net.Gateway.Answers = [](int) { return true; };
    OnModal(FBoot, [] {
        FBoot->E_IP1->SetText(QStringLiteral("127"));
        FBoot->E_IP2->SetText(QStringLiteral("0"));
        FBoot->E_IP3->SetText(QStringLiteral("0"));
        FBoot->E_IP4->SetText(QStringLiteral("1"));
        FBoot->CB_Update_Options->SetItemIndex(Update_Configuration);
        FBoot->Btn_Update->Click();
    });
    Press(Main->Btn_CreateBin);
    EXPECT_TRUE(Dialogs->Boxes.empty()) << (Dialogs->Boxes.empty() ? "" : Dialogs->Boxes[0].Text.toStdString());

    // One channel header, port 3's, then its parameter list: variable 64
    // (no sub-index) holding 5.
    const QByteArray Bank2 = Read(Path_Project + QStringLiteral("/bin/bank2.bin"));
    ASSERT_GE(Bank2.size(), Channel_Header_Size);
    EXPECT_EQ(3u, U32(Bank2, 32));
    EXPECT_EQ(1, Bank2[1]);
    const std::uint32_t Params = U32(Bank2, 20);
    EXPECT_EQ(Bank2_Base + Channel_Header_Size, Params);
    const qsizetype At = qsizetype(Params - Bank2_Base);
    ASSERT_GE(Bank2.size(), At + 8);
    EXPECT_EQ(64, U16(Bank2, At));
    EXPECT_EQ(0, Bank2[At + 2]);
    EXPECT_EQ(5u, U32(Bank2, At + 4));

    // The updater was started with a job naming both images.
    const QByteArray Job = Read(Dir.path() + QStringLiteral("/job-seen.xml"));
    ASSERT_FALSE(Job.isEmpty());
    EXPECT_TRUE(Job.contains((Path_Project + QStringLiteral("/bin/bank1.bin")).toUtf8())) << Job.toStdString();
    EXPECT_TRUE(Job.contains((Path_Project + QStringLiteral("/bin/bank2.bin")).toUtf8())) << Job.toStdString();
}

// Port 1 set for a thermometer whose description is then replaced, under
// the same file name, by another device's: the update step refuses, naming
// the port, until the IO-Link window's OK has named what changes and the
// user took it; then the image carries the new description's scaling and
// the gradient the user typed.
TEST_F(IOLinkEndToEndTest, ReplacedDescriptionReachesTheImageOnlyOnceTaken)
{
    const String Thermo = QStringLiteral("Thermo-IODD1.1.xml");
    ASSERT_TRUE(QFile::copy(testpaths::Fixture(QStringLiteral("iodd/replaced/Thermo-A.xml")),
                            Dir.path() + QStringLiteral("/IODD_Catalog/") + Thermo));
    Start();
    Main->Show();
    Open("-A1-2A");

    ASSERT_TRUE(IOLink_Step([this, &Thermo](TFIO_Link_Set_Access* W) {
        ChooseInCatalog(Thermo);
        ClickCell(W->ECG_IODD, F::colVendor, 1, true);
        ASSERT_EQ(Thermo, W->ECG_IODD->Cells(F::colFileName, 1));
        Choose_Mode(W, 1, 1);
        ASSERT_EQ("IO-Link", W->Core.Channels[0]->Pin4Mode);
        // The second item's gradient typed over the description's.
        W->PageControl1->SetActivePage(W->TS_ProcessData);
        QApplication::processEvents();
        TypeInto(W->ECG_ProcessDataIn, 5, 2, QStringLiteral("5"));
        W->PageControl1->SetActivePage(W->TS_Variables);
        QApplication::processEvents();
        for (const auto& [Index, Value] : {std::pair{"64", "5"}, std::pair{"65", "7"}}) {
            const Integer Row = Var_Row(W->ESG_Var, QLatin1String(Index));
            ASSERT_GT(Row, 0);
            ClickCell(W->ESG_Var, 0, Row);
            TypeInto(W->ESG_Var, 12, Row, QLatin1String(Value));
        }
        EXPECT_TRUE(Click_OK(W, {}));
    }));
    ASSERT_TRUE(Dialogs->Boxes.empty()) << Box_Texts().toStdString();

    const String Copy = Path_Project + QStringLiteral("/IODD/") + Thermo;
    ASSERT_TRUE(QFile::remove(Copy));
    ASSERT_TRUE(QFile::copy(testpaths::Fixture(QStringLiteral("iodd/replaced/Thermo-B.xml")), Copy));
    const QByteArray Saved = Read(File_IOLink_SetAccess);

    EXPECT_FALSE(Update_Step());
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
    const String Identity = LangFormat(1760, {QStringLiteral("90"), QStringLiteral("1"), QStringLiteral("90"),
                                              QStringLiteral("2")});
    EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(LangFormat(1759, {1, Thermo, Identity}))) << Box_Texts().toStdString();
    EXPECT_FALSE(Images_Written());

    Dialogs->Boxes.clear();
    ASSERT_TRUE(IOLink_Step([this, &Thermo, &Saved, &Identity](TFIO_Link_Set_Access* W) {
        // Named as the window opens; the row shows the device now there.
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtWarning, Dialogs->Boxes[0].DlgType);
        const String Notice = Dialogs->Boxes[0].Text;
        EXPECT_TRUE(Notice.startsWith(LangFormat(1758, {1, Thermo, Identity}))) << Notice.toStdString();
        for (const char* Change : {"gradient 0.055556 \u2192 0.01, offset -18 \u2192 0", "offset 1 \u2192 4",
                                   "new process data in PDI_Main/3 at byte 5", "variables 65"})
            EXPECT_TRUE(Notice.contains(QString::fromUtf8(Change))) << Change;
        EXPECT_EQ("Fixture Thermo B", W->ECG_IODD->Cells(F::colDevice, 1));

        EXPECT_FALSE(Click_OK(W, {mrNo}));
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
        EXPECT_EQ(Notice + QStringLiteral("\n\n") + Lang.Strings(1764), Dialogs->Boxes[0].Text);
        EXPECT_EQ(Saved, Read(File_IOLink_SetAccess));
        EXPECT_TRUE(Click_OK(W, {mrYes}));
    }));

    ASSERT_TRUE(Update_Step()) << Box_Texts().toStdString();
    EXPECT_TRUE(Dialogs->Boxes.empty()) << Box_Texts().toStdString();
    // Port 1's header, variable 64 alone, and three process data in items:
    // the temperature scaled as the new description says, the typed
    // gradient with the new offset, the new item after the port's bytes.
    const QByteArray Image = Bank2();
    ASSERT_GE(Image.size(), Channel_Header_Size);
    EXPECT_EQ(1u, U32(Image, 32));
    EXPECT_EQ(1, Image[1]);
    ASSERT_EQ(3, Image[2]);
    const qsizetype In = List_At(Image, 0, Header_ProDataIn);
    ASSERT_GE(Image.size(), In + 3 * ProData_Size);
    EXPECT_FLOAT_EQ(0.01f, F32(Image, In));
    EXPECT_EQ(0u, U32(Image, In + 12));
    EXPECT_FLOAT_EQ(5.0f, F32(Image, In + ProData_Size));
    EXPECT_EQ(4u, U32(Image, In + ProData_Size + 12));
    EXPECT_EQ(5, U16(Image, In + 2 * ProData_Size + 20));
}

// An IO-Link file that cannot be read: the update step says what to do, the
// IO-Link window's OK sets the file aside on Yes, and the road goes on.
TEST_F(IOLinkEndToEndTest, UnreadableFileIsSetAsideAndTheRoadGoesOn)
{
    Start();
    Main->Show();
    Open("-A1-2A");
    const QByteArray Damaged = "<IO-Link><IO-Link_Channels><Channel>";
    WriteFile(File_IOLink_SetAccess, Damaged);

    EXPECT_FALSE(Update_Step());
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
    EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(File_IOLink_SetAccess)) << Box_Texts().toStdString();
    EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(Lang.Strings(1755).chopped(1))) << Box_Texts().toStdString();
    EXPECT_FALSE(Images_Written());

    Dialogs->Boxes.clear();
    ASSERT_TRUE(IOLink_Step([this](TFIO_Link_Set_Access* W) {
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_TRUE(Dialogs->Boxes[0].Text.endsWith(Lang.Strings(1755))) << Box_Texts().toStdString();
        EXPECT_TRUE(Click_OK(W, {mrYes}));
        EXPECT_EQ(1u, Dialogs->Boxes.size());
    }));
    EXPECT_EQ(Damaged, Read(Path_Project + QStringLiteral("/IOLink_SetAccess.unreadable.xml")));

    ASSERT_TRUE(Update_Step()) << Box_Texts().toStdString();
    // No port in use: the image is the trailing lists alone.
    EXPECT_EQ(QByteArray(768, '\0'), Bank2());
}

// "-A1-8A" with devices on ports 7 and 8 and port 1 reading pin 2 becomes
// "-A1-2A-4B": the update step names what the images leave out before it
// builds anything, and builds only on Yes.
TEST_F(IOLinkEndToEndTest, SmallerVariantIsNamedBeforeTheImagesAreBuilt)
{
    Start();
    Main->Show();
    Open("-A1-2A-4B");
    const String Valve = setaccess_test::ValveFile;
    ASSERT_TRUE(ForceDirectories(Path_Project + QStringLiteral("/IODD")));
    ASSERT_TRUE(QFile::copy(setaccess_test::CatalogFile(Valve), Path_Project + QStringLiteral("/IODD/") + Valve));
    QByteArray Pin2 = setaccess_test::PortXml("", "DIn");
    Pin2.replace("ReadPin2=\"N\"", "ReadPin2=\"Y\"").replace("Pin2InType=\"None\"", "Pin2InType=\"PNP (Pull Down)\"");
    Pin2.replace("Pin4Pos=\"\" Pin4Bit=\"\"", "Pin4Pos=\"3\" Pin4Bit=\"0\"").replace("Pin2Pos=\"\"", "Pin2Pos=\"4\"");
    const QByteArray Device = setaccess_test::PortXml(Valve.toUtf8(), "IO-Link");
    WriteFile(File_IOLink_SetAccess,
              setaccess_test::ConfigFile(Pin2 + setaccess_test::EmptyPortXml.repeated(5) + Device + Device));

    EXPECT_FALSE(Update_Step(mrNo));
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(mbYesNo, Dialogs->Boxes[0].Buttons);
    EXPECT_EQ(LangFormat(1767, {6, QStringLiteral("Channel #07 (%1), Channel #08 (%1)").arg(Valve)}) + u' '
                  + LangFormat(1765, {QStringLiteral("Channel #01 (Read Pin 2, PNP (Pull Down))")}) + u' '
                  + Lang.Strings(1768),
              Dialogs->Boxes[0].Text);
    EXPECT_FALSE(Images_Written());

    ASSERT_TRUE(Update_Step(mrYes));
    EXPECT_EQ(1u, Dialogs->Boxes.size());
    // Port 1 alone, in "DIn", reading no pin 2.
    const QByteArray Image = Bank2();
    ASSERT_GE(Image.size(), 2 * Channel_Header_Size);
    EXPECT_EQ(1u, U32(Image, 32));
    EXPECT_NE(2u, U32(Image, Channel_Header_Size + 32));
    EXPECT_EQ(1, Image[37]);
    EXPECT_EQ(0, Image[36]);
    EXPECT_EQ(0, Image[4]);
}

// A description inserted into a port leaves its Pin 4 mode "Disable": OK
// names the port and asks; No keeps the window, where the user sets the
// mode, and the image then holds the device.
TEST_F(IOLinkEndToEndTest, DeviceOnADisabledPortIsNamedAtOK)
{
    Start();
    Main->Show();
    Open("-A1-2A");
    const String Valve = setaccess_test::ValveFile;

    ASSERT_TRUE(IOLink_Step([this, &Valve](TFIO_Link_Set_Access* W) {
        ChooseInCatalog(Valve);
        ClickCell(W->ECG_IODD, F::colVendor, 1, true);
        ASSERT_EQ(Valve, W->ECG_IODD->Cells(F::colFileName, 1));
        ASSERT_EQ("Disable", W->ECG_IODD->Cells(F::colPin4Mode, 1));

        EXPECT_FALSE(Click_OK(W, {mrNo}));
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
        EXPECT_EQ(LangFormat(1769, {QStringLiteral("Channel #01 (%1)").arg(Valve)}), Dialogs->Boxes[0].Text);
        EXPECT_FALSE(FileExists(File_IOLink_SetAccess));

        Choose_Mode(W, 1, 1);
        EXPECT_TRUE(Click_OK(W, {}));
        EXPECT_TRUE(Dialogs->Boxes.empty()) << Box_Texts().toStdString();
    }));

    ASSERT_TRUE(Update_Step()) << Box_Texts().toStdString();
    const QByteArray Image = Bank2();
    ASSERT_GE(Image.size(), Channel_Header_Size);
    EXPECT_EQ(1u, U32(Image, 32));
    EXPECT_EQ(0, Image[37]);
}

} // namespace iolink_window_end_to_end_test
