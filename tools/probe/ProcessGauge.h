// What a running program costs the system: its GDI objects and its memory, read from outside.
#pragma once

#include <windows.h>

struct ProcessFigures {
  long gdiObjects;      // -1 when they cannot be counted
  SIZE_T privateBytes;  // committed memory of its own
  SIZE_T workingSet;    // memory in use now
};

class ProcessGauge {
 public:
  // The process and its main thread, both opened with query and read rights.
  ProcessGauge(HANDLE process, HANDLE mainThread);

  ProcessFigures Read() const;

 private:
  long CountGdiObjects() const;
  // Wine answers GetGuiResources with 0; its GDI handle table lies in the process's memory, where
  // the process environment block points to it.
  long CountGdiHandleTable() const;
  void* GdiHandleTableAddress() const;

  HANDLE process;
  HANDLE mainThread;
};
