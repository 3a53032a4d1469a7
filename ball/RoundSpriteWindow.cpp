/*
 * Gives a sprite window its round outline at creation and again whenever Reshape is called, each
 * time from the unscaled width and the scale then shown.
 */
#include "ball/RoundSpriteWindow.h"

#include "window/ScaledShapes.h"
#include "window/WindowCalls.h"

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
  // The base class goes first; if it fails, no region is made.
  if (!SpriteWindow::OnCreate())
    return false;
  return Reshape();
}

bool RoundSpriteWindow::Reshape() {
  return GiveRegionToWindow(hwnd, ScaledCircleRegion(baseWidth, shownScale));
}
