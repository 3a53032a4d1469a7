/*
 * Puts a list of monitors chosen by a test in place of the system's answers by swapping two
 * function pointers. The constructor fills the list, installs the replacements and triggers a
 * read; the destructor puts the saved pointers back and reads again.
 */
#include "tests/FakeDesktop.h"

#include <algorithm>

namespace {

// Kept at file scope because plain function pointers carry no object; every FakeDesktop therefore
// shares this one list.
std::vector<Monitor> reported;

int ReportedMonitors(Monitor* monitors, int capacity) {
  // Never writes past the caller's array: three monitors with a capacity of two give two.
  const int count = std::min(static_cast<int>(reported.size()), capacity);
  std::copy(reported.begin(), reported.begin() + count, monitors);
  return count;
}

// Needs a non-empty list, as front() has no valid result otherwise.
BOOL ReportedWorkArea(RECT* area) {
  *area = reported.front().workArea;
  return TRUE;
}

}  // namespace

Monitor Screen(int left, int top, int width, int height) {
  const RECT bounds = {left, top, left + width, top + height};
  return {bounds, bounds};
}

Monitor WithTaskbar(Monitor monitor, Edge edge, int thickness) {
  RECT& work = monitor.workArea;
  switch (edge) {
    case Edge::kLeft:
      work.left += thickness;
      break;
    case Edge::kTop:
      work.top += thickness;
      break;
    case Edge::kRight:
      work.right -= thickness;
      break;
    case Edge::kBottom:
      work.bottom -= thickness;
      break;
  }
  return monitor;
}

FakeDesktop::FakeDesktop(const std::vector<Monitor>& monitors)
    : savedMonitors(monitorsCall), savedWorkArea(workAreaCall) {
  Report(monitors);
  monitorsCall = ReportedMonitors;
  workAreaCall = ReportedWorkArea;
  ReadDesktop();
}

FakeDesktop::~FakeDesktop() {
  monitorsCall = savedMonitors;
  workAreaCall = savedWorkArea;
  ReadDesktop();
}

void FakeDesktop::Report(const std::vector<Monitor>& monitors) {
  reported = monitors;
}
