/*
 * Puts a real top-level window in front and lets a test wait for what follows from it. Both
 * constructors end by raising the window, asking for the foreground and pumping messages, and the
 * destructor pumps again after the window is gone, so the resulting messages are handled on the
 * calling thread.
 */
#include "tests/FrontWindow.h"

#include "tests/TestWindows.h"

namespace {

void BringToFront(HWND hwnd) {
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd);
  PumpMessages();
}

}  // namespace

FrontWindow::FrontWindow(const RECT& rect)
    : hwnd(CreateWindowExA(0,
                           "STATIC",
                           "full screen",
                           WS_POPUP | WS_VISIBLE,
                           rect.left,
                           rect.top,
                           rect.right - rect.left,
                           rect.bottom - rect.top,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr)) {
  BringToFront(hwnd);
}

FrontWindow::FrontWindow()
    : hwnd(CreateWindowExA(0,
                           "STATIC",
                           "maximised",
                           WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT,
                           CW_USEDEFAULT,
                           CW_USEDEFAULT,
                           CW_USEDEFAULT,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr)) {
  // Created without WS_VISIBLE, so the window first appears already maximised.
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  BringToFront(hwnd);
}

FrontWindow::~FrontWindow() {
  DestroyWindow(hwnd);
  PumpMessages();
}

void FrontWindow::AnnounceForeground() const {
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

void AnnounceForegroundChange() {
  const HWND front = GetForegroundWindow();
  // GetForegroundWindow can return null while activation is changing hands; the event needs a
  // window, so the desktop's stands in.
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, front != nullptr ? front : GetDesktopWindow(),
                 OBJID_WINDOW, CHILDID_SELF);
}

void PumpMessagesFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpMessages();
    // Unsigned subtraction stays right when the tick count wraps past zero.
    const DWORD spent = GetTickCount() - start;
    if (spent >= milliseconds)
      return;
    // The check above keeps the remaining time over zero.
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds - spent, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}
