// The mouse as the probe moves it: real input through SendInput, so the toy gets the same
// messages, capture and cursor as from a hand on the mouse.
#pragma once

#include <windows.h>

class ScriptedMouse {
 public:
  bool MoveTo(POINT screenPoint);
  bool PressLeft();
  bool ReleaseLeft();
};
