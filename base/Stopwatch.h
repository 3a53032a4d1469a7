// Seconds since the last restart, from the performance counter where it may be used and the
// multimedia millisecond clock otherwise. The first stopwatch of the process decides once whether
// the performance counter may be used at all.
#pragma once

#include <windows.h>

#include <cstdint>

class Stopwatch {
 public:
  Stopwatch();
  virtual ~Stopwatch();

  void Restart();
  double Elapsed() const;  // seconds since the last Restart

  int64_t frequency;   // performance-counter ticks per second; 0: this stopwatch uses milliseconds
  int64_t startCount;  // counter ticks, or the millisecond clock widened without sign
};

// Process-wide clock decision: -1 undecided, 0 the performance counter must not be used, 1 it may.
extern int useHighResTimer;

// What the stopwatches ask the system. Tests replace these to control the clock and the system's
// answers; each defaults to the real call.
struct ClockCalls {
  DWORD(WINAPI* getVersion)();
  int(WINAPI* getKeyboardType)(int which);
  BOOL(WINAPI* queryPerformanceFrequency)(LARGE_INTEGER* frequency);
  BOOL(WINAPI* queryPerformanceCounter)(LARGE_INTEGER* count);
  DWORD(WINAPI* timeGetTime)();
};
extern ClockCalls clockCalls;
