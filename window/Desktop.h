// The monitors the toy plays on, as the system last reported them, and the primary monitor's
// work area, asked afresh at every use.
//
// Each monitor has a play area: from its own left and top edges to its work area's right and
// bottom edges, so a taskbar at the bottom or the right of a monitor is outside it and one at the
// top or the left inside it. The ball flies in the play areas; the hoop stays on the monitors.
//
// Asking the system about the monitors is dear (a tenth of a millisecond and more under Wine,
// for every call), so the monitors are read once and again only when the system says that the
// display or a setting changed. The primary monitor's work area is what the shell sets and what
// SPI_GETWORKAREA reports; it is cheap to ask, and asked at every use, so the floor follows the
// taskbar at once.
#pragma once

#include <windows.h>

#include "window/DisplayScale.h"

struct Monitor {
  RECT bounds;                       // screen pixels
  RECT workArea;                     // screen pixels: the monitor without its taskbars
  int dpi = DisplayScale::kBaseDpi;  // the monitor's effective dpi
};

class Desktop {
 public:
  static constexpr int kMaxMonitors = 16;

  // Asks the system for the monitors afresh. Should it not tell, the screen stands in for the
  // only monitor.
  void Read();

  // The monitor that contains the point (screen pixels), else the nearest one; the primary when
  // several are as near.
  int MonitorAt(POINT point) const;
  // The same among the monitors i for which eligible[i] is true, of which there must be one; the
  // first of them when several are as near.
  int MonitorAt(POINT point, const bool* eligible) const;
  bool Contains(int monitor, POINT point) const;

  RECT Bounds(int monitor) const;
  RECT WorkArea(int monitor) const;
  RECT PlayArea(int monitor) const;
  // The scale the toy draws itself at on the monitor.
  DisplayScale Scale(int monitor) const;

  // Whether the rectangle (screen pixels, right and bottom exclusive) lies wholly inside the play
  // areas of all monitors together.
  bool InPlay(const RECT& rect) const;

  Monitor monitors[kMaxMonitors];  // the primary first
  int count = 0;
};

// The desktop as last read: read at the first call, and again by every ReadDesktop.
const Desktop& TheDesktop();

// Reads the monitors afresh; the toy calls it whenever the display or a system setting changes.
void ReadDesktop();

// The primary monitor's work area, asked afresh; the primary monitor's bounds should the system
// not tell.
RECT PrimaryWorkArea();

// Where the toy asks for the primary monitor's work area. Tests replace it to control the work
// area; it defaults to SystemParametersInfoA with SPI_GETWORKAREA.
extern BOOL (*workAreaCall)(RECT* area);

// Where the toy asks for the monitors: fills at most capacity monitors, the primary first, and
// returns how many it filled, 0 when the system would not tell. Tests replace it to lay out any
// desktop; it defaults to EnumDisplayMonitors with GetMonitorInfoA, and each monitor's dpi from
// GetDpiForMonitor where the system has it (Windows 8.1 on), else the system's one dpi. The
// primary's work area it reports is not used: that one comes from workAreaCall.
extern int (*monitorsCall)(Monitor* monitors, int capacity);
