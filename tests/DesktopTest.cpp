// The desktop as the toy reads it: the system's answers by default, the primary's work area asked
// at every use and the other monitors read once per change, the monitor that holds a point, the
// play areas and whether a rectangle lies inside them; and the hoop, which the backboard brings
// back onto the desktop when its monitor goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/CourtAssembly.h"
#include "tests/FakeDesktop.h"
#include "window/Desktop.h"
#include "window/MonitorList.h"
#include "window/PlayAreas.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return EqualRect(&a, &b) != 0;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// The primary, 1024 x 768 with a taskbar at the bottom; a shorter monitor to its right with
// taskbars on its left and bottom edges; one at negative x; one above the primary.
const std::vector<Monitor> kFourMonitors = {
    WithTaskbar(Screen(0, 0, 1024, 768), Edge::kBottom, 30),
    WithTaskbar(WithTaskbar(Screen(1024, 0, 800, 600), Edge::kLeft, 40), Edge::kBottom, 30),
    Screen(-800, 0, 800, 600),
    Screen(0, -768, 1024, 768),
};

int NoMonitors(Monitor*, int) {
  return 0;
}

TEST(DesktopTest, ByDefaultTheSystemTellsWithThePrimaryFirst) {
  ReadDesktop();
  const Desktop& desktop = TheDesktop();
  ASSERT_GE(desktop.count, 1);
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_PRED2(SameRect, desktop.Bounds(0), screen);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_PRED2(SameRect, desktop.WorkArea(0), work);
  EXPECT_PRED2(SameRect, PrimaryWorkArea(), work);
}

TEST(DesktopTest, UnansweredMonitorQueryLeavesTheScreenAsTheOnlyMonitor) {
  const auto saved = monitorsCall;
  monitorsCall = NoMonitors;
  ReadDesktop();
  const Desktop desktop = TheDesktop();
  monitorsCall = saved;
  ReadDesktop();
  ASSERT_EQ(desktop.count, 1);
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_PRED2(SameRect, desktop.Bounds(0), screen);
}

// The other monitors are read with the layout, once per change; the primary's work area, which
// the shell sets, is asked at every use.
TEST(DesktopTest, ThePrimarysWorkAreaIsAskedAtEveryUseTheOthersAtEveryRead) {
  FakeDesktop fake(kFourMonitors);
  std::vector<Monitor> moved = kFourMonitors;
  moved[0] = WithTaskbar(Screen(0, 0, 1024, 768), Edge::kRight, 50);
  moved[1] = Screen(1024, 0, 800, 600);
  FakeDesktop::Report(moved);
  EXPECT_PRED2(SameRect, TheDesktop().PlayArea(0), (RECT{0, 0, 974, 768}));
  EXPECT_PRED2(SameRect, TheDesktop().PlayArea(1), (RECT{1024, 0, 1824, 570}));
  ReadDesktop();
  EXPECT_PRED2(SameRect, TheDesktop().PlayArea(1), (RECT{1024, 0, 1824, 600}));
}

struct PlayAreaCase {
  const char* name;
  Edge taskbar;  // of the second monitor, 40 pixels
  RECT playArea;
};

class DesktopPlayAreaTest : public ::testing::TestWithParam<PlayAreaCase> {};

// A taskbar at the left or the top is inside the play area, as on the primary monitor.
TEST_P(DesktopPlayAreaTest, RunsFromTheMonitorsLeftAndTopToItsWorkAreasRightAndBottom) {
  const PlayAreaCase& c = GetParam();
  FakeDesktop fake(
      {Screen(0, 0, 1024, 768), WithTaskbar(Screen(1024, -100, 800, 600), c.taskbar, 40)});
  EXPECT_PRED2(SameRect, TheDesktop().PlayArea(1), c.playArea);
}

INSTANTIATE_TEST_SUITE_P(
    Taskbars,
    DesktopPlayAreaTest,
    ::testing::Values(PlayAreaCase{"Left", Edge::kLeft, {1024, -100, 1824, 500}},
                      PlayAreaCase{"Top", Edge::kTop, {1024, -100, 1824, 500}},
                      PlayAreaCase{"Right", Edge::kRight, {1024, -100, 1784, 500}},
                      PlayAreaCase{"Bottom", Edge::kBottom, {1024, -100, 1824, 460}}),
    [](const ::testing::TestParamInfo<PlayAreaCase>& info) { return info.param.name; });

