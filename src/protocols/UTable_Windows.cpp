/*
 * Builds the fixed table of protocol table windows. Each entry binds a lookup name, the name of
 * the program's global for that window, and three functions that make such a window, read that
 * global and set it. Lookups walk the array in declaration order comparing names.
 */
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

// Each instantiation binds one window class to its global pointer as a template argument, so the
// lambdas need no captures and convert to the plain function pointers a kind stores.
template <class TWindow, TWindow*& Program_Window>
constexpr TTable_Window_Kind Kind(const char* Name, const char* Global)
{
    // Make and Window only build or read; Set_Window writes the global.
    return {Name, Global, [](TComponent* Owner) -> TTable_Form* { return new TWindow(Owner); },
            []() -> TTable_Form* { return Program_Window; },
            [](TTable_Form* Window) { Program_Window = dynamic_cast<TWindow*>(Window); }};
}

// Table_Window_Kinds returns the kinds in this order.
constexpr TTable_Window_Kind Kinds[] = {
    Kind<TFSetAccess, FSetAccess>("modbus", "FSetAccess"),
    Kind<TFModbus_TCP_Master_Set_Access, FModbus_TCP_Master_Set_Access>("modbus-tcp",
                                                                         "FModbus_TCP_Master_Set_Access"),
    Kind<TFBACnetSlaveSetAccess, FBACnetSlaveSetAccess>("bacnet", "FBACnetSlaveSetAccess"),
    // The field-bus frame tables and the CANopen tables.
    Kind<TFReceiveCAN, FReceiveCAN>("can-rx", "FReceiveCAN"),
    Kind<TFTransmitCAN, FTransmitCAN>("can-tx", "FTransmitCAN"),
    Kind<TFSet_PDO_Access, FSet_PDO_Access>("pdo", "FSet_PDO_Access"),
    Kind<TFSet_SDO_Client_Access, FSet_SDO_Client_Access>("sdo-client", "FSet_SDO_Client_Access"),
    Kind<TFSet_SDO_Server_Access, FSet_SDO_Server_Access>("sdo-server", "FSet_SDO_Server_Access"),
    Kind<TFReceiveJ1939, FReceiveJ1939>("j1939-rx", "FReceiveJ1939"),
    Kind<TFTransmitJ1939, FTransmitJ1939>("j1939-tx", "FTransmitJ1939"),
    Kind<TFReceiveNMEA, FReceiveNMEA>("nmea2000-rx", "FReceiveNMEA"),
    Kind<TFTransmitNMEA, FTransmitNMEA>("nmea2000-tx", "FTransmitNMEA"),
    Kind<TFSNMP_Trap_Access, FSNMP_Trap_Access>("snmp", "FSNMP_Trap_Access"),
    Kind<TFMQTT_Set_Topic, FMQTT_Set_Topic>("mqtt", "FMQTT_Set_Topic"),
    // The NMEA 0183 windows.
    Kind<TFNMEA_0183_Set_Access2, FNMEA_0183_Set_Access2>("nmea0183", "FNMEA_0183_Set_Access2"),
    Kind<TFNMEA_0183_Set_Access, FNMEA_0183_Set_Access>("nmea0183-listener", "FNMEA_0183_Set_Access"),
    Kind<TFEtherCATSlave, FEtherCATSlave>("ethercat", "FEtherCATSlave"),
};

} // namespace

std::span<const TTable_Window_Kind> Table_Window_Kinds() { return Kinds; }

// A linear search with an exact, case-sensitive comparison: "modbus" finds the first entry, while
// "Modbus" finds nothing.
const TTable_Window_Kind* Find_Table_Window(const QString& Name)
{
    for (const TTable_Window_Kind& Kind : Kinds)
        if (Name == QLatin1String(Kind.Name))
            return &Kind;
    return nullptr;
}

// Name is taken as Latin-1; the result is null both for an unknown name and for a known kind whose
// global is still null.
TTable_Form* Program_Table_Window(const char* Name)
{
    const TTable_Window_Kind* Kind = Find_Table_Window(QString::fromLatin1(Name));
    return Kind ? Kind->Window() : nullptr;
}
