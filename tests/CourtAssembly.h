// The hoop built inside a test program, from the test program's own resources: the application
// window, the backboard, the scoreboard, a stand-in for the ball and the net, each owned by the
// one before it as in the toy. Either the scoreboard or the net may be left out.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/TestWindows.h"
#include "court/Backboard.h"
#include "court/Net.h"
#include "court/Scoreboard.h"
#include "window/AppWindow.h"

// A plain window where the ball stands in the owner chain; it only keeps itself painted.
class StandInBall : public Window {
 public:
  explicit StandInBall(Window* owner);
  void OnPaint() override;
};

struct CourtParts {
  bool scoreboard = true;
  bool net = true;
};

class CourtAssembly {
 public:
  explicit CourtAssembly(CourtParts parts = {});
  // Closes whatever windows are left, takes their quit message off the queue and unregisters the
  // window classes, so the next test can build the hoop again.
  ~CourtAssembly();
  CourtAssembly(const CourtAssembly&) = delete;
  CourtAssembly& operator=(const CourtAssembly&) = delete;

  // Creates the windows in the toy's order; false when one of them could not be made.
  bool Create();

  // The windows of the assembly that still exist.
  std::vector<HWND> LiveWindows() const;

  CourtParts parts;
  AppWindow app;
  Backboard backboard;
  Scoreboard scoreboard;
  StandInBall ball;
  Net net;
};

// The pixels of a window's device context from (0, 0) as 0x00RRGGBB values, row by row.
std::vector<DWORD> ReadWindowPixels(HWND hwnd, int width, int height);

// An lParam with client coordinates that may be negative, as a captured mouse delivers them.
LPARAM MousePoint(int x, int y);
