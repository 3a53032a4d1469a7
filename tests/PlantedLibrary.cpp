// A harmless stand-in for the multimedia library, for the tests of where the program loads its
// libraries from: copied beside a program as winmm.dll, it leaves a marker file where
// KESTROW_PLANTED_MARKER says the moment it is loaded, and answers the calls the program once
// imported (the clock, the timer periods, the player) as a real library would, so that a program
// that loads it runs on.
#include <windows.h>

namespace {

void LeaveMarker() {
  char path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("KESTROW_PLANTED_MARKER", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return;
  const HANDLE marker =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE)
    CloseHandle(marker);
}

}  // namespace

extern "C" {

__declspec(dllexport) DWORD WINAPI timeGetTime() {
  return GetTickCount();
}

__declspec(dllexport) UINT WINAPI timeBeginPeriod(UINT) {
  return 0;
}

__declspec(dllexport) UINT WINAPI timeEndPeriod(UINT) {
  return 0;
}

__declspec(dllexport) BOOL WINAPI PlaySoundA(LPCSTR, HMODULE, DWORD) {
  return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    LeaveMarker();
  return TRUE;
}

}  // extern "C"
