// The scoreboard: a small dark panel centred above the backboard that shows the score modulo 100
// as two green digits. Every paint composes the panel and the digits in a back buffer and copies
// it to the window in one piece. It owns the back buffer (a memory device context with its bitmap)
// and the digits' font, all made once at creation and freed when its window is destroyed, and
// through SpriteWindow its picture; its outline region belongs to the system once accepted.
#pragma once

#include "window/SpriteWindow.h"

class Scoreboard : public SpriteWindow {
 public:
  Scoreboard(const char* className,
             int width,
             int height,
             int cursorId,
             int bitmapId,
             Window* owner);
  ~Scoreboard() override;

  void OnPaint() override;
  void OnKeyDown(WPARAM key, unsigned repeatCount, unsigned keyFlags) override;
  void OnDestroy() override;
  bool OnCreate() override;

  // Frees the font and the back buffer and clears their handles; does nothing the second time.
  void ReleaseBackBuffer();

  static constexpr int kWidth = 49;  // pixels at 100 %
  static constexpr int kHeight = 35;

  HDC backDC;             // holds the back buffer; owned
  HBITMAP backBitmap;     // the back buffer, the window's size; owned
  HGDIOBJ oldBackBitmap;  // what backDC held before backBitmap; not owned
  HFONT font;             // the digits' font; owned

 private:
  bool Reshape() override;
  bool MakeBackBuffer();
  RECT ScaledArea(const RECT& area) const;
  void ComposePanel();
  void DrawDigit(int digit, const RECT& area);
};
