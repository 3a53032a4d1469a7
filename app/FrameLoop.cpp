#include "app/FrameLoop.h"

#include <windows.h>

#include <mmsystem.h>

#include <cmath>

#include "app/Stopwatch.h"

namespace {

constexpr double kStepInterval = 0.05;  // seconds between the end of one step and the next
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr UINT kTimerPeriodMs = 1;  // system timer resolution while the loop runs

// Asks the system for a 1 ms timer while the loop runs, so its waits end close to their deadline,
// and hands the period back when the loop ends.
class ScopedTimerPeriod {
 public:
  ScopedTimerPeriod() : granted(timeBeginPeriod(kTimerPeriodMs) == TIMERR_NOERROR) {}
  ~ScopedTimerPeriod() {
    if (granted)
      timeEndPeriod(kTimerPeriodMs);
  }
  ScopedTimerPeriod(const ScopedTimerPeriod&) = delete;
  ScopedTimerPeriod& operator=(const ScopedTimerPeriod&) = delete;

 private:
  bool granted;
};

// Sleeps until input arrives or the next step is due, whichever comes first. The timeout is rounded
// up to a whole millisecond, so the wait ends at the deadline or just after it; should it end
// early, the loop finds the step not yet due and waits again.
void WaitForInputOrDeadline(double secondsToDeadline) {
  const auto timeoutMs = static_cast<DWORD>(std::ceil(secondsToDeadline * kMillisecondsPerSecond));
  // MWMO_INPUTAVAILABLE: also wakes for messages already in the queue that a peek has seen. Any
  // result will do: the loop looks at the queue and the clock again either way.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

int RunFrameLoop(const std::function<void()>& step) {
  const ScopedTimerPeriod timerPeriod;
  MSG msg;
  Stopwatch frameClock;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) == 0)
        return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const double elapsed = frameClock.Elapsed();
    if (elapsed > kStepInterval) {
      step();
      frameClock.Restart();
    } else {
      WaitForInputOrDeadline(kStepInterval - elapsed);
    }
  }
}
