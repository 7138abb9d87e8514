#pragma once
// One copy of the program at a time works on a configuration: the copy that
// opens one holds the lock of its folder (platform/FolderLock) until it
// opens another or ends; a second copy is told which copy holds it and
// leaves it closed. Anyone may remove or replace the lock file after the
// take, so every save checks, on the folder's turn, that the copy still
// holds it (TConfiguration_Save). Where no lock can be had (a file system
// without locks, a folder that can neither be written nor holds a file to
// lock), a configuration opens unlocked, as before there was a lock, and
// the user is told so.
#include "rtl/SysUtils.h"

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

enum class TConfiguration_Lock {
    // This copy holds it (also when it held it already).
    clTaken,
    // Another copy holds it: it stays closed here.
    clHeld,
    // No lock can be had there: it opens unlocked.
    clUnlocked,
};

struct TConfiguration_Lock_Result {
    TConfiguration_Lock Outcome = TConfiguration_Lock::clTaken;
    // When held, text 208 naming the holder.
    String Message;
};

// Takes the lock of the configuration folder Folder (named Name in the
// message) and gives up the one held before; when another copy holds it,
// the lock held before stays. Opening the held one again takes back a lock
// taken away, as a first take does.
TConfiguration_Lock_Result Lock_Configuration(const String& Folder, const String& Name);
// Whether the configuration opened last is open without a lock.
bool Configuration_Unlocked();
// Whether this copy still holds the lock of the configuration opened last
// as it took it: false once its lock file was taken away.
bool Configuration_Lock_Kept();
// Gives up the lock held, when one is.
void Unlock_Configuration();

// A save refused (text 208 naming the holder, or 210).
RTL_DECLARE_EXCEPTION(EConfigurationHeld, Exception)

// Held by every write into a configuration folder, from before the write to
// after it: the folder's turn (which orders it before any other copy's
// take), and the check that no other copy may write there. A copy holding
// the configuration still holds its lock file, or takes it again where
// nobody else holds it while the folder's files are as this copy last left
// them; another copy's configuration is locked for the while. Raises
// EConfigurationHeld otherwise, and when the turn stays busy. Within a
// save of the same folder it does nothing (a second descriptor of the
// folder would wait on the first).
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

// Runs Work unless another copy holds the configuration folder Folder: as
// a save, under TConfiguration_Save. Whether Work ran. What a killed save
// left is settled so, as a stage another copy is writing is no leftover.
bool Run_Unless_Held_Elsewhere(const String& Folder, const std::function<void()>& Work);
