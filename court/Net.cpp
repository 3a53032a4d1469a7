#include "court/Net.h"

#include <iterator>

#include "window/WindowCalls.h"
#include "court/Outlines.h"

namespace {

// Screen position at creation: (50, 102) from the backboard's, which a drag keeps.
constexpr int kStartLeft = 150;
constexpr int kStartTop = 252;

// Owners from the net up to the application window: ball, scoreboard, backboard, application.
constexpr int kOwnersToApplication = 4;

// The rim and the mesh without their openings; null, with nothing left over, when any step fails.
HRGN MakeMeshRegion() {
  const HRGN outline = CreatePolyPolygonRgn(
      netOutline, netOutlineCounts, static_cast<int>(std::size(netOutlineCounts)), ALTERNATE);
  if (outline == nullptr)
    return nullptr;
  const HRGN holes = CreatePolyPolygonRgn(netHoles, netHoleCounts,
                                          static_cast<int>(std::size(netHoleCounts)), ALTERNATE);
  if (holes == nullptr) {
    DeleteObject(outline);
    return nullptr;
  }
  const int combined = CombineRgn(outline, outline, holes, RGN_DIFF);
  DeleteObject(holes);
  if (combined == ERROR) {
    DeleteObject(outline);
    return nullptr;
  }
  return outline;
}

}  // namespace

Net::Net(const char* className,
         int width,
         int height,
         int cursorId,
         int bitmapId,
         int frameCount,
         Window* owner)
    : SpriteWindow(className, width, height, cursorId, bitmapId, frameCount, owner, false) {}

Net::~Net() = default;

bool Net::OnCreate() {
  if (!SpriteWindow::OnCreate())
    return false;
  PlaceWindow(hwnd, kStartLeft, kStartTop);
  return GiveRegionToWindow(hwnd, MakeMeshRegion());
}

void Net::OnKeyDown(WPARAM key, unsigned, unsigned) {
  if (key == VK_ESCAPE)
    DestroyOwnerAbove(hwnd, kOwnersToApplication);
}