struct PointCase {
  POINT point;
  int monitor;  // in kFourMonitors
  bool contained;
};

TEST(DesktopTest, APointIsHeldByTheMonitorThatContainsItElseTheNearest) {
  FakeDesktop fake(kFourMonitors);
  const PointCase cases[] = {
      {{500, 300}, 0, true},   {{1023, 300}, 0, true},  {{1024, 300}, 1, true},
      {{1823, 599}, 1, true},  {{-1, 300}, 2, true},    {{-800, 0}, 2, true},
      {{500, -1}, 3, true},    {{500, -768}, 3, true},  {{1500, 700}, 1, false},
      {{1100, 900}, 0, false}, {{-400, 700}, 2, false}, {{-30, -300}, 3, false},
      {{2500, 100}, 1, false}, {{500, 2000}, 0, false},
  };
  for (const PointCase& c : cases) {
    const int monitor = TheDesktop().MonitorAt(c.point);
    EXPECT_EQ(monitor, c.monitor) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(TheDesktop().Contains(monitor, c.point), c.contained)
        << c.point.x << ", " << c.point.y;
  }
}

struct InPlayCase {
  RECT rect;
  bool inPlay;
};

// Play areas in kFourMonitors: (0, 0, 1024, 738), (1024, 0, 1824, 570), (-800, 0, 0, 600) and
// (0, -768, 1024, 0).
TEST(DesktopTest, ARectangleIsInPlayOnlyWhenThePlayAreasTogetherHoldAllOfIt) {
  FakeDesktop fake(kFourMonitors);
  const InPlayCase cases[] = {
      {{100, 100, 150, 150}, true},      // on the primary
      {{974, 688, 1024, 738}, true},     // in its bottom-right corner
      {{975, 688, 1025, 738}, false},    // a pixel beyond it, beside the shorter monitor
      {{975, 520, 1025, 570}, true},     // across onto the shorter monitor, on its floor
      {{975, 521, 1025, 571}, false},    // a pixel lower: over its taskbar
      {{1030, 100, 1080, 150}, true},    // over the taskbar at its left
      {{-25, 200, 25, 250}, true},       // across onto the monitor at negative x
      {{-25, 580, 25, 630}, false},      // beside it, lower than its bottom
      {{100, -25, 150, 25}, true},       // across onto the monitor above
      {{1000, -25, 1050, 25}, false},    // the corner above the shorter monitor: nothing there
      {{-810, 100, -760, 150}, false},   // beyond the desktop's left end
      {{-50, -50, 0, 0}, false},         // above the monitor at negative x, left of the one above
      {{-800, -768, 1824, 738}, false},  // all of it
  };
  for (const InPlayCase& c : cases)
    EXPECT_EQ(TheDesktop().InPlay(c.rect), c.inPlay) << Describe(c.rect);
}

// The hoop built as in the toy, on a desktop the test lays out; the backboard hears of a change
// of the display or of a setting as the system tells every window.
class HoopOnTheDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(court.Create()); }

  void DragHoop(int left, int top) {
    SendMessageA(court.backboard.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(0, 0));
    SendMessageA(court.backboard.hwnd, WM_MOUSEMOVE, MK_LBUTTON,
                 MousePoint(left - court.backboard.left, top - court.backboard.top));
    SendMessageA(court.backboard.hwnd, WM_LBUTTONUP, 0, MousePoint(0, 0));
  }

  void PlaceHoop(int left, int top) {
    DragHoop(left, top);
    ASSERT_EQ(WindowCorner(court.backboard.hwnd).x, left);
    ASSERT_EQ(WindowCorner(court.backboard.hwnd).y, top);
  }

  void ExpectHoopAt(int left, int top) {
    const POINT board = WindowCorner(court.backboard.hwnd);
    EXPECT_EQ(board.x, left);
    EXPECT_EQ(board.y, top);
    const POINT app = WindowCorner(court.app.hwnd);
    const POINT net = WindowCorner(court.net.hwnd);
    const POINT scoreboard = WindowCorner(court.scoreboard.hwnd);
    EXPECT_EQ(app.x, board.x);
    EXPECT_EQ(app.y, board.y);
    EXPECT_EQ(net.x - board.x, 50);
    EXPECT_EQ(net.y - board.y, 102);
    EXPECT_EQ(scoreboard.x - board.x, 69);
    EXPECT_EQ(scoreboard.y - board.y, -40);
  }

  CourtAssembly court;
};

