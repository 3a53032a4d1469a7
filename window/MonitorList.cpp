#include "window/MonitorList.h"

#include <utility>

MonitorList::MonitorList(Monitor* monitors, int capacity)
    : monitors(monitors), capacity(capacity), count(0) {}

void MonitorList::Add(const Monitor& monitor, bool primary) {
  if (count == capacity && !primary)
    return;
  const int place = count < capacity ? count++ : capacity - 1;
  monitors[place] = monitor;
  if (primary)
    std::swap(monitors[place], monitors[0]);
}

int MonitorList::Count() const {
  return count;
}
