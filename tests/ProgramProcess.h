// A copy of the real kestrow.exe started by a test, and what a person could see of it: its
// windows, its splash, its exit code.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// kestrow.exe, which the build puts next to the test programs.
std::string KestrowExePath();

// A copy of kestrow.exe without one resource, made in the temporary folder; empty on failure.
// The type is an integer resource type (RT_BITMAP) or a type name ("WAVE").
std::string KestrowCopyWithout(LPCSTR type, int id);

// Deletes what the toy remembers for the user (its settings key), as if it had never run.
void ForgetSettings();

// What a copy finds remembered when it starts: nothing, as on the user's first run, or whatever
// the copies before it left.
enum class Remembered { kNothing, kAsLeft };

class ProgramProcess {
 public:
  ProgramProcess() = default;
  ~ProgramProcess();  // ends the program if it still runs
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Start(const std::string& exePath = KestrowExePath(),
             Remembered remembered = Remembered::kNothing);

  // A visible or hidden top-level window of this process with the class name; null if none.
  HWND FindWindowOfClass(const char* className) const;
  HWND WaitForWindowOfClass(const char* className, DWORD timeoutMs) const;
  std::vector<HWND> TopLevelWindows() const;

  // The splash dialog, if the program shows one now.
  HWND Splash() const;

  // Waits for the five windows of the toy, dismissing the splash with a click if it comes.
  bool WaitForToy(DWORD timeoutMs);

  bool Running() const;
  // Waits for the program to end; true with its exit code when it did in time.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode);

  DWORD id() const { return info.dwProcessId; }
  HANDLE process() const { return info.hProcess; }
  HANDLE mainThread() const { return info.hThread; }

 private:
  PROCESS_INFORMATION info = {};
};
