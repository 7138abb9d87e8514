#pragma once
// Arguments of the commands that work on one project folder:
//   COMMAND PROJECT_DIR [more positional arguments] [--exe DIR]
// DIR is the program folder (its settings choose the language; default:
// cfgtool's own folder).
#include <QStringList>

namespace cfgtool {

struct TProjectArgs {
    QStringList Positional;   // PROJECT_DIR first
    QString ExeDir;
};

// The positional arguments and --exe; false on anything else or when the
// number of positional arguments is not Count.
bool ParseProjectArgs(const QStringList& Args, qsizetype Count, TProjectArgs& Result);

// Takes "--answer yes|no" out of Args into Yes (left as it is when the
// option is absent); false when its value is neither.
bool TakeAnswer(QStringList& Args, bool& Yes);

// Sets the program folders, reads the settings, loads the language and opens
// the project as the program would (SettleProject); prints "error: ..." and
// gives false when a folder does not exist.
bool OpenProject(const TProjectArgs& Args);

// Settles what interrupted saves left in the open configuration, as the
// program's opening does, before a command reads or writes it; says on
// standard error ("warning: " and the text) what was left as it is.
void SettleProject();

// OpenProject for a command that changes the configuration: it then holds
// the configuration's lock as the program does, until cfgtool ends; another
// copy holding it is told as the program tells it ("error: " and the
// message), and false.
bool OpenProjectToChange(const TProjectArgs& Args);
// The same lock for the open configuration (Path_Project); where no lock
// can be had it opens unlocked and says so (TellWhenUnlocked).
bool HoldProject();
// Says on standard error ("warning: " and the folder) that the open
// configuration is open without a lock, when it is.
void TellWhenUnlocked();

} // namespace cfgtool
