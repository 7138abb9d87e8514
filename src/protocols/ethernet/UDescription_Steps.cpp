/*
 * Registers the GSDML, EDE and MIB writers in Step_Routines so that the main window's steps can
 * call them.
 */
#include "protocols/ethernet/UDescription_Steps.h"

#include "protocols/ethernet/UBACnet_EDE_File.h"
#include "protocols/ethernet/UProfinetXML.h"
#include "protocols/ethernet/USNMP_MIB.h"
#include "shellcore/UShell_Services.h"

void Set_Ethernet_Step_Routines()
{
    Step_Routines.Create_GSDML_File = Create_GSDML_File;
    Step_Routines.Create_EDE_File = Create_EDE_File;
    Step_Routines.Create_MIB_File = Create_MIB_File;
}
