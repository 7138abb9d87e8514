#pragma once
// One copy of the program at a time works on a configuration: the copy that
// opens one holds the lock of its folder (platform/FolderLock) until it
// opens another or ends; a second copy is told which copy holds it and
// leaves it closed. Saves are not locked: a copy saves only what it opened.
// Where no lock can be had (a file system without locks, a folder that can
// neither be written nor holds a file to lock), a configuration opens
// unlocked, as before there was a lock, and the user is told so.
#include "rtl/System.h"

#include <functional>

// The lock file in a configuration's folder.
inline constexpr const char* C_Configuration_Lock_File = ".configuration.lock";
// The message of a configuration another copy holds (a pattern: the
// configuration, the holder's process, program and host).
inline constexpr Integer Configuration_Held_Text = 208;
// The note of a configuration open without a lock (shown while it is open).
inline constexpr Integer Configuration_Unlocked_Text = 209;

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
// the lock held before stays.
TConfiguration_Lock_Result Lock_Configuration(const String& Folder, const String& Name);
// Whether the configuration opened last is open without a lock.
bool Configuration_Unlocked();
// Gives up the lock held, when one is.
void Unlock_Configuration();
// Runs Work unless another copy holds the configuration folder Folder:
// under the lock this copy holds, or one taken for the while, or unlocked
// where no lock can be had there. Whether Work ran. What a killed save
// left is settled so, as a stage another copy is writing is no leftover.
bool Run_Unless_Held_Elsewhere(const String& Folder, const std::function<void()>& Work);
