/*
 * Stateless helpers over Win32 window calls, each working only on the handles passed in.
 */
#include "window/WindowCalls.h"

void PlaceWindow(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

bool GiveRegionToWindow(HWND window, HRGN region) {
  if (region == nullptr)
    return false;
  if (SetWindowRgn(window, region, FALSE) != 0)
    return true;
  DeleteObject(region);
  return false;
}

void DestroyOwnerAbove(HWND window, int ownerLevels) {
  HWND owner = window;
  // GetParent returns a popup's owner; with ownerLevels 2 this reaches the owner's owner, with 0
  // window itself.
  for (int level = 0; level < ownerLevels && owner != nullptr; ++level)
    owner = GetParent(owner);
  if (owner != nullptr)
    DestroyWindow(owner);
}
