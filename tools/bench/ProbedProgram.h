// A copy of the toy started by the probe: its windows, the moments of its start-up, what it costs
// the machine, and its end.
#pragma once

#include <windows.h>

#include <string>

#include "tools/bench/LinuxProcess.h"

class ProbedProgram {
 public:
  explicit ProbedProgram(std::string exePath);
  ~ProbedProgram();  // ends the program if it still runs
  ProbedProgram(const ProbedProgram&) = delete;
  ProbedProgram& operator=(const ProbedProgram&) = delete;

  bool Start();
  // Waits until all five windows of the toy are shown, dismissing the splash when it comes.
  bool WaitForFiveWindows(double timeoutSeconds);
  // A visible top-level window of the program with the class name; null if none.
  HWND Window(const char* className) const;

  double ProcessorSeconds() const { return linuxProcess.ProcessorSeconds(); }
  double PeakWorkingSetKb() const;
  // Esc to the application window; true with the exit code when the program ended in time.
  bool Quit(DWORD* exitCode);

  double startedAt = 0;          // probe seconds, just before the process was created
  double splashDismissedAt = 0;  // 0 when no splash came
  double windowsShownAt = 0;

 private:
  bool AllFiveShown() const;

  std::string exePath;
  PROCESS_INFORMATION info = {};
  LinuxProcess linuxProcess{0};
};
