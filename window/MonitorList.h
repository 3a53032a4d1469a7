// The monitors the system lists, kept as they come into a list of fixed capacity, the primary at
// the front. When more come than fit, the primary is still kept: it takes the place of the last
// other monitor kept.
#pragma once

#include "window/Desktop.h"

class MonitorList {
 public:
  MonitorList(Monitor* monitors, int capacity);

  void Add(const Monitor& monitor, bool primary);
  int Count() const;

 private:
  Monitor* monitors;
  int capacity;
  int count;
};
