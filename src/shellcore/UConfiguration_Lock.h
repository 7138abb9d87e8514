#pragma once
// One copy of the program at a time works on a configuration: the copy that
// opens one holds the lock of its folder (platform/FolderLock) until it
// opens another or ends; a second copy is told which copy holds it and
// leaves it closed. Saves are not locked: a copy saves only what it opened.
// Where no lock can be had (a folder that cannot be written, a file system
// without locks, something else than a file under the lock file's name),
// a configuration opens unlocked, as before there was a lock.
#include "rtl/System.h"

#include <functional>

// The lock file in a configuration's folder.
inline constexpr const char* C_Configuration_Lock_File = ".configuration.lock";
// The message of a configuration another copy holds (a pattern: the
// configuration, the holder's process, program and host, the lock file).
inline constexpr Integer Configuration_Held_Text = 208;

// Takes the lock of the configuration folder Folder (named Name in the
// message) and gives up the one held before. Empty when taken (also when
// Folder is the one held, and when no lock can be had there); else the
// message naming the copy that holds it, and the lock held before stays.
String Lock_Configuration(const String& Folder, const String& Name);
// Gives up the lock held, when one is.
void Unlock_Configuration();
// Runs Work unless another copy holds the configuration folder Folder:
// under the lock this copy holds, or one taken for the while, or unlocked
// where no lock can be had there. Whether Work ran. What a killed save
// left is settled so, as a stage another copy is writing is no leftover.
bool Run_Unless_Held_Elsewhere(const String& Folder, const std::function<void()>& Work);
