/*
 * Lets a test drive real windows on its own thread and measure the outcome. Pumping and taking the
 * quit code share the thread's one message queue, so a test that wants an empty queue uses both.
 * The measuring helpers ask the system or GDI and free what they create, while the pointer guard
 * holds the one state to be put back, the position it found.
 */
#include "tests/TestWindows.h"

#include <windows.h>

#include <deque>
#include <string>

#include "res/resource.h"

const char* UniqueClassName(const char* prefix) {
  // A deque leaves its elements in place as it grows, so pointers handed out earlier stay valid.
  // The size is read before the push, giving 0, 1, 2 across all prefixes.
  static std::deque<std::string> names;
  names.push_back(prefix + std::to_string(names.size()));
  return names.back().c_str();
}

void PumpMessages() {
  MSG msg;
  // WM_PAINT lies in the lower range and comes back until the window is validated, so a paint
  // handler that never validates keeps this loop running.
  while (PeekMessageA(&msg, nullptr, 0, WM_QUIT - 1, PM_REMOVE) ||
         PeekMessageA(&msg, nullptr, WM_QUIT + 1, 0xFFFFFFFF, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

long long TakeQuitCode() {
  MSG msg;
  if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
    return static_cast<long long>(static_cast<int>(msg.wParam));
  return -1;
}

POINT WindowCorner(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return {rect.left, rect.top};
}

bool RegionHasPixel(HWND hwnd, int x, int y) {
  // GetWindowRgn fills a region that must already exist. It returns ERROR for a window without a
  // region, which therefore has no pixel here.
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  const bool has = GetWindowRgn(hwnd, region) != ERROR && PtInRegion(region, x, y) != FALSE;
  DeleteObject(region);
  return has;
}

std::vector<DWORD> ReadPixels(HDC source, int x, int y, int w, int h) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC copy = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(copy, section);
  BitBlt(copy, 0, 0, w, h, source, x, y, SRCCOPY);
  // GDI may batch drawing calls, so the copy must be finished before the bits are read directly.
  GdiFlush();
  const auto* first = static_cast<const DWORD*>(bits);
  // Rows of 32-bit pixels need no padding, so w * h values lie together. They are copied out
  // because deleting the section frees them.
  std::vector<DWORD> pixels(first, first + static_cast<size_t>(w) * h);
  SelectObject(copy, previous);
  DeleteDC(copy);
  DeleteObject(section);
  for (DWORD& pixel : pixels)
    pixel &= 0x00FFFFFF;
  return pixels;
}

PointerGuard::PointerGuard() : found() {
  GetCursorPos(&found);
}

// Delegating first saves the old position before the pointer moves.
PointerGuard::PointerGuard(POINT parkedAt) : PointerGuard() {
  SetCursorPos(parkedAt.x, parkedAt.y);
}

PointerGuard::~PointerGuard() {
  SetCursorPos(found.x, found.y);
}

namespace {

constexpr POINT kFingertip = {10, 5};  // the pointing hand's hot spot

bool HasHotSpotAtTheFingertip(HCURSOR cursor) {
  ICONINFO info = {};
  if (!GetIconInfo(cursor, &info))
    return false;
  // GetIconInfo makes new bitmaps that the caller must delete.
  if (info.hbmMask != nullptr)
    DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr)
    DeleteObject(info.hbmColor);
  return info.xHotspot == static_cast<DWORD>(kFingertip.x) &&
         info.yHotspot == static_cast<DWORD>(kFingertip.y);
}

}  // namespace

::testing::AssertionResult HasClassIconAndCursor(HWND hwnd, bool pointingHand) {
  const HINSTANCE module = GetModuleHandleA(nullptr);
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICON));
  const auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(hwnd, GCLP_HCURSOR));
  if (icon == nullptr || icon != LoadIconA(module, MAKEINTRESOURCEA(IDI_APP)))
    return ::testing::AssertionFailure() << "the class icon is not the program's";
  // Loading a cursor resource again gives the same shared handle.
  const HCURSOR expected = pointingHand ? LoadCursorA(module, MAKEINTRESOURCEA(IDC_POINTING_HAND))
                                        : LoadCursorA(nullptr, IDC_ARROW);
  if (cursor == nullptr || cursor != expected)
    return ::testing::AssertionFailure()
           << "the class cursor is not " << (pointingHand ? "the pointing hand" : "the arrow");
  if (pointingHand && !HasHotSpotAtTheFingertip(cursor))
    return ::testing::AssertionFailure() << "the hand's hot spot is not at the fingertip";
  return ::testing::AssertionSuccess();
}
