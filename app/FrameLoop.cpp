#include "app/FrameLoop.h"

#include <mmsystem.h>

#include <cmath>

#include "app/DisplayPacer.h"
#include "base/Stopwatch.h"
#include "base/SystemLibraries.h"

namespace {

constexpr double kStepInterval = 0.05;  // seconds between the end of one step and the next
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr UINT kTimerPeriodMs = 1;  // system timer resolution while steps are due

using TimerPeriodCall = UINT(WINAPI*)(UINT periodMs);

// The multimedia library's timer-period calls, looked up in the system folder on first use.
// Without the library no fine timer can be had: the loop then waits on the system's own timer.
MMRESULT WINAPI RealTimeBeginPeriod(UINT periodMs) {
  static const auto begin =
      FindSystemFunction<TimerPeriodCall>(kMultimediaLibrary, "timeBeginPeriod");
  return begin != nullptr ? begin(periodMs) : TIMERR_NOCANDO;
}
MMRESULT WINAPI RealTimeEndPeriod(UINT periodMs) {
  static const auto end = FindSystemFunction<TimerPeriodCall>(kMultimediaLibrary, "timeEndPeriod");
  return end != nullptr ? end(periodMs) : TIMERR_NOCANDO;
}

// A 1 ms system timer, so that the waits for a step end close to their deadline. It is held only
// while steps are due: a fine timer makes the whole system tick a thousand times a second, which
// costs a laptop its deep idle states, and a resting toy needs no timer at all.
class FineTimer {
 public:
  FineTimer() = default;
  ~FineTimer() { Hold(false); }
  FineTimer(const FineTimer&) = delete;
  FineTimer& operator=(const FineTimer&) = delete;

  void Hold(bool wanted) {
    if (wanted && !held) {
      held = timerPeriodCalls.begin(kTimerPeriodMs) == TIMERR_NOERROR;
    } else if (!wanted && held) {
      timerPeriodCalls.end(kTimerPeriodMs);
      held = false;
    }
  }

 private:
  bool held = false;
};

// Sleeps until input arrives (a posted or sent message, a paint, a change of the desktop), or
// until the timeout ends. MWMO_INPUTAVAILABLE: also wakes for messages already in the queue that a
// peek has seen. Any result will do: the loop looks at the queue and the clock again either way.
void WaitForInput(DWORD timeoutMs) {
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// The wait for the next step's deadline, rounded up to a whole millisecond so that it ends at the
// deadline or just after it; should it end early, the loop finds the step not yet due and waits
// again. A clock that ran backwards cannot make it longer than one step interval.
DWORD MillisecondsToDeadline(double secondsToDeadline) {
  if (!(secondsToDeadline > 0))
    return 0;
  if (secondsToDeadline > kStepInterval)
    secondsToDeadline = kStepInterval;
  return static_cast<DWORD>(std::ceil(secondsToDeadline * kMillisecondsPerSecond));
}

}  // namespace

TimerPeriodCalls timerPeriodCalls = {RealTimeBeginPeriod, RealTimeEndPeriod};

int RunFrameLoop(const std::function<void()>& step,
                 const std::function<bool()>& resting,
                 const FramePictures& pictures) {
  FineTimer fineTimer;
  DisplayPacer pacer(pictures.window);
  MSG msg;
  Stopwatch frameClock;
  bool wasResting = false;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) == 0)
        return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const bool atRest = resting();
    // Asked afresh at every turn: a grab takes the ball with no picture still to come, and its
    // drag waits for nothing but input, as without pictures.
    const bool picturesDue = pictures.due && pictures.due();
    if (!picturesDue)
      pacer.Stop();
    if (atRest && !picturesDue) {
      wasResting = true;
      fineTimer.Hold(false);
      WaitForInput(INFINITE);
      continue;
    }
    fineTimer.Hold(true);
    DWORD timeoutMs = INFINITE;
    if (atRest) {
      wasResting = true;
    } else {
      // Leaving the rest, the loop carries on as if its last step had just run.
      if (wasResting) {
        wasResting = false;
        frameClock.Restart();
      }
      const double elapsed = frameClock.Elapsed();
      if (elapsed > kStepInterval) {
        step();
        frameClock.Restart();
        continue;
      }
      timeoutMs = MillisecondsToDeadline(kStepInterval - elapsed);
    }
    if (!picturesDue)
      WaitForInput(timeoutMs);
    else if (pacer.WaitForRefresh(timeoutMs))
      pictures.showNow();
  }
}
