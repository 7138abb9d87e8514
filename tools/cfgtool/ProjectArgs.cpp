/*
 * Parses the arguments of the project commands and opens a project folder. ParseProjectArgs and
 * TakeAnswer split the command's words. SetProject checks both folders and then sets the program's
 * folders, settings, language and the globals Path_Project and Name_Project. OpenProject and
 * OpenProjectToChange run SetProject inside one TConfiguration_Step; the second also takes the
 * configuration lock before SettleProject reports leftover copies. HoldProject and
 * TellWhenUnlocked read Path_Project, so SetProject must have run first.
 */
#include "ProjectArgs.h"

#include "Command.h"

#include "iolink/UIO_Link_Set_Access.h"
#include "platform/ProgramFolder.h"
#include "shellcore/UComon.h"
#include "shellcore/UConfiguration_Lock.h"
#include "shellcore/ULanguage.h"
#include "shellcore/USettingsFile.h"

#include <QDir>

namespace cfgtool {

// "--exe" takes the next word, and a repeated one overwrites the earlier value. A final "--exe"
// with nothing after it, or any other word starting with "--", fails. Example: "p --exe d" with
// Count 1 gives Positional ["p"], ExeDir "d" and true. Positional is appended to, never cleared.
bool ParseProjectArgs(const QStringList& Args, qsizetype Count, TProjectArgs& Result)
{
    for (qsizetype I = 0; I < Args.size(); ++I) {
        if (Args[I] == u"--exe" && I + 1 < Args.size())
            Result.ExeDir = Args[++I];
        else if (!Args[I].startsWith(u"--"))
            Result.Positional.append(Args[I]);
        else
            return false;
    }
    return Result.Positional.size() == Count;
}

bool TakeAnswer(QStringList& Args, bool& Yes)
{
    // Only the first "--answer" is taken. When it is the last word, value() gives an empty text
    // and the call fails, leaving Args unchanged. "--answer no x" sets Yes false and leaves ["x"].
    const qsizetype At = Args.indexOf(QStringLiteral("--answer"));
    if (At < 0)
        return true;
    const QString Value = Args.value(At + 1);
    if (Value != u"yes" && Value != u"no")
        return false;
    Yes = Value == u"yes";
    Args.remove(At, 2);
    return true;
}

namespace {

// The program's folders, settings and language, and the project named
// first; false, said, where a folder does not exist.
bool SetProject(const TProjectArgs& Args)
{
    const QString ExeDir = Args.ExeDir.isEmpty() ? platform::ProgramFolder() : Args.ExeDir;
    if (!DirectoryExists(ExeDir)) {
        Err(QStringLiteral("error: no such program folder: ") + ExeDir);
        return false;
    }
    const QString Project = Args.Positional.value(0);
    if (!DirectoryExists(Project)) {
        Err(QStringLiteral("error: no such project folder: ") + Project);
        return false;
    }
    // Both folders are checked before any global is set, so a failed check leaves the program's
    // state untouched.
    Set_Program_Folders(QDir(ExeDir).absolutePath());
    Set_Product_Texts();
    Read_Settings();
    Load_Language();
    // The trailing delimiter is removed so ExtractFileName gives the folder's own name, as in
    // "/x/proj" giving "proj".
    Path_Project = ExcludeTrailingPathDelimiter(QDir(Project).absolutePath());
    Name_Project = ExtractFileName(Path_Project);
    Set_Table_Files();
    return true;
}

} // namespace

bool OpenProject(const TProjectArgs& Args)
{
    // One wait for the folder's turn from the start, as the program's Open.
    const TConfiguration_Step Opening;
    if (!SetProject(Args))
        return false;
    SettleProject();
    return true;
}

void SettleProject()
{
    for (const QString& Left : TIO_Link_Set_Access_Core::Settle_Interrupted_Copies())
        Err(QStringLiteral("warning: ") + Left);
}

bool OpenProjectToChange(const TProjectArgs& Args)
{
    // Held first, settled under the hold: one wait for the folder's turn.
    const TConfiguration_Step Opening;
    // Short-circuit: the lock is tried only after SetProject succeeds, and settling happens while
    // it is held.
    if (!SetProject(Args) || !HoldProject())
        return false;
    SettleProject();
    return true;
}

bool HoldProject()
{
    const TConfiguration_Lock_Result Lock = Lock_Configuration(Path_Project, Name_Project);
    // Only the clHeld outcome fails; any other outcome goes on, and TellWhenUnlocked reports
    // whether the configuration ended up without a lock.
    if (Lock.Outcome == TConfiguration_Lock::clHeld) {
        Err(QStringLiteral("error: ") + Lock.Message);
        return false;
    }
    TellWhenUnlocked();
    return true;
}

void TellWhenUnlocked()
{
    // With no project opened, Path_Project is empty and nothing is said.
    if (!Path_Project.isEmpty() && Configuration_Unlocked())
        Err(QStringLiteral("warning: ") + Path_Project + QStringLiteral(": ") +
            Lang.Strings(Configuration_Unlocked_Text));
}

} // namespace cfgtool
