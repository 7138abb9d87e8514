// What OK of the IO-Link Set Access window would drop is asked for first:
// ports with devices that a smaller device variant no longer has, and
// stored settings that a description replaced under the same name no
// longer takes. The data follow the variant's rules.
#include "iolink/IOLinkWindowTestSupport.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace iolink_window_droptest {

using namespace setaccess_test;
using F = TFIO_Link_Set_Access;

namespace {

const QString SensorFile = QStringLiteral("Fixture-Sensor-IODD1.1.xml");

// Port 1 in "DIn" with its pin 4 placed, reading pin 2 with an input type
// as a class A port of "-A1-8A" could, or not at all.
QByteArray DInPort(bool ReadsPin2)
{
    QByteArray Port = PortXml("", "DIn");
    Port.replace("Pin4Pos=\"\" Pin4Bit=\"\"", "Pin4Pos=\"3\" Pin4Bit=\"0\"");
    if (ReadsPin2)
        Port.replace("ReadPin2=\"N\"", "ReadPin2=\"Y\"").replace("Pin2InType=\"None\"", "Pin2InType=\"PNP (Pull Down)\"");
    return Port;
}

} // namespace

class IOLinkWindowDropTest : public IOLinkWindowTest {
protected:
    // OK clicked with the mouse, the next question answered Answer; true
    // when the window closed with OK.
    bool ClickOK(TModalResult Answer) { return IOLinkWindowTest::ClickOK({Answer}); }
    int SavedPorts() const { return int(ConfigBytes().count("<Channel>")); }
};

// "-A1-8A" with devices on ports 7 and 8 becomes "-A1-2A-4B": OK asks,
// naming both; No keeps them in the file, Cancel stays in the window, Yes
// drops them. Port 1, now class B, cannot read pin 2: OK names what it
// loses and saves no such setting only on Yes.
TEST_F(IOLinkWindowDropTest, SmallerVariantAsksBeforeItDropsPortsWithDevices)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-2A-4B"));
    CopyToProject(ValveFile);
    const QByteArray Valve = PortXml(ValveFile.toUtf8(), "IO-Link");
    WriteConfig(DInPort(true) + EmptyPortXml.repeated(5) + Valve + Valve);
    Show();
    ASSERT_EQ(7, Ports()->RowCount());
    EXPECT_EQ("N", Cell(F::colReadPin2, 1));
    ClickCell(F::colReadPin2, 1);
    EXPECT_EQ("N", Cell(F::colReadPin2, 1));
    EXPECT_EQ("N", Ch(1).ReadPin2);

    const QByteArray Read = ConfigBytes();
    const String Pin2_Question = LangFormat(1765, {QStringLiteral("Channel #01 (Read Pin 2, PNP (Pull Down))")})
                                 + u' ' + Lang.Strings(1766);
    EXPECT_FALSE(IOLinkWindowTest::ClickOK({mrNo, mrNo}));
    ASSERT_EQ(2u, Dialogs->Boxes.size());
    EXPECT_EQ(mtConfirmation, Dialogs->Boxes[1].DlgType);
    EXPECT_EQ(mbYesNo, Dialogs->Boxes[1].Buttons);
    EXPECT_EQ(Pin2_Question, Dialogs->Boxes[1].Text);
    EXPECT_EQ(Read, ConfigBytes());

    EXPECT_TRUE(IOLinkWindowTest::ClickOK({mrNo, mrYes}));
    ASSERT_EQ(2u, Dialogs->Boxes.size());
    const TMessageBoxRequest& Question = Dialogs->Boxes[0];
    EXPECT_EQ(mtConfirmation, Question.DlgType);
    EXPECT_EQ(mbYesNoCancel, Question.Buttons);
    EXPECT_EQ(LangFormat(1746, {6, QStringLiteral("Channel #07 (%1), Channel #08 (%1)").arg(ValveFile)}), Question.Text);
    EXPECT_EQ(Pin2_Question, Dialogs->Boxes[1].Text);
    EXPECT_EQ(8, SavedPorts());
    EXPECT_EQ(2, ConfigBytes().count(Valve)) << ConfigBytes().toStdString();
    EXPECT_TRUE(ConfigBytes().startsWith("<IO-Link><IO-Link_Channels>" + DInPort(false))) << ConfigBytes().toStdString();

    W->Hide();
    Show();
    const QByteArray Kept = ConfigBytes();
    EXPECT_FALSE(ClickOK(mrCancel));
    EXPECT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(Kept, ConfigBytes());

    EXPECT_TRUE(ClickOK(mrYes));
    EXPECT_EQ(6, SavedPorts());
    EXPECT_FALSE(ConfigBytes().contains(ValveFile.toUtf8()));

    // Nothing left to drop: no question.
    W->Hide();
    Show();
    EXPECT_TRUE(ClickOK(mrNo));
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Port 1's settings were made for the switch; the file of that name is now
// the sensor's. OK names the port and what would go, No keeps the window
// and the file, Yes drops them and saves.
TEST_F(IOLinkWindowDropTest, ReplacedDescriptionAsksBeforeItDropsTheStoredSettings)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
    QDir().mkpath(Path_Project + QStringLiteral("/IODD"));
    ASSERT_TRUE(QFile::copy(CatalogFile(SensorFile), Path_Project + QStringLiteral("/IODD/") + SwitchFile));
    WriteConfig(PortXml(SwitchFile.toUtf8(), "Disable",
                        "<Variables><Variable Enable=\"True\" Index=\"80\" SubIndex=\"\" Value=\"5\"/></Variables>"
                        "<ProcessData><processDataCondition>0</processDataCondition></ProcessData>"
                        "<Events><Event Enable=\"True\" Code=\"6144\"/></Events>")
                + EmptyPortXml.repeated(3));
    Show();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    const QByteArray Before = ConfigBytes();

    EXPECT_FALSE(ClickOK(mrNo));
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(LangFormat(1747, {1, SwitchFile, QStringLiteral("variables 80; events 6144")}) + QStringLiteral("\n\n")
                  + Lang.Strings(1748),
              Dialogs->Boxes[0].Text);
    EXPECT_EQ(Before, ConfigBytes());

    EXPECT_TRUE(ClickOK(mrYes));
    const QByteArray After = ConfigBytes();
    EXPECT_FALSE(After.contains("Index=\"80\""));
    EXPECT_TRUE(After.contains("Index=\"64\""));
}

} // namespace iolink_window_droptest
