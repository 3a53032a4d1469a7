#include "tools/probe/Probe.h"

#include "tools/probe/ProcessGauge.h"
#include "tools/probe/RemoteWorkArea.h"

namespace {

constexpr char kMenuClass[] = "#32768";
constexpr char kTaskbarWindowClass[] = "Kestrow Basketball";  // the toy's one taskbar button
constexpr RECT kCoverRect = {600, 300, 700, 400};
constexpr double kMicrosecondsPerSecond = 1e6;

// Resource types by the names the commands use; waves are a named type.
LPCSTR ResourceType(const std::string& name) {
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

HWND VisibleWindowOfClass(const char* className) {
  const HWND hwnd = FindWindowA(className, nullptr);
  return hwnd != nullptr && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

// The rest of the command line: a window class, which may hold spaces.
std::string RestOf(std::istringstream& arguments) {
  std::string rest;
  std::getline(arguments >> std::ws, rest);
  return rest;
}

void WriteError(JsonWriter& reply, const char* message) {
  reply.Key("error").Value(std::string(message));
}

}  // namespace

Probe::~Probe() {
  if (cover != nullptr)
    DestroyWindow(cover);
  programs.clear();  // ends the programs that still run
  for (const std::string& copy : copies)
    DeleteFileA(copy.c_str());
}

std::string Probe::Answer(const std::string& line) {
  std::istringstream arguments(line);
  std::string command;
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
  else if (command == "watched")
    Watched(reply);
  else
    WriteError(reply, "unknown command");
  return reply.EndObject().Text();
}

ProgramProcess* Probe::Program(std::istringstream& arguments) {
  size_t index = 0;
  if (!(arguments >> index) || index >= programs.size())
    return nullptr;
  return programs[index].get();
}

void Probe::Launch(const std::string& exePath, JsonWriter& reply) {
  auto program = std::make_unique<ProgramProcess>();
  if (!program->Start(exePath))
    return WriteError(reply, "cannot start the program");
  reply.Key("program").Value(static_cast<long long>(programs.size()));
  reply.Key("pid").Value(static_cast<long long>(program->id()));
  programs.push_back(std::move(program));
}

// "start" starts the toy of the build, "start PATH" a copy of it elsewhere, such as an installed
// one.
void Probe::Start(std::istringstream& arguments, JsonWriter& reply) {
  const std::string path = RestOf(arguments);
  Launch(path.empty() ? KestrowExePath() : path, reply);
}

void Probe::StartWithout(std::istringstream& arguments, JsonWriter& reply) {
  std::string typeName;
  int id = 0;
  arguments >> typeName >> id;
  const LPCSTR type = ResourceType(typeName);
  const std::string copy = type != nullptr ? KestrowCopyWithout(type, id) : "";
  if (copy.empty())
    return WriteError(reply, "no such resource");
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
    reply.Key("visible").Value(IsWindowVisible(hwnd) != FALSE);
    reply.Key("iconic").Value(IsIconic(hwnd) != FALSE);
    reply.Key("rect").Rect(rect);
    reply.Key("owner").Value(ClassOf(GetWindow(hwnd, GW_OWNER)));
    reply.Key("taskbar").Value(HasTaskbarButton(hwnd));
    reply.EndObject();
  }
  reply.EndArray();
}

void Probe::Region(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  const std::string className = RestOf(arguments);
  const HWND hwnd = program != nullptr ? program->FindWindowOfClass(className.c_str()) : nullptr;
  if (hwnd == nullptr)
    return WriteError(reply, "no such window");
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  reply.Key("rects");
  if (GetWindowRgn(hwnd, region) == ERROR) {
    reply.Null();
  } else {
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
  reply.Key("rect");
  if (splash != nullptr && GetWindowRect(splash, &rect))
    reply.Rect(rect);
  else
    reply.Null();
}

void Probe::Menu(JsonWriter& reply) {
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
  reply.Key("pid").Value(static_cast<long long>(processId));
}

void Probe::Foreground(JsonWriter& reply) {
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
  reply.Key("activated").Value(SetForegroundWindow(hwnd) != FALSE);
}

// As the shell does: the button of a program in front minimises it; the button of a minimised
// program restores it and brings it forward.
void Probe::ClickTaskbarButton(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  const HWND app = program != nullptr ? program->FindWindowOfClass(kTaskbarWindowClass) : nullptr;
  if (app == nullptr)
    return WriteError(reply, "no such window");
  const bool minimised = IsIconic(app) != FALSE;
  PostMessageA(app, WM_SYSCOMMAND, minimised ? SC_RESTORE : SC_MINIMIZE, 0);
  if (minimised)
    SetForegroundWindow(app);
  reply.Key("done").Value(std::string(minimised ? "restore" : "minimise"));
}

void Probe::Cover(JsonWriter& reply) {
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
  reply.Key("exited").Value(exited);
  if (exited)
    reply.Key("code").Value(static_cast<long long>(code));
}

void Probe::End(std::istringstream& arguments, JsonWriter& reply) {
  size_t index = 0;
  if (!(arguments >> index) || index >= programs.size())
    return WriteError(reply, "no such program");
  programs[index] = std::make_unique<ProgramProcess>();  // the old one ends its program
  reply.Key("ended").Value(true);
}

void Probe::WorkArea(JsonWriter& reply) {
  RECT area = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  reply.Key("rect").Rect(area);
  reply.Key("screen").BeginArray();
  reply.Value(static_cast<long long>(GetSystemMetrics(SM_CXSCREEN)));
  reply.Value(static_cast<long long>(GetSystemMetrics(SM_CYSCREEN))).EndArray();
}

void Probe::SetWorkArea(std::istringstream& arguments, JsonWriter& reply) {
  const ProgramProcess* program = Program(arguments);
  RECT area = {};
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
  watcher.reset();
  watcher = std::make_unique<WindowWatcher>(hwnd);
  reply.Key("watching").Value(true);
}

void Probe::Watched(JsonWriter& reply) {
  if (watcher == nullptr)
    return WriteError(reply, "no watch");
  const std::vector<WindowPlace> places = watcher->Places();
  watcher.reset();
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
