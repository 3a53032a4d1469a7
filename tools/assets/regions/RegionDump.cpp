// kestrow-region-dump: the regions the system makes of the window shapes at every scale step,
// printed as rectangles, so that tools/assets/region_check.py can compare them with the masks the
// pictures are drawn to. Each shape is made the way its window makes it: the outline tables of
// court/Outlines.cpp with every point scaled by MulDiv, the ball's circle by CreateEllipticRgn.
//
//   kestrow-region-dump.exe            every step from 100 to 300 %
//
// Output, per shape and step: "<name> <percent> <rectangles>", then one "left top right bottom"
// line per rectangle of the region.
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "court/Outlines.h"

namespace {

constexpr int kSteps[] = {100, 125, 150, 175, 200, 225, 250, 300};
constexpr int kBallDiameter = 50;  // pixels at 100 %

std::vector<POINT> Scaled(const POINT* points, size_t count, int percent) {
  std::vector<POINT> scaled(points, points + count);
  for (POINT& point : scaled) {
    point.x = MulDiv(point.x, percent, 100);
    point.y = MulDiv(point.y, percent, 100);
  }
  return scaled;
}

HRGN Polygon(const POINT* points, size_t count, int percent) {
  std::vector<POINT> scaled = Scaled(points, count, percent);
  return CreatePolygonRgn(scaled.data(), static_cast<int>(scaled.size()), WINDING);
}

HRGN PolyPolygon(const POINT* points,
                 size_t count,
                 const INT* counts,
                 size_t polygons,
                 int percent) {
  std::vector<POINT> scaled = Scaled(points, count, percent);
  return CreatePolyPolygonRgn(scaled.data(), counts, static_cast<int>(polygons), ALTERNATE);
}

HRGN Net(int percent) {
  HRGN outline = PolyPolygon(netOutline, std::size(netOutline), netOutlineCounts,
                             std::size(netOutlineCounts), percent);
  HRGN holes =
      PolyPolygon(netHoles, std::size(netHoles), netHoleCounts, std::size(netHoleCounts), percent);
  CombineRgn(outline, outline, holes, RGN_DIFF);
  DeleteObject(holes);
  return outline;
}

bool Print(const char* name, int percent, HRGN region) {
  const DWORD bytes = region != nullptr ? GetRegionData(region, 0, nullptr) : 0;
  std::vector<BYTE> buffer(bytes);
  const auto* data = reinterpret_cast<const RGNDATA*>(buffer.data());
  if (bytes == 0 || GetRegionData(region, bytes, reinterpret_cast<RGNDATA*>(buffer.data())) == 0)
    return false;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  std::printf("%s %d %lu\n", name, percent, data->rdh.nCount);
  for (DWORD i = 0; i < data->rdh.nCount; ++i)
    std::printf("%ld %ld %ld %ld\n", rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
  DeleteObject(region);
  return true;
}

}  // namespace

int main() {
  for (int percent : kSteps) {
    const int diameter = MulDiv(kBallDiameter, percent, 100);
    const bool printed = Print("backboard", percent,
                               Polygon(backboardOutline, std::size(backboardOutline), percent)) &&
                         Print("scoreboard", percent,
                               Polygon(scoreboardOutline, std::size(scoreboardOutline), percent)) &&
                         Print("net", percent, Net(percent)) &&
                         Print("ball", percent, CreateEllipticRgn(0, 0, diameter, diameter));
    if (!printed)
      return 1;
  }
  return 0;
}
