// Looks at a window from outside about once a millisecond, on a thread of its own, and keeps
// every change of its top-left corner with the moment it was first seen.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct WindowPlace {
  double seenAt;  // seconds since the watch began, of the first look that saw the window there
  POINT topLeft;  // screen pixels
};

class WindowWatcher {
 public:
  explicit WindowWatcher(HWND window);
  ~WindowWatcher();
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  // The places so far, the first one where the window stood when the watch began.
  std::vector<WindowPlace> Places() const;

 private:
  void Watch();
  double Now() const;

  HWND window;
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  std::atomic<bool> watching{true};
  mutable std::mutex placesLock;
  std::vector<WindowPlace> places;
  std::thread thread;
};
