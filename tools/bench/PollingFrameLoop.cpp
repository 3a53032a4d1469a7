// The frame loop as the toy first had it, kept only for the benchmark to compare against: it
// polls the queue without ever waiting, so it keeps one processor core busy while it runs.
#include "app/FrameLoop.h"

#include <windows.h>

#include "app/Stopwatch.h"

namespace {
constexpr double kStepInterval = 0.05;  // seconds between the end of one step and the next
}  // namespace

int RunFrameLoop(const std::function<void()>& step) {
  MSG msg;
  Stopwatch frameClock;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) == 0)
        return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (frameClock.Elapsed() > kStepInterval) {
      step();
      frameClock.Restart();
    }
  }
}
