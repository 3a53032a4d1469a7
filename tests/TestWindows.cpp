#include "tests/TestWindows.h"

#include <windows.h>

#include <deque>
#include <string>

const char* UniqueClassName(const char* prefix) {
  static std::deque<std::string> names;
  names.push_back(prefix + std::to_string(names.size()));
  return names.back().c_str();
}

void PumpMessages() {
  MSG msg;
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
  GdiFlush();
  const auto* first = static_cast<const DWORD*>(bits);
  std::vector<DWORD> pixels(first, first + static_cast<size_t>(w) * h);
  SelectObject(copy, previous);
  DeleteDC(copy);
  DeleteObject(section);
  for (DWORD& pixel : pixels)
    pixel &= 0x00FFFFFF;
  return pixels;
}
