// Waits for the next refresh of the display that shows a window: for the compositor while it
// really waits for the next composition, else for a high-resolution waitable timer at the
// refresh rate of the window's monitor. The timer is armed only while pictures are waited for.
//
// The compositor is judged at every flush, since composition can go off (a theme without it, a
// program that turns it off, a remote session) and its flush can stop waiting at any time: a
// flush that fails, or that returns in much less than a refresh, is not trusted, and that wait
// falls back to the timer. Each wait while composition is on flushes once more, so that
// the pacer sees at once when the compositor waits again (composition turned back on, which
// WM_DWMCOMPOSITIONCHANGED announces, is seen through DwmIsCompositionEnabled). Every wait thus
// ends at a refresh, at the timer's or at the loop's own deadline: the loop never spins.
#pragma once

#include <windows.h>

#include "base/Stopwatch.h"

class DisplayPacer {
 public:
  explicit DisplayPacer(HWND window);
  ~DisplayPacer();
  DisplayPacer(const DisplayPacer&) = delete;
  DisplayPacer& operator=(const DisplayPacer&) = delete;

  // Sleeps until the next refresh, or until input arrives or timeoutMs run out; true when the
  // refresh came. The compositor's wait ends only with the composition, so with less than a
  // refresh left it waits for the timeout or input instead.
  bool WaitForRefresh(DWORD timeoutMs);

  // No picture is waited for any more: the timer is disarmed, and the next wait starts afresh
  // from the monitor's refresh rate, wherever the window is by then.
  void Stop();

 private:
  bool FlushWaited();
  bool WaitForTimer(DWORD timeoutMs);
  bool WaitOnePeriod(DWORD timeoutMs);
  void ArmTimer();
  void Disarm();
  bool Refreshed();

  HWND window;
  HANDLE timer;          // owned; nullptr until the first wait that needs it
  Stopwatch clock;       // since the pacer was made
  double periodSeconds;  // of the refresh; 0 until a wait reads the rate
  double nextRefresh;    // clock reading at which the armed timer fires
  double lastRefresh;    // clock reading of the last refresh waited for; < 0: none since Stop
  bool armed;            // the timer is set for nextRefresh
  bool compositorWaits;  // the last flush waited for a composition
};

using SetWaitableTimerCall = BOOL(WINAPI*)(HANDLE timer,
                                           const LARGE_INTEGER* dueTime,
                                           LONG periodMs,
                                           PTIMERAPCROUTINE completion,
                                           LPVOID argument,
                                           BOOL resume);

// The system calls the pacer makes. Tests replace them to control the refresh; each defaults to
// the real call, the compositor's looked up in dwmapi.dll at run time (E_NOTIMPL without it).
struct DisplayCalls {
  HRESULT(WINAPI* dwmIsCompositionEnabled)(BOOL* enabled);
  HRESULT(WINAPI* dwmFlush)();
  // The refresh rate in Hz of the named display device's current mode; 0 or 1 when unknown.
  DWORD (*refreshRate)(const wchar_t* device);
  // A high-resolution waitable timer where the system has one, else a plain one.
  HANDLE (*createTimer)();
  SetWaitableTimerCall setTimer;
};
extern DisplayCalls displayCalls;
