// The pictures and shapes at every scale step: each picture has its window's size at the step and
// paints only inside the window's shape there; above 300 % picture and shape are those of half
// the step doubled pixel for pixel; up to 300 % each shape is the outline with every point scaled.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "court/Outlines.h"
#include "res/resource.h"
#include "window/DisplayScale.h"
#include "window/ScaledPictures.h"
#include "window/ScaledShapes.h"

namespace {

struct RegionDeleter {
  void operator()(HRGN region) const { DeleteObject(region); }
};
using Region = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

// kNone is for a picture whose window has no shaped region; ShapeAt returns null for it.
enum class Shape { kBackboard, kNet, kScoreboard, kBall, kNone };

// Makes the region through the scaling functions under test. OutlineScaledBy below makes the
// expected one with plain GDI calls, so the two must not be merged.
Region ShapeAt(Shape shape, DisplayScale scale) {
  const INT backboardCount = static_cast<INT>(std::size(backboardOutline));
  const INT scoreboardCount = static_cast<INT>(std::size(scoreboardOutline));
  switch (shape) {
    case Shape::kBackboard:
      // The function takes an array of point counts, one for each polygon; a single polygon passes
      // the address of its one count.
      return Region(ScaledPolygonsRegion(backboardOutline, &backboardCount, 1, WINDING, scale));
    case Shape::kScoreboard:
      return Region(ScaledPolygonsRegion(scoreboardOutline, &scoreboardCount, 1, WINDING, scale));
    case Shape::kBall:
      return Region(ScaledCircleRegion(50, scale));
    case Shape::kNet: {
      // The literals 2 and 27 are the numbers of polygons, and so of entries read from the count
      // arrays. They must change together with the net's outlines.
      Region outline(ScaledPolygonsRegion(netOutline, netOutlineCounts, 2, ALTERNATE, scale));
      Region holes(ScaledPolygonsRegion(netHoles, netHoleCounts, 27, ALTERNATE, scale));
      if (!outline || !holes ||
          CombineRgn(outline.get(), outline.get(), holes.get(), RGN_DIFF) == ERROR)
        return nullptr;
      return outline;
    }
    case Shape::kNone:
      break;
  }
  return nullptr;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;  // 0x00RRGGBB, top row first
  // The mask drops the unused high byte of a 32-bit pixel, so that black compares equal to 0.
  // There is no bounds check: x and y must lie within the picture.
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

// Reads the picture back through GDI. Any failure returns a Picture with no pixels, so callers
// must check pixels.empty() before they use At.
Picture Load(int id, DisplayScale scale) {
  Picture picture;
  const HBITMAP bitmap = LoadScaledPicture(GetModuleHandleA(nullptr), id, scale);
  if (bitmap == nullptr)
    return picture;
  BITMAP info = {};
  GetObjectA(bitmap, sizeof info, &info);
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for rows from the top down; a positive one would deliver the picture
  // upside down.
  format.bmiHeader.biHeight = -info.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  const HDC screen = GetDC(nullptr);
  const int rows =
      GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // Freed before the row count is checked, so the failing path does not leak the bitmap.
  DeleteObject(bitmap);
  // Fewer rows than asked for count as a failure. The fields are filled only after this check, so
  // a Picture is either complete or empty.
  if (rows != info.bmHeight)
    return picture;
  picture.width = info.bmWidth;
  picture.height = info.bmHeight;
  picture.pixels = std::move(pixels);
  return picture;
}

struct PictureCase {
  int id;
  Shape shape;
  int width;   // 96-dpi pixels
  int height;  // of one frame
  int frames;
  int step;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << "bitmap " << c.id << " at " << c.step << " %";
}

// Pairs each picture with each step. The 0 in the table's last column is only a placeholder,
// overwritten for every copy.
std::vector<PictureCase> EveryPictureAtEveryStep() {
  const PictureCase pictures[] = {{IDB_BACKBOARD, Shape::kBackboard, 187, 134, 1, 0},
                                  {IDB_NET, Shape::kNet, 83, 76, 1, 0},
                                  {IDB_SCOREBOARD, Shape::kScoreboard, 49, 35, 1, 0},
                                  {IDB_BALL, Shape::kBall, 50, 50, 7, 0},
                                  {IDB_SPLASH, Shape::kNone, 401, 300, 1, 0}};
  std::vector<PictureCase> cases;
  for (const PictureCase& picture : pictures) {
    for (const int step : DisplayScale::kSteps) {
      PictureCase c = picture;
      c.step = step;
      cases.push_back(c);
    }
  }
  return cases;
}

class ScaledPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ScaledPictureTest, HasItsWindowsSizeAtTheStep) {
  const PictureCase& c = GetParam();
  const DisplayScale scale = DisplayScale::FromPercent(c.step);
  const Picture picture = Load(c.id, scale);
  ASSERT_FALSE(picture.pixels.empty()) << "the picture decodes";
  EXPECT_EQ(picture.width, scale.Length(c.width));
  // One frame is scaled and then multiplied, since every frame has to match the window's height.
  // If 50 rows become 63 at 125 %, seven frames have 441 rows, whereas scaling all 350 at once
  // would give 438.
  EXPECT_EQ(picture.height, scale.Length(c.height) * c.frames);
}

TEST_P(ScaledPictureTest, PaintsOnlyInsideItsWindowsShapeAtTheStep) {
  const PictureCase& c = GetParam();
  // Without this skip the null region that ShapeAt returns for kNone would fail the assertion
  // below.
  if (c.shape == Shape::kNone)
    GTEST_SKIP() << "the splash is a rectangle";
  const DisplayScale scale = DisplayScale::FromPercent(c.step);
  const Picture picture = Load(c.id, scale);
  ASSERT_FALSE(picture.pixels.empty());
  const Region region = ShapeAt(c.shape, scale);
  ASSERT_NE(region, nullptr);
  const int frameHeight = scale.Length(c.height);
  int outside = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Checks one direction only: black pixels inside the shape are allowed here. The row is
      // folded into a single frame first, and only the first five wrong pixels are reported
      // singly.
      if (picture.At(x, y) != 0 && !PtInRegion(region.get(), x, y % frameHeight) && ++outside <= 5)
        ADD_FAILURE() << "painted pixel (" << x << ", " << y << ") lies outside the shape";
    }
  }
  EXPECT_EQ(outside, 0);
}

