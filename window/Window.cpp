#include "window/Window.h"

#include <windowsx.h>

#include "res/resource.h"
#include "window/Desktop.h"
#include "window/ScaledCursors.h"

namespace {

// Every window gets a private device context (sprites keep theirs for life) and keeps the screen
// below it cached while it is moved. No CS_DBLCLKS: a fast double click arrives as two presses.
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_SAVEBITS;

// Quit code when a window with no object attached is destroyed (E_POINTER).
constexpr int kNoObjectQuitCode = static_cast<int>(0x80004003);

// Window messages from WM_USER up to, not including, this value go to OnUserMessage unchanged.
constexpr UINT kUserMessageEnd = 0x8000;

using RegisterClassExProc = ATOM(WINAPI*)(const WNDCLASSEXA*);

// Minimising the application window hides the windows it owns. The windows of the toy own each
// other in a chain, and not every window system (Wine, for one) hides more than the first level,
// so each window passes the hiding and the showing again on to the windows it owns.
LRESULT ShowWithOwner(HWND hwnd, WPARAM show, LPARAM reason) {
  const LRESULT result = DefWindowProcA(hwnd, WM_SHOWWINDOW, show, reason);
  if (reason == SW_PARENTCLOSING)
    ShowOwnedPopups(hwnd, FALSE);
  else if (reason == SW_PARENTOPENING)
    ShowOwnedPopups(hwnd, TRUE);
  return result;
}

// The scale of the monitor the screen point is on.
DisplayScale ScaleAt(POINT point) {
  const Desktop& desktop = TheDesktop();
  return desktop.Scale(desktop.MonitorAt(point));
}

// Where the scale stands among the steps; -1 for a scale that is none of them.
int StepIndex(DisplayScale scale) {
  for (int i = 0; i < DisplayScale::kStepCount; ++i) {
    if (DisplayScale::kSteps[i] == scale.percent)
      return i;
  }
  return -1;
}

}  // namespace

Window::Window(const char* className,
               int width,
               int height,
               int cursorId,
               Window* owner,
               bool transparent,
               bool hidden)
    : className(className),
      width(width),
      height(height),
      cursorId(cursorId),
      owner(owner),
      transparent(transparent),
      hidden(hidden),
      instance(nullptr),
      hwnd(nullptr),
      exitCode(0),
      scale(),
      scaledCursors(),
      shownCursor(-1) {}

Window::~Window() = default;

// Nothing to draw, but the paint still validates the window: one left invalid would be sent
// WM_PAINT for ever, and the frame loop steps the flight only when the queue is empty.
void Window::OnPaint() {
  PAINTSTRUCT paint;
  BeginPaint(hwnd, &paint);
  EndPaint(hwnd, &paint);
}
void Window::OnTimer(WPARAM) {}
void Window::OnKeyDown(WPARAM, unsigned, unsigned) {}
void Window::OnLButtonDown(WPARAM, int, int) {}
void Window::OnLButtonUp(WPARAM, int, int) {}
void Window::OnRButtonDown(WPARAM, int, int) {}
void Window::OnRButtonUp(WPARAM, int, int) {}
void Window::OnMouseMove(WPARAM, int, int) {}
void Window::OnInitMenu(HMENU) {}
void Window::OnInitMenuPopup(HMENU) {}
void Window::OnActivateApp(bool, LPARAM) {}

void Window::OnDestroy() {
  ReleaseCursors();
  PostQuitMessage(exitCode);
}

LRESULT Window::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool Window::OnCommand(WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam) != 0;
}

bool Window::OnCreate() {
  return true;
}

void Window::OnCaptureChanged(HWND) {}
void Window::OnSettingChange(UINT) {}
void Window::OnDisplayChange() {}
void Window::OnDpiChanged(int, const RECT&) {}
bool Window::OnQueryEndSession() {
  return true;
}
void Window::OnEndSession(bool) {}

// The system asks before every move over the window without saying where the pointer is: the one
// place the toy asks for it.
bool Window::OnSetCursor() {
  POINT pointer;
  return cursorId != 0 && GetCursorPos(&pointer) && ShowCursorAt(pointer);
}

// Every move of a drag passes here, so it asks the system nothing: the move tells where the
// pointer is, and the desktop is known. The cursor changes only with the scale.
void Window::FollowPointer(int x, int y) {
  POINT pointer = {x, y};
  if (shownCursor >= 0 && ClientToScreen(hwnd, &pointer) &&
      StepIndex(ScaleAt(pointer)) != shownCursor)
    ShowCursorAt(pointer);
}

// The scale is that of the pointer's monitor, not the window's: a window across a seam shows the
// cursor that matches whichever side the pointer is on.
bool Window::ShowCursorAt(POINT pointer) {
  const DisplayScale pointerScale = ScaleAt(pointer);
  const int step = StepIndex(pointerScale);
  if (step < 0)
    return false;
  HCURSOR& cursor = scaledCursors[step];
  if (cursor == nullptr)
    cursor = LoadScaledCursor(instance, cursorId, pointerScale);
  if (cursor == nullptr)
    return false;
  SetCursor(cursor);
  shownCursor = step;
  return true;
}

void Window::ReleaseCursors() {
  for (HCURSOR& cursor : scaledCursors) {
    if (cursor != nullptr)
      DestroyCursor(cursor);
    cursor = nullptr;
  }
  shownCursor = -1;
}

