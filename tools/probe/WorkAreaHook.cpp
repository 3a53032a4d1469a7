// A library that the probe loads into the running toy to set the desktop work area there: Wine
// keeps the work area of each process to itself, so only a call inside the toy's process moves
// the floor the toy sees.
#include <windows.h>

namespace {
constexpr UINT kAnnounceTimeoutMs = 2000;
}  // namespace

// A thread procedure: the probe starts it in the toy with the new work area in the toy's memory.
// Then it tells every window, as a shell does when its taskbar moves (Wine itself broadcasts the
// change only for settings it also saves).
extern "C" __declspec(dllexport) DWORD WINAPI SetWorkAreaThread(void* area) {
  if (!SystemParametersInfoA(SPI_SETWORKAREA, 0, area, SPIF_SENDCHANGE))
    return 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_ABORTIFHUNG,
                      kAnnounceTimeoutMs, nullptr);
  return 1;
}
