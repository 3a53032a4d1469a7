/*
 * Runs one copy of the toy and finds its windows by enumerating the top-level ones for a class
 * name and the process id that CreateProcessA gave. Start comes first: it fills the handles, sets
 * the moment from which WaitForFiveWindows counts its timeout, and finds the Linux process whose
 * processor time is read. Quit posts a key and waits; the destructor terminates a program that
 * still runs and closes the handles.
 */
#include "tools/bench/ProbedProgram.h"

#include <psapi.h>

#include <utility>
#include <vector>

#include "settings/Settings.h"
#include "tools/bench/BenchClock.h"

namespace {

constexpr DWORD kPollMs = 1;
constexpr DWORD kExitTimeoutMs = 10000;
constexpr double kFindProcessSeconds = 5;
constexpr char kSplashClass[] = "#32770";
const char* const kToyClasses[] = {"Kestrow Basketball", "backboard", "bballscoreb", "basketball",
                                   "bballnet"};
constexpr double kBytesPerKb = 1024;

struct Search {
  DWORD processId;
  const char* className;
  HWND found;
};

// Returning FALSE stops EnumWindows at the first match, so found keeps its initial null only when
// no window matches.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (owner == search->processId && IsWindowVisible(hwnd) &&
      lstrcmpA(name, search->className) == 0) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

std::string FileName(const std::string& path) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name
  // comes back whole.
  return path.substr(path.find_last_of("\\/") + 1);
}

}  // namespace

ProbedProgram::ProbedProgram(std::string exePath) : exePath(std::move(exePath)) {}

ProbedProgram::~ProbedProgram() {
  if (info.hProcess == nullptr)
    return;
  // A wait of zero only asks whether the process has ended. TerminateProcess does not wait for the
  // end, hence the second wait.
  if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, kExitTimeoutMs);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

bool ProbedProgram::Start() {
  // Every run starts as on the user's first: nothing the run before chose is remembered.
  RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = "\"" + exePath + "\"";
  startedAt = Now();
  if (!CreateProcessA(exePath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info))
    return false;
  // CreateProcessA gives a Windows process id, which is no use in /proc, so the Linux process is
  // looked up by file name until it appears or 5 seconds have passed.
  while (!linuxProcess.Found() && Now() - startedAt < kFindProcessSeconds)
    linuxProcess = LinuxProcess::FindRunning(FileName(exePath));
  return linuxProcess.Found();
}

HWND ProbedProgram::Window(const char* className) const {
  Search search{info.dwProcessId, className, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool ProbedProgram::AllFiveShown() const {
  for (const char* className : kToyClasses)
    if (Window(className) == nullptr)
      return false;
  return true;
}

bool ProbedProgram::WaitForFiveWindows(double timeoutSeconds) {
  while (Now() - startedAt < timeoutSeconds) {
    if (AllFiveShown()) {
      windowsShownAt = Now();
      return true;
    }
    if (splashDismissedAt == 0) {
      if (const HWND splash = Window(kSplashClass)) {
        // A click released on the picture ends the splash.
        splashDismissedAt = Now();
        PostMessageA(splash, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
      }
    }
    // This wait is also the loop's pause: it times out after 1 ms while the program runs, and its
    // end stops the waiting at once.
    if (WaitForSingleObject(info.hProcess, kPollMs) != WAIT_TIMEOUT)
      return false;
  }
  return false;
}

double ProbedProgram::PeakWorkingSetKb() const {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(info.hProcess, &counters, sizeof counters))
    return -1;
  return static_cast<double>(counters.PeakWorkingSetSize) / kBytesPerKb;
}

bool ProbedProgram::Quit(DWORD* exitCode) {
  const HWND app = Window("Kestrow Basketball");
  if (app == nullptr || !PostMessageA(app, WM_KEYDOWN, VK_ESCAPE, 1))
    return false;
  return WaitForSingleObject(info.hProcess, kExitTimeoutMs) == WAIT_OBJECT_0 &&
         GetExitCodeProcess(info.hProcess, exitCode);
}