TEST_P(ScaledPictureTest, AboveThreeHundredPercentIsHalfTheStepDoubled) {
  const PictureCase& c = GetParam();
  const DisplayScale scale = DisplayScale::FromPercent(c.step);
  if (!scale.IsDoubled())
    GTEST_SKIP() << "drawn for the step";
  const Picture picture = Load(c.id, scale);
  // Half the step is itself loaded as a step; 400, for instance, would be compared with 200.
  const Picture half = Load(c.id, DisplayScale::FromPercent(c.step / 2));
  ASSERT_FALSE(picture.pixels.empty());
  ASSERT_FALSE(half.pixels.empty());
  // These sizes must match before the loop, which reads the half picture at (x / 2, y / 2) without
  // a bounds check.
  ASSERT_EQ(picture.width, 2 * half.width);
  ASSERT_EQ(picture.height, 2 * half.height);
  int differing = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      differing += picture.At(x, y) != half.At(x / 2, y / 2);
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryStep,
                         ScaledPictureTest,
                         ::testing::ValuesIn(EveryPictureAtEveryStep()));

TEST(ScaledPictureTest, AtOneHundredPercentIsTheBitmapResource) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  const HBITMAP bitmap = LoadScaledPicture(instance, IDB_BACKBOARD, DisplayScale());
  ASSERT_NE(bitmap, nullptr);
  // The larger structure is what tells the two kinds apart: given this much room, GetObject fills
  // a whole DIBSECTION for a DIB section but only a BITMAP for a device-dependent bitmap, and
  // returns the size it wrote.
  DIBSECTION section = {};
  // A bitmap resource loaded as ever is a device-dependent bitmap, not a decoded DIB section.
  EXPECT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof(BITMAP)));
  DeleteObject(bitmap);
}

TEST(ScaledPictureTest, AMissingScaledPictureIsNoPicture) {
  // Every step of a bitmap identifier without scaled pictures: the dialog's has none.
  for (const int step : DisplayScale::kSteps) {
    // At 100 % the plain bitmap resource is loaded and no scaled picture is looked up, so that
    // step says nothing about this case.
    if (step == 100)
      continue;
    EXPECT_EQ(
        LoadScaledPicture(GetModuleHandleA(nullptr), IDD_SPLASH, DisplayScale::FromPercent(step)),
        nullptr)
        << step;
  }
}

