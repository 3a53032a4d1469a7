#include "tools/probe/WindowWatcher.h"

#include <mmsystem.h>

namespace {
constexpr DWORD kLookEveryMs = 1;
}  // namespace

WindowWatcher::WindowWatcher(HWND window) : window(window) {
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  RECT rect = {};
  GetWindowRect(window, &rect);
  places.push_back({0, {rect.left, rect.top}});
  thread = std::thread(&WindowWatcher::Watch, this);
}

WindowWatcher::~WindowWatcher() {
  watching = false;
  thread.join();
}

double WindowWatcher::Now() const {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// Looks with the 1 ms system timer held, so that each sleep lasts about a millisecond.
void WindowWatcher::Watch() {
  timeBeginPeriod(kLookEveryMs);
  POINT last = places.back().topLeft;
  while (watching) {
    Sleep(kLookEveryMs);
    RECT rect;
    if (!GetWindowRect(window, &rect))
      break;  // the window is gone
    if (rect.left != last.x || rect.top != last.y) {
      last = {rect.left, rect.top};
      const std::lock_guard<std::mutex> guard(placesLock);
      places.push_back({Now(), last});
    }
  }
  timeEndPeriod(kLookEveryMs);
}

std::vector<WindowPlace> WindowWatcher::Places() const {
  const std::lock_guard<std::mutex> guard(placesLock);
  return places;
}
