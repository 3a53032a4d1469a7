// The probe's time: seconds on the performance counter, which the toy's step log uses too.
#pragma once

#include <windows.h>

inline double CounterFrequency() {
  static const double frequency = [] {
    LARGE_INTEGER ticksPerSecond;
    QueryPerformanceFrequency(&ticksPerSecond);
    return static_cast<double>(ticksPerSecond.QuadPart);
  }();
  return frequency;
}

inline double CounterToSeconds(LONGLONG count) {
  return static_cast<double>(count) / CounterFrequency();
}

inline double Now() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return CounterToSeconds(count.QuadPart);
}
