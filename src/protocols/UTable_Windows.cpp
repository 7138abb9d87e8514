#include "protocols/UTable_Windows.h"

#include "protocols/ethernet/UBACnetSlaveSetAccess.h"
#include "protocols/ethernet/UMQTT_Set_Topic.h"
#include "protocols/ethernet/UModbus_TCP_Master_Set_Access.h"
#include "protocols/ethernet/USNMP_Trap_Access.h"
#include "protocols/ethernet/USetAccess.h"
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

namespace {

template <class TWindow>
TTable_Form* Make_Window(TComponent* Owner)
{
    return new TWindow(Owner);
}

const TTable_Window_Kind Kinds[] = {
    {"modbus", Make_Window<TFSetAccess>},
    {"modbus-tcp", Make_Window<TFModbus_TCP_Master_Set_Access>},
    {"snmp", Make_Window<TFSNMP_Trap_Access>},
    {"bacnet", Make_Window<TFBACnetSlaveSetAccess>},
    {"mqtt", Make_Window<TFMQTT_Set_Topic>},
    // The field-bus frame tables.
    {"can-rx", Make_Window<TFReceiveCAN>},
    {"can-tx", Make_Window<TFTransmitCAN>},
    {"j1939-rx", Make_Window<TFReceiveJ1939>},
    {"j1939-tx", Make_Window<TFTransmitJ1939>},
    {"nmea2000-rx", Make_Window<TFReceiveNMEA>},
    {"nmea2000-tx", Make_Window<TFTransmitNMEA>},
    // The CANopen tables.
    {"pdo", Make_Window<TFSet_PDO_Access>},
    {"sdo-client", Make_Window<TFSet_SDO_Client_Access>},
    {"sdo-server", Make_Window<TFSet_SDO_Server_Access>},
    // The NMEA 0183 windows.
    {"nmea0183", Make_Window<TFNMEA_0183_Set_Access2>},
    {"nmea0183-listener", Make_Window<TFNMEA_0183_Set_Access>},
    // The EtherCAT window.
    {"ethercat", Make_Window<TFEtherCATSlave>},
};

} // namespace

std::span<const TTable_Window_Kind> Table_Window_Kinds() { return Kinds; }

const TTable_Window_Kind* Find_Table_Window(const QString& Name)
{
    for (const TTable_Window_Kind& Kind : Kinds)
        if (Name == QLatin1String(Kind.Name))
            return &Kind;
    return nullptr;
}
