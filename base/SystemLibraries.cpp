#include "base/SystemLibraries.h"

#include <cwchar>

namespace {

constexpr wchar_t kKernel[] = L"kernel32.dll";

using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD directoryFlags);

// KERNEL32 is mapped into every process, so asking it for a function loads nothing.
FARPROC FindKernelFunction(const char* function) {
  const HMODULE kernel = GetModuleHandleW(kKernel);
  return kernel != nullptr ? GetProcAddress(kernel, function) : nullptr;
}

// Where LOAD_LIBRARY_SEARCH_SYSTEM32 is unknown (Windows 7 without its update) LoadLibraryExW
// refuses the flag; the library is then loaded by its full path in the system folder.
HMODULE LoadByFullSystemPath(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const UINT folderLength = GetSystemDirectoryW(path, MAX_PATH);
  if (folderLength == 0 || folderLength + 1 + wcslen(name) >= MAX_PATH)
    return nullptr;
  path[folderLength] = L'\\';
  wcscpy(path + folderLength + 1, name);
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void RestrictDllSearchToSystem32() {
  const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesCall>(
      reinterpret_cast<void*>(FindKernelFunction("SetDefaultDllDirectories")));
  if (setDefaultDllDirectories != nullptr &&
      setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    return;
  }
  SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  const HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER)
    return library;
  return LoadByFullSystemPath(name);
}

FARPROC FindSystemFunction(const wchar_t* library, const char* function) {
  const HMODULE module = LoadSystemLibrary(library);
  return module != nullptr ? GetProcAddress(module, function) : nullptr;
}
