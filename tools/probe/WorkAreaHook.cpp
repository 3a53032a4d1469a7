// A library that the probe loads into the running toy to set the desktop work area there: Wine
// keeps the work area of each process to itself, so only a call inside the toy's process moves
// the floor the toy sees.
#include <windows.h>

// A thread procedure: the probe starts it in the toy with the new work area in the toy's memory.
extern "C" __declspec(dllexport) DWORD WINAPI SetWorkAreaThread(void* area) {
  return SystemParametersInfoA(SPI_SETWORKAREA, 0, area, SPIF_SENDCHANGE) ? 1 : 0;
}
