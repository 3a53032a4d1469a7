/*
 * Sets up and tears down a hoop for one test. The constructor only links each window to its owner
 * and resets the game state the tests share; Create then makes the windows, owners first, so each
 * owner has a handle when the next one needs it. The destructor closes the application window, and
 * Windows destroys the owned ones with it. It also copes with a Create that stopped halfway or a
 * test that has already closed everything.
 */
#include "tests/CourtAssembly.h"

#include "base/GameState.h"
#include "res/resource.h"
#include "sound/SoundEffects.h"

namespace {

constexpr int kBallSize = 50;
const char* const kClassNames[] = {"Kestrow Basketball", "backboard", "bballscoreb",
                                   "courttestball", "bballnet"};

}  // namespace

StandInBall::StandInBall(Window* owner)
    : Window("courttestball", kBallSize, kBallSize, 0, owner, false, false) {}

void StandInBall::OnPaint() {
  // Without this the window stays marked as needing paint, WM_PAINT keeps coming, and a loop that
  // pumps until the queue is empty would not end.
  ValidateRect(hwnd, nullptr);
}

// With the scoreboard left out the ball hangs from the backboard, so the chain never runs through
// a window that Create skips.
CourtAssembly::CourtAssembly(CourtParts parts)
    : parts(parts),
      app(100, 150),
      backboard("backboard", 187, 134, IDC_POINTING_HAND, IDB_BACKBOARD, &app),
      scoreboard("bballscoreb", 49, 35, 0, IDB_SCOREBOARD, &backboard),
      ball(parts.scoreboard ? static_cast<Window*>(&scoreboard) : &backboard),
      net("bballnet", 83, 76, 0, IDB_NET, 1, &ball) {
  score = 0;
  soundEnabled = true;
  TakeQuitCode();
}

CourtAssembly::~CourtAssembly() {
  if (app.hwnd != nullptr && IsWindow(app.hwnd))
    SendMessageA(app.hwnd, WM_CLOSE, 0, 0);
  PumpMessages();
  TakeQuitCode();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // A class cannot be unregistered while one of its windows exists, so this follows the close. A
  // name that was never registered just fails here, and the result is ignored.
  for (const char* name : kClassNames)
    UnregisterClassA(name, instance);
}

bool CourtAssembly::Create() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!app.Create(instance) || !backboard.Create(instance))
    return false;
  if (parts.scoreboard && !scoreboard.Create(instance))
    return false;
  if (!ball.Create(instance))
    return false;
  if (parts.net && !net.Create(instance))
    return false;
  PumpMessages();
  return true;
}

std::vector<HWND> CourtAssembly::LiveWindows() const {
  std::vector<HWND> live;
  for (const HWND hwnd : {app.hwnd, backboard.hwnd, scoreboard.hwnd, ball.hwnd, net.hwnd})
    if (hwnd != nullptr && IsWindow(hwnd))
      live.push_back(hwnd);
  return live;
}

std::vector<DWORD> ReadWindowPixels(HWND hwnd, int width, int height) {
  const HDC windowDC = GetDC(hwnd);
  std::vector<DWORD> pixels = ReadPixels(windowDC, 0, 0, width, height);
  ReleaseDC(hwnd, windowDC);
  return pixels;
}

LPARAM MousePoint(int x, int y) {
  // Going through short keeps the sign in 16 bits: -30 becomes 0xFFE2, which reads back as -30.
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                    static_cast<WORD>(static_cast<short>(y)));
}
