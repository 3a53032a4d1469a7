#include "window/Stacking.h"

#include "window/FullScreen.h"

namespace {

constexpr UINT kRestackFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// The stacking whose hooks and timer run; the system's callbacks carry no object.
Stacking* watchingStacking = nullptr;

HWND MakeAnchor() {
  return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 0, 0,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

Stacking::~Stacking() {
  Watch(false);
  if (anchor != nullptr)
    DestroyWindow(anchor);
}

void Stacking::Keep(const HWND (&toyWindows)[kWindows]) {
  for (int i = 0; i < kWindows; ++i)
    windows[i] = toyWindows[i];
  placed = false;
  Restack();
}

void Stacking::SetAlwaysOnTop(bool on) {
  if (on == alwaysOnTop)
    return;
  alwaysOnTop = on;
  Restack();
}

// Without windows there is nothing to move yet: the switch holds for when they come.
void Stacking::Restack() {
  const bool haveWindows = windows[0] != nullptr;
  Watch(alwaysOnTop && haveWindows);
  steppedAsideFor = nullptr;
  if (!haveWindows)
    return;
  if (!alwaysOnTop) {
    if (placed)
      LeaveBand();
    placed = false;
    return;
  }
  RECT area;
  steppedAsideFor = FullScreenProgram(TheDesktop(), &area);
  if (steppedAsideFor != nullptr)
    StepAsideFor(steppedAsideFor);
  else
    EnterBand();
  placed = true;
}

// A change of the full-screen program in front, or its going, moves the toy; so does a toy
// found out of its order in the band, as Wine leaves it when it activates the backboard (it
// raises the board above the windows it owns).
void Stacking::Look() {
  FollowForegroundProcess();
  RECT area;
  const HWND program = FullScreenProgram(TheDesktop(), &area);
  if (program == steppedAsideFor && (program != nullptr || InBandInOrder()))
    return;
  steppedAsideFor = program;
  if (program != nullptr)
    StepAsideFor(program);
  else
    EnterBand();
}

// Each window topmost, and each above the one before it, with whatever else between them.
bool Stacking::InBandInOrder() const {
  for (int i = 0; i < kWindows; ++i) {
    if ((GetWindowLongPtrA(windows[i], GWL_EXSTYLE) & WS_EX_TOPMOST) == 0)
      return false;
    if (i + 1 == kWindows)
      break;
    HWND above = GetWindow(windows[i], GW_HWNDPREV);
    while (above != nullptr && above != windows[i + 1])
      above = GetWindow(above, GW_HWNDPREV);
    if (above == nullptr)
      return false;
  }
  return true;
}

void Stacking::Watch(bool on) {
  if (on == watching)
    return;
  watching = on;
  if (on) {
    watchingStacking = this;
    foregroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                     OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    lookTimer = SetTimer(nullptr, 0, kLookIntervalMs, OnLookTimer);
    FollowForegroundProcess();
    return;
  }
  if (foregroundHook != nullptr)
    UnhookWinEvent(foregroundHook);
  if (locationHook != nullptr)
    UnhookWinEvent(locationHook);
  if (lookTimer != 0)
    KillTimer(nullptr, lookTimer);
  foregroundHook = nullptr;
  locationHook = nullptr;
  locationProcess = 0;
  lookTimer = 0;
  watchingStacking = nullptr;
}

// The moves of the window in front are heard from its own process alone: the whole desktop's
// would wake the toy for every window and pointer that moves anywhere. The toy's own moves, as
// the ball flies, need no hearing.
void Stacking::FollowForegroundProcess() {
  DWORD process = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &process);
  if (process == locationProcess)
    return;
  if (locationHook != nullptr)
    UnhookWinEvent(locationHook);
  locationHook = nullptr;
  locationProcess = process;
  if (process != 0 && process != GetCurrentProcessId())
    locationHook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE,
                                   nullptr, OnWindowEvent, process, 0, WINEVENT_OUTOFCONTEXT);
}

// The anchor goes first, to the top of the band. Then each window from the top down, the net
// first, each to the top of the band, where the windows it owns, already there, stay above it:
// whatever order the system left the windows in (an activation may raise an owner above the
// windows it owns), they end in theirs, each above the next and the anchor below them all.
void Stacking::EnterBand() {
  if (anchor == nullptr)
    anchor = MakeAnchor();
  if (anchor != nullptr)
    SetWindowPos(anchor, HWND_TOPMOST, 0, 0, 0, 0, kRestackFlags);
  for (int i = kWindows - 1; i >= 0; --i)
    SetWindowPos(windows[i], HWND_TOPMOST, 0, 0, 0, 0, kRestackFlags);
}

// To the bottom first, which takes each window out of the band whatever its owners are, then the
// whole toy back up to the top of the ordinary windows, where it stood in the band.
void Stacking::LeaveBand() {
  for (const HWND window : windows)
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, kRestackFlags);
  SetWindowPos(windows[0], HWND_TOP, 0, 0, 0, 0, kRestackFlags);
}

// From the bottom up, each window just below the program: the last one placed, the net, stands
// highest, whatever order the windows were in.
void Stacking::StepAsideFor(HWND program) {
  for (const HWND window : windows)
    SetWindowPos(window, program, 0, 0, 0, 0, kRestackFlags);
}

void CALLBACK Stacking::OnWindowEvent(HWINEVENTHOOK,
                                      DWORD event,
                                      HWND window,
                                      LONG object,
                                      LONG child,
                                      DWORD,
                                      DWORD) {
  if (watchingStacking == nullptr)
    return;
  if (event == EVENT_OBJECT_LOCATIONCHANGE &&
      (object != OBJID_WINDOW || child != CHILDID_SELF || window != GetForegroundWindow()))
    return;
  watchingStacking->Look();
}

void CALLBACK Stacking::OnLookTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (watchingStacking != nullptr)
    watchingStacking->Look();
}

Stacking& TheStacking() {
  static Stacking stacking;
  return stacking;
}
