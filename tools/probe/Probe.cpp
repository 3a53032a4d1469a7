/*
 * Turns one command line into one line of JSON. Answer takes the first word and picks a method,
 * which reads its arguments from the same stream and writes its fields into the same reply.
 * Programs are kept in a list and named by their index, which the start commands give out and
 * later commands hand to Program. Windows, the held file and the running watch also outlast the
 * command that made them, so one command can set something up and a later one can read or end it.
 */
#include "tools/probe/Probe.h"

#include <cstdlib>

#include "settings/Settings.h"
#include "tools/probe/ProcessGauge.h"
#include "tools/probe/RemoteWorkArea.h"

namespace {

constexpr char kMenuClass[] = "#32768";
constexpr char kDialogClass[] = "#32770";
constexpr char kTaskbarWindowClass[] = "Kestrow Basketball";  // the toy's one taskbar button
constexpr RECT kCoverRect = {600, 300, 700, 400};
constexpr double kMicrosecondsPerSecond = 1e6;
constexpr char kFrontClass[] = "kestrow-probe-front";
constexpr UINT kEndSessionTimeoutMs = 10000;
constexpr int kHexBase = 16;

// Resource types by the names the commands use; waves are a named type.
LPCSTR ResourceType(const std::string& name) {
  // The RT_ constants are small integers cast to pointers, not text, so the result may go to
  // resource calls but must not be read as a string. An unknown name gives null, which
  // StartWithout answers as a missing resource.
  if (name == "bitmap")
    return RT_BITMAP;
  if (name == "menu")
    return RT_MENU;
  if (name == "dialog")
    return RT_DIALOG;
  if (name == "wave")
    return "WAVE";
  return nullptr;
}

// The zeroed buffer makes the result empty for a null window, so callers can pass the owner of an
// unowned window without a check. Names are cut at 63 characters.
std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  if (hwnd != nullptr)
    GetClassNameA(hwnd, name, sizeof name);
  return name;
}

// Whether the system gives the window a taskbar button: shown, and either unowned and no tool
// window, or marked as an application window.
bool HasTaskbarButton(HWND hwnd) {
  const LONG_PTR exStyle = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  if (!IsWindowVisible(hwnd))
    return false;
  if (exStyle & WS_EX_APPWINDOW)
    return true;
  return GetWindow(hwnd, GW_OWNER) == nullptr && !(exStyle & WS_EX_TOOLWINDOW);
}

// FindWindowA looks across all processes and gives a single window; only that one is tested for
// being visible.
HWND VisibleWindowOfClass(const char* className) {
  const HWND hwnd = FindWindowA(className, nullptr);
  return hwnd != nullptr && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

// Travels through EnumWindows by its address in lParam: the title goes in, the window comes out.
struct TitledDialogSearch {
  std::string title;
  HWND found;
};

// Searching backwards from position 0 can match only at the start, which makes rfind a test for a
// prefix: "Setup" matches "Setup: Completed" but not "My Setup". An empty title matches every
// visible dialog, so the first one listed is taken.
BOOL CALLBACK FindTitledDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<TitledDialogSearch*>(lParam);
  char title[256] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  if (ClassOf(hwnd) != kDialogClass || !IsWindowVisible(hwnd) ||
      std::string(title).rfind(search->title, 0) != 0)
    return TRUE;
  search->found = hwnd;
  return FALSE;
}

