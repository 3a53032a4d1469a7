// Where the toy's windows stand among the windows of the desktop. With "Always on Top" on they
// stand in the topmost band, above every ordinary window, in their own order: the application
// window, the backboard, the scoreboard, the ball and the net, each above the one before. While a
// full-screen program is in front they step aside: they stand just below it, still in their order
// and out of the band, and come back into it when the program ends or leaves the front.
//
// It learns of the program in front from the system's window events where the system raises them
// (the foreground changed, the foreground window moved), and else from a look at the foreground
// four times a second; both only while Always on Top is on. With it off nothing here moves the toy
// in the stacking or wakes it, so the toy, like any window the user has not brought up, stays
// below a program in front.
//
// It owns a hidden topmost window of its own that stands in the band just below the toy, made the
// first time the toy enters the band and destroyed with this object: a window moved in above it
// takes the band's place on every system, also where the windows owned by the application window,
// moved along with it, would otherwise stay out of the band.
#pragma once

#include <windows.h>

class Stacking {
 public:
  static constexpr int kWindows = 5;

  Stacking() = default;
  ~Stacking();
  Stacking(const Stacking&) = delete;
  Stacking& operator=(const Stacking&) = delete;

  // The toy's windows, from the bottom up: the application window first, each one owned by the
  // one before. From now on they stand as the switch says.
  void Keep(const HWND (&toyWindows)[kWindows]);

  void SetAlwaysOnTop(bool on);
  bool AlwaysOnTop() const { return alwaysOnTop; }

  // How often the foreground is looked at while Always on Top is on and no event comes.
  static constexpr UINT kLookIntervalMs = 250;

 private:
  void Restack();
  void Look();
  bool InBandInOrder() const;
  void Watch(bool on);
  void FollowForegroundProcess();
  void EnterBand();
  void LeaveBand();
  void StepAsideFor(HWND program);

  static void CALLBACK OnWindowEvent(HWINEVENTHOOK hook,
                                     DWORD event,
                                     HWND window,
                                     LONG object,
                                     LONG child,
                                     DWORD thread,
                                     DWORD time);
  static void CALLBACK OnLookTimer(HWND window, UINT message, UINT_PTR timer, DWORD time);

  HWND windows[kWindows] = {};
  HWND anchor = nullptr;  // the hidden topmost window below the toy in the band; owned
  bool alwaysOnTop = false;
  bool placed = false;             // the toy stands where this object put it, not where it began
  HWND steppedAsideFor = nullptr;  // the full-screen program the toy stands below, if any
  bool watching = false;
  HWINEVENTHOOK foregroundHook = nullptr;
  HWINEVENTHOOK locationHook = nullptr;
  DWORD locationProcess = 0;  // whose windows' moves the location hook hears
  UINT_PTR lookTimer = 0;
};

// The toy's one stacking.
Stacking& TheStacking();