struct LostHoopCase {
  const char* name;
  std::vector<Monitor> before;
  std::vector<Monitor> after;
  POINT hoop;    // the backboard's top-left corner before the change
  POINT placed;  // and after it
};

class LostHoopTest : public HoopOnTheDesktopTest,
                     public ::testing::WithParamInterface<LostHoopCase> {};

// The hoop covers 187 x 218 pixels: the scoreboard from 40 above the backboard's top, the net to
// 178 below it.
TEST_P(LostHoopTest, ComesOntoTheNearestMonitorWhollyInsideItsWorkArea) {
  const LostHoopCase& c = GetParam();
  FakeDesktop fake(c.before);
  PlaceHoop(c.hoop.x, c.hoop.y);
  FakeDesktop::Report(c.after);
  SendMessageA(court.backboard.hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  ExpectHoopAt(c.placed.x, c.placed.y);
}

const Monitor kPrimary = WithTaskbar(Screen(0, 0, 1024, 768), Edge::kBottom, 30);

INSTANTIATE_TEST_SUITE_P(
    Changes,
    LostHoopTest,
    ::testing::Values(
        LostHoopCase{"RightMonitorUnplugged",
                     {kPrimary, Screen(1024, 0, 800, 600)},
                     {kPrimary},
                     {1300, 200},
                     {837, 200}},
        LostHoopCase{"MonitorAboveUnplugged",
                     {kPrimary, Screen(0, -768, 1024, 768)},
                     {kPrimary},
                     {300, -500},
                     {300, 40}},
        LostHoopCase{"MonitorAtNegativeXUnplugged",
                     {kPrimary, Screen(-800, 0, 800, 600)},
                     {kPrimary},
                     {-600, 350},
                     {0, 350}},
        LostHoopCase{"PrimaryMadeSmaller",
                     {WithTaskbar(Screen(0, 0, 1920, 1080), Edge::kBottom, 30)},
                     {kPrimary},
                     {1500, 900},
                     {837, 560}},
        LostHoopCase{"MonitorsRearrangedIntoAStack",
                     {kPrimary, Screen(1024, 0, 800, 600)},
                     {kPrimary, WithTaskbar(Screen(0, 768, 800, 600), Edge::kTop, 40)},
                     {1600, 300},
                     {837, 300}},
        LostHoopCase{"LeftOnTheRemainingSecondMonitor",
                     {kPrimary, Screen(1024, 0, 800, 600), Screen(1824, 0, 800, 600)},
                     {kPrimary, WithTaskbar(Screen(1024, 0, 800, 600), Edge::kRight, 40)},
                     {2100, 100},
                     {1597, 100}}),
    [](const ::testing::TestParamInfo<LostHoopCase>& info) { return info.param.name; });

// Where the user left the hoop on a monitor that is still there, it stays, even partly off the
// desktop; a change of a setting reads the monitors afresh too.
TEST_F(HoopOnTheDesktopTest, HoopOnAMonitorThatStaysIsLeftWhereItIs) {
  FakeDesktop fake({kPrimary, Screen(1024, 0, 800, 600)});
  PlaceHoop(1700, 480);
  FakeDesktop::Report({kPrimary, WithTaskbar(Screen(1024, 0, 800, 600), Edge::kBottom, 40)});
  SendMessageA(court.backboard.hwnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_PRED2(SameRect, TheDesktop().WorkArea(1), (RECT{1024, 0, 1824, 560}));
  ExpectHoopAt(1700, 480);
}

TEST_F(HoopOnTheDesktopTest, SettingChangeBringsBackAHoopWhoseMonitorIsGone) {
  FakeDesktop fake({kPrimary, Screen(1024, 0, 800, 600)});
  PlaceHoop(1300, 200);
  FakeDesktop::Report({kPrimary});
  SendMessageA(court.backboard.hwnd, WM_SETTINGCHANGE, 0, 0);
  ExpectHoopAt(837, 200);
}

struct KeptHoopCase {
  const char* name;
  std::vector<Monitor> desktop;
  POINT dragged;  // where the drag leaves the backboard's top-left corner
  POINT kept;     // where it is after the drag, and after a setting change
};

class KeptHoopTest : public HoopOnTheDesktopTest,
                     public ::testing::WithParamInterface<KeptHoopCase> {};

// A hoop with some part on a monitor stays where the drag left it, through any later setting
// change; one with no part on any monitor comes back at once, when the drag ends.
TEST_P(KeptHoopTest, IsBroughtBackOnlyWhenLostAndAtOnce) {
  const KeptHoopCase& c = GetParam();
  FakeDesktop fake(c.desktop);
  DragHoop(c.dragged.x, c.dragged.y);
  ExpectHoopAt(c.kept.x, c.kept.y);
  SendMessageA(court.backboard.hwnd, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
  ExpectHoopAt(c.kept.x, c.kept.y);
  SendMessageA(court.backboard.hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  ExpectHoopAt(c.kept.x, c.kept.y);
}

const std::vector<Monitor> kShorterBeside = {kPrimary, Screen(1024, 0, 800, 600)};

INSTANTIATE_TEST_SUITE_P(
    Drags,
    KeptHoopTest,
    ::testing::Values(
        KeptHoopCase{"CentreOffTheLeftOfTheOnlyMonitor", {kPrimary}, {-120, 300}, {-120, 300}},
        KeptHoopCase{"CentreBelowTheOnlyMonitor", {kPrimary}, {400, 720}, {400, 720}},
        KeptHoopCase{"PartlyInTheGapUnderTheShorterMonitor",
                     kShorterBeside,
                     {1300, 560},
                     {1300, 560}},
        KeptHoopCase{"WhollyInTheGapUnderTheShorterMonitor",
                     kShorterBeside,
                     {1300, 650},
                     {1300, 422}},
        KeptHoopCase{"WhollyOffTheOnlyMonitor", {kPrimary}, {-400, 300}, {0, 300}}),
    [](const ::testing::TestParamInfo<KeptHoopCase>& info) { return info.param.name; });

// A hoop left partly on the primary when the monitor that held it is unplugged comes wholly onto
// the primary.
TEST_F(HoopOnTheDesktopTest, HoopWhoseMonitorIsGoneComesBackThoughPartOfItIsOnAnother) {
  FakeDesktop fake(kShorterBeside);
  PlaceHoop(950, 200);
  FakeDesktop::Report({kPrimary});
  SendMessageA(court.backboard.hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  ExpectHoopAt(837, 200);
}

struct MonitorListCase {
  const char* name;
  int count;    // monitors listed, each 100 pixels to the right of the one before
  int primary;  // which of them is the primary; -1 for none
  int kept;
};

class MonitorListTest : public ::testing::TestWithParam<MonitorListCase> {};

// The list keeps the primary first and the others in their order, as many as fit; with more than
// fit, the primary takes the place of the last other one.
TEST_P(MonitorListTest, KeepsThePrimaryFirstHoweverManyAreListed) {
  const MonitorListCase& c = GetParam();
  Monitor monitors[Desktop::kMaxMonitors] = {};
  MonitorList list(monitors, Desktop::kMaxMonitors);
  for (int i = 0; i < c.count; ++i)
    list.Add(Screen(100 * i, 0, 100, 100), i == c.primary);
  ASSERT_EQ(list.Count(), c.kept);
  std::vector<int> lefts;
  for (int i = 0; i < list.Count(); ++i)
    lefts.push_back(monitors[i].bounds.left / 100);
  std::vector<int> expected;
  if (c.primary >= 0)
    expected.push_back(c.primary);
  for (int i = 0; static_cast<int>(expected.size()) < c.kept; ++i)
    if (i != c.primary)
      expected.push_back(i);
  std::sort(lefts.begin() + (c.primary >= 0 ? 1 : 0), lefts.end());
  EXPECT_EQ(lefts, expected);
}

INSTANTIATE_TEST_SUITE_P(Lists,
                         MonitorListTest,
                         ::testing::Values(MonitorListCase{"PrimaryFirst", 3, 0, 3},
                                           MonitorListCase{"PrimaryLast", 3, 2, 3},
                                           MonitorListCase{"PrimaryAfterTheSixteenth", 20, 17, 16},
                                           MonitorListCase{"PrimarySixteenthOfSixteen", 16, 15, 16},
                                           MonitorListCase{"NoPrimaryAmongMany", 18, -1, 16}),
                         [](const ::testing::TestParamInfo<MonitorListCase>& info) {
                           return info.param.name;
                         });

const std::vector<Monitor> kGapBeside = {Screen(0, 0, 1024, 768), Screen(1034, 0, 1024, 768)};
const std::vector<Monitor> kLShape = {Screen(0, 0, 1024, 768), Screen(500, 768, 1024, 768)};

// A ball-sized rectangle stretched straight down, and moved along a path, on an L and beside a gap.
TEST(PlayAreasTest, StretchFindsTheDesktopsEndAndReachTheLastHeldPlaceOnAPath) {
  {
    FakeDesktop fake(kLShape);
    const PlayAreas areas(TheDesktop());
    EXPECT_EQ(areas.Stretch({100, 300, 150, 350}, Side::kBottom), 768);
    EXPECT_EQ(areas.Stretch({700, 300, 750, 350}, Side::kBottom), 1536);
    EXPECT_EQ(areas.Stretch({480, 300, 530, 350}, Side::kBottom), 768);
    EXPECT_EQ(areas.Stretch({700, 1000, 750, 1050}, Side::kLeft), 500);
    EXPECT_EQ(areas.Stretch({700, 1000, 750, 1050}, Side::kTop), 0);
    EXPECT_EQ(areas.Reach(700, 300, 0, 500, {50, 50}), 1);
  }
  FakeDesktop fake(kGapBeside);
  const PlayAreas areas(TheDesktop());
  EXPECT_EQ(areas.Stretch({900, 300, 950, 350}, Side::kRight), 1024);
  EXPECT_TRUE(areas.Hold({1040, 300, 1090, 350}));
  EXPECT_FALSE(areas.Hold({1000, 300, 1050, 350}));
  // From x 970 to 1140 the ball is last held at 974: 4 of the 170 pixels.
  EXPECT_DOUBLE_EQ(areas.Reach(970, 300, 170, 0, {50, 50}), 4.0 / 170);
  EXPECT_DOUBLE_EQ(areas.Reach(970, 300, 4, 0, {50, 50}), 1);
  EXPECT_DOUBLE_EQ(areas.Reach(1900, 300, 0, 400, {50, 50}), 1);
  EXPECT_LT(areas.Reach(1900, 300, 0, 500, {50, 50}), 1);
  EXPECT_TRUE(areas.Touch({1020, 0, 1040, 10}));
  EXPECT_FALSE(areas.Touch({1024, 0, 1034, 10}));
}

struct HomeCase {
  POINT centre;
  int monitor;
};

// The primary, a strip 30 pixels high below it and a monitor a pixel apart on the diagonal. A
// rectangle off the desktop belongs to the monitor that contains its centre, else the nearest,
// but never to the strip, where it cannot fit: there it belongs to the nearest with room. A
// rectangle no play area has room for belongs to the monitor that contains its centre.
TEST(PlayAreasTest, ARectangleOffTheDesktopBelongsToTheNearestMonitorWithRoomForIt) {
  FakeDesktop fake(
      {Screen(0, 0, 1024, 768), Screen(0, 768, 1024, 30), Screen(1025, 769, 1024, 768)});
  const PlayAreas areas(TheDesktop());
  const HomeCase ballSized[] = {
      {{500, 780}, 0},  {{-10, 790}, 0},  {{1030, 800}, 2}, {{1020, 790}, 2},
      {{1010, 775}, 0}, {{1030, 766}, 2}, {{500, 2000}, 2}, {{-500, 100}, 0},
  };
  for (const HomeCase& c : ballSized)
    EXPECT_EQ(areas.MonitorFor(c.centre, {50, 50}), c.monitor) << c.centre.x << ", " << c.centre.y;
  EXPECT_EQ(areas.MonitorFor({500, 780}, {50, 800}), 1);
  EXPECT_EQ(TheDesktop().MonitorAt({500, 780}), 1);
}

}  // namespace
