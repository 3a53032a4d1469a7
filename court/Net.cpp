#include "court/Net.h"

#include <iterator>

#include "window/ScaledShapes.h"
#include "window/WindowCalls.h"
#include "court/Backboard.h"
#include "court/Outlines.h"

namespace {

// Owners from the net up to the application window: ball, scoreboard, backboard, application.
constexpr int kOwnersToApplication = 4;

// The rim and the mesh without their openings; null, with nothing left over, when any step fails.
HRGN MakeMeshRegion(DisplayScale scale) {
  const HRGN outline =
      ScaledPolygonsRegion(netOutline, netOutlineCounts,
                           static_cast<int>(std::size(netOutlineCounts)), ALTERNATE, scale);
  if (outline == nullptr)
    return nullptr;
  const HRGN holes = ScaledPolygonsRegion(
      netHoles, netHoleCounts, static_cast<int>(std::size(netHoleCounts)), ALTERNATE, scale);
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
  // (50, 102) from the backboard at 100 %, which a drag keeps.
  const POINT place = Backboard::PlaceOfPart(Backboard::kNetOffsetX, Backboard::kNetOffsetY, scale);
  PlaceWindow(hwnd, place.x, place.y);
  return Reshape();
}

bool Net::Reshape() {
  return GiveRegionToWindow(hwnd, MakeMeshRegion(scale));
}

void Net::OnKeyDown(WPARAM key, unsigned, unsigned) {
  if (key == VK_ESCAPE)
    DestroyOwnerAbove(hwnd, kOwnersToApplication);
}
