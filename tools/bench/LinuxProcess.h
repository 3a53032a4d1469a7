// A process as Linux sees it, read from /proc through Wine's drive Z: (the Linux root). Wine does
// not report another process's processor time, so the probe reads it here.
#pragma once

#include <windows.h>

#include <string>

class LinuxProcess {
 public:
  // The Linux process whose program path ends in the file name (for example "kestrow.exe"). When
  // none runs, the object found is not Found() and its readings fail.
  static LinuxProcess FindRunning(const std::string& programFileName);
  // The wineserver of the Wine prefix that the probe runs in.
  static LinuxProcess FindWineServer();
  explicit LinuxProcess(DWORD pid) : pid(pid) {}

  bool Found() const { return pid != 0; }
  // User plus system time of all its threads so far, in seconds; negative when unreadable.
  double ProcessorSeconds() const;

 private:
  std::string ProcFile(const char* name) const;
  DWORD pid;
};
