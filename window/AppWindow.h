// The one unowned window: it gives the toy its taskbar button and window menu, and it is the root
// of the owner chain, so destroying it destroys every window of the program. It has no size.
#pragma once

#include "window/Window.h"

class AppWindow : public Window {
 public:
  AppWindow(int left, int top);
  ~AppWindow() override;

  void OnKeyDown(WPARAM key, unsigned repeatCount, unsigned keyFlags) override;
  void OnInitMenu(HMENU menu) override;
  void OnInitMenuPopup(HMENU menu) override;
  bool OnCreate() override;

  int left;  // screen position of the top-left corner
  int top;

 private:
  void GreyMoveItem(HMENU menu);
};
