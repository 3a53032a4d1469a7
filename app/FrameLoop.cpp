#include "app/FrameLoop.h"

#include <windows.h>

#include <mmsystem.h>

#include <cmath>

#include "app/Stopwatch.h"

namespace {

constexpr double kStepInterval = 0.05;  // seconds between the end of one step and the next
// The last stretch before a step's deadline, in seconds, in which the loop keeps looking instead of
// sleeping: system waits overrun their timeout by up to about this much.
constexpr double kSpinWindow = 0.001;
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

// Sleeps until input arrives or until the last millisecond before the next step is due, whichever
// comes first. Within that millisecond it only gives up the rest of its time slice, so the loop
// keeps looking until the step is due.
void WaitForInputOrDeadline(double secondsToDeadline) {
  const double secondsToSleep = secondsToDeadline - kSpinWindow;
  if (secondsToSleep <= 0) {
    Sleep(0);
    return;
  }
  const auto timeoutMs = static_cast<DWORD>(std::ceil(secondsToSleep * kMillisecondsPerSecond));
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
