// Linked only into the benchmark builds of the toy. The linker sends the program's call of
// Ball::Step here (--wrap), whatever frame loop makes it, and the step is timed into the probe's
// step log. The program's own imports of the frame loop's wait and of the timer-period calls (or,
// for a program that looks these up at run time, its import of GetProcAddress, which hands out the
// stand-ins for them) are pointed at counting stand-ins, and its stopwatches read the counter
// through a stand-in that adds the probe's shift. Without a probe listening the program runs
// unchanged.
#include "tools/bench/StepLog.h"

#include <mmsystem.h>

#include "base/Stopwatch.h"

class Ball;

// The linker's names for Ball::Step itself and for this stand-in; a member function, so the
// object comes as on any call of a member (thiscall on 32-bit Windows).
extern "C" int __thiscall __real__ZN4Ball4StepEv(Ball* ball);
extern "C" int __thiscall __wrap__ZN4Ball4StepEv(Ball* ball);

namespace {

using MsgWaitProc = DWORD(WINAPI*)(DWORD, const HANDLE*, DWORD, DWORD, DWORD);
using TimePeriodProc = MMRESULT(WINAPI*)(UINT);
using CounterProc = BOOL(WINAPI*)(LARGE_INTEGER*);
using GetProcAddressProc = FARPROC(WINAPI*)(HMODULE, LPCSTR);

StepLog* stepLog = nullptr;
MsgWaitProc realMsgWait = nullptr;
TimePeriodProc realTimeBeginPeriod = nullptr;
TimePeriodProc realTimeEndPeriod = nullptr;
CounterProc realStopwatchCounter = nullptr;
GetProcAddressProc realGetProcAddress = nullptr;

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

void Record(LONGLONG begin, LONGLONG end, UINT waiting) {
  const LONG index = stepLog->count;
  if (index >= kStepLogCapacity)
    return;
  stepLog->begins[index] = begin;
  stepLog->ends[index] = end;
  stepLog->waitingAtBegin[index] = waiting;
  InterlockedExchange(&stepLog->count, index + 1);  // publishes the entry
}

DWORD WINAPI
CountingMsgWait(DWORD count, const HANDLE* handles, DWORD ms, DWORD mask, DWORD flags) {
  const DWORD result = realMsgWait(count, handles, ms, mask, flags);
  InterlockedIncrement(&stepLog->waitReturns);
  if (result == WAIT_TIMEOUT)
    InterlockedIncrement(&stepLog->waitTimeouts);
  return result;
}

MMRESULT WINAPI CountingTimeBeginPeriod(UINT periodMs) {
  const MMRESULT result = realTimeBeginPeriod(periodMs);
  if (result == TIMERR_NOERROR)
    InterlockedIncrement(&stepLog->timerPeriods);
  return result;
}

MMRESULT WINAPI CountingTimeEndPeriod(UINT periodMs) {
  const MMRESULT result = realTimeEndPeriod(periodMs);
  if (result == TIMERR_NOERROR)
    InterlockedDecrement(&stepLog->timerPeriods);
  return result;
}

// The program's look-ups of functions at run time: the timer-period calls come back as their
// counting stand-ins, everything else as it is.
FARPROC WINAPI StandInGetProcAddress(HMODULE module, LPCSTR name) {
  const FARPROC found = realGetProcAddress(module, name);
  if (found == nullptr || IS_INTRESOURCE(name))
    return found;
  if (lstrcmpA(name, "timeBeginPeriod") == 0) {
    realTimeBeginPeriod = reinterpret_cast<TimePeriodProc>(reinterpret_cast<void*>(found));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CountingTimeBeginPeriod));
  }
  if (lstrcmpA(name, "timeEndPeriod") == 0) {
    realTimeEndPeriod = reinterpret_cast<TimePeriodProc>(reinterpret_cast<void*>(found));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CountingTimeEndPeriod));
  }
  return found;
}

BOOL WINAPI ShiftedCounter(LARGE_INTEGER* count) {
  const BOOL read = realStopwatchCounter(count);
  count->QuadPart += stepLog->clockShift;
  return read;
}

// Points the program's own import of module!function at replacement and returns what it pointed
// at; null, changing nothing, when the program does not import it.
void* RedirectImport(const char* module, const char* function, void* replacement) {
  auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), module) != 0)
      continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
        continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0)
        continue;
      DWORD protection = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
      void* const original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return original;
    }
  }
  return nullptr;
}

template <typename Proc>
Proc Redirect(const char* module, const char* function, Proc replacement) {
  return reinterpret_cast<Proc>(
      RedirectImport(module, function, reinterpret_cast<void*>(replacement)));
}

// Before WinMain, so the loop's first wait and first timer request are seen. A stand-in whose
// import is missing is simply not put in: its figures stay 0.
struct Listening {
  Listening() {
    stepLog = OpenStepLog();
    if (stepLog == nullptr)
      return;
    realMsgWait = Redirect("user32.dll", "MsgWaitForMultipleObjectsEx", &CountingMsgWait);
    realTimeBeginPeriod = Redirect("winmm.dll", "timeBeginPeriod", &CountingTimeBeginPeriod);
    realTimeEndPeriod = Redirect("winmm.dll", "timeEndPeriod", &CountingTimeEndPeriod);
    realGetProcAddress = Redirect("kernel32.dll", "GetProcAddress", &StandInGetProcAddress);
    realStopwatchCounter = clockCalls.queryPerformanceCounter;
    clockCalls.queryPerformanceCounter = ShiftedCounter;
  }
} listening;

}  // namespace

extern "C" int __thiscall __wrap__ZN4Ball4StepEv(Ball* ball) {
  if (stepLog == nullptr)
    return __real__ZN4Ball4StepEv(ball);
  const UINT waiting = WaitingMessage();
  const LONGLONG begin = CounterNow();
  const int contact = __real__ZN4Ball4StepEv(ball);
  Record(begin, CounterNow(), waiting);
  return contact;
}
