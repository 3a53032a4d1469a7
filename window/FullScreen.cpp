#include "window/FullScreen.h"

#include "base/SystemLibraries.h"

namespace {

// The answers of SHQueryUserNotificationState that mean a program takes the screen.
constexpr int kBusy = 2;  // QUNS_BUSY: a full-screen program, or presentation settings
constexpr int kRunningD3DFullScreen = 3;
constexpr int kPresentationMode = 4;

using NotificationStateCall = HRESULT(WINAPI*)(int* state);

HRESULT WINAPI RealNotificationState(int* state) {
  static const auto query =
      FindSystemFunction<NotificationStateCall>(L"shell32.dll", "SHQueryUserNotificationState");
  return query != nullptr ? query(state) : E_NOTIMPL;
}

bool SystemSaysFullScreen() {
  int state = 0;
  return SUCCEEDED(notificationStateCall(&state)) &&
         (state == kBusy || state == kRunningD3DFullScreen || state == kPresentationMode);
}

// The desktop and the shell's own windows (the shell's desktop window and whatever its thread
// shows over the desktop) fill a monitor without a caption and are no program in front.
bool IsDesktopOrShell(HWND window) {
  if (window == GetDesktopWindow())
    return true;
  const HWND shell = GetShellWindow();
  return shell != nullptr &&
         GetWindowThreadProcessId(window, nullptr) == GetWindowThreadProcessId(shell, nullptr);
}

bool HasCaption(HWND window) {
  return (GetWindowLongPtrA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

bool Holds(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

HRESULT(WINAPI* notificationStateCall)(int* state) = RealNotificationState;

HWND FullScreenProgram(const Desktop& desktop, RECT* area) {
  const HWND front = GetForegroundWindow();
  RECT rect;
  if (front == nullptr || !IsWindowVisible(front) || IsIconic(front) || IsDesktopOrShell(front) ||
      !GetWindowRect(front, &rect))
    return nullptr;
  const RECT monitor = desktop.Bounds(
      desktop.MonitorAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
  const bool fillsMonitor = !HasCaption(front) && Holds(rect, monitor);
  if (!fillsMonitor && !SystemSaysFullScreen())
    return nullptr;
  UnionRect(area, &monitor, fillsMonitor ? &rect : &monitor);
  return front;
}

bool BehindFullScreenProgram(HWND window) {
  RECT rect;
  RECT area;
  if (window == nullptr || !GetWindowRect(window, &rect) ||
      FullScreenProgram(TheDesktop(), &area) == nullptr)
    return false;
  const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  return PtInRect(&area, centre) != FALSE;
}
