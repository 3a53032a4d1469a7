#include "tools/probe/ProcessGauge.h"

#include <psapi.h>
#include <winternl.h>

#include <cstdint>
#include <vector>

namespace {

// One entry of the GDI handle table, as the process environment block's GdiSharedHandleTable
// holds them; an entry is in use when its type is set.
struct GdiHandleEntry {
  uint64_t object;
  uint32_t owner;
  uint16_t unique;  // bit 7: a stock object, shared by every process
  uint8_t type;
  uint8_t flags;
  uint64_t userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24, "the table's entries are 24 bytes on every platform");

constexpr size_t kGdiHandleCount = 0x10000;
constexpr uint16_t kStockFlag = 0x80;

// Offsets of the fields that lead from a thread to the table.
#ifdef _WIN64
constexpr size_t kPebGdiTable = 0xF8;
#else
constexpr size_t kPebGdiTable = 0x94;
// A 32-bit thread that also has a 64-bit environment keeps its address in GdiBatchCount; the
// 64-bit process environment block holds the table then.
constexpr size_t kTebTeb64 = 0xF70;
constexpr size_t kTeb64Peb = 0x60;
constexpr size_t kPeb64GdiTable = 0xF8;
#endif

struct ThreadBasics {
  NTSTATUS exitStatus;
  void* tebBaseAddress;
  CLIENT_ID clientId;
  KAFFINITY affinityMask;
  LONG priority;
  LONG basePriority;
};

template <typename T>
bool ReadRemote(HANDLE process, uintptr_t address, T* value) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, reinterpret_cast<void*>(address), value, sizeof *value,
                           &read) != FALSE &&
         read == sizeof *value;
}

}  // namespace

ProcessGauge::ProcessGauge(HANDLE process, HANDLE mainThread)
    : process(process), mainThread(mainThread) {}

ProcessFigures ProcessGauge::Read() const {
  ProcessFigures figures = {CountGdiObjects(), 0, 0};
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(process, &counters, sizeof counters)) {
    figures.privateBytes = counters.PagefileUsage;
    figures.workingSet = counters.WorkingSetSize;
  }
  return figures;
}

long ProcessGauge::CountGdiObjects() const {
  const DWORD counted = GetGuiResources(process, GR_GDIOBJECTS);
  // A program with windows always holds GDI objects: 0 means the call is not implemented.
  return counted != 0 ? static_cast<long>(counted) : CountGdiHandleTable();
}

long ProcessGauge::CountGdiHandleTable() const {
  void* table = GdiHandleTableAddress();
  if (table == nullptr)
    return -1;
  std::vector<GdiHandleEntry> entries(kGdiHandleCount);
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof entries[0], &read))
    return -1;
  long count = 0;
  for (const GdiHandleEntry& entry : entries)
    if (entry.type != 0 && (entry.unique & kStockFlag) == 0)
      ++count;
  return count;
}

void* ProcessGauge::GdiHandleTableAddress() const {
  PROCESS_BASIC_INFORMATION basic = {};
  ULONG length = 0;
  if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, &length))
    return nullptr;
  uintptr_t table = 0;
  if (!ReadRemote(process, reinterpret_cast<uintptr_t>(basic.PebBaseAddress) + kPebGdiTable,
                  &table))
    return nullptr;
#ifndef _WIN64
  if (table == 0) {
    ThreadBasics thread = {};
    if (NtQueryInformationThread(mainThread, ThreadBasicInformation, &thread, sizeof thread,
                                 &length))
      return nullptr;
    uint32_t teb64 = 0;
    uint64_t peb64 = 0;
    uint64_t table64 = 0;
    if (!ReadRemote(process, reinterpret_cast<uintptr_t>(thread.tebBaseAddress) + kTebTeb64,
                    &teb64) ||
        !ReadRemote(process, teb64 + kTeb64Peb, &peb64) ||
        !ReadRemote(process, static_cast<uintptr_t>(peb64) + kPeb64GdiTable, &table64))
      return nullptr;
    table = static_cast<uintptr_t>(table64);
  }
#endif
  return reinterpret_cast<void*>(table);
}
