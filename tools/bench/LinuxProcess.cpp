#include "tools/bench/LinuxProcess.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr char kProcFolder[] = "Z:\\proc\\";
constexpr double kClockTicksPerSecond = 100.0;  // Linux's USER_HZ, the unit of /proc/*/stat
constexpr int kUserTimeField = 14;              // field numbers of /proc/*/stat, from 1
constexpr int kSystemTimeField = 15;
constexpr int kFirstFieldAfterName = 3;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool EndsWithFileName(const std::string& path, const std::string& fileName) {
  if (path.size() <= fileName.size())
    return false;
  const char separator = path[path.size() - fileName.size() - 1];
  return (separator == '\\' || separator == '/') &&
         lstrcmpiA(path.c_str() + path.size() - fileName.size(), fileName.c_str()) == 0;
}

bool IsNumber(const char* text) {
  if (*text == '\0')
    return false;
  for (; *text != '\0'; ++text)
    if (*text < '0' || *text > '9')
      return false;
  return true;
}

// The first Linux process, in /proc order, for which the test holds; 0 if none.
template <typename Test>
DWORD FindProcess(Test matches) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((std::string(kProcFolder) + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE)
    return 0;
  DWORD found = 0;
  do {
    if (IsNumber(entry.cFileName) && matches(std::string(kProcFolder) + entry.cFileName + "\\"))
      found = static_cast<DWORD>(std::strtoul(entry.cFileName, nullptr, 10));
  } while (found == 0 && FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

}  // namespace

LinuxProcess LinuxProcess::FindRunning(const std::string& programFileName) {
  return LinuxProcess(FindProcess([&](const std::string& folder) {
    // The first argument, up to its terminating zero, is the program Wine runs in that process.
    return EndsWithFileName(ReadWhole(folder + "cmdline").c_str(), programFileName);
  }));
}

LinuxProcess LinuxProcess::FindWineServer() {
  char prefix[MAX_PATH] = {};
  if (GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH) == 0)
    return LinuxProcess(0);
  const std::string setting = std::string("WINEPREFIX=") + prefix;
  return LinuxProcess(FindProcess([&](const std::string& folder) {
    // Debian names it wineserver32 or wineserver64.
    if (ReadWhole(folder + "comm").compare(0, 10, "wineserver") != 0)
      return false;
    // The environment is a list of zero-terminated settings.
    const std::string environment = '\0' + ReadWhole(folder + "environ");
    return environment.find('\0' + setting + '\0') != std::string::npos;
  }));
}

std::string LinuxProcess::ProcFile(const char* name) const {
  return std::string(kProcFolder) + std::to_string(pid) + "\\" + name;
}

double LinuxProcess::ProcessorSeconds() const {
  if (pid == 0)
    return -1;
  const std::string stat = ReadWhole(ProcFile("stat"));
  // The program name in parentheses may hold spaces; the numbered fields follow its last ')'.
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos)
    return -1;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  double ticks = 0;
  int fieldsRead = 0;
  for (int number = kFirstFieldAfterName; number <= kSystemTimeField && fields >> field; ++number) {
    if (number == kUserTimeField || number == kSystemTimeField) {
      ticks += std::strtod(field.c_str(), nullptr);
      ++fieldsRead;
    }
  }
  return fieldsRead == 2 ? ticks / kClockTicksPerSecond : -1;
}
