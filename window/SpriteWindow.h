// A window that shows one frame of a vertical strip bitmap, each frame the window's size. The
// strip is loaded when the window is created and stays selected into a memory device context for
// the window's whole life; both belong to this object and are freed when the window is destroyed.
// It is drawn at its scale: its size is its 96-dpi size at the scale, its strip the picture drawn
// for the scale, and a new scale brings a new strip, size and shape.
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

  // Takes the scale: the size at once; once the window exists also the strip for the scale and
  // the shape, with the window's top-left corner at (x, y). False, with the window as it was,
  // when the strip or the shape cannot be had at the scale.
  bool Rescale(DisplayScale newScale, int x, int y);

  int baseWidth;  // pixels at 100 %
  int baseHeight;

  int bitmapId;       // strip bitmap in the program's module
  int frameCount;     // frames in the strip, at least 1
  int frame;          // frame shown, 0 to frameCount - 1
  HGDIOBJ oldBitmap;  // what memoryDC held before the strip; not owned
  HBITMAP bitmap;     // the strip; owned
  HDC memoryDC;       // holds the strip; owned

 protected:
  // Gives the window its shape at the current scale; true when it took it. Plain sprite windows
  // are rectangles.
  virtual bool Reshape();

 private:
  HBITMAP LoadStrip() const;
};
