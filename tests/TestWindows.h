// What the tests that make windows of their own share.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

// Window classes are never unregistered by the program, so every test window gets a class name
// of its own: the prefix and a running number. The name lives as long as the test program.
const char* UniqueClassName(const char* prefix);

// Dispatches every message waiting for this thread, paints included, except the quit message,
// which stays queued.
void PumpMessages();

// Takes the quit message off the thread's queue; -1 when none was posted.
long long TakeQuitCode();

// A window's top-left corner in screen pixels.
POINT WindowCorner(HWND hwnd);

// Whether the pixel (x, y) of the window lies inside the window's region.
bool RegionHasPixel(HWND hwnd, int x, int y);

// The w x h pixels at (x, y) of a device context as 0x00RRGGBB values, top row first.
std::vector<DWORD> ReadPixels(HDC source, int x, int y, int w, int h);

// The ways a window can lose the mouse capture in the middle of a drag: another window of the
// program takes it, it is released to no window, or the system cancels the mode (as it does for a
// dialog or a menu coming up).
struct CaptureLossCase {
  const char* way;
  void (*loseCapture)(HWND dragged, HWND other);
};

inline const CaptureLossCase kCaptureLossWays[] = {
    {"AnotherWindowTakesIt", [](HWND, HWND other) { SetCapture(other); }},
    {"ReleasedToNobody", [](HWND, HWND) { ReleaseCapture(); }},
    {"CancelMode", [](HWND dragged, HWND) { SendMessageA(dragged, WM_CANCELMODE, 0, 0); }},
};

inline std::string CaptureLossName(const ::testing::TestParamInfo<CaptureLossCase>& info) {
  return info.param.way;
}

// Puts the real pointer back, when the guard goes, where it was when the guard came: the tests
// that follow drive windows with messages of their own, and a window holding the capture is also
// sent the pointer's real moves, which the system makes when windows change under a still pointer.
// Given a point, the guard parks the pointer there meanwhile.
class PointerGuard {
 public:
  PointerGuard();
  explicit PointerGuard(POINT parkedAt);
  ~PointerGuard();
  PointerGuard(const PointerGuard&) = delete;
  PointerGuard& operator=(const PointerGuard&) = delete;

 private:
  POINT found;
};

// Whether the window's class has the program's icon (IDI_APP) and, as its cursor, the program's
// pointing hand with the hot spot at the fingertip (pointingHand) or the system arrow.
::testing::AssertionResult HasClassIconAndCursor(HWND hwnd, bool pointingHand);
