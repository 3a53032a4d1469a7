// Where the hoop starts: at (100, 150) at the primary's scale, or where the user left it when all
// of it lies on one monitor there, drawn at that monitor's scale; never partly off a monitor.
#include <gtest/gtest.h>

#include <string>

#include "court/HoopPlace.h"
#include "tests/FakeDesktop.h"

namespace {

Monitor AtDpi(Monitor monitor, int dpi) {
  monitor.dpi = dpi;
  return monitor;
}

// The primary at 100 %, a second monitor to its right at 200 %, a third below it at 150 %.
const std::vector<Monitor> kThreeMonitors = {AtDpi(Screen(0, 0, 1024, 768), 96),
                                             AtDpi(Screen(1024, 0, 1920, 1080), 192),
                                             AtDpi(Screen(0, 768, 1280, 800), 144)};

TEST(HoopPlaceTest, StartsAtItsStartUpPlaceAtThePrimarysScale) {
  for (const int dpi : {96, 144, 192}) {
    FakeDesktop desktop({AtDpi(Screen(0, 0, 2048, 1536), dpi), kThreeMonitors[1]});
    const HoopPlace place = HoopPlace::Start(TheDesktop());
    const DisplayScale scale = DisplayScale::FromDpi(dpi);
    EXPECT_EQ(place.scale, scale) << dpi;
    EXPECT_EQ(place.topLeft.x, scale.Length(100)) << dpi;
    EXPECT_EQ(place.topLeft.y, scale.Length(150)) << dpi;
  }
}

TEST(HoopPlaceTest, CoversTheBackboardTheScoreboardAboveAndTheNetBelow) {
  const HoopPlace at100 = {{100, 150}, DisplayScale()};
  const RECT hoop = at100.Covers();
  EXPECT_EQ(hoop.left, 100);
  EXPECT_EQ(hoop.top, 110);     // the scoreboard, 40 above the board
  EXPECT_EQ(hoop.right, 287);   // the board, 187 wide
  EXPECT_EQ(hoop.bottom, 328);  // the net, 102 + 76 below the board's top
  const HoopPlace at200 = {{100, 150}, DisplayScale::FromPercent(200)};
  const RECT doubled = at200.Covers();
  EXPECT_EQ(doubled.top, 70);
  EXPECT_EQ(doubled.right, 474);
  EXPECT_EQ(doubled.bottom, 506);
}

struct RestoreCase {
  const char* name;
  POINT left;      // the backboard's top-left corner, as remembered
  int drawnAt;     // the scale it was drawn at there, percent
  bool comesBack;  // else it starts at its start-up place
  int scale;       // percent, where it comes back
};

class HoopRestoreTest : public ::testing::TestWithParam<RestoreCase> {
 protected:
  FakeDesktop desktop{kThreeMonitors};
};

TEST_P(HoopRestoreTest, ComesBackOnlyWhollyOnAMonitorAtThatMonitorsScale) {
  const RestoreCase& c = GetParam();
  const HoopPlace place =
      HoopPlace::Restore(TheDesktop(), c.left, DisplayScale::FromPercent(c.drawnAt));
  if (c.comesBack) {
    EXPECT_EQ(place.topLeft.x, c.left.x);
    EXPECT_EQ(place.topLeft.y, c.left.y);
    EXPECT_EQ(place.scale.percent, c.scale);
  } else {
    EXPECT_EQ(place.topLeft.x, 100);
    EXPECT_EQ(place.topLeft.y, 150);
    EXPECT_EQ(place.scale.percent, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places,
    HoopRestoreTest,
    ::testing::Values(
        RestoreCase{"OnThePrimary", {600, 400}, 100, true, 100},
        RestoreCase{"InThePrimarysCorners", {0, 40}, 100, true, 100},
        RestoreCase{"AgainstThePrimarysBottomRight", {837, 590}, 100, true, 100},
        RestoreCase{"OnTheSecondAtItsScale", {1500, 300}, 200, true, 200},
        RestoreCase{"OnTheSecondFromTheDrawnScaleOfThePrimary", {1500, 300}, 100, true, 200},
        RestoreCase{"OnTheThirdBelow", {200, 900}, 150, true, 150},
        RestoreCase{"ScoreboardAboveThePrimarysTop", {600, 39}, 100, false, 0},
        RestoreCase{"NetBelowThePrimarysBottom", {600, 591}, 100, false, 0},
        RestoreCase{"ReachingOverTheEdgeOfTheNextMonitor", {900, 150}, 100, false, 0},
        RestoreCase{"FittingAtItsOwnScaleButNotAtTheMonitors", {2600, 700}, 100, false, 0},
        RestoreCase{"InTheCornerNoMonitorFills", {2000, 1500}, 100, false, 0},
        RestoreCase{"FarOffEveryMonitor", {-32768, 32767}, 500, false, 0},
        RestoreCase{"LeftOfThePrimary", {-300, 150}, 100, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HoopPlaceTest, APlaceOnAMonitorThatIsGoneGivesTheStartUpPlace) {
  FakeDesktop desktop({kThreeMonitors[0]});
  const HoopPlace place = HoopPlace::Restore(TheDesktop(), {1500, 300}, DisplayScale());
  EXPECT_EQ(place.topLeft.x, 100);
  EXPECT_EQ(place.topLeft.y, 150);
}

}  // namespace
