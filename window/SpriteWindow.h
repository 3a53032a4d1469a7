// A window that shows one frame of a vertical strip bitmap, each frame the window's size. The
// strip is loaded when the window is created and stays selected into a memory device context for
// the window's whole life; both belong to this object and are freed when the window is destroyed.
#pragma once

#include "window/Window.h"

class SpriteWindow : public Window {
 public:
  SpriteWindow(const char* className,
               int width,
               int height,
               int cursorId,
               int bitmapId,
               int frameCount,
               Window* owner,
               bool transparent);
  ~SpriteWindow() override;

  void OnPaint() override;
  void OnDestroy() override;
  bool OnCreate() override;

  // Moves the window's top-left corner to screen point (x, y) and shows the given frame, taken
  // modulo frameCount (a negative index counts back from the last frame).
  virtual void MoveTo(int x, int y, int frameIndex);

  // Frees the memory device context and the strip; does nothing when nothing is loaded.
  void ReleaseBitmap();

  int bitmapId;       // strip bitmap in the program's module
  int frameCount;     // frames in the strip, at least 1
  int frame;          // frame shown, 0 to frameCount - 1
  HGDIOBJ oldBitmap;  // what memoryDC held before the strip; not owned
  HBITMAP bitmap;     // the strip; owned
  HDC memoryDC;       // holds the strip; owned
};
