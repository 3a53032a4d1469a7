#include "tools/probe/WindowWatcher.h"

#include <mmsystem.h>

namespace {
constexpr DWORD kLookEveryMs = 1;
constexpr double kLateLook = 0.005;  // seconds between two looks, beyond which a look is late
}  // namespace

WindowWatcher::WindowWatcher(HWND window) : window(window) {
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  RECT rect = {};
  GetWindowRect(window, &rect);
  places.push_back({0, {rect.left, rect.top}});
  shown = IsWindowVisible(window) != FALSE;
  thread = std::thread(&WindowWatcher::Watch, this);
}

WindowWatcher::WindowWatcher(std::function<HWND()> find) : find(std::move(find)) {
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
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
  double lastLook = Now();
  while (watching) {
    Sleep(kLookEveryMs);
    const double now = Now();
    if (now - lastLook > kLateLook) {
      const std::lock_guard<std::mutex> guard(placesLock);
      lateLooks.push_back({now, now - lastLook});
    }
    lastLook = now;
    if (!Look(now))
      break;  // the window is gone
  }
  timeEndPeriod(kLookEveryMs);
}

// One look: false once the window watched is gone.
bool WindowWatcher::Look(double now) {
  if (window == nullptr) {
    window = find();
    if (window == nullptr) {
      const std::lock_guard<std::mutex> guard(placesLock);
      showing.lastHiddenAt = now;  // not made yet, so not shown either
      return true;
    }
  }
  RECT rect;
  if (!GetWindowRect(window, &rect))
    return false;
  const bool visible = IsWindowVisible(window) != FALSE;
  NotePlace(now, {rect.left, rect.top});
  const std::lock_guard<std::mutex> guard(placesLock);
  if (!visible) {
    showing.lastHiddenAt = now;
  } else if (!shown) {
    shown = true;
    showing.shownAt = now;
    showing.place = places.size() - 1;
  }
  return true;
}

void WindowWatcher::NotePlace(double now, POINT topLeft) {
  const std::lock_guard<std::mutex> guard(placesLock);
  if (!places.empty() && places.back().topLeft.x == topLeft.x &&
      places.back().topLeft.y == topLeft.y)
    return;
  places.push_back({now, topLeft});
}

std::vector<WindowPlace> WindowWatcher::Places() const {
  const std::lock_guard<std::mutex> guard(placesLock);
  return places;
}

std::vector<LateLook> WindowWatcher::LateLooks() const {
  const std::lock_guard<std::mutex> guard(placesLock);
  return lateLooks;
}

Showing WindowWatcher::FirstShowing() const {
  const std::lock_guard<std::mutex> guard(placesLock);
  return showing;
}
