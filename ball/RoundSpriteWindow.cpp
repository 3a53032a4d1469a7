#include "ball/RoundSpriteWindow.h"

RoundSpriteWindow::RoundSpriteWindow(const char* className,
                                     int width,
                                     int height,
                                     int cursorId,
                                     int bitmapId,
                                     int frameCount,
                                     Window* owner)
    : SpriteWindow(className, width, height, cursorId, bitmapId, frameCount, owner, false) {}

RoundSpriteWindow::~RoundSpriteWindow() = default;

bool RoundSpriteWindow::OnCreate() {
  if (!SpriteWindow::OnCreate())
    return false;
  const HRGN ellipse = CreateEllipticRgn(0, 0, width, height);
  if (ellipse == nullptr)
    return false;
  // Not redrawn here: the window is shown, and so painted, only after creation.
  if (SetWindowRgn(hwnd, ellipse, FALSE) == 0) {
    // Refused: the region is still ours to free.
    DeleteObject(ellipse);
    return false;
  }
  return true;
}
