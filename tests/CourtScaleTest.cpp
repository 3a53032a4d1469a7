// The hoop at every scale step: each window's size, place and shape is its 96-dpi one magnified,
// and the score's font with it; a scale change from the system draws and shapes the hoop again at
// the suggested place, the net and the scoreboard following, while a message to the net or the
// scoreboard alone changes nothing, since the hoop takes the scale of the backboard's monitor.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <type_traits>

#include "court/Outlines.h"
#include "tests/CourtAssembly.h"
#include "tests/FakeDesktop.h"
#include "tests/TestWindows.h"
#include "window/ScaledShapes.h"

namespace {

struct RegionDeleter {
  void operator()(HRGN region) const { DeleteObject(region); }
};
using Region = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

Monitor ScreenWithDpi(int width, int height, int dpi) {
  Monitor monitor = Screen(0, 0, width, height);
  monitor.dpi = dpi;
  return monitor;
}

RECT WindowRect(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return rect;
}

Region WindowRegion(HWND hwnd) {
  Region region(CreateRectRgn(0, 0, 0, 0));
  if (GetWindowRgn(hwnd, region.get()) == ERROR)
    return nullptr;
  return region;
}

Region Polygon(const POINT* points, INT count, DisplayScale scale) {
  return Region(ScaledPolygonsRegion(points, &count, 1, WINDING, scale));
}

Region NetShape(DisplayScale scale) {
  Region outline(ScaledPolygonsRegion(netOutline, netOutlineCounts, 2, ALTERNATE, scale));
  Region holes(ScaledPolygonsRegion(netHoles, netHoleCounts, 27, ALTERNATE, scale));
  CombineRgn(outline.get(), outline.get(), holes.get(), RGN_DIFF);
  return outline;
}

int FontHeight(HFONT font) {
  LOGFONTA info = {};
  GetObjectA(font, sizeof info, &info);
  return info.lfHeight;
}

// The hoop at a scale, as the toy builds it on a monitor of that scale.
void BuildAt(CourtAssembly* court, DisplayScale scale) {
  court->app.left = scale.Length(Backboard::kStartLeft);
  court->app.top = scale.Length(Backboard::kStartTop);
  court->app.scale = scale;
  court->backboard.Rescale(scale, 0, 0);
  court->scoreboard.Rescale(scale, 0, 0);
  court->net.Rescale(scale, 0, 0);
}

// The assembly at scale with the backboard's top-left corner at (left, top).
void ExpectHoopAt(const CourtAssembly& court, DisplayScale scale, int left, int top) {
  const RECT board = WindowRect(court.backboard.hwnd);
  EXPECT_EQ(board.left, left);
  EXPECT_EQ(board.top, top);
  EXPECT_EQ(board.right - board.left, scale.Length(187));
  EXPECT_EQ(board.bottom - board.top, scale.Length(134));
  const RECT app = WindowRect(court.app.hwnd);
  EXPECT_EQ(app.left, left);
  EXPECT_EQ(app.top, top);
  const RECT net = WindowRect(court.net.hwnd);
  EXPECT_EQ(net.left, left + scale.Length(50));
  EXPECT_EQ(net.top, top + scale.Length(102));
  EXPECT_EQ(net.right - net.left, scale.Length(83));
  EXPECT_EQ(net.bottom - net.top, scale.Length(76));
  const RECT scoreboard = WindowRect(court.scoreboard.hwnd);
  EXPECT_EQ(scoreboard.left, left + scale.Length(69));
  EXPECT_EQ(scoreboard.top, top + scale.Length(-40));
  EXPECT_EQ(scoreboard.right - scoreboard.left, scale.Length(49));
  EXPECT_EQ(scoreboard.bottom - scoreboard.top, scale.Length(35));

  const Region boardShape = WindowRegion(court.backboard.hwnd);
  ASSERT_NE(boardShape, nullptr);
  EXPECT_TRUE(EqualRgn(boardShape.get(), Polygon(backboardOutline, 86, scale).get()));
  const Region netShape = WindowRegion(court.net.hwnd);
  ASSERT_NE(netShape, nullptr);
  EXPECT_TRUE(EqualRgn(netShape.get(), NetShape(scale).get()));
  const Region scoreboardShape = WindowRegion(court.scoreboard.hwnd);
  ASSERT_NE(scoreboardShape, nullptr);
  EXPECT_TRUE(EqualRgn(scoreboardShape.get(), Polygon(scoreboardOutline, 9, scale).get()));
  EXPECT_EQ(FontHeight(court.scoreboard.font), -scale.Length(20));
}

class HoopAtEveryStepTest : public ::testing::TestWithParam<int> {};

TEST_P(HoopAtEveryStepTest, IsTheHoopAtOneHundredPercentMagnified) {
  const DisplayScale scale = DisplayScale::FromPercent(GetParam());
  FakeDesktop desktop(
      {ScreenWithDpi(scale.Length(1024), scale.Length(768), 96 * GetParam() / 100)});
  CourtAssembly court;
  BuildAt(&court, scale);
  ASSERT_TRUE(court.Create());
  ExpectHoopAt(court, scale, scale.Length(100), scale.Length(150));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, HoopAtEveryStepTest, ::testing::ValuesIn(DisplayScale::kSteps));

void SendDpiChanged(HWND hwnd, int dpi, RECT suggested) {
  SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  PumpMessages();
}

TEST(HoopScaleChangeTest, TheBackboardToldOfANewScaleRedrawsTheHoopAtTheSuggestedPlace) {
  FakeDesktop desktop({ScreenWithDpi(1536, 1152, 96)});
  CourtAssembly court;
  ASSERT_TRUE(court.Create());
  FakeDesktop::Report({ScreenWithDpi(1536, 1152, 144)});
  SendDpiChanged(court.backboard.hwnd, 144, {300, 200, 300 + 281, 200 + 201});
  const DisplayScale scale = DisplayScale::FromPercent(150);
  EXPECT_EQ(court.app.scale, scale);
  ExpectHoopAt(court, scale, 300, 200);
  // And back.
  FakeDesktop::Report({ScreenWithDpi(1536, 1152, 96)});
  SendDpiChanged(court.backboard.hwnd, 96, {100, 150, 287, 284});
  ExpectHoopAt(court, DisplayScale(), 100, 150);
}

TEST(HoopScaleChangeTest, TheNetOrTheScoreboardAloneKeepTheHoopsScale) {
  FakeDesktop desktop({ScreenWithDpi(1024, 768, 96)});
  CourtAssembly court;
  ASSERT_TRUE(court.Create());
  SendDpiChanged(court.net.hwnd, 192, {0, 0, 166, 152});
  SendDpiChanged(court.scoreboard.hwnd, 192, {0, 0, 98, 70});
  SendDpiChanged(court.app.hwnd, 192, {0, 0, 0, 0});
  ExpectHoopAt(court, DisplayScale(), 100, 150);
}

TEST(HoopScaleChangeTest, ADragOfTheBackboardGoesOnWithTheGrabPointUnderThePointer) {
  // The drag is driven by the moves below alone: the real pointer stays clear of the hoop, which
  // sends the captured board no moves of its own when the hoop grows under it.
  const PointerGuard pointer({1000, 740});
  FakeDesktop desktop({ScreenWithDpi(1536, 1152, 96)});
  CourtAssembly court;
  ASSERT_TRUE(court.Create());
  SendMessageA(court.backboard.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(40, 60));
  FakeDesktop::Report({ScreenWithDpi(1536, 1152, 192)});
  SendDpiChanged(court.backboard.hwnd, 192, {100, 150, 100 + 374, 150 + 268});
  EXPECT_TRUE(court.backboard.dragging);
  // The grab point (40, 60) is (80, 120) at 200 %; the pointer 10 pixels right of it moves the
  // hoop 10 pixels right.
  SendMessageA(court.backboard.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MousePoint(90, 120));
  PumpMessages();
  ExpectHoopAt(court, DisplayScale::FromPercent(200), 110, 150);
  SendMessageA(court.backboard.hwnd, WM_LBUTTONUP, 0, MousePoint(90, 120));
}

}  // namespace
