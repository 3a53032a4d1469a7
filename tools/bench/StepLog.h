// The record that the benchmark builds of the toy keep for the probe, in memory that the probe
// shares with them: when each flight step began and ended, on the performance counter, and what
// was waiting in the queue then; how often the frame loop's wait returned, and how often because
// its time ran out; how many fine-timer periods the program holds; and how far the probe has
// moved the toy's clock on.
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

  volatile LONG waitReturns;   // returns from MsgWaitForMultipleObjectsEx, whatever woke it
  volatile LONG waitTimeouts;  // of which because the timeout ran out
  volatile LONG timerPeriods;  // timeBeginPeriod calls granted, less timeEndPeriod calls
  // Performance-counter ticks added to every reading of the toy's stopwatches; set by the probe.
  volatile LONGLONG clockShift;
};
