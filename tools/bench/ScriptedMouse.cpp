#include "tools/bench/ScriptedMouse.h"

namespace {

constexpr LONG kAbsoluteRange = 65536;  // SendInput's absolute coordinates span the screen so

// The absolute coordinate whose pixel, scaled back down, is exactly this one.
LONG ToAbsolute(LONG pixel, int screenPixels) {
  return (pixel * kAbsoluteRange + screenPixels - 1) / screenPixels;
}

bool Send(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  return SendInput(1, &input, sizeof input) == 1;
}

}  // namespace

bool ScriptedMouse::MoveTo(POINT screenPoint) {
  return Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
              ToAbsolute(screenPoint.x, GetSystemMetrics(SM_CXSCREEN)),
              ToAbsolute(screenPoint.y, GetSystemMetrics(SM_CYSCREEN)));
}

bool ScriptedMouse::PressLeft() {
  return Send(MOUSEEVENTF_LEFTDOWN);
}

bool ScriptedMouse::ReleaseLeft() {
  return Send(MOUSEEVENTF_LEFTUP);
}
