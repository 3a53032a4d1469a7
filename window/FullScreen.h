// Whether the program in front takes a whole monitor, as games, films and slide shows do: its
// window, the foreground window, covers the monitor's whole rectangle (not just the work area) and
// has no caption, so that a maximised window is not full screen; or the system says so
// (SHQueryUserNotificationState: a full-screen Direct3D program, presentation mode, or busy). The
// desktop and the shell, which cover their monitor without a caption, never are. While a
// full-screen program is in front, the toy stays below it and keeps quiet there.
#pragma once

#include <windows.h>

#include "window/Desktop.h"

// The foreground window when it is a full-screen program, else null. *area becomes the part of the
// desktop it takes: the monitor that holds the window's centre, or the window's whole rectangle
// where that is larger.
HWND FullScreenProgram(const Desktop& desktop, RECT* area);

// Whether a full-screen program in front takes the place where the window's centre lies, so that
// the window is out of sight behind it.
bool BehindFullScreenProgram(HWND window);

// What the system says of the user's state. Tests replace it to give the answers that Wine never
// gives; it defaults to SHQueryUserNotificationState of the system folder's shell32, and fails
// where that is missing. The state is one of the QUNS_ values.
extern HRESULT(WINAPI* notificationStateCall)(int* state);
