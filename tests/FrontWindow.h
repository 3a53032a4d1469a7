// A window of the test's own brought in front of every other, as a program the user brings up:
// a borderless one over a rectangle, as a full-screen game takes its monitor, or one with a
// caption and a frame, maximised. It is destroyed with the object.
#pragma once

#include <windows.h>

class FrontWindow {
 public:
  explicit FrontWindow(const RECT& rect);
  FrontWindow();  // captioned, maximised on the primary monitor
  ~FrontWindow();
  FrontWindow(const FrontWindow&) = delete;
  FrontWindow& operator=(const FrontWindow&) = delete;

  // Tells whoever listens that the foreground changed, as Windows does (and Wine does not).
  void AnnounceForeground() const;

  HWND hwnd;
};

// Tells whoever listens that the foreground changed to whatever is in front now.
void AnnounceForegroundChange();

// Dispatches the messages that arrive for milliseconds, the window events and timers among them.
void PumpMessagesFor(DWORD milliseconds);
