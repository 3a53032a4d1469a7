// Looks at a window from outside about once a millisecond, on a thread of its own, and keeps
// every change of its top-left corner with the moment it was first seen. A watch may begin before
// the window exists: it then looks for the window each time, and notes when it first saw it
// shown, so that the place a window was shown at can be told from the places it moved to later.
// It also keeps the looks that came late: a machine too busy to let the watch look on time is too
// busy to show a flight on time.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct WindowPlace {
  double seenAt;  // seconds since the watch began, of the first look that saw the window there
  POINT topLeft;  // screen pixels
};

// A look that came later than the watch asked for.
struct LateLook {
  double seenAt;  // seconds since the watch began
  double gap;     // seconds since the look before it
};

// How the window came to be shown, for a watch that began before it was.
struct Showing {
  double lastHiddenAt = -1;  // seconds since the watch began, of the last look that saw it hidden
                             // or not made yet
  double shownAt = -1;       // of the first look that saw it shown; -1 while not seen
  size_t place = 0;          // the index, in the places, of where it was first seen shown
};

class WindowWatcher {
 public:
  // Watches a window that exists.
  explicit WindowWatcher(HWND window);
  // Watches the window that find gives, once it gives one.
  explicit WindowWatcher(std::function<HWND()> find);
  ~WindowWatcher();
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  // The places so far, the first one where the window stood when the watch first saw it.
  std::vector<WindowPlace> Places() const;
  std::vector<LateLook> LateLooks() const;
  Showing FirstShowing() const;

 private:
  void Watch();
  bool Look(double now);
  void NotePlace(double now, POINT topLeft);
  double Now() const;

  std::function<HWND()> find;
  HWND window = nullptr;
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  std::atomic<bool> watching{true};
  mutable std::mutex placesLock;
  std::vector<WindowPlace> places;
  std::vector<LateLook> lateLooks;
  Showing showing;
  bool shown = false;
  std::thread thread;
};