// A visible dialog whose title begins with the given one: an installer titles its pages with
// its name and, on some, the page's ("Setup: Completed").
HWND VisibleDialogTitled(const std::string& title) {
  TitledDialogSearch search = {title, nullptr};
  EnumWindows(FindTitledDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The rest of the command line: a window class, which may hold spaces.
std::string RestOf(std::istringstream& arguments) {
  // The manipulator skips the blanks before the rest. When nothing is left getline fails and the
  // string stays empty, which callers such as Start take as an argument not given.
  std::string rest;
  std::getline(arguments >> std::ws, rest);
  return rest;
}

// The explicit string matters: a bare const char* converts to bool more readily than to
// std::string, so the reply would say true instead of the message.
void WriteError(JsonWriter& reply, const char* message) {
  reply.Key("error").Value(std::string(message));
}

// The class of the probe's windows put in front: black, and closed only by the probe.
bool RegisterFrontClass() {
  // The static runs the registration on the first call only. Later calls reuse its result, as
  // registering the same class name again would fail.
  static const ATOM atom = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kFrontClass;
    return RegisterClassA(&wc);
  }();
  return atom != 0;
}

// The bytes of a value of the type named, written as the command gives its data.
bool ValueData(const std::string& type,
               const std::string& data,
               DWORD* regType,
               std::string* bytes) {
  // The number is parsed as 64 bits and its first 4 or 8 bytes are copied. Windows stores the low
  // byte first, so a dword of 258 gives 02 01 00 00, and -1 gives four bytes of FF.
  if (type == "dword" || type == "qword") {
    const long long number = std::strtoll(data.c_str(), nullptr, 10);
    const size_t size = type == "dword" ? sizeof(DWORD) : sizeof(ULONGLONG);
    *regType = type == "dword" ? REG_DWORD : REG_QWORD;
    bytes->assign(reinterpret_cast<const char*>(&number), size);
    return true;
  }
  // The size of a REG_SZ value counts its terminating zero, so the zero is added to the data: "ab"
  // gives three bytes.
  if (type == "sz") {
    *regType = REG_SZ;
    *bytes = data + '\0';
    return true;
  }
  if (type == "binary") {
    *regType = REG_BINARY;
    bytes->clear();
    // Each pair of hex digits makes one byte: "0aff" gives 0A FF. The condition i + 1 < size keeps
    // a pair inside the text, so a single digit left at the end is not used, and empty data gives
    // an empty value.
    for (size_t i = 0; i + 1 < data.size(); i += 2)
      bytes->push_back(
          static_cast<char>(std::strtol(data.substr(i, 2).c_str(), nullptr, kHexBase)));
    return true;
  }
  return false;
}

}  // namespace

// The order matters for the last two steps: Windows does not delete the file of a running program,
// so the programs must end before their copies are deleted. Clearing the list here is needed for
// that, because members are destroyed only after this body has run.
Probe::~Probe() {
  if (cover != nullptr)
    DestroyWindow(cover);
  if (held != INVALID_HANDLE_VALUE)
    CloseHandle(held);
  if (front != nullptr)
    DestroyWindow(front);
  programs.clear();  // ends the programs that still run
  for (const std::string& copy : copies)
    DeleteFileA(copy.c_str());
}

// The outer object is opened and closed here, whichever branch runs, so each command's method must
// leave its own brackets balanced, also when it returns early. An empty line leaves the command
// empty and gets the error for an unknown one.
std::string Probe::Answer(const std::string& line) {
  std::istringstream arguments(line);
  std::string command;
  // Reading one word leaves the stream just before the arguments. Each method then takes them in
  // order, so the order of its reads is the syntax of its command.
  arguments >> command;
  JsonWriter reply;
  reply.BeginObject();
  if (command == "start")
    Start(arguments, reply);
  else if (command == "start-without")
    StartWithout(arguments, reply);
  else if (command == "windows")
    Windows(arguments, reply);
  else if (command == "region")
    Region(arguments, reply);
  else if (command == "splash")
    Splash(arguments, reply);
  else if (command == "menu")
    Menu(reply);
  else if (command == "find")
    Find(arguments, reply);
  else if (command == "dialog")
    Dialog(arguments, reply);
  else if (command == "close")
    Close(arguments, reply);
  else if (command == "hold")
    Hold(arguments, reply);
  else if (command == "release")
    Release(reply);
  else if (command == "foreground")
    Foreground(reply);
  else if (command == "activate")
    Activate(arguments, reply);
  else if (command == "taskbar")
    ClickTaskbarButton(arguments, reply);
  else if (command == "cover")
    Cover(reply);
  else if (command == "responsive")
    Responsive(arguments, reply);
  else if (command == "gauge")
    Gauge(arguments, reply);
  else if (command == "exit")
    Exit(arguments, reply);
  else if (command == "end")
    End(arguments, reply);
  else if (command == "workarea")
    WorkArea(reply);
  else if (command == "set-workarea")
    SetWorkArea(arguments, reply);
  else if (command == "watch")
    Watch(arguments, reply);
  else if (command == "watch-new")
    WatchNew(arguments, reply);
  else if (command == "watched")
    Watched(reply);
  else if (command == "start-kept")
    StartKept(arguments, reply);
  else if (command == "forget")
    Forget(reply);
  else if (command == "remember")
    Remember(arguments, reply);
  else if (command == "remembered")
    Remembered(reply);
  else if (command == "endsession")
    EndSession(arguments, reply);
  else if (command == "fullscreen")
    FullScreen(arguments, reply);
  else if (command == "maximised")
    Maximised(reply);
  else if (command == "close-front")
    CloseFront(reply);
  else if (command == "stacking")
    StackingOrder(arguments, reply);
  else
    WriteError(reply, "unknown command");
  return reply.EndObject().Text();
}

