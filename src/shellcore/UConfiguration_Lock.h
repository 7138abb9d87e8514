#pragma once
// One copy of the program at a time works on a configuration: the copy that
// opens one holds the lock of its folder (platform/FolderLock) until it
// opens another or ends; a second copy is told which copy holds it and
// leaves it closed. Anyone may remove or replace the lock file after the
// take, so every save checks, on the folder's turn, that the copy still
// holds it (TConfiguration_Save). Where no lock can be had (a file system
// without locks, a folder that can neither be written nor holds a file to
// lock), a configuration opens unlocked, as before there was a lock, and
// the user is told so. A wait for the folder's turn that lasts is shown,
// and the user may give it up.
#include "rtl/SysUtils.h"

#include <chrono>
#include <functional>
#include <memory>

namespace platform {
class TFolderLock;
class TLockTurn;
} // namespace platform

// The lock file in a configuration's folder.
inline constexpr const char* C_Configuration_Lock_File = ".configuration.lock";
// The message of a configuration another copy holds (a pattern: the
// configuration, the holder's process, program and host).
inline constexpr Integer Configuration_Held_Text = 208;
// The note of a configuration open without a lock (shown while it is open).
inline constexpr Integer Configuration_Unlocked_Text = 209;
// The message of a save refused because this copy's lock was taken away
// and the configuration may have changed since (a pattern: the
// configuration).
inline constexpr Integer Configuration_Lost_Text = 210;
// A save refused because another copy holds the configuration: what was
// entered stays in the window (the configuration, the holder as in 208).
inline constexpr Integer Configuration_Held_Save_Text = 211;
// An open and a save refused because another program kept the folder's own
// lock past the wait (the configuration, who: 214 or 215, the folder, the
// wait's seconds).
inline constexpr Integer Configuration_Busy_Text = 212;
inline constexpr Integer Configuration_Busy_Save_Text = 213;
// Who keeps the folder: named by the system (process, program), or not.
inline constexpr Integer Configuration_Keeper_Text = 214;
inline constexpr Integer Configuration_Keeper_Unknown_Text = 215;
// An open and a save refused because the lock file cannot be read (the
// configuration, the file, its owner).
inline constexpr Integer Configuration_Unreadable_Text = 216;
inline constexpr Integer Configuration_Unreadable_Save_Text = 217;
// The wait box: its text (the configuration, who, the wait's seconds),
// caption and Cancel.
inline constexpr Integer Configuration_Wait_Text = 218;
inline constexpr Integer Configuration_Wait_Caption = 219;
inline constexpr Integer Configuration_Wait_Cancel = 220;

// A write of the update step refused, as 211, 213 and 217: the images not
// written, the update to be started again.
inline constexpr Integer Configuration_Held_Update_Text = 221;
inline constexpr Integer Configuration_Busy_Update_Text = 222;
inline constexpr Integer Configuration_Unreadable_Update_Text = 223;

// What interrupted saves left in a configuration and was not put back (a
// pattern: the configuration; the files follow, each on lines of its own).
inline constexpr Integer Configuration_Leftovers_Text = 224;
// Said after a save of a window's entries failed: they are still there.
inline constexpr Integer Entries_Still_Text = 225;
// A window's save failure as the user is told it: its reason, then that
// the entries are still in the window.
String Entries_Not_Saved_Message(const String& Reason);

// The words of a write refused: another copy holds the configuration,
// another program kept its folder past the wait, its lock file cannot be
// read (the values as 211, 213 and 217 lay them out).
struct TConfiguration_Refusal_Texts {
    Integer Held;
    Integer Busy;
    Integer Unreadable;
};
// A window's entries not saved: OK again.
inline constexpr TConfiguration_Refusal_Texts Entries_Not_Saved{
    Configuration_Held_Save_Text, Configuration_Busy_Save_Text, Configuration_Unreadable_Save_Text};
// The update step's images not written.
inline constexpr TConfiguration_Refusal_Texts Images_Not_Written{
    Configuration_Held_Update_Text, Configuration_Busy_Update_Text, Configuration_Unreadable_Update_Text};

// A wait for the folder's turn is shown once it lasted this long.
inline constexpr std::chrono::milliseconds Configuration_Wait_Shown{500};

