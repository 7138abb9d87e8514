// Escape in every dialog of the program does what its Cancel button (the
// about box: its only button) does: the shown dialog closes with that
// button's result, wherever the focus stands, also on another button.
#include "MainWindowFixture.h"

#include "iolink/UBoot.h"
#include "iolink/UIOLink_IODD_Catalog.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "protocols/ethernet/UBACnetSlaveSetAccess.h"
#include "protocols/ethernet/UBACnet_Eng_Unit.h"
#include "protocols/ethernet/UMQTT_Set_Topic.h"
#include "protocols/ethernet/UModbus_TCP_Master_Set_Access.h"
#include "protocols/ethernet/UProfinetFileName.h"
#include "protocols/ethernet/USNMP_Trap_Access.h"
#include "protocols/ethernet/USetAccess.h"
#include "protocols/ethernet/UTopicTemplate.h"
#include "protocols/fieldbus/UEtherCATSlave.h"
#include "protocols/fieldbus/UNMEA_0183_Set_Access.h"
#include "protocols/fieldbus/UNMEA_0183_Set_Access2.h"
#include "protocols/fieldbus/UReceiveCAN.h"
#include "protocols/fieldbus/UReceiveJ1939.h"
#include "protocols/fieldbus/UReceiveNMEA.h"
#include "protocols/fieldbus/USet_PDO_Access.h"
#include "protocols/fieldbus/USet_SDO_Client_Access.h"
#include "protocols/fieldbus/USet_SDO_Server_Access.h"
#include "protocols/fieldbus/UTransmitCAN.h"
#include "protocols/fieldbus/UTransmitJ1939.h"
#include "protocols/fieldbus/UTransmitNMEA.h"
#include "shell/UAbout.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UParGen.h"
#include "shell/USoftOptions.h"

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
    const TDialog Windows[] = {
        Framed("new configuration", FNew_Project),
        Framed("open configuration", FOpenConf),
        {"about box", FAbout, FAbout->LbButton1, nullptr},
        Framed("options", FSoftOptions),
        Framed("set communication", FParGen),
        Framed("IO-Link window", FIO_Link_Set_Access),
        Framed("IODD catalog", FIOLink_IODD_Catalog),
        {"update dialog", FBoot, FBoot->Btn_Cancel, FBoot->Btn_Update},
        Framed("Modbus", FSetAccess),
        Framed("PROFINET file name", FProfinetFileName),
        Framed("Modbus TCP master", FModbus_TCP_Master_Set_Access),
        Framed("BACnet units", FBACnet_Eng_Unit),
        Framed("BACnet slave", FBACnetSlaveSetAccess),
        Framed("CAN receive", FReceiveCAN),
        Framed("CAN transmit", FTransmitCAN),
        Framed("PDO", FSet_PDO_Access),
        Framed("SDO client", FSet_SDO_Client_Access),
        Framed("SDO server", FSet_SDO_Server_Access),
        Framed("J1939 receive", FReceiveJ1939),
        Framed("J1939 transmit", FTransmitJ1939),
        Framed("NMEA receive", FReceiveNMEA),
        Framed("NMEA transmit", FTransmitNMEA),
        Framed("SNMP traps", FSNMP_Trap_Access),
        Framed("MQTT topics", FMQTT_Set_Topic),
        Framed("MQTT topic template", FTopicTemplate),
        Framed("NMEA 0183 second", FNMEA_0183_Set_Access2),
        Framed("NMEA 0183", FNMEA_0183_Set_Access),
        Framed("EtherCAT slave", FEtherCATSlave),
    };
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
