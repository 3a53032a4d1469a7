/*
 * Builds window regions at a display scale: the outline is scaled to the picture step and made
 * into a region, which is then doubled through its rectangle data when the scale asks for it.
 * Doubling the finished region, not the points, keeps its edges on the doubled pixels of the
 * picture.
 */
#include "window/ScaledShapes.h"

#include <vector>

namespace {

constexpr float kDoubling = 2;

// The region with every pixel doubled across and down; the original is deleted.
HRGN Doubled(HRGN region) {
  if (region == nullptr)
    return nullptr;
  // Without a buffer the call returns the bytes needed, or 0 on failure.
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<BYTE> data(size);
  const bool read =
      size > 0 && GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
  DeleteObject(region);
  if (!read)
    return nullptr;
  const XFORM doubling = {kDoubling, 0, 0, kDoubling, 0, 0};
  return ExtCreateRegion(&doubling, size, reinterpret_cast<const RGNDATA*>(data.data()));
}

// Takes over the region: the caller keeps only the returned one.
HRGN AtScale(HRGN pictureStepRegion, DisplayScale scale) {
  return scale.IsDoubled() ? Doubled(pictureStepRegion) : pictureStepRegion;
}

}  // namespace

HRGN ScaledPolygonsRegion(const POINT* points,
                          const INT* counts,
                          int polygonCount,
                          int fillMode,
                          DisplayScale scale) {
  const DisplayScale drawn = DisplayScale::FromPercent(scale.PictureStep());
  int pointCount = 0;
  for (int i = 0; i < polygonCount; ++i)
    pointCount += counts[i];
  std::vector<POINT> scaled(points, points + pointCount);
  // Rounding comes before doubling: at 350 %, 10 becomes 18 at step 175, then 36, not 35.
  for (POINT& point : scaled)
    point = {drawn.Length(point.x), drawn.Length(point.y)};
  return AtScale(CreatePolyPolygonRgn(scaled.data(), counts, polygonCount, fillMode), scale);
}

HRGN ScaledCircleRegion(int diameter, DisplayScale scale) {
  const int drawn = DisplayScale::FromPercent(scale.PictureStep()).Length(diameter);
  return AtScale(CreateEllipticRgn(0, 0, drawn, drawn), scale);
}
