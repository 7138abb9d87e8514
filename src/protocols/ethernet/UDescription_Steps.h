#pragma once
// The Ethernet description-file writers (GSDML, EDE, MIB) as the main
// window's generator steps.

// Gives the main window's hidden generator steps their writers.
void Set_Ethernet_Step_Routines();