// Takes the index from the stream, so it must run before a command's other arguments are read. The
// result is null when the number is missing, malformed or too large. The pointer survives later
// starts, because the list holds pointers and not the objects themselves, but it ends when End
// replaces the entry.
ProgramProcess* Probe::Program(std::istringstream& arguments) {
  size_t index = 0;
  if (!(arguments >> index) || index >= programs.size())
    return nullptr;
  return programs[index].get();
}

void Probe::Launch(const std::string& exePath, JsonWriter& reply, bool keepRemembered) {
  auto program = std::make_unique<ProgramProcess>();
  if (!program->Start(exePath, keepRemembered ? Remembered::kAsLeft : Remembered::kNothing))
    return WriteError(reply, "cannot start the program");
  // The size before the push is the index that the program is about to get, so the first one is 0.
  // A program that fails to start is never added and uses up no number.
  reply.Key("program").Value(static_cast<long long>(programs.size()));
  reply.Key("pid").Value(static_cast<long long>(program->id()));
  programs.push_back(std::move(program));
}

// "start" starts the toy of the build, "start PATH" a copy of it elsewhere, such as an installed
// one.
void Probe::Start(std::istringstream& arguments, JsonWriter& reply) {
  // The path is the whole rest of the line, so it may hold spaces and takes no quotes.
  const std::string path = RestOf(arguments);
  Launch(path.empty() ? KestrowExePath() : path, reply);
}

void Probe::StartWithout(std::istringstream& arguments, JsonWriter& reply) {
  std::string typeName;
  int id = 0;
  arguments >> typeName >> id;
  const LPCSTR type = ResourceType(typeName);
  // An unknown type skips the copying and leaves the name empty, so it shares its error with a
  // copy that could not be made.
  const std::string copy = type != nullptr ? KestrowCopyWithout(type, id) : "";
  if (copy.empty())
    return WriteError(reply, "no such resource");
  // Noted before the launch, so that the destructor deletes the copy even if the program does not
  // start.
  copies.push_back(copy);
  Launch(copy, reply);
}

