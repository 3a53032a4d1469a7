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
      oldBitmap(nullptr),
      bitmap(nullptr),
      memoryDC(nullptr) {}

SpriteWindow::~SpriteWindow() = default;

bool SpriteWindow::OnCreate() {
  // The class's own device context (CS_OWNDC): never released, it lives as long as the window.
  const HDC windowDC = GetDC(hwnd);
  if (windowDC == nullptr)
    return false;

  bitmap = LoadStrip();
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
  if (hdc != nullptr && memoryDC != nullptr)
    BitBlt(hdc, 0, 0, width, height, memoryDC, 0, frame * height, SRCCOPY);
  EndPaint(hwnd, &paint);
}

void SpriteWindow::MoveTo(int x, int y, int frameIndex) {
  // A negative index counts back from the last frame, so the copy never starts above the strip.
  frame = (frameIndex % frameCount + frameCount) % frameCount;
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

HBITMAP SpriteWindow::LoadStrip() const {
  return LoadScaledPicture(instance, bitmapId, scale);
}

bool SpriteWindow::Reshape() {
  return true;
}

bool SpriteWindow::Rescale(DisplayScale newScale, int x, int y) {
  const DisplayScale oldScale = scale;
  scale = newScale;
  width = scale.Length(baseWidth);
  height = scale.Length(baseHeight);
  if (hwnd == nullptr || memoryDC == nullptr)
    return true;
  const HBITMAP strip = LoadStrip();
  if (strip == nullptr || !Reshape()) {
    if (strip != nullptr)
      DeleteObject(strip);
    scale = oldScale;
    width = scale.Length(baseWidth);
    height = scale.Length(baseHeight);
    Reshape();
    return false;
  }
  SelectObject(memoryDC, strip);
  DeleteObject(bitmap);
  bitmap = strip;
  SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}
