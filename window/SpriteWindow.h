// A window that shows one frame of a vertical strip bitmap, each frame the window's size. The
// strip is loaded when the window is created and stays selected into a memory device context for
// the window's whole life; both belong to this object and are freed when the window is destroyed.
// It is drawn at its scale: its size is its 96-dpi size at the scale, its strip the picture drawn
// for the scale, and a new scale brings a new strip, size and shape.
//
// What the window stands for (its frame, its scale and size) and the picture it shows are the
// same, except for a window whose pictures are shown a moment behind it (the flying ball): there
// the pictures come through ShowPicture, each drawn as it was then, and never change the frame,
// scale or size that the window stands at.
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
  // modulo frameCount (a negative index counts back from the last frame), at the window's scale:
  // the frame becomes the window's frame.
  virtual void MoveTo(int x, int y, int frameIndex);

  // Shows a picture of the window as it stood a moment ago: its top-left corner at screen point
  // (x, y), the frame (modulo frameCount) drawn at pictureScale; frame, scale and size stay as they
  // are. A picture at another scale than the one shown brings that scale's strip, shape and size;
  // where they cannot be had, the window stays drawn as it was.
  virtual void ShowPicture(int x, int y, int frameIndex, DisplayScale pictureScale);

  // Frees the memory device context and the strip; does nothing when nothing is loaded.
  void ReleaseBitmap();

  // Takes the scale: the size at once; once the window exists also the strip for the scale and
  // the shape, with the window's top-left corner at (x, y). False, with the window as it was,
  // when the strip or the shape cannot be had at the scale.
  bool Rescale(DisplayScale newScale, int x, int y);

  // Takes the scale's size and leaves the window drawn as it is, until a picture at the scale comes
  // (ShowPicture). False, with the size as it was, when the strip cannot be had at the scale.
  bool RescaleWithPicture(DisplayScale newScale);

  int baseWidth;  // pixels at 100 %
  int baseHeight;

  int bitmapId;             // strip bitmap in the program's module
  int frameCount;           // frames in the strip, at least 1
  int frame;                // frame the window stands at, 0 to frameCount - 1
  int shownFrame;           // frame the window shows, 0 to frameCount - 1
  DisplayScale shownScale;  // the scale of the strip held, the shape and the window's size
  HGDIOBJ oldBitmap;        // what memoryDC held before the strip; not owned
  HBITMAP bitmap;           // the strip; owned
  HDC memoryDC;             // holds the strip; owned

 protected:
  // Gives the window its shape at the scale it is drawn at; true when it took it. Plain sprite
  // windows are rectangles.
  virtual bool Reshape();

 private:
  HBITMAP LoadStrip(DisplayScale stripScale) const;
  // The strip, shape and size of pictureScale, the window's top-left corner at (x, y); false, with
  // the strip and size as they were, when the strip or the shape cannot be had.
  bool DrawAt(DisplayScale pictureScale, int x, int y);
  void TakeSize(DisplayScale newScale);
  int FrameAt(int frameIndex) const;
};
