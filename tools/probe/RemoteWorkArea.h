// The desktop work area as a running program sees it, set from outside. The probe loads
// kestrow-workarea.dll (beside the probe) into the program and calls SPI_SETWORKAREA there.
#pragma once

#include <windows.h>

#include <string>

class RemoteWorkArea {
 public:
  explicit RemoteWorkArea(HANDLE process);  // opened with thread-creation and memory rights

  bool Set(const RECT& area);

 private:
  // Runs start(argument) on a new thread of the program and returns its exit code.
  bool RunRemoteThread(LPTHREAD_START_ROUTINE start, void* argument, DWORD* exitCode) const;
  // Copies the bytes into memory of the program's own, which the caller frees.
  void* CopyIntoProcess(const void* bytes, SIZE_T size) const;
  // The hook's entry point in the program's address space; loading it again only counts up.
  LPTHREAD_START_ROUTINE LoadHook() const;
  // Loads the library into the program; its address there, or null.
  const BYTE* LoadRemoteLibrary(const std::string& path) const;
  const BYTE* FindRemoteModule(const std::string& path) const;

  HANDLE process;
};
