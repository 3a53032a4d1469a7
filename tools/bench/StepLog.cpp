// Linked only into the benchmark builds of the toy, with the linker told to send the program's
// call of RunFrameLoop here (--wrap): it runs the very same loop, with each step timed into the
// probe's step log. Without a probe listening it runs the loop unchanged.
#include "tools/bench/StepLog.h"

#include <functional>

// The linker's names for the loop itself and for this stand-in (the mangled RunFrameLoop).
extern "C" int __real__Z12RunFrameLoopRKSt8functionIFvvEE(const std::function<void()>& step);
extern "C" int __wrap__Z12RunFrameLoopRKSt8functionIFvvEE(const std::function<void()>& step);

namespace {

LONGLONG CounterNow() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

StepLog* OpenStepLog() {
  const HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kStepLogName);
  if (mapping == nullptr)
    return nullptr;
  // The view stays mapped for the life of the process.
  return static_cast<StepLog*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(StepLog)));
}

// The message first in the queue now, 0 if the queue is empty; it stays in the queue.
UINT WaitingMessage() {
  MSG waiting;
  return PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) ? waiting.message : 0;
}

void Record(StepLog* log, LONGLONG begin, LONGLONG end, UINT waiting) {
  const LONG index = log->count;
  if (index >= kStepLogCapacity)
    return;
  log->begins[index] = begin;
  log->ends[index] = end;
  log->waitingAtBegin[index] = waiting;
  InterlockedExchange(&log->count, index + 1);  // publishes the entry
}

}  // namespace

extern "C" int __wrap__Z12RunFrameLoopRKSt8functionIFvvEE(const std::function<void()>& step) {
  StepLog* const log = OpenStepLog();
  if (log == nullptr)
    return __real__Z12RunFrameLoopRKSt8functionIFvvEE(step);
  return __real__Z12RunFrameLoopRKSt8functionIFvvEE([&step, log] {
    const UINT waiting = WaitingMessage();
    const LONGLONG begin = CounterNow();
    step();
    Record(log, begin, CounterNow(), waiting);
  });
}
