// A desktop laid out by a test. While the object lives, the toy is told of these monitors through
// monitorsCall, and of the primary's work area through workAreaCall; it reads them at once, as
// after a display change. The destructor gives back the system's own answers and has the toy
// read the monitors afresh.
#pragma once

#include <vector>

#include "window/Desktop.h"

enum class Edge { kLeft, kTop, kRight, kBottom };

// A monitor of width x height pixels with its top-left corner at (left, top), without a taskbar.
Monitor Screen(int left, int top, int width, int height);
// The same monitor with a taskbar of thickness pixels along one edge.
Monitor WithTaskbar(Monitor monitor, Edge edge, int thickness);

class FakeDesktop {
 public:
  explicit FakeDesktop(const std::vector<Monitor>& monitors);  // the primary first
  ~FakeDesktop();
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  // From now on the system reports these monitors; the toy hears of them when it reads again.
  static void Report(const std::vector<Monitor>& monitors);

 private:
  int (*savedMonitors)(Monitor*, int);
  BOOL (*savedWorkArea)(RECT*);
};
