// The net: its place, its shape with the openings of the mesh, and clicks through the openings;
// also how a court window takes its region.
#include <gtest/gtest.h>

#include <string>

#include "window/WindowCalls.h"
#include "tests/CourtAssembly.h"

namespace {

class NetTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a court
  // without windows.
  void SetUp() override { ASSERT_TRUE(court.Create()); }
  // Takes a pixel counted from the net's top-left corner to the screen: with the net at (150,
  // 252), pixel (41, 16) is at (191, 268).
  POINT ScreenPoint(int x, int y) {
    const POINT corner = WindowCorner(court.net.hwnd);
    return {corner.x + x, corner.y + y};
  }
  CourtAssembly court;
};

// These are screen positions: the backboard's corner at (100, 150) plus (50, 102).
TEST_F(NetTest, HangsFiftyAcrossAndAHundredAndTwoDownFromTheBackboard) {
  const POINT net = WindowCorner(court.net.hwnd);
  EXPECT_EQ(net.x, 150);
  EXPECT_EQ(net.y, 252);
}

struct PixelCase {
  const char* what;
  int x;
  int y;
  bool inside;
};

class NetShapeTest : public NetTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(NetShapeTest, RegionIsRimAndMeshWithoutTheOpenings) {
  const PixelCase& c = GetParam();
  EXPECT_EQ(RegionHasPixel(court.net.hwnd, c.x, c.y), c.inside) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pixels,
    NetShapeTest,
    ::testing::Values(PixelCase{"opening 2", 41, 16, false},
                      PixelCase{"strand left of opening 2", 30, 16, true},
                      PixelCase{"rim", 41, 4, true},
                      PixelCase{"below the mesh", 41, 72, false},
                      PixelCase{"strand between openings 19 and 20 at the bottom", 41, 69, true},
                      PixelCase{"opening 18 open at the bottom edge", 23, 69, false},
                      PixelCase{"middle of opening 12", 35, 45, false},
                      PixelCase{"left end of the rim", 0, 4, true},
                      PixelCase{"beside the mesh, below the rim", 3, 30, false},
                      PixelCase{"top-left corner", 0, 0, false}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the name comes from the
      // coordinates and not from the description. Two rows with the same pixel would clash, and a
      // negative coordinate would put a minus sign in the name.
      return "Pixel" + std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
    });

// WindowFromPoint passes over a window where its region has no pixel, so this checks what a real
// click would hit. Pixel (41, 16) of the net is pixel (91, 118) of the backboard.
TEST_F(NetTest, AClickInAnOpeningReachesTheWindowBelow) {
  // Opening 2 lies over the backboard; the strand beside it is the net's.
  EXPECT_EQ(WindowFromPoint(ScreenPoint(41, 16)), court.backboard.hwnd);
  EXPECT_EQ(WindowFromPoint(ScreenPoint(30, 16)), court.net.hwnd);
  EXPECT_EQ(WindowFromPoint(ScreenPoint(41, 4)), court.net.hwnd);
}

// A plain window to hand regions to.
class RegionTarget : public Window {
 public:
  RegionTarget() : Window("courtregiontarget", 30, 30, 0, nullptr, false, true) {}
  // A class cannot be unregistered while a window of it exists, so each test destroys its window
  // before the target goes out of scope.
  ~RegionTarget() override { UnregisterClassA(className, GetModuleHandleA(nullptr)); }
  void OnDestroy() override {}
};

TEST(GiveRegionToWindowTest, AnAcceptedRegionShapesTheWindow) {
  RegionTarget target;
  ASSERT_TRUE(target.Create(GetModuleHandleA(nullptr)));
  // The region's right and bottom edges are exclusive, so it holds pixels 5 to 9 each way. The
  // test does not delete it, since the call takes the handle over.
  EXPECT_TRUE(GiveRegionToWindow(target.hwnd, CreateRectRgn(5, 5, 10, 10)));
  EXPECT_TRUE(RegionHasPixel(target.hwnd, 7, 7));
  EXPECT_FALSE(RegionHasPixel(target.hwnd, 2, 2));
  DestroyWindow(target.hwnd);
}

TEST(GiveRegionToWindowTest, ARefusedRegionIsDeletedAndFails) {
  RegionTarget target;
  ASSERT_TRUE(target.Create(GetModuleHandleA(nullptr)));
  // With its window destroyed first, the call has nothing to shape and must refuse the region.
  DestroyWindow(target.hwnd);
  const HRGN region = CreateRectRgn(0, 0, 10, 10);
  // Shows that the handle is live beforehand, so that the zero afterwards means it was deleted by
  // the call.
  ASSERT_EQ(GetObjectType(region), static_cast<DWORD>(OBJ_REGION));
  EXPECT_FALSE(GiveRegionToWindow(target.hwnd, region));
  EXPECT_EQ(GetObjectType(region), 0u) << "the refused region was left behind";
}

TEST(GiveRegionToWindowTest, NoRegionFails) {
  RegionTarget target;
  ASSERT_TRUE(target.Create(GetModuleHandleA(nullptr)));
  EXPECT_FALSE(GiveRegionToWindow(target.hwnd, nullptr));
  DestroyWindow(target.hwnd);
}

}  // namespace
