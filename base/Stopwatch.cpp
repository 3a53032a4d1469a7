#include "base/Stopwatch.h"

#include <mmsystem.h>

#include "base/SystemLibraries.h"

namespace {

// Keyboard type and subtype of the NEC PC-9800 series, whose performance counter is not usable
// on the Windows 9x family.
constexpr int kJapaneseKeyboard = 7;
constexpr int kPc98Subtype = 13;
constexpr DWORD kWin9xFamilyBit = 0x80000000;

constexpr double kSecondsPerMillisecond = 0.001;

// Plain wrappers, so the table below is constant-initialised before any stopwatch exists.
DWORD WINAPI RealGetVersion() {
  return GetVersion();
}
int WINAPI RealGetKeyboardType(int which) {
  return GetKeyboardType(which);
}
BOOL WINAPI RealQueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  return QueryPerformanceFrequency(frequency);
}
BOOL WINAPI RealQueryPerformanceCounter(LARGE_INTEGER* count) {
  return QueryPerformanceCounter(count);
}
// The multimedia millisecond clock, looked up in the system folder on first use (which may come
// before WinMain, from a stopwatch constructed then). Without the library, the system's tick
// count, also in milliseconds since the start.
DWORD WINAPI RealTimeGetTime() {
  static const auto timeGetTimeCall =
      FindSystemFunction<decltype(&timeGetTime)>(kMultimediaLibrary, "timeGetTime");
  return timeGetTimeCall != nullptr ? timeGetTimeCall() : GetTickCount();
}

bool PerformanceCounterIsUsable() {
  const bool win9xFamily = (clockCalls.getVersion() & kWin9xFamilyBit) != 0;
  return !(win9xFamily && clockCalls.getKeyboardType(0) == kJapaneseKeyboard &&
           clockCalls.getKeyboardType(1) == kPc98Subtype);
}

}  // namespace

int useHighResTimer = -1;

ClockCalls clockCalls = {RealGetVersion, RealGetKeyboardType, RealQueryPerformanceFrequency,
                         RealQueryPerformanceCounter, RealTimeGetTime};

Stopwatch::Stopwatch() : frequency(0), startCount(0) {
  if (useHighResTimer == -1)
    useHighResTimer = PerformanceCounterIsUsable() ? 1 : 0;
  if (useHighResTimer != 0) {
    LARGE_INTEGER ticksPerSecond;
    frequency = clockCalls.queryPerformanceFrequency(&ticksPerSecond) ? ticksPerSecond.QuadPart : 0;
  }
  Restart();
}

Stopwatch::~Stopwatch() = default;

void Stopwatch::Restart() {
  if (frequency != 0) {
    LARGE_INTEGER count;
    clockCalls.queryPerformanceCounter(&count);
    startCount = count.QuadPart;
  } else {
    startCount = static_cast<int64_t>(static_cast<uint64_t>(clockCalls.timeGetTime()));
  }
}

double Stopwatch::Elapsed() const {
  if (frequency != 0) {
    LARGE_INTEGER count;
    clockCalls.queryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart - startCount) / static_cast<double>(frequency);
  }
  // Unsigned 32-bit difference: an interval across the clock's wrap (49.7 days) is still right.
  const DWORD milliseconds = clockCalls.timeGetTime() - static_cast<DWORD>(startCount);
  return static_cast<double>(milliseconds) * kSecondsPerMillisecond;
}