void Probe::Windows(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  if (program == nullptr)
    return WriteError(reply, "no such program");
  // The system lists top-level windows from the top of the stacking order down.
  reply.Key("windows").BeginArray();
  for (const HWND hwnd : program->TopLevelWindows()) {
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    reply.BeginObject();
    reply.Key("class").Value(ClassOf(hwnd));
    // BOOL is an int, which fits the number and the flag overloads equally well; the comparison
    // makes it a real bool and settles the choice.
    reply.Key("visible").Value(IsWindowVisible(hwnd) != FALSE);
    reply.Key("iconic").Value(IsIconic(hwnd) != FALSE);
    reply.Key("rect").Rect(rect);
    // An unowned window gives a null owner here, written as an empty class name.
    reply.Key("owner").Value(ClassOf(GetWindow(hwnd, GW_OWNER)));
    reply.Key("taskbar").Value(HasTaskbarButton(hwnd));
    reply.Key("topmost").Value((GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
    reply.EndObject();
  }
  reply.EndArray();
}

void Probe::Region(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  // The class name comes last in the command because it may hold spaces and takes all that is left
  // of the line.
  const std::string className = RestOf(arguments);
  const HWND hwnd = program != nullptr ? program->FindWindowOfClass(className.c_str()) : nullptr;
  if (hwnd == nullptr)
    return WriteError(reply, "no such window");
  // GetWindowRgn copies into a region that must exist already, so an empty one is made for it and
  // deleted at the end. ERROR means that the window has no region, written as null; a region
  // without any area gives an empty list instead.
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  reply.Key("rects");
  if (GetWindowRgn(hwnd, region) == ERROR) {
    reply.Null();
  } else {
    // The first call, without a buffer, returns the number of bytes needed; the second fills them
    // with a header and, behind it, nCount rectangles. They are relative to the window's top left
    // corner, not to the screen.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<BYTE> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    GetRegionData(region, size, data);
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    reply.BeginArray();
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
      reply.Rect(rects[i]);
    reply.EndArray();
  }
  DeleteObject(region);
}

void Probe::Splash(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  if (program == nullptr)
    return WriteError(reply, "no such program");
  const HWND splash = program->Splash();
  RECT rect = {};
  // A missing splash is an ordinary answer, a null rectangle; only a wrong program number is an
  // error.
  reply.Key("rect");
  if (splash != nullptr && GetWindowRect(splash, &rect))
    reply.Rect(rect);
  else
    reply.Null();
}

void Probe::Menu(JsonWriter& reply) {
  // An open menu is a window of a system class, whichever program shows it, so the command takes
  // no program number.
  const HWND menu = VisibleWindowOfClass(kMenuClass);
  RECT rect = {};
  reply.Key("rect");
  if (menu != nullptr && GetWindowRect(menu, &rect))
    reply.Rect(rect);
  else
    reply.Null();
}

void Probe::Find(std::istringstream& arguments, JsonWriter& reply) {
  const HWND hwnd = VisibleWindowOfClass(RestOf(arguments).c_str());
  RECT rect = {};
  DWORD processId = 0;
  reply.Key("rect");
  if (hwnd != nullptr && GetWindowRect(hwnd, &rect)) {
    reply.Rect(rect);
    GetWindowThreadProcessId(hwnd, &processId);
  } else {
    reply.Null();
  }
  // The search is not tied to a program, so the process id tells whose window was found; it stays
  // 0 when there is none.
  reply.Key("pid").Value(static_cast<long long>(processId));
}

void Probe::Dialog(std::istringstream& arguments, JsonWriter& reply) {
  const HWND hwnd = VisibleDialogTitled(RestOf(arguments));
  RECT rect = {};
  reply.Key("rect");
  if (hwnd != nullptr && GetWindowRect(hwnd, &rect))
    reply.Rect(rect);
  else
    reply.Null();
}

void Probe::Close(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  const HWND app = program != nullptr ? program->FindWindowOfClass(kTaskbarWindowClass) : nullptr;
  if (app == nullptr)
    return WriteError(reply, "no such window");
  // Posting returns without waiting for the program, even if closing takes it long. The answer
  // therefore says only that the message was queued; the exit command waits for the end itself.
  reply.Key("posted").Value(PostMessageA(app, WM_CLOSE, 0, 0) != FALSE);
}

void Probe::Hold(std::istringstream& arguments, JsonWriter& reply) {
  if (held != INVALID_HANDLE_VALUE)
    return WriteError(reply, "a file is held already");
  // Sharing only for reading means that others can still read the file but get a sharing violation
  // when they try to write, replace or delete it, until the handle is closed. A failed open leaves
  // held at the invalid value, so the next hold is not turned away.
  held = CreateFileA(RestOf(arguments).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  reply.Key("held").Value(held != INVALID_HANDLE_VALUE);
}

void Probe::Release(JsonWriter& reply) {
  const bool wasHeld = held != INVALID_HANDLE_VALUE;
  if (wasHeld)
    CloseHandle(held);
  // Resetting the handle lets another hold follow and keeps the destructor from closing it a
  // second time.
  held = INVALID_HANDLE_VALUE;
  reply.Key("released").Value(wasHeld);
}

void Probe::Foreground(JsonWriter& reply) {
  // There may be no foreground window for a moment while activation changes hands; the class is
  // then empty.
  const HWND hwnd = GetForegroundWindow();
  DWORD processId = 0;
  GetWindowThreadProcessId(hwnd, &processId);
  reply.Key("class").Value(ClassOf(hwnd));
  reply.Key("pid").Value(static_cast<long long>(processId));
}

void Probe::Activate(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  const std::string className = RestOf(arguments);
  const HWND hwnd = program != nullptr ? program->FindWindowOfClass(className.c_str()) : nullptr;
  if (hwnd == nullptr)
    return WriteError(reply, "no such window");
  // Windows restricts which process may take the foreground, so the request can be refused
  // although the window exists.
  reply.Key("activated").Value(SetForegroundWindow(hwnd) != FALSE);
}

// As the shell does: the button of a program in front minimises it; the button of a minimised
// program restores it and brings it forward.
void Probe::ClickTaskbarButton(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  const HWND app = program != nullptr ? program->FindWindowOfClass(kTaskbarWindowClass) : nullptr;
  if (app == nullptr)
    return WriteError(reply, "no such window");
  // Read once, before posting, because the program may change the state as soon as it handles the
  // message. The same value then decides the command, the activation and the answer, which names
  // what was asked for and not whether it has finished.
  const bool minimised = IsIconic(app) != FALSE;
  PostMessageA(app, WM_SYSCOMMAND, minimised ? SC_RESTORE : SC_MINIMIZE, 0);
  if (minimised)
    SetForegroundWindow(app);
  reply.Key("done").Value(std::string(minimised ? "restore" : "minimise"));
}

void Probe::Cover(JsonWriter& reply) {
  // The window is made at the first call and kept, so further calls only bring it forward. STATIC
  // is a system class and needs no registration. The rectangle holds edges, so the width is 700 -
  // 600 = 100 pixels.
  if (cover == nullptr)
    cover = CreateWindowExA(0, "STATIC", "cover", WS_POPUP | WS_VISIBLE, kCoverRect.left,
                            kCoverRect.top, kCoverRect.right - kCoverRect.left,
                            kCoverRect.bottom - kCoverRect.top, nullptr, nullptr, nullptr, nullptr);
  reply.Key("covered").Value(cover != nullptr && SetForegroundWindow(cover) != FALSE);
}

void Probe::Responsive(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  UINT timeoutMs = 0;
  arguments >> timeoutMs;
  const HWND backboard = program != nullptr ? program->FindWindowOfClass("backboard") : nullptr;
  if (backboard == nullptr)
    return WriteError(reply, "no such window");
  // WM_NULL asks for nothing, so a reply shows just that the window's thread is handling messages.
  // The call returns 0 when no reply comes in time, and SMTO_ABORTIFHUNG ends it early if the
  // system already counts the thread as hung.
  DWORD_PTR result = 0;
  reply.Key("responsive")
      .Value(SendMessageTimeoutA(backboard, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) !=
             0);
}

void Probe::Gauge(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  if (program == nullptr)
    return WriteError(reply, "no such program");
  const ProcessFigures figures = ProcessGauge(program->process(), program->mainThread()).Read();
  reply.Key("gdiObjects").Value(static_cast<long long>(figures.gdiObjects));
  reply.Key("privateBytes").Value(static_cast<long long>(figures.privateBytes));
  reply.Key("workingSet").Value(static_cast<long long>(figures.workingSet));
}

void Probe::Exit(std::istringstream& arguments, JsonWriter& reply) {
  ProgramProcess* program = Program(arguments);
  DWORD timeoutMs = 0;
  arguments >> timeoutMs;
  if (program == nullptr)
    return WriteError(reply, "no such program");
  DWORD code = 0;
  const bool exited = program->WaitForExit(timeoutMs, &code);
  // A program that still runs is not an error. The code is left out then, because its initial 0
  // would read as a successful end.
  reply.Key("exited").Value(exited);
  if (exited)
    reply.Key("code").Value(static_cast<long long>(code));
}

void Probe::End(std::istringstream& arguments, JsonWriter& reply) {
  size_t index = 0;
  if (!(arguments >> index) || index >= programs.size())
    return WriteError(reply, "no such program");
  // An empty program takes the place, and the entry is not erased, so the other numbers stay
  // valid: after program 0 is ended, program 1 is still 1.
  programs[index] = std::make_unique<ProgramProcess>();  // the old one ends its program
  reply.Key("ended").Value(true);
}

void Probe::WorkArea(JsonWriter& reply) {
  RECT area = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  reply.Key("rect").Rect(area);
  // Width and height of the primary screen, the one whose work area is read above.
  reply.Key("screen").BeginArray();
  reply.Value(static_cast<long long>(GetSystemMetrics(SM_CXSCREEN)));
  reply.Value(static_cast<long long>(GetSystemMetrics(SM_CYSCREEN))).EndArray();
}

void Probe::SetWorkArea(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  RECT area = {};
  // One missing or malformed number puts the stream into a failed state that lasts, so a single
  // test after the four reads covers them all, and nothing is set from half a rectangle.
  arguments >> area.left >> area.top >> area.right >> area.bottom;
  if (program == nullptr || !arguments)
    return WriteError(reply, "usage: set-workarea PROGRAM LEFT TOP RIGHT BOTTOM");
  reply.Key("set").Value(RemoteWorkArea(program->process()).Set(area));
}

void Probe::Watch(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  const std::string className = RestOf(arguments);
  const HWND hwnd = program != nullptr ? program->FindWindowOfClass(className.c_str()) : nullptr;
  if (hwnd == nullptr)
    return WriteError(reply, "no such window");
  // The old watcher goes before the new one is built; assigning alone would build the new one
  // while the old still exists. A command that fails above returns before this and leaves a
  // running watch as it was.
  watcher.reset();
  watcher = std::make_unique<WindowWatcher>(hwnd);
  reply.Key("watching").Value(true);
}

void Probe::WatchNew(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  const std::string className = RestOf(arguments);
  if (program == nullptr || className.empty())
    return WriteError(reply, "usage: watch-new PROGRAM CLASS");
  watcher.reset();
  // The window need not exist yet: the watcher is given a function that looks for it. The class
  // name is captured by value, as the local string ends with this call. The program is captured as
  // a plain pointer, so it must keep its place in the list for as long as the watch runs.
  watcher = std::make_unique<WindowWatcher>(
      [program, className] { return program->FindWindowOfClass(className.c_str()); });
  reply.Key("watching").Value(true);
}

void Probe::Watched(JsonWriter& reply) {
  if (watcher == nullptr)
    return WriteError(reply, "no watch");
  // The results are stored here before the watcher is destroyed. Reading them thus ends the watch,
  // and a second watched command is told that there is none.
  const std::vector<WindowPlace> places = watcher->Places();
  const std::vector<LateLook> lateLooks = watcher->LateLooks();
  const Showing showing = watcher->FirstShowing();
  watcher.reset();
  reply.Key("late").BeginArray();
  for (const LateLook& look : lateLooks) {
    reply.BeginArray();
    // Moments and gaps are in seconds and are cut to whole microseconds: 0.0123456 becomes 12345.
    reply.Value(static_cast<long long>(look.seenAt * kMicrosecondsPerSecond));
    reply.Value(static_cast<long long>(look.gap * kMicrosecondsPerSecond));
    reply.EndArray();
  }
  reply.EndArray();
  reply.Key("shown");
  // A negative moment marks one that is missing. Both are needed to give the span in which the
  // window appeared, so without either the whole entry is null.
  if (showing.shownAt < 0 || showing.lastHiddenAt < 0) {
    reply.Null();
  } else {
    reply.BeginObject();
    reply.Key("lastHidden")
        .Value(static_cast<long long>(showing.lastHiddenAt * kMicrosecondsPerSecond));
    reply.Key("at").Value(static_cast<long long>(showing.shownAt * kMicrosecondsPerSecond));
    reply.Key("place").Value(static_cast<long long>(showing.place));
    reply.EndObject();
  }
  // Each place is written as [microseconds, x, y].
  reply.Key("places").BeginArray();
  for (const WindowPlace& place : places) {
    reply.BeginArray();
    reply.Value(static_cast<long long>(place.seenAt * kMicrosecondsPerSecond));
    reply.Value(static_cast<long long>(place.topLeft.x));
    reply.Value(static_cast<long long>(place.topLeft.y));
    reply.EndArray();
  }
  reply.EndArray();
}

void Probe::StartKept(std::istringstream& arguments, JsonWriter& reply) {
  const std::string path = RestOf(arguments);
  Launch(path.empty() ? KestrowExePath() : path, reply, true);
}

void Probe::Forget(JsonWriter& reply) {
  ForgetSettings();
  reply.Key("forgotten").Value(true);
}

void Probe::Remember(std::istringstream& arguments, JsonWriter& reply) {
  std::string name;
  std::string type;
  // The name and the type are single words; the data is the rest of the line and may hold spaces,
  // though blanks before it are dropped.
  arguments >> name >> type;
  const std::string data = RestOf(arguments);
  DWORD regType = REG_NONE;
  std::string bytes;
  HKEY key = nullptr;
  // Checked before the key is opened, so a wrong type changes nothing in the registry, not even by
  // creating the key.
  if (!ValueData(type, data, &regType, &bytes))
    return WriteError(reply, "usage: remember NAME dword|qword|sz|binary DATA");
  // This call opens the key or creates it, so a value can be set before the toy has ever stored
  // one.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return WriteError(reply, "cannot open the key");
  const LSTATUS set =
      RegSetValueExA(key, name.c_str(), 0, regType, reinterpret_cast<const BYTE*>(bytes.data()),
                     static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
  reply.Key("remembered").Value(set == ERROR_SUCCESS);
}

void Probe::Remembered(JsonWriter& reply) {
  HKEY key = nullptr;
  reply.Key("values");
  // A key that cannot be opened gives null, while a key without values gives an empty object.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    reply.Null();
    return;
  }
  reply.BeginObject();
  for (DWORD index = 0;; ++index) {
    char name[256];
    // Both sizes must be set afresh in each round, because the call replaces the room in the
    // buffers with the lengths it wrote.
    DWORD nameSize = sizeof name;
    DWORD type = REG_NONE;
    BYTE data[256];
    DWORD size = sizeof data;
    if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &size) != ERROR_SUCCESS)
      break;
    reply.Key(name).BeginObject();
    reply.Key("type").Value(static_cast<long long>(type));
    reply.Key("size").Value(static_cast<long long>(size));
    // The size is tested too, since a value's type does not guarantee its length. The number is
    // read as signed, so a dword that was set as -1 comes back as -1 and not as 4294967295.
    if (type == REG_DWORD && size == sizeof(DWORD))
      reply.Key("number").Value(static_cast<long long>(*reinterpret_cast<LONG*>(data)));
    reply.EndObject();
  }
  reply.EndObject();
  RegCloseKey(key);
}

// As the system does at sign-out: every window is asked first, then every window that is left is
// told that the session ends.
void Probe::EndSession(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  if (program == nullptr)
    return WriteError(reply, "no such program");
  // One answer of zero makes this false for good, yet the remaining windows are still asked. A
  // window that does not reply in time leaves it unchanged, so silence does not count as a
  // refusal.
  bool allowed = true;
  for (const HWND hwnd : program->TopLevelWindows()) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                            kEndSessionTimeoutMs, &answer))
      allowed = allowed && answer != 0;
  }
  // The windows are listed anew, as some may have closed since they were asked. The message goes
  // out after a refusal too, with FALSE, which tells them that the session goes on.
  for (const HWND hwnd : program->TopLevelWindows()) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(hwnd, WM_ENDSESSION, allowed, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                        kEndSessionTimeoutMs, &answer);
  }
  reply.Key("allowed").Value(allowed);
}

