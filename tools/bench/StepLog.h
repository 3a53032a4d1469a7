// The record of flight steps that the benchmark builds of the toy keep for the probe: when each
// step began and ended, on the performance counter, and what was waiting in the queue then, in
// memory that the probe shares with them.
#pragma once

#include <windows.h>

// The probe creates the record under this name before it starts the program.
constexpr char kStepLogName[] = "Local\\KestrowBenchStepLog";
constexpr LONG kStepLogCapacity = 1 << 16;  // steps; about 55 minutes of flight

struct StepLog {
  volatile LONG count;                // steps recorded; every entry below it is complete
  LONGLONG begins[kStepLogCapacity];  // performance-counter readings as the step began
  LONGLONG ends[kStepLogCapacity];    // and as it returned
  // The message waiting first in the program's queue as the step began, 0 if none: a loop that
  // keeps its rules steps only with an empty queue.
  UINT waitingAtBegin[kStepLogCapacity];
};
