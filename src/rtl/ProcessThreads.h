#pragma once
// The end of a process that drew with Qt: the threads that helped it paint
// are joined as the application goes, yet a joined thread may still be
// ending. A leak check at exit would take what such a thread still holds
// for lost, so the drivers wait for them before they return.

// Waits until this process runs no thread but the calling one, a second at
// most.
void AwaitOtherThreadsEnd();
