#include "window/AppWindow.h"

#include "window/WindowCalls.h"

AppWindow::AppWindow(int left, int top)
    : Window("Kestrow Basketball", 0, 0, 0, nullptr, false, false), left(left), top(top) {}

AppWindow::~AppWindow() = default;

void AppWindow::OnKeyDown(WPARAM key, unsigned, unsigned) {
  if (key == VK_ESCAPE && hwnd != nullptr)
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
}

void AppWindow::OnInitMenu(HMENU menu) {
  GreyMoveItem(menu);
}

void AppWindow::OnInitMenuPopup(HMENU menu) {
  GreyMoveItem(menu);
}

// The window has no size, so moving it from its window menu would mean nothing to the user; the
// backboard drag moves it with the hoop instead.
void AppWindow::GreyMoveItem(HMENU menu) {
  EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
}

bool AppWindow::OnCreate() {
  if (!Window::OnCreate())
    return false;
  PlaceWindow(hwnd, left, top);
  return true;
}
