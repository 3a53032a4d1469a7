// The window outlines: the regions made from the tables have the intended edges, and every
// picture fits its window's shape, so what the region cuts away is only black background.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <type_traits>
#include <vector>

#include "court/Outlines.h"
#include "res/resource.h"

namespace {

// Lets unique_ptr free a GDI region on every way out, a failed assertion included; it is not
// called for a null handle.
struct RegionDeleter {
  void operator()(HRGN region) const { DeleteObject(region); }
};
using Region = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

enum class Shape { kBackboard, kNet, kScoreboard, kBall };

// Each region made exactly as its window makes it.
Region MakeRegion(Shape shape) {
  // The point and polygon counts are written out here, so they must change together with the
  // tables. A count that is too large would make GDI read past the end of a table.
  switch (shape) {
    case Shape::kBackboard:
      return Region(CreatePolygonRgn(backboardOutline, 86, WINDING));
    case Shape::kScoreboard:
      return Region(CreatePolygonRgn(scoreboardOutline, 9, WINDING));
    case Shape::kBall:
      return Region(CreateEllipticRgn(0, 0, 50, 50));
    case Shape::kNet: {
      // The net is its outline minus the openings. CombineRgn writes the difference back into
      // outline, which is returned, while holes is freed on return.
      Region outline(CreatePolyPolygonRgn(netOutline, netOutlineCounts, 2, ALTERNATE));
      Region holes(CreatePolyPolygonRgn(netHoles, netHoleCounts, 27, ALTERNATE));
      // A failure at any step gives a null Region, which the tests check before they use it.
      if (!outline || !holes ||
          CombineRgn(outline.get(), outline.get(), holes.get(), RGN_DIFF) == ERROR)
        return nullptr;
      return outline;
    }
  }
  return nullptr;
}

// GDI cuts each table into polygons by the counts alone, so one wrong count would shift every
// polygon after it. The closing check notices such a shift, because a polygon's last point would
// then no longer repeat its first.
TEST(OutlineTablesTest, CountsAddUpToTheTablesAndNetPolygonsAreClosed) {
  EXPECT_EQ(std::accumulate(netOutlineCounts, netOutlineCounts + 2, 0), 75);
  EXPECT_EQ(std::accumulate(netHoleCounts, netHoleCounts + 27, 0), 407);
  struct Table {
    const POINT* points;
    const INT* counts;
    int polygons;
  };
  for (Table table : {Table{netOutline, netOutlineCounts, 2}, Table{netHoles, netHoleCounts, 27}}) {
    const POINT* polygon = table.points;
    for (int i = 0; i < table.polygons; ++i) {
      const POINT& first = polygon[0];
      const POINT& last = polygon[table.counts[i] - 1];
      EXPECT_EQ(first.x, last.x) << "polygon " << i;
      EXPECT_EQ(first.y, last.y) << "polygon " << i;
      // The polygons lie end to end, so the next one starts right after this one's last point.
      polygon += table.counts[i];
    }
  }
}

// Looks for each point's partner anywhere in the table, so the order of the points does not
// matter.
TEST(OutlineTablesTest, BackboardOutlineIsItsOwnMirrorImage) {
  // Points are edges, not pixels: x = 0 pairs with 187, although the last column of pixels is 186.
  constexpr int kWidth = 187;  // the mirror maps x to kWidth - x
  for (const POINT& p : backboardOutline) {
    bool found = false;
    for (const POINT& q : backboardOutline)
      found = found || (q.x == kWidth - p.x && q.y == p.y);
    EXPECT_TRUE(found) << p.x << "," << p.y;
  }
}

struct PixelCase {
  Shape shape;
  int x;
  int y;
  bool inside;
};

void PrintTo(const PixelCase& c, std::ostream* os) {
  // Indexed by the value of Shape, so the names must stay in the order of its enumerators.
  const char* names[] = {"backboard", "net", "scoreboard", "ball"};
  *os << names[static_cast<int>(c.shape)] << " pixel (" << c.x << ", " << c.y << ")";
}

class RegionPixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(RegionPixelTest, PixelIsInsideOnlyWhereTheShapeSays) {
  const PixelCase& c = GetParam();
  Region region = MakeRegion(c.shape);
  ASSERT_NE(region, nullptr);
  // PtInRegion returns any nonzero value for a hit, hence the comparison before it is matched with
  // a bool.
  EXPECT_EQ(PtInRegion(region.get(), c.x, c.y) != FALSE, c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases,
    RegionPixelTest,
    ::testing::Values(
        // Backboard: the top corners are cut by the curve; the bracket reaches the bottom edge.
        PixelCase{Shape::kBackboard, 0, 0, false},
        PixelCase{Shape::kBackboard, 186, 0, false},
        PixelCase{Shape::kBackboard, 93, 0, true},
        PixelCase{Shape::kBackboard, 50, 133, false},
        PixelCase{Shape::kBackboard, 93, 133, true},
        PixelCase{Shape::kBackboard, 0, 80, true},
        PixelCase{Shape::kBackboard, 186, 80, true},
        // Net: holes and the space below the mesh are not part of the window.
        PixelCase{Shape::kNet, 41, 16, false},
        PixelCase{Shape::kNet, 30, 16, true},
        PixelCase{Shape::kNet, 41, 4, true},
        PixelCase{Shape::kNet, 41, 72, false},
        PixelCase{Shape::kNet, 41, 69, true},
        // Scoreboard: all four corners are cut off.
        PixelCase{Shape::kScoreboard, 0, 0, false},
        PixelCase{Shape::kScoreboard, 48, 0, false},
        PixelCase{Shape::kScoreboard, 48, 34, false},
        PixelCase{Shape::kScoreboard, 0, 34, false},
        PixelCase{Shape::kScoreboard, 1, 1, true},
        PixelCase{Shape::kScoreboard, 24, 17, true},
        // Ball: round, corners outside.
        PixelCase{Shape::kBall, 0, 0, false},
        PixelCase{Shape::kBall, 49, 49, false},
        PixelCase{Shape::kBall, 24, 24, true},
        PixelCase{Shape::kBall, 0, 24, true}));

// The pixels of a bitmap loaded the way the program loads it, as 0x00RRGGBB, top row first.
std::vector<DWORD> LoadPixels(int id, int* width, int* height) {
  // The bitmap is looked up in the running test program, so the pictures must be linked into it as
  // resources.
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                                   IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  // On failure the result is empty and width and height keep the caller's values, so the caller
  // must check for empty pixels before it uses them.
  if (bitmap == nullptr)
    return {};
  BITMAP info = {};
  GetObjectA(bitmap, sizeof info, &info);
  *width = info.bmWidth;
  *height = info.bmHeight;
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = -info.bmHeight;  // top-down rows
  format.bmiHeader.biPlanes = 1;
  // At 32 bits a row needs no padding, so pixel (x, y) is simply at y * width + x.
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC screen = GetDC(nullptr);
  // Returns the number of rows copied; fewer than the full height counts as a failure below.
  int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  if (rows != info.bmHeight)
    return {};
  return pixels;
}

struct PictureCase {
  int id;
  Shape shape;
  int frameHeight;  // pixels; the region is tested against each frame of the strip
  bool fillsShape;  // every pixel inside the region is painted, not black
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << "bitmap " << c.id;
}

class PictureShapeTest : public ::testing::TestWithParam<PictureCase> {};

// Holds each frame of a picture against the region its window gets. Paint outside the region would
// be cut off on screen, and black inside it would show as a gap.
TEST_P(PictureShapeTest, PaintsOnlyInsideItsWindowsRegion) {
  const PictureCase& c = GetParam();
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels = LoadPixels(c.id, &width, &height);
  ASSERT_FALSE(pixels.empty());
  // A strip must hold whole frames, or the row arithmetic below would compare the last one with
  // the wrong part of the region.
  ASSERT_EQ(height % c.frameHeight, 0);
  Region region = MakeRegion(c.shape);
  ASSERT_NE(region, nullptr);
  int outside = 0;
  int unpainted = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The mask drops the top byte, which carries no colour.
      bool painted = (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != 0;
      // Folds the strip onto one frame: with frames 50 high, row 120 is tested as row 20.
      bool inRegion = PtInRegion(region.get(), x, y % c.frameHeight) != FALSE;
      // The counter goes up last in the condition, so it counts only offending pixels. All of them
      // are counted, but only the first five are reported one by one.
      if (painted && !inRegion && ++outside <= 5)
        ADD_FAILURE() << "painted pixel (" << x << ", " << y << ") lies outside the region";
      if (c.fillsShape && inRegion && !painted && ++unpainted <= 5)
        ADD_FAILURE() << "black pixel (" << x << ", " << y << ") shows inside the region";
    }
  }
  // Gives the full totals, which the five messages above may fall short of.
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(unpainted, 0);
}

// The ball is the one picture that may have black inside its shape, so for it only paint outside
// the region is an error.
INSTANTIATE_TEST_SUITE_P(CourtAndBall,
                         PictureShapeTest,
                         ::testing::Values(PictureCase{IDB_BACKBOARD, Shape::kBackboard, 134, true},
                                           PictureCase{IDB_NET, Shape::kNet, 76, true},
                                           PictureCase{IDB_SCOREBOARD, Shape::kScoreboard, 35,
                                                       true},
                                           PictureCase{IDB_BALL, Shape::kBall, 50, false}));

}  // namespace
