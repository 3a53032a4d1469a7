// The probe's commands: it starts copies of the toy and tells, as one line of JSON per command,
// what the system knows of them: windows, stacking, regions, the splash and the menu, a window of
// any program by class, the foreground, responsiveness, exit codes, GDI objects and memory; it
// changes the work area, watches a window's places, and it does what a click on a program's
// taskbar button does.
#pragma once

#include <windows.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ProgramProcess.h"
#include "tools/probe/JsonWriter.h"
#include "tools/probe/WindowWatcher.h"

class Probe {
 public:
  ~Probe();

  // Answers one command line; a line of JSON without a newline.
  std::string Answer(const std::string& line);

 private:
  void Start(std::istringstream& arguments, JsonWriter& reply);
  void StartWithout(std::istringstream& arguments, JsonWriter& reply);
  void Windows(std::istringstream& arguments, JsonWriter& reply);
  void Region(std::istringstream& arguments, JsonWriter& reply);
  void Splash(std::istringstream& arguments, JsonWriter& reply);
  void Menu(JsonWriter& reply);
  // Any program's visible window of a class: its rectangle and its process.
  void Find(std::istringstream& arguments, JsonWriter& reply);
  void Foreground(JsonWriter& reply);
  void Activate(std::istringstream& arguments, JsonWriter& reply);
  void ClickTaskbarButton(std::istringstream& arguments, JsonWriter& reply);
  void Cover(JsonWriter& reply);
  void Responsive(std::istringstream& arguments, JsonWriter& reply);
  void Gauge(std::istringstream& arguments, JsonWriter& reply);
  void Exit(std::istringstream& arguments, JsonWriter& reply);
  void End(std::istringstream& arguments, JsonWriter& reply);
  void WorkArea(JsonWriter& reply);
  void SetWorkArea(std::istringstream& arguments, JsonWriter& reply);
  // "watch PROGRAM CLASS" starts looking at a window every millisecond; "watched" ends the
  // watch and answers every place it saw, as [microseconds, x, y].
  void Watch(std::istringstream& arguments, JsonWriter& reply);
  void Watched(JsonWriter& reply);

  // The program named by the next argument (its number in the order of starting); null if none.
  ProgramProcess* Program(std::istringstream& arguments);
  void Launch(const std::string& exePath, JsonWriter& reply);

  std::vector<std::unique_ptr<ProgramProcess>> programs;
  std::vector<std::string> copies;         // programs without a resource, deleted at the end
  HWND cover = nullptr;                    // a window of the probe's own, put in front by "cover"
  std::unique_ptr<WindowWatcher> watcher;  // the running watch, if any
};
