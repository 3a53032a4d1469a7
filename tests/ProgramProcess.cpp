/*
 * Starts the real program as a child process, drives it by window messages and observes it from
 * outside. It can also write a copy of the executable in which one resource can't be found by its
 * identifier. Start fills the process information that the window searches, the waits and the
 * destructor then share, so it has to succeed before they have anything to work on. Windows are
 * found by enumerating the desktop's top-level windows and keeping those of the child's process
 * id, and the waits repeat such searches until a deadline.
 */
#include "tests/ProgramProcess.h"

#include <windowsx.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "settings/Settings.h"

namespace {

constexpr DWORD kPollMs = 20;
constexpr int kStartAttempts = 3;
constexpr DWORD kStartRetryMs = 500;
constexpr char kDialogClass[] = "#32770";
// Added to a resource identifier to hide the resource from the program.
constexpr WORD kRenumberOffset = 20000;

// Passed to the EnumWindows callback through its LPARAM: the process id goes in, the matching
// windows come out in enumeration order.
struct Search {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == search->processId)
    search->windows.push_back(hwnd);
  // TRUE keeps the enumeration going; FALSE would end it at this window.
  return TRUE;
}

// The comparison is case-sensitive. The buffer holds 63 characters, so a longer class name is cut
// off and never equals its full name.
bool HasClass(HWND hwnd, const char* className) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return lstrcmpA(name, className) == 0;
}

}  // namespace

std::string KestrowExePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Keeps the last separator: "C:\\bin\\tests.exe" is cut to "C:\\bin\\" before the program's name
  // is added.
  folder.resize(folder.find_last_of("\\/") + 1);
  return folder + "kestrow.exe";
}