TEST(ScaledPictureTest, IdentifiersAreTheBitmapsTimesOneHundredPlusTheStepOverTwentyFive) {
  // Worked through, 103 * 100 + 200 / 25 is 10300 + 8. The other two are 10700 + 5 and 11700 + 12.
  EXPECT_EQ(ScaledPictureId(IDB_BALL, 200), 10308);
  EXPECT_EQ(ScaledPictureId(IDB_SPLASH, 125), 10705);
  EXPECT_EQ(ScaledPictureId(IDB_SCOREBOARD, 300), 11712);
}

// The shapes: up to 300 % the outline with every point scaled, made as at 100 %; above it the
// shape of half the step with each pixel doubled.
struct ShapeCase {
  Shape shape;
  int step;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << "shape " << static_cast<int>(c.shape) << " at " << c.step << " %";
}

// Scales with MulDiv directly rather than through DisplayScale, so the expected shapes do not
// depend on the code they check.
std::vector<POINT> ScaledPoints(const POINT* points, size_t count, int step) {
  std::vector<POINT> scaled(points, points + count);
  for (POINT& point : scaled)
    point = {MulDiv(point.x, step, 100), MulDiv(point.y, step, 100)};
  return scaled;
}

// The point counts 86, 9, 75 and 407 are written out and must equal the sizes of the outline
// arrays, since ScaledPoints copies that many points.
Region OutlineScaledBy(Shape shape, int step) {
  switch (shape) {
    case Shape::kBackboard:
      // The temporary vector lives until the end of the full expression, so its data stays valid
      // while GDI reads it.
      return Region(CreatePolygonRgn(ScaledPoints(backboardOutline, 86, step).data(), 86, WINDING));
    case Shape::kScoreboard:
      return Region(CreatePolygonRgn(ScaledPoints(scoreboardOutline, 9, step).data(), 9, WINDING));
    case Shape::kBall:
      return Region(CreateEllipticRgn(0, 0, MulDiv(50, step, 100), MulDiv(50, step, 100)));
    case Shape::kNet: {
      Region outline(CreatePolyPolygonRgn(ScaledPoints(netOutline, 75, step).data(),
                                          netOutlineCounts, 2, ALTERNATE));
      Region holes(CreatePolyPolygonRgn(ScaledPoints(netHoles, 407, step).data(), netHoleCounts, 27,
                                        ALTERNATE));
      CombineRgn(outline.get(), outline.get(), holes.get(), RGN_DIFF);
      return outline;
    }
    case Shape::kNone:
      break;
  }
  return nullptr;
}

std::vector<ShapeCase> EveryShapeAtEveryStep() {
  std::vector<ShapeCase> cases;
  // kNone is left out because it has no region to compare.
  for (const Shape shape : {Shape::kBackboard, Shape::kNet, Shape::kScoreboard, Shape::kBall})
    for (const int step : DisplayScale::kSteps)
      cases.push_back({shape, step});
  return cases;
}

class ScaledShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ScaledShapeTest, IsTheScaledOutline) {
  const ShapeCase& c = GetParam();
  const DisplayScale scale = DisplayScale::FromPercent(c.step);
  const Region region = ShapeAt(c.shape, scale);
  ASSERT_NE(region, nullptr);
  if (!scale.IsDoubled()) {
    const Region expected = OutlineScaledBy(c.shape, c.step);
    // EqualRgn demands the same pixels at the same place, so a single point rounded differently
    // fails the test.
    EXPECT_TRUE(EqualRgn(region.get(), expected.get()));
    return;
  }
  // The expected shape is built at half the step and doubled only in the comparison, pixel by
  // pixel. Scaling the points to the full step would give finer edges than doubled pixels have.
  const Region half = OutlineScaledBy(c.shape, c.step / 2);
  RECT box = {};
  ASSERT_NE(GetRgnBox(region.get(), &box), ERROR);
  RECT halfBox = {};
  GetRgnBox(half.get(), &halfBox);
  // The right and bottom of a region's box are exclusive, so they double exactly: a half box
  // ending at 10 must give 20. The loops below then cover the area up to these edges.
  EXPECT_EQ(box.right, 2 * halfBox.right);
  EXPECT_EQ(box.bottom, 2 * halfBox.bottom);
  int differing = 0;
  for (int y = 0; y < box.bottom; ++y)
    for (int x = 0; x < box.right; ++x)
      differing +=
          (PtInRegion(region.get(), x, y) != 0) != (PtInRegion(half.get(), x / 2, y / 2) != 0);
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ScaledShapeTest, ::testing::ValuesIn(EveryShapeAtEveryStep()));

}  // namespace
