#include "window/SpriteWindow.h"

#include "window/ScaledPictures.h"
#include "window/WindowCalls.h"

SpriteWindow::SpriteWindow(const char* className,
                           int width,
                           int height,
                           int cursorId,
                           int bitmapId,
                           int frameCount,
                           Window* owner,
                           bool transparent)
    : Window(className, width, height, cursorId, owner, transparent, false),
      baseWidth(width),
      baseHeight(height),
      bitmapId(bitmapId),
      frameCount(frameCount > 0 ? frameCount : 1),
      frame(0),
      shownFrame(0),
      oldBitmap(nullptr),
      bitmap(nullptr),
      memoryDC(nullptr) {}

SpriteWindow::~SpriteWindow() = default;

bool SpriteWindow::OnCreate() {
  // The class's own device context (CS_OWNDC): never released, it lives as long as the window.
  const HDC windowDC = GetDC(hwnd);
  if (windowDC == nullptr)
    return false;

  bitmap = LoadStrip(shownScale);
  if (bitmap == nullptr)
    return false;

  memoryDC = CreateCompatibleDC(windowDC);
  if (memoryDC == nullptr) {
    DeleteObject(bitmap);
    bitmap = nullptr;
    return false;
  }
  oldBitmap = SelectObject(memoryDC, bitmap);
  return true;
}

void SpriteWindow::OnPaint() {
  // The paint is begun and ended also with no strip loaded, which validates the window.
  PAINTSTRUCT paint;
  const HDC hdc = BeginPaint(hwnd, &paint);
  // The whole frame is copied whatever the update region is.
  if (hdc != nullptr && memoryDC != nullptr) {
    const int shownWidth = shownScale.Length(baseWidth);
    const int shownHeight = shownScale.Length(baseHeight);
    BitBlt(hdc, 0, 0, shownWidth, shownHeight, memoryDC, 0, shownFrame * shownHeight, SRCCOPY);
  }
  EndPaint(hwnd, &paint);
}

// A negative index counts back from the last frame, so the copy never starts above the strip.
int SpriteWindow::FrameAt(int frameIndex) const {
  return (frameIndex % frameCount + frameCount) % frameCount;
}

void SpriteWindow::MoveTo(int x, int y, int frameIndex) {
  frame = FrameAt(frameIndex);
  ShowPicture(x, y, frame, scale);
}

void SpriteWindow::ShowPicture(int x, int y, int frameIndex, DisplayScale pictureScale) {
  shownFrame = FrameAt(frameIndex);
  if (pictureScale != shownScale && memoryDC != nullptr && DrawAt(pictureScale, x, y))
    return;
  // The old contents are not copied because the new frame replaces them.
  PlaceWindow(hwnd, x, y);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void SpriteWindow::OnDestroy() {
  ReleaseBitmap();
  Window::OnDestroy();
}

void SpriteWindow::ReleaseBitmap() {
  if (memoryDC == nullptr)
    return;
  SelectObject(memoryDC, oldBitmap);
  DeleteObject(bitmap);
  oldBitmap = nullptr;
  bitmap = nullptr;
  DeleteDC(memoryDC);
  memoryDC = nullptr;
}

HBITMAP SpriteWindow::LoadStrip(DisplayScale stripScale) const {
  return LoadScaledPicture(instance, bitmapId, stripScale);
}

bool SpriteWindow::Reshape() {
  return true;
}

void SpriteWindow::TakeSize(DisplayScale newScale) {
  scale = newScale;
  width = scale.Length(baseWidth);
  height = scale.Length(baseHeight);
}

bool SpriteWindow::Rescale(DisplayScale newScale, int x, int y) {
  const DisplayScale oldScale = scale;
  TakeSize(newScale);
  if (hwnd == nullptr || memoryDC == nullptr) {
    shownScale = newScale;
    return true;
  }
  if (DrawAt(newScale, x, y))
    return true;
  // The shape of a window drawn at its own scale follows that scale, now the old one again.
  TakeSize(oldScale);
  Reshape();
  return false;
}

bool SpriteWindow::RescaleWithPicture(DisplayScale newScale) {
  if (hwnd != nullptr && memoryDC != nullptr) {
    const HBITMAP strip = LoadStrip(newScale);
    if (strip == nullptr)
      return false;
    DeleteObject(strip);
  }
  TakeSize(newScale);
  return true;
}

bool SpriteWindow::DrawAt(DisplayScale pictureScale, int x, int y) {
  const DisplayScale oldShown = shownScale;
  shownScale = pictureScale;
  const HBITMAP strip = LoadStrip(pictureScale);
  if (strip == nullptr || !Reshape()) {
    if (strip != nullptr)
      DeleteObject(strip);
    shownScale = oldShown;
    Reshape();
    return false;
  }
  SelectObject(memoryDC, strip);
  DeleteObject(bitmap);
  bitmap = strip;
  SetWindowPos(hwnd, nullptr, x, y, shownScale.Length(baseWidth), shownScale.Length(baseHeight),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}