namespace {

// The resource directory entry with an integer identifier, or null.
IMAGE_RESOURCE_DIRECTORY_ENTRY* FindEntry(BYTE* section, DWORD directoryOffset, WORD id) {
  // Offsets within the resource tree count from the start of the section, not from the directory
  // that holds them. The entries follow the directory header directly, named ones first.
  auto* directory = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY*>(section + directoryOffset);
  auto* entries = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(directory + 1);
  const int count = directory->NumberOfNamedEntries + directory->NumberOfIdEntries;
  for (int i = 0; i < count; ++i)
    if (!entries[i].NameIsString && entries[i].Id == id)
      return &entries[i];
  return nullptr;
}

// Whether a named directory entry carries the name. The resource compiler stores names in upper
// case, and the resource functions compare them without regard to case.
bool HasName(BYTE* section, const IMAGE_RESOURCE_DIRECTORY_ENTRY& entry, const char* name) {
  const auto* stored = reinterpret_cast<IMAGE_RESOURCE_DIR_STRING_U*>(section + entry.NameOffset);
  // The stored name has a length but no terminator, so the lengths must agree before the
  // characters are compared.
  if (stored->Length != std::strlen(name))
    return false;
  for (WORD i = 0; i < stored->Length; ++i)
    if (stored->NameString[i] != std::toupper(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

// The type's entry in the root directory: by number for an integer type, else by name.
IMAGE_RESOURCE_DIRECTORY_ENTRY* FindTypeEntry(BYTE* section, LPCSTR type) {
  if (IS_INTRESOURCE(type))
    return FindEntry(section, 0, LOWORD(reinterpret_cast<UINT_PTR>(type)));
  auto* root = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY*>(section);
  auto* entries = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(root + 1);
  for (int i = 0; i < root->NumberOfNamedEntries; ++i)
    if (entries[i].NameIsString && HasName(section, entries[i], type))
      return &entries[i];
  return nullptr;
}

// The loader finds integer identifiers by binary search, so a directory's identifier entries
// (after its named ones) must stay in ascending order.
void SortIdEntries(BYTE* section, DWORD directoryOffset) {
  auto* directory = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY*>(section + directoryOffset);
  auto* named = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(directory + 1);
  auto* first = named + directory->NumberOfNamedEntries;
  std::sort(first, first + directory->NumberOfIdEntries,
            [](const IMAGE_RESOURCE_DIRECTORY_ENTRY& a, const IMAGE_RESOURCE_DIRECTORY_ENTRY& b) {
              return a.Id < b.Id;
            });
}

// Renumbers the resource in the image's resource directory, so that the program no longer finds
// it by its identifier. (UpdateResourceA cannot be used: Wine does not delete resources.)
bool RenumberResource(std::string& image, LPCSTR type, WORD id) {
  // The image is edited in place in its file layout. These pointers lead into the string's buffer,
  // so the string must not be resized while they are in use.
  BYTE* base = reinterpret_cast<BYTE*>(&image[0]);
  const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const DWORD resourceRva =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
  IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    // Only a section that begins exactly at the resource directory is accepted, because its raw
    // data is then the root of the tree.
    if (section->VirtualAddress != resourceRva)
      continue;
    BYTE* resources = base + section->PointerToRawData;
    const IMAGE_RESOURCE_DIRECTORY_ENTRY* typeEntry = FindTypeEntry(resources, type);
    if (typeEntry == nullptr || !typeEntry->DataIsDirectory)
      return false;
    IMAGE_RESOURCE_DIRECTORY_ENTRY* entry = FindEntry(resources, typeEntry->OffsetToDirectory, id);
    if (entry == nullptr)
      return false;
    // Identifier 101 becomes 20101, for example. The data and its offsets stay where they are;
    // only the lookup by the old number fails.
    entry->Id = static_cast<WORD>(id + kRenumberOffset);
    // Sorting moves entries about, so the entry pointer may refer to another resource afterwards.
    SortIdEntries(resources, typeEntry->OffsetToDirectory);
    return true;
  }
  return false;
}

}  // namespace

// The type and identifier are part of the file name, so copies lacking different resources can
// coexist, while a repeated request overwrites its earlier copy.
std::string KestrowCopyWithout(LPCSTR type, int id) {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string typeName =
      IS_INTRESOURCE(type) ? std::to_string(LOWORD(reinterpret_cast<UINT_PTR>(type))) : type;
  const std::string copy =
      std::string(folder) + "kestrow-without-" + typeName + "-" + std::to_string(id) + ".exe";

  std::ifstream in(KestrowExePath(), std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An executable that can't be read leaves the image empty, which is caught here before its
  // headers are touched.
  if (image.empty() || !RenumberResource(image, type, static_cast<WORD>(id)))
    return "";
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  return out ? copy : "";
}

ProgramProcess::~ProgramProcess() {
  if (info.hProcess == nullptr)
    return;
  if (Running()) {
    TerminateProcess(info.hProcess, 1);
    // TerminateProcess only begins the ending, so the destructor waits up to five seconds for the
    // process to be gone.
    WaitForSingleObject(info.hProcess, 5000);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

void ForgetSettings() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
}

bool ProgramProcess::Start(const std::string& exePath, Remembered remembered) {
  if (remembered == Remembered::kNothing)
    ForgetSettings();
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // The quotes keep a path with spaces together as one argument. CreateProcessA takes a writable
  // command line, hence the string of its own.
  std::string commandLine = "\"" + exePath + "\"";
  // On a busy machine Wine now and then fails to bring up a new process; a second try succeeds.
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (CreateProcessA(exePath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &info))
      return true;
    Sleep(kStartRetryMs);
  }
  return false;
}

std::vector<HWND> ProgramProcess::TopLevelWindows() const {
  Search search{info.dwProcessId, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

HWND ProgramProcess::FindWindowOfClass(const char* className) const {
  for (HWND hwnd : TopLevelWindows())
    if (HasClass(hwnd, className))
      return hwnd;
  return nullptr;
}

// Looks at least once, even with a timeout of zero. The unsigned subtraction stays right when the
// tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
HWND ProgramProcess::WaitForWindowOfClass(const char* className, DWORD timeoutMs) const {
  const DWORD start = GetTickCount();
  for (;;) {
    const HWND hwnd = FindWindowOfClass(className);
    if (hwnd != nullptr || GetTickCount() - start > timeoutMs)
      return hwnd;
    Sleep(kPollMs);
  }
}

HWND ProgramProcess::Splash() const {
  const HWND dialog = FindWindowOfClass(kDialogClass);
  return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

// The click is posted again on each poll while the splash is visible, so one that comes too early
// does no harm. A program that has ended stops the wait at once instead of using up the timeout.
bool ProgramProcess::WaitForToy(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= timeoutMs) {
    if (const HWND splash = Splash())
      PostMessageA(splash, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // The net is created last.
    const HWND net = FindWindowOfClass("bballnet");
    if (net != nullptr && IsWindowVisible(net))
      return true;
    if (!Running())
      return false;
    Sleep(kPollMs);
  }
  return false;
}

bool ProgramProcess::Running() const {
  // A wait of zero only polls: a process handle is signalled once its process ends, so a timeout
  // means it still runs.
  return info.hProcess != nullptr && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

bool ProgramProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  // On a timeout the caller's exit code is left untouched.
  if (WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0)
    return false;
  return GetExitCodeProcess(info.hProcess, exitCode) != FALSE;
}
