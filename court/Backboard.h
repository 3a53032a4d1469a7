// The backboard: the largest window of the hoop and its handle. A left-button drag moves the whole
// hoop (the application window, the backboard, the net and the scoreboard) with the grab point
// fixed under the pointer; a right click opens the popup menu with Sound, Always on Top, Reset
// Score and Exit. When the display or a setting changes it reads the monitors afresh for the whole
// toy; then, and when a drag ends, it brings a lost hoop back onto the nearest monitor. The user's
// choices, the place a drag leaves the hoop at and the menu's switches, are remembered as they are
// made, and the score when the session ends, which also ends the toy.
// It owns the menu it loads, freed when its window is destroyed, and through SpriteWindow its
// picture; its outline region belongs to the system once the window has accepted it.
#pragma once

#include "window/SpriteWindow.h"

class Backboard : public SpriteWindow {
 public:
  Backboard(const char* className,
            int width,
            int height,
            int cursorId,
            int bitmapId,
            Window* owner);
  ~Backboard() override;

  void OnKeyDown(WPARAM key, unsigned repeatCount, unsigned keyFlags) override;
  void OnLButtonDown(WPARAM keyState, int x, int y) override;
  void OnLButtonUp(WPARAM keyState, int x, int y) override;
  void OnRButtonDown(WPARAM keyState, int x, int y) override;
  void OnMouseMove(WPARAM keyState, int x, int y) override;
  void OnCaptureChanged(HWND newCapture) override;
  void OnDestroy() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnCreate() override;
  void OnSettingChange(UINT action) override;
  void OnDisplayChange() override;
  // The hoop is drawn and shaped again at the new scale, the board at the suggested place, the
  // net and the scoreboard following it; a drag goes on with the grab point under the pointer.
  void OnDpiChanged(int dpi, const RECT& suggested) override;
  bool OnQueryEndSession() override;
  void OnEndSession(bool ending) override;

  // Where the hoop stands at start-up, the backboard's size, and where the net and the scoreboard
  // stand from the backboard's top-left corner, in pixels at 100 %. The throw and the hoop test
  // find the net from the backboard's rectangle, so these never change.
  static constexpr int kWidth = 187;
  static constexpr int kHeight = 134;
  static constexpr int kStartLeft = 100;
  static constexpr int kStartTop = 150;
  static constexpr int kNetOffsetX = 50;
  static constexpr int kNetOffsetY = 102;
  static constexpr int kScoreboardOffsetX = 69;
  static constexpr int kScoreboardOffsetY = -40;

  // Where a part of the hoop stands when it is made: at its offset (pixels at 100 %, drawn at
  // scale) from the backboard as it stands, found by its name; from the start-up place when there
  // is no backboard.
  static POINT PlaceOfPart(int offsetX, int offsetY, DisplayScale scale);

  HMENU menu;       // the popup menu resource as loaded; owned
  HMENU popupMenu;  // its first submenu, the one shown; destroyed with menu
  bool dragging;    // from a left-button press on the board until its release or the capture's loss
  int left;         // screen position of the top-left corner, as the drag keeps it
  int top;
  int anchorX;  // client point where the left button went down; meaningful while dragging
  int anchorY;
  RECT placedOn;  // the bounds of the monitor that held the board's centre when last checked

 private:
  bool Reshape() override;
  void MoveAssembly(HWND net, HWND scoreboard);
  void KeepOnDesktop(bool monitorsChanged);
  bool IsLost(HWND net, HWND scoreboard, bool monitorsChanged) const;
  bool GetAssemblyRect(HWND net, HWND scoreboard, RECT* rect) const;
  void EndDrag();
  void ResetScore();
  void ToggleSoundItem();
  void ToggleAlwaysOnTopItem();
};
