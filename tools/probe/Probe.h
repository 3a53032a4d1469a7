// The probe's commands: it starts copies of the toy and tells, as one line of JSON per command,
// what the system knows of them: windows, stacking, regions, the splash and the menu, a window of
// any program by class, the foreground, responsiveness, exit codes, GDI objects and memory; it
// changes the work area, watches a window's places, and it does what a click on a program's
// taskbar button does, what an installer does to close the toy, and holds a file open as a
// running program holds its own. It reads and writes what the toy remembers in the registry, ends
// the user's session as the system does, and puts a program of its own in front, full screen or
// maximised, telling the toy of the new foreground as Windows does.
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
  // "dialog TITLE": any program's visible dialog whose title begins with TITLE, such as an
  // installer's question or page.
  void Dialog(std::istringstream& arguments, JsonWriter& reply);
  // "close PROGRAM": posts WM_CLOSE to the program's application window, as an installer does.
  void Close(std::istringstream& arguments, JsonWriter& reply);
  // "hold PATH" opens the file as a running program holds its own: others may read it, but
  // neither write nor delete it; "release" closes it again.
  void Hold(std::istringstream& arguments, JsonWriter& reply);
  void Release(JsonWriter& reply);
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
  // watch and answers every place it saw, as [microseconds, x, y], the looks that came late, as
  // [microseconds, microseconds since the look before], and, for a window first seen hidden,
  // when it was last seen hidden and first seen shown, and the index of the place it was shown
  // at. "watch-new PROGRAM CLASS" watches the program's window of the class from the moment it is
  // made, looking for it every millisecond until then.
  void Watch(std::istringstream& arguments, JsonWriter& reply);
  void WatchNew(std::istringstream& arguments, JsonWriter& reply);
  void Watched(JsonWriter& reply);
  // "start-kept [PATH]" starts a copy with what the copies before it remembered; "start" forgets
  // it first. "forget" deletes it; "remember NAME TYPE DATA" writes one value (TYPE dword, qword,
  // sz or binary; DATA a number, a text, or hex bytes); "remembered" answers every value with its
  // type, size and, for a DWORD, its number.
  void StartKept(std::istringstream& arguments, JsonWriter& reply);
  void Forget(JsonWriter& reply);
  void Remember(std::istringstream& arguments, JsonWriter& reply);
  void Remembered(JsonWriter& reply);
  // "endsession PROGRAM" asks each of the program's windows whether the session may end, then
  // tells each that it ends.
  void EndSession(std::istringstream& arguments, JsonWriter& reply);
  // "fullscreen LEFT TOP RIGHT BOTTOM" puts a borderless window of the probe's own over the
  // rectangle in front; "maximised" a captioned one, maximised on the primary monitor;
  // "close-front" closes it. Each then raises the foreground event, which Wine does not raise
  // itself.
  void FullScreen(std::istringstream& arguments, JsonWriter& reply);
  void Maximised(JsonWriter& reply);
  void CloseFront(JsonWriter& reply);
  // "stacking PROGRAM": the program's visible top-level windows and the probe's window in front,
  // from the top of the stacking down.
  void StackingOrder(std::istringstream& arguments, JsonWriter& reply);

  // The program named by the next argument (its number in the order of starting); null if none.
  ProgramProcess* Program(std::istringstream& arguments);
  void Launch(const std::string& exePath, JsonWriter& reply, bool keepRemembered = false);
  void PutInFront(HWND window, JsonWriter& reply);

  std::vector<std::unique_ptr<ProgramProcess>> programs;
  std::vector<std::string> copies;         // programs without a resource, deleted at the end
  HWND cover = nullptr;                    // a window of the probe's own, put in front by "cover"
  HANDLE held = INVALID_HANDLE_VALUE;      // the file "hold" keeps open
  HWND front = nullptr;                    // the probe's full-screen or maximised window, if any
  std::unique_ptr<WindowWatcher> watcher;  // the running watch, if any
};
