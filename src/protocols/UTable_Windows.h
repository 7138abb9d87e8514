#pragma once
// Every protocol table window by the name scripts, tests and fuzzing call
// it: "modbus", "can-rx", "nmea0183-listener" ... The main window makes,
// forgets, relabels and shows the program's windows by this table, so a
// window added here is wired everywhere.
#include "protocols/tables/UTable_Form.h"

#include <span>

struct TTable_Window_Kind {
    const char* Name;
    // The program's global of that window ("FSetAccess"), as screenshots name it.
    const char* Global;
    // A new window of that kind owned by Owner (not yet created).
    TTable_Form* (*Make)(TComponent* Owner);
    // The program's window of that kind; null while the program has none.
    TTable_Form* (*Window)();
    // Makes Window (one this kind made; null for none) the program's window.
    void (*Set_Window)(TTable_Form* Window);
};

// In the order the program makes its windows.
std::span<const TTable_Window_Kind> Table_Window_Kinds();
// The kind of that name; null when there is none.
const TTable_Window_Kind* Find_Table_Window(const QString& Name);
// The program's window of the kind of that name; null when there is none.
TTable_Form* Program_Table_Window(const char* Name);