// Takes over the window and destroys the one put in front before, so there is at most one. A null
// window means that the caller could not create it: the old one is gone even then, and the error
// is written here for both callers.
void Probe::PutInFront(HWND window, JsonWriter& reply) {
  if (front != nullptr)
    DestroyWindow(front);
  front = window;
  if (front == nullptr)
    return WriteError(reply, "cannot make the window");
  const bool inFront = SetForegroundWindow(front) != FALSE;
  // Raises the foreground event by hand, so that programs listening for it are told of the change
  // even if the system raises none itself.
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, front, OBJID_WINDOW, CHILDID_SELF);
  RECT rect = {};
  // Read back from the window, because for a maximised one the system chooses the rectangle.
  GetWindowRect(front, &rect);
  reply.Key("front").Value(inFront);
  reply.Key("rect").Rect(rect);
}

void Probe::FullScreen(std::istringstream& arguments, JsonWriter& reply) {
  RECT rect = {};
  arguments >> rect.left >> rect.top >> rect.right >> rect.bottom;
  if (!arguments || !RegisterFrontClass())
    return WriteError(reply, "usage: fullscreen LEFT TOP RIGHT BOTTOM");
  // The arguments are edges, while the call wants sizes: 100 50 900 650 gives a window of 800 by
  // 600. A popup without a border has no frame, so its black area fills the whole rectangle.
  PutInFront(CreateWindowExA(0, kFrontClass, "full screen", WS_POPUP | WS_VISIBLE, rect.left,
                             rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr),
             reply);
}

