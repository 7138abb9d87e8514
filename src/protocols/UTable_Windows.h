#pragma once
// Every protocol table window by the name scripts, tests and fuzzing call
// it: "modbus", "can-rx", "nmea0183-listener" ...
#include "protocols/tables/UTable_Form.h"

#include <span>

struct TTable_Window_Kind {
    const char* Name;
    // A new window of that kind owned by Owner (not yet created).
    TTable_Form* (*Make)(TComponent* Owner);
};

std::span<const TTable_Window_Kind> Table_Window_Kinds();
// The kind of that name; null when there is none.
const TTable_Window_Kind* Find_Table_Window(const QString& Name);
