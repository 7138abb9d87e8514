#pragma once
// What the main window and the step windows below it ask of each other
// without an include running upwards: the main window calls the generator
// routines the steps set in Step_Routines, and lends the steps its save
// dialogs in Main_Window_Dialogs while it exists.
#include "rtl/System.h"

#include <functional>

class TComponent;
class TSaveDialog;

// Routines of other steps the main window calls; each is set by the program
// entry once its step is part of the program. An entry that is not set
// makes its step do nothing after its own dialogs.
struct TStep_Routines {
    // Description-file generators.
    std::function<void(const String& FileName)> Create_GSDML_File;
    std::function<void(const String& FileName)> Create_EDE_File;
    std::function<void(const String& FileName)> Create_EDS_File;
    std::function<void()> Create_MIB_File;
    std::function<void()> Create_ESI_File;
};
extern TStep_Routines Step_Routines;

// The main window's save dialogs of the generated files, and the owner of
// the dialogs a step makes itself; all null while there is no main window.
struct TMain_Window_Dialogs {
    TComponent* Owner = nullptr;
    TSaveDialog* SaveMIB = nullptr;
    TSaveDialog* SaveESI = nullptr;
};
extern TMain_Window_Dialogs Main_Window_Dialogs;

// Starts the program file NomeSW with the blank-separated Parameter and
// waits until it ends, at most 150 s, polling every 10 ms; meanwhile the
// windows repaint but take no input. A tipo other than 0 starts it hidden:
// detached, without terminal or standard streams. False when the program
// could not be started. A program still running after the wait goes on;
// it is collected when it ends.
Boolean Start_Program(const String& NomeSW, const String& Parameter, Byte tipo);