void Probe::Maximised(JsonWriter& reply) {
  if (!RegisterFrontClass())
    return WriteError(reply, "cannot register the class");
  // Created without WS_VISIBLE, so it first appears already maximised. If creation fails, the null
  // is passed on for PutInFront to report.
  const HWND window = CreateWindowExA(0, kFrontClass, "maximised", WS_OVERLAPPEDWINDOW,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window != nullptr)
    ShowWindow(window, SW_SHOWMAXIMIZED);
  PutInFront(window, reply);
}

void Probe::CloseFront(JsonWriter& reply) {
  if (front != nullptr)
    DestroyWindow(front);
  // Cleared so that neither the destructor nor the next PutInFront destroys the same handle again.
  // Closing when nothing is in front is allowed and gets the same answer.
  front = nullptr;
  // Asked after the window is destroyed, so this is the one that the system has put forward in its
  // place. The event needs a window, and the desktop's is used when there is none in front.
  const HWND now = GetForegroundWindow();
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, now != nullptr ? now : GetDesktopWindow(), OBJID_WINDOW,
                 CHILDID_SELF);
  reply.Key("closed").Value(true);
}

void Probe::StackingOrder(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  if (program == nullptr)
    return WriteError(reply, "no such program");
  reply.Key("windows").BeginArray();
  // Walks all top-level windows from the top down and keeps the visible ones that belong to the
  // program or are the probe's front window, so the list shows how these lie over each other.
  for (HWND hwnd = GetTopWindow(nullptr); hwnd != nullptr; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    // hwnd is never null inside the loop, so without a front window this is false for every entry.
    const bool probes = hwnd == front;
    if (!IsWindowVisible(hwnd) || (!probes && process != program->id()))
      continue;
    reply.BeginObject();
    reply.Key("class").Value(ClassOf(hwnd));
    reply.Key("topmost").Value((GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
    reply.Key("probe").Value(probes);
    reply.EndObject();
  }
  reply.EndArray();
}