// What the user sees of a wait that lasts: made with the configuration's
// folder and text 218 once the wait lasted Configuration_Wait_Shown, told
// each moment after how long it has lasted; false gives the wait up.
class TConfiguration_Wait_View {
public:
    virtual ~TConfiguration_Wait_View() = default;
    virtual bool Go_On(std::chrono::milliseconds Waited) = 0;
};
using TConfiguration_Wait_Shower =
    std::function<std::unique_ptr<TConfiguration_Wait_View>(const String& Folder, const String& Text)>;
// Puts Shower in place of the wait box (cfgtool prints a line); none puts
// the wait box back.
void Set_Configuration_Wait_Shower(TConfiguration_Wait_Shower Shower);

enum class TConfiguration_Lock {
    // This copy holds it (also when it held it already).
    clTaken,
    // Another copy holds it, or another program its folder: it stays
    // closed here.
    clHeld,
    // No lock can be had there: it opens unlocked.
    clUnlocked,
    // The user gave the wait for the folder up: nothing changed.
    clCancelled,
};

struct TConfiguration_Lock_Result {
    TConfiguration_Lock Outcome = TConfiguration_Lock::clTaken;
    // When held, why: text 208 naming the holder, 212 or 216.
    String Message;
};

// Takes the lock of the configuration folder Folder (named Name in the
// message) and gives up the one held before; when another copy holds it,
// the lock held before stays, as when the user gives the wait up. Opening
// the held one again takes back a lock taken away, as a first take does.
TConfiguration_Lock_Result Lock_Configuration(const String& Folder, const String& Name);
// Whether the configuration opened last is open without a lock.
bool Configuration_Unlocked();
// Whether this copy still holds the lock of the configuration opened last
// as it took it: false once its lock file was taken away.
bool Configuration_Lock_Kept();
// Gives up the lock held, when one is.
void Unlock_Configuration();

// A save refused (text 211 naming the holder, 213, 217 or 210).
RTL_DECLARE_EXCEPTION(EConfigurationHeld, Exception)
// A save whose wait for the folder the user gave up: nothing to say.
RTL_DECLARE_EXCEPTION(EConfigurationWaitCancelled, EAbort)

// Held by every write into a configuration folder, from before the write to
// after it: the folder's turn (which orders it before any other copy's
// take), and the check that no other copy may write there. A copy holding
// the configuration still holds its lock file, or takes it again where
// nobody else holds it while the folder's files are as this copy last left
// them; another copy's configuration is locked for the while. Raises
// EConfigurationHeld otherwise, and when the turn stays busy;
// EConfigurationWaitCancelled when the user gave the wait up. Within a
// save of the same folder it does nothing (a second descriptor of the
// folder would wait on the first). Nothing may be shown to the user while
// it lives: the turn would keep every other copy waiting.
class TConfiguration_Save {
public:
    explicit TConfiguration_Save(const String& Folder);
    ~TConfiguration_Save();
    TConfiguration_Save(const TConfiguration_Save&) = delete;
    TConfiguration_Save& operator=(const TConfiguration_Save&) = delete;
    // The fence of the writes (the folder): had only through a save.
    const String& Fence() const { return FFolder; }

private:
    String FFolder;
    String FSame;
    std::unique_ptr<platform::TLockTurn> FTurn;
    std::unique_ptr<platform::TFolderLock> FWhile;
};

// One action of the user (a click) whose work takes the turn of the
// configuration's folder more than once, for each file it reads or writes:
// while it lives, every turn waits until one bound counted from its start,
// so the user sees one wait and the end of the action within the bound of
// the click; once the user gave a wait up, every later take is given up
// and every later save cancelled at once, none waiting. A save refused in
// it says so in Refusals' words. A step within a step is part of it.
class TConfiguration_Step {
public:
    explicit TConfiguration_Step(const TConfiguration_Refusal_Texts& Refusals = Entries_Not_Saved);
    ~TConfiguration_Step();
    TConfiguration_Step(const TConfiguration_Step&) = delete;
    TConfiguration_Step& operator=(const TConfiguration_Step&) = delete;
    // Whether the user gave a wait of the action up.
    bool Cancelled() const;
    // The bound counted anew: from a later click of the user, an answer to
    // what the action asked.
    void Restart();
    // What the turns of the action share (the lock's own).
    struct TState;

private:
    // None within another step.
    std::unique_ptr<TState> FOwn;
};

// Runs Work unless another copy holds the configuration folder Folder (or
// the user gave the wait up): as a save, under TConfiguration_Save.
// Whether Work ran. What a killed save
// left is settled so, as a stage another copy is writing is no leftover.
bool Run_Unless_Held_Elsewhere(const String& Folder, const std::function<void()>& Work);