bool Window::Create(HINSTANCE moduleInstance) {
  instance = moduleInstance;

  WNDCLASSA wc = {};
  wc.style = kClassStyle;
  wc.lpfnWndProc = WindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = sizeof(Window*);
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
  wc.hCursor = cursorId != 0 ? LoadCursorA(instance, MAKEINTRESOURCEA(cursorId))
                             : LoadCursorA(nullptr, IDC_ARROW);
  // Never erased: every window paints all of itself.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = className;
  if (RegisterWindowClass(wc) == 0)
    return false;

  // Owned windows are bare popups without a taskbar button; the one unowned window has the button.
  DWORD exStyle = owner != nullptr ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  if (transparent)
    exStyle |= WS_EX_TRANSPARENT;
  const DWORD style =
      owner != nullptr ? WS_POPUP : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

  // The title is the class name: a second copy finds the running one by both.
  hwnd = CreateWindowExA(exStyle, className, className, style, 0, 0, width, height,
                         owner != nullptr ? owner->hwnd : nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr)
    return false;

  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
  // Recalculate the frame now that the object receives the messages.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);

  if (!OnCreate()) {
    if (hwnd != nullptr)
      SendMessageA(hwnd, WM_CLOSE, 0, 0);
    return false;
  }

  if (hidden) {
    ShowWindow(hwnd, SW_HIDE);
  } else {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);  // the first frame is on the screen before Create returns
  }
  return true;
}

ATOM Window::RegisterWindowClass(const WNDCLASSA& wc) {
  const HMODULE user32 = GetModuleHandleA("USER32");
  const auto registerClassEx =
      user32 != nullptr ? reinterpret_cast<RegisterClassExProc>(
                              reinterpret_cast<void*>(GetProcAddress(user32, "RegisterClassExA")))
                        : nullptr;
  if (registerClassEx == nullptr)
    return RegisterClassA(&wc);

  WNDCLASSEXA wcex = {};
  wcex.cbSize = sizeof(WNDCLASSEXA);
  wcex.style = wc.style;
  wcex.lpfnWndProc = wc.lpfnWndProc;
  wcex.cbClsExtra = wc.cbClsExtra;
  wcex.cbWndExtra = wc.cbWndExtra;
  wcex.hInstance = wc.hInstance;
  wcex.hIcon = wc.hIcon;
  wcex.hCursor = wc.hCursor;
  wcex.hbrBackground = wc.hbrBackground;
  wcex.lpszMenuName = wc.lpszMenuName;
  wcex.lpszClassName = wc.lpszClassName;
  wcex.hIconSm = nullptr;  // derived by the system from hIcon
  return registerClassEx(&wcex);
}

// Only windows of the toy's classes keep an object in their extra slot; another window's slot
// holds whatever its class keeps there.
Window* Window::AttachedTo(HWND window) {
  if (GetWindowLongPtrA(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(WindowProc))
    return nullptr;
  return reinterpret_cast<Window*>(GetWindowLongPtrA(window, 0));
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent while CreateWindowExA runs arrive before the object is attached.
  Window* object = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, 0));
  if (object == nullptr) {
    if (message == WM_DESTROY) {
      PostQuitMessage(kNoObjectQuitCode);
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  if (message >= WM_USER && message < kUserMessageEnd)
    return object->OnUserMessage(message, wParam, lParam);

  // Mouse positions are sign-extended: left of or above the window they are negative under capture.
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_DESTROY:
      object->OnDestroy();
      return 0;
    case WM_PAINT:
      object->OnPaint();
      return 0;
    case WM_ACTIVATEAPP:
      object->OnActivateApp(wParam != 0, lParam);
      return 0;
    case WM_KEYDOWN:
      object->OnKeyDown(wParam, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_COMMAND:
      return object->OnCommand(wParam, lParam) ? 1 : 0;
    case WM_TIMER:
      object->OnTimer(wParam);
      return 0;
    case WM_INITMENU:
      object->OnInitMenu(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_INITMENUPOPUP:
      object->OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      object->FollowPointer(x, y);
      object->OnMouseMove(wParam, x, y);
      return 0;
    case WM_LBUTTONDOWN:
      object->OnLButtonDown(wParam, x, y);
      return 0;
    case WM_LBUTTONUP:
      object->OnLButtonUp(wParam, x, y);
      return 0;
    case WM_RBUTTONDOWN:
      object->OnRButtonDown(wParam, x, y);
      return 0;
    case WM_RBUTTONUP:
      object->OnRButtonUp(wParam, x, y);
      return 0;
    case WM_CAPTURECHANGED:
      object->OnCaptureChanged(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_SETTINGCHANGE:
      object->OnSettingChange(static_cast<UINT>(wParam));
      return 0;
    case WM_DISPLAYCHANGE:
      object->OnDisplayChange();
      return 0;
    case WM_DPICHANGED:
      // The suggested rectangle is the system's; a message without one changes nothing.
      if (lParam != 0)
        object->OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SETCURSOR:
      // Only the client area is the window's own; the hit-test code is the low word.
      if (LOWORD(lParam) == HTCLIENT && object->OnSetCursor())
        return TRUE;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SHOWWINDOW:
      return ShowWithOwner(hwnd, wParam, lParam);
    case WM_QUERYENDSESSION:
      return object->OnQueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
      object->OnEndSession(wParam != 0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
