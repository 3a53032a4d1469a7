#include "tools/probe/RemoteWorkArea.h"

#include <psapi.h>

#include <algorithm>
#include <string>

namespace {

constexpr char kHookLibrary[] = "kestrow-workarea.dll";
constexpr char kHookEntry[] = "SetWorkAreaThread";
constexpr DWORD kRemoteThreadTimeoutMs = 10000;
constexpr DWORD kMaxModules = 256;

std::string HookPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  folder.resize(folder.find_last_of("\\/") + 1);
  return folder + kHookLibrary;
}

}  // namespace

RemoteWorkArea::RemoteWorkArea(HANDLE process) : process(process) {}

bool RemoteWorkArea::Set(const RECT& area) {
  const LPTHREAD_START_ROUTINE entry = LoadHook();
  if (entry == nullptr)
    return false;
  void* remoteArea = CopyIntoProcess(&area, sizeof area);
  if (remoteArea == nullptr)
    return false;
  DWORD accepted = 0;
  const bool ran = RunRemoteThread(entry, remoteArea, &accepted);
  VirtualFreeEx(process, remoteArea, 0, MEM_RELEASE);
  return ran && accepted != 0;
}

bool RemoteWorkArea::RunRemoteThread(LPTHREAD_START_ROUTINE start,
                                     void* argument,
                                     DWORD* exitCode) const {
  const HANDLE thread = CreateRemoteThread(process, nullptr, 0, start, argument, 0, nullptr);
  if (thread == nullptr)
    return false;
  const bool ended = WaitForSingleObject(thread, kRemoteThreadTimeoutMs) == WAIT_OBJECT_0 &&
                     GetExitCodeThread(thread, exitCode);
  CloseHandle(thread);
  return ended;
}

void* RemoteWorkArea::CopyIntoProcess(const void* bytes, SIZE_T size) const {
  void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote != nullptr && !WriteProcessMemory(process, remote, bytes, size, nullptr)) {
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return nullptr;
  }
  return remote;
}

LPTHREAD_START_ROUTINE RemoteWorkArea::LoadHook() const {
  const std::string path = HookPath();
  const HMODULE local = LoadLibraryA(path.c_str());
  const auto* localEntry =
      local != nullptr ? reinterpret_cast<const BYTE*>(GetProcAddress(local, kHookEntry)) : nullptr;
  const BYTE* remoteBase = localEntry != nullptr ? LoadRemoteLibrary(path) : nullptr;
  if (remoteBase == nullptr)
    return nullptr;
  return reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<UINT_PTR>(remoteBase + (localEntry - reinterpret_cast<const BYTE*>(local))));
}

const BYTE* RemoteWorkArea::LoadRemoteLibrary(const std::string& path) const {
  void* remotePath = CopyIntoProcess(path.c_str(), path.size() + 1);
  if (remotePath == nullptr)
    return nullptr;
  // Kernel32 lies at the same address in every process of a session, so the program can start a
  // thread at our LoadLibraryA.
  const auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "LoadLibraryA")));
  DWORD loaded = 0;
  const bool ran = RunRemoteThread(loadLibrary, remotePath, &loaded);
  VirtualFreeEx(process, remotePath, 0, MEM_RELEASE);
  return ran && loaded != 0 ? FindRemoteModule(path) : nullptr;
}

const BYTE* RemoteWorkArea::FindRemoteModule(const std::string& path) const {
  HMODULE modules[kMaxModules];
  DWORD needed = 0;
  if (!EnumProcessModules(process, modules, sizeof modules, &needed))
    return nullptr;
  const DWORD count = std::min<DWORD>(needed / sizeof modules[0], kMaxModules);
  for (DWORD i = 0; i < count; ++i) {
    char name[MAX_PATH] = {};
    GetModuleFileNameExA(process, modules[i], name, MAX_PATH);
    if (lstrcmpiA(name, path.c_str()) == 0)
      return reinterpret_cast<const BYTE*>(modules[i]);
  }
  return nullptr;
}
