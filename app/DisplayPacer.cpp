#include "app/DisplayPacer.h"

#include <algorithm>
#include <cmath>

#include "base/SystemLibraries.h"

namespace {

constexpr wchar_t kDwmLibrary[] = L"dwmapi.dll";
constexpr double kDefaultRefreshHz = 60;  // where the monitor does not tell its rate
constexpr DWORD kUnknownRate = 1;         // a rate of 0 or 1 is the hardware's default
// A flush that waited for a composition takes at least this share of a refresh; one that returns
// at once (Wine: a thousand in 0.34 ms) takes far less.
constexpr double kWaitedShare = 0.5;
constexpr double kHundredNanosecondsPerSecond = 1e7;
constexpr double kMillisecondsPerSecond = 1000.0;
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, from Windows 10 1803 on.
constexpr DWORD kHighResolutionTimer = 0x00000002;

using DwmIsCompositionEnabledCall = HRESULT(WINAPI*)(BOOL*);
using DwmFlushCall = HRESULT(WINAPI*)();
using CreateWaitableTimerExWCall = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);

// The compositor's calls, looked up at the first use; E_NOTIMPL where dwmapi or the call is
// missing.
HRESULT WINAPI RealDwmIsCompositionEnabled(BOOL* enabled) {
  static const auto call =
      FindSystemFunction<DwmIsCompositionEnabledCall>(kDwmLibrary, "DwmIsCompositionEnabled");
  return call != nullptr ? call(enabled) : E_NOTIMPL;
}

HRESULT WINAPI RealDwmFlush() {
  static const auto call = FindSystemFunction<DwmFlushCall>(kDwmLibrary, "DwmFlush");
  return call != nullptr ? call() : E_NOTIMPL;
}

DWORD RealRefreshRate(const wchar_t* device) {
  DEVMODEW mode = {};
  mode.dmSize = sizeof mode;
  return EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode) ? mode.dmDisplayFrequency : 0;
}

HANDLE RealCreateTimer() {
  const auto createEx =
      FindSystemFunction<CreateWaitableTimerExWCall>(L"kernel32.dll", "CreateWaitableTimerExW");
  if (createEx != nullptr) {
    const HANDLE timer = createEx(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    if (timer != nullptr)
      return timer;
  }
  return CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

// The refresh period of the monitor that shows most of the window.
double RefreshPeriodSeconds(HWND window) {
  MONITORINFOEXW monitor = {};
  monitor.cbSize = sizeof monitor;
  const HMONITOR handle = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  DWORD hz = 0;
  if (GetMonitorInfoW(handle, &monitor))
    hz = displayCalls.refreshRate(monitor.szDevice);
  return 1.0 / (hz > kUnknownRate ? static_cast<double>(hz) : kDefaultRefreshHz);
}

}  // namespace

DisplayCalls displayCalls = {RealDwmIsCompositionEnabled, RealDwmFlush, RealRefreshRate,
                             RealCreateTimer, SetWaitableTimer};

DisplayPacer::DisplayPacer(HWND window)
    : window(window),
      timer(nullptr),
      periodSeconds(0),
      nextRefresh(0),
      lastRefresh(-1),
      armed(false),
      compositorWaits(false) {}

DisplayPacer::~DisplayPacer() {
  if (timer != nullptr)
    CloseHandle(timer);
}

// The compositor's flush cannot be cut short: when the time left is shorter than a refresh, the
// loop's own deadline comes first, and the next flush waits for the composition after it.
bool DisplayPacer::WaitForRefresh(DWORD timeoutMs) {
  if (periodSeconds == 0)
    periodSeconds = RefreshPeriodSeconds(window);
  const bool refreshLeft = timeoutMs >= periodSeconds * kMillisecondsPerSecond;
  if (compositorWaits && !refreshLeft) {
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return false;
  }
  if (refreshLeft && FlushWaited()) {
    Disarm();  // the timer's refresh would come on top of the compositor's
    return Refreshed();
  }
  return WaitForTimer(timeoutMs);
}

// One flush, judged: did it wait for a new composition? A compositor that waits, flushed just
// after the composition it last waited for, or just after the timer's refresh, which keeps that
// composition's pace, takes most of a refresh. Flushed late in a refresh, it may end at the
// composition about to come: that wait is left to the timer, and the next flush, just after the
// timer's refresh, waits a whole one. A flush that returns at once is never taken for a refresh,
// however long after the last one it comes.
bool DisplayPacer::FlushWaited() {
  compositorWaits = false;
  BOOL enabled = FALSE;
  if (FAILED(displayCalls.dwmIsCompositionEnabled(&enabled)) || !enabled)
    return false;
  const double began = clock.Elapsed();
  const bool flushed = SUCCEEDED(displayCalls.dwmFlush());
  compositorWaits = flushed && clock.Elapsed() - began >= kWaitedShare * periodSeconds;
  return compositorWaits;
}

bool DisplayPacer::Refreshed() {
  lastRefresh = clock.Elapsed();
  return true;
}

bool DisplayPacer::WaitForTimer(DWORD timeoutMs) {
  if (timer == nullptr)
    timer = displayCalls.createTimer();
  if (!armed && timer != nullptr)
    ArmTimer();
  if (!armed)
    return WaitOnePeriod(timeoutMs);
  const DWORD result =
      MsgWaitForMultipleObjectsEx(1, &timer, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result != WAIT_OBJECT_0)
    return false;
  armed = false;
  // The refresh the timer stands for, so that late wakes do not make the pace drift.
  lastRefresh = nextRefresh;
  return true;
}

// Without a timer to set, a refresh is a plain wait of one period, unless the loop's deadline or
// input comes first.
bool DisplayPacer::WaitOnePeriod(DWORD timeoutMs) {
  const DWORD periodMs = static_cast<DWORD>(std::ceil(periodSeconds * kMillisecondsPerSecond));
  const DWORD result = MsgWaitForMultipleObjectsEx(0, nullptr, std::min(timeoutMs, periodMs),
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result != WAIT_TIMEOUT || timeoutMs < periodMs)
    return false;
  return Refreshed();
}

// One refresh period after the last, whether the compositor's or the timer's, or after now when
// the last lies a period or more behind.
void DisplayPacer::ArmTimer() {
  const double now = clock.Elapsed();
  nextRefresh = (lastRefresh >= 0 ? lastRefresh : now) + periodSeconds;
  if (nextRefresh <= now)
    nextRefresh = now + periodSeconds;
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(
      std::ceil((nextRefresh - now) * kHundredNanosecondsPerSecond));  // relative, 100 ns units
  armed = displayCalls.setTimer(timer, &due, 0, nullptr, nullptr, FALSE) != 0;
}

void DisplayPacer::Disarm() {
  if (armed)
    CancelWaitableTimer(timer);
  armed = false;
}

void DisplayPacer::Stop() {
  Disarm();
  periodSeconds = 0;
  lastRefresh = -1;
}
