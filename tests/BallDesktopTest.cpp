// The ball on desktops of several monitors, laid out through the monitor seam: the edges it meets
// and the monitors it crosses into, resting on the floor of the monitor it was dropped on, the
// hoop on any monitor, and a monitor that goes away or changes under the ball.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GameState.h"
#include "res/resource.h"
#include "tests/BallFixture.h"
#include "tests/FakeDesktop.h"

namespace {

// Flies a ball over made-up monitor layouts in 50 ms steps and checks which edges it meets, which
// monitors it passes and where it comes to rest. A test lays out a FakeDesktop, sets the ball with
// Place, then steps it through Fly, often by way of FlyToRest, which leaves what it saw in held,
// firstContact and edge for the checks that follow. ExpectRestingOn compares the ball with the
// floor of the monitor it should lie on. Several layouts serve more than one table, so a change to
// one of them alters expected numbers in several places.
constexpr int kBallSize = 50;
constexpr double kStepMs = 50;  // as the frame loop steps
constexpr int kMaxSteps = 400;  // 20 s: every flight here has come to rest long before

// Screen takes left, top, width and height. The numbers 718 and 974 in the tables come from this
// monitor: its floor is at 768 - 50 and its right wall at 1024 - 50, since a position is the
// top-left corner of the ball's window.
const Monitor kPrimary = Screen(0, 0, 1024, 768);

// The floor under a ball held by the monitor: its work area's bottom, less the ball.
int FloorOf(const Monitor& monitor) {
  // For the primary this is 768 - 50 = 718; for a monitor at y -768 with a 30 pixel taskbar at its
  // bottom it is -30 - 50 = -80.
  return monitor.workArea.bottom - kBallSize;
}

// The monitor of the layout whose bounds contain the centre of the ball's window; -1 for none.
int MonitorHolding(const std::vector<Monitor>& monitors, const RECT& ball) {
  // The centre decides, so a window lying across two monitors still counts for one of them. With
  // the ball at x 1000 the centre is at 1025, already on a monitor that starts at 1024.
  const POINT centre = {ball.left + kBallSize / 2, ball.top + kBallSize / 2};
  // Where monitors overlap, the first in the layout wins. PtInRect leaves out the right and bottom
  // edges, so a centre exactly on a seam belongs to the monitor to the right or below.
  for (size_t i = 0; i < monitors.size(); ++i)
    if (PtInRect(&monitors[i].bounds, centre))
      return static_cast<int>(i);
  // Reached when the centre is in a gap or beyond the desktop, even if part of the window is still
  // on a monitor. FlyToRest would note this -1 in held like an index, so an expected list without
  // it also says that the centre was on a monitor after each step.
  return -1;
}

// Shared by the tests below. Its fields describe the latest flight: Fly renews moved at each step,
// and FlyToRest starts the other three afresh, so one test may fly the ball many times.
class BallDesktopTest : public BallFixture {
 protected:
  // Steps the ball as the frame loop does until it has lain still for a step, or kMaxSteps.
  // Notes the monitors of the layout that held the ball in turn, and the first contact with the
  // place where it set the ball: x at a wall, y at the floor or the ceiling.
  void FlyToRest(const std::vector<Monitor>& layout) {
    // The list opens with the monitor that holds the ball before the first step, so a flight that
    // never leaves it gives a list of one.
    held = {MonitorHolding(layout, BallWindowRect())};
    firstContact = Ball::kNoContact;
    // Stays 0 when no contact happens, which is why a table row with kNone also expects an edge of
    // 0.
    edge = 0;
    for (int i = 0; i < kMaxSteps; ++i) {
      const int contact = Fly();
      if (contact != Ball::kNoContact && firstContact == Ball::kNoContact) {
        // Only the first contact is kept: it sets the ball on an edge whose place follows from the
        // layout, while later ones depend on the bounces before them.
        firstContact = contact;
        edge = contact == Ball::kWallContact ? ball->position.x : ball->position.y;
      }
      // The ball is looked at once per 50 ms step, so a monitor entered and left again within a
      // single step does not show in held. Comparing with the last entry alone lets a monitor
      // appear again when the ball comes back to it, as in {0, 1, 0}.
      const int monitor = MonitorHolding(layout, BallWindowRect());
      if (monitor != held.back())
        held.push_back(monitor);
      // Tested after the step, so at least one step is flown even when the ball was at rest
      // before. Running out of steps ends the loop without a failure here; the Resting check in
      // the tests reports it.
      if (Resting())
        return;
    }
  }

  // Flies one frame's worth of time and returns the contact that Step reports. The clock must go
  // forward before Step, which flies for the time that has passed.
  int Fly() {
    const Vector2 before = ball->position;
    AdvanceClock(kStepMs);
    const int contact = ball->Step();
    // Compared exactly: a ball that still creeps by a fraction of a pixel counts as moving, even
    // though its window, which stands at whole pixels, would look still.
    moved = before.x != ball->position.x || before.y != ball->position.y;
    return contact;
  }

  // Both halves are needed. A ball just let go in the air has no velocity yet but is not at rest,
  // and its first step shows that by moving it.
  bool Resting() const { return !moved && ball->velocity.x == 0 && ball->velocity.y == 0; }

  // The ball lies still on the floor of monitor in the layout, its window there too.
  void ExpectRestingOn(const std::vector<Monitor>& monitors, int monitor) {
    // A failed ASSERT leaves only this helper, not the test that called it, but it spares the
    // checks below from a ball still in flight.
    ASSERT_TRUE(Resting()) << ball->position.x << ", " << ball->position.y;
    // Exact equality holds because a floor contact sets the ball on the edge itself; a ball left a
    // fraction above the floor fails here.
    EXPECT_EQ(ball->position.y, FloorOf(monitors[monitor]));
    const RECT window = BallWindowRect();
    // The window is checked apart from the position, since it is what the user sees and its place
    // is cut to whole pixels.
    EXPECT_EQ(window.bottom, monitors[monitor].workArea.bottom);
    EXPECT_EQ(MonitorHolding(monitors, window), monitor);
    EXPECT_TRUE(TheDesktop().InPlay(window));
  }

  // Starts as true so that a ball not yet flown does not count as resting; the loops that test
  // Resting before their first Fly depend on it.
  bool moved = true;
  std::vector<int> held;
  int firstContact = Ball::kNoContact;
  double edge = 0;
};

// One throw and all that should come of it. The last entry of monitors and restMonitor must agree,
// because both are checked by the centre of the ball's final window: a flight noted as {1, 0, 1}
// can only rest on 1.
struct ThrowCase {
  const char* name;
  std::vector<Monitor> desktop;
  Vector2 start;
  Vector2 velocity;
  std::vector<int> monitors;  // those that held the ball, in turn
  int firstContact;           // the first edge met, or kNoContact for none
  double edge;                // where that contact set the ball: x at a wall, y else
  int restMonitor;
};

class BallThrowAcrossTest : public BallDesktopTest,
                            public ::testing::WithParamInterface<ThrowCase> {};

// The layout goes in before the ball is placed, so that the whole flight meets the edges of this
// desktop. held, firstContact and edge are filled by FlyToRest and are read only after it.
TEST_P(BallThrowAcrossTest, MeetsTheEdgesWhereTheDesktopEndsAndCrossesWhereMonitorsMeet) {
  const ThrowCase& c = GetParam();
  FakeDesktop fake(c.desktop);
  Place(c.start.x, c.start.y, c.velocity.x, c.velocity.y);
  FlyToRest(c.desktop);
  EXPECT_EQ(held, c.monitors);
  EXPECT_EQ(firstContact, c.firstContact);
  // Compared without a tolerance, since a contact sets the ball on the edge of a play area, which
  // lies at whole pixels.
  EXPECT_EQ(edge, c.edge);
  ExpectRestingOn(c.desktop, c.restMonitor);
}

// No wall stands at 1024, where the two meet along their whole height. The right wall is at 1024 +
// 1024 - 50 = 1998.
const std::vector<Monitor> kSideBySide = {kPrimary, Screen(1024, 0, 1024, 768)};
// The floors differ: 718 on the primary, 600 - 50 = 550 on the second. Below y 600 nothing lies
// beside the primary, so a ball rolling along 718 meets a wall at 974, while one with its bottom
// above 600 crosses.
const std::vector<Monitor> kShorterBeside = {kPrimary, Screen(1024, 0, 800, 600)};
// The seam at y 0 is neither a ceiling for the primary nor a floor for the monitor above, so a
// ball dropped above falls through to 718.
const std::vector<Monitor> kStacked = {kPrimary, Screen(0, -768, 1024, 768)};
// The taskbar fills y -30 to 0 and closes the seam: from above, the ball rests at -80; from below,
// it meets a ceiling at 0.
const std::vector<Monitor> kStackedOverATaskbar = {
    kPrimary, WithTaskbar(Screen(0, -768, 1024, 768), Edge::kBottom, 30)};
// The second spans x -800 to 0 and is the shorter one, so the primary's left edge is a wall below
// y 600 and open above it.
const std::vector<Monitor> kAtNegativeX = {kPrimary, Screen(-800, 0, 800, 600)};
// The taskbar puts the second's floor at 688, 30 pixels above the primary's 718. A ball rolling on
// the lower floor meets that step as a wall at 974; one rolling on the upper floor drops off it.
const std::vector<Monitor> kTaskbarBelowTheSecond = {
    kPrimary, WithTaskbar(Screen(1024, 0, 1024, 768), Edge::kBottom, 30)};
// The two taskbars are expected to act differently. The left one, from 1024 to 1064, lies along
// the seam and the ball rolls over it; the right one ends the desktop, with the wall at 2048 - 40
// - 50 = 1958.
const std::vector<Monitor> kTaskbarsBesideTheSecond = {
    kPrimary,
    WithTaskbar(WithTaskbar(Screen(1024, 0, 1024, 768), Edge::kLeft, 40), Edge::kRight, 40)};

// Layouts where the desktop goes on below a floor, or has a narrow part outside it between two
// monitors.
const std::vector<Monitor> kLShape = {kPrimary, Screen(500, 768, 1024, 768)};
// The smaller monitor comes first and lies wholly over the larger, so MonitorHolding names 0 until
// the centre leaves the smaller one. On the larger's floor, at 718, the centre is at y 743, below
// 600, and the index is 1.
const std::vector<Monitor> kInsideALarger = {Screen(0, 0, 800, 600), Screen(0, 0, 1024, 768)};
// A gap of 10 pixels, from 1024 to 1034, far narrower than the ball: the wall before it is still
// at 974.
const std::vector<Monitor> kGapBeside = {kPrimary, Screen(1034, 0, 1024, 768)};
// The primary's taskbar, y 728 to 768, lies between the two monitors, so the floor above it is at
// 728 - 50 = 678.
const std::vector<Monitor> kTaskbarAboveTheSecond = {WithTaskbar(kPrimary, Edge::kBottom, 40),
                                                     Screen(0, 768, 1024, 768)};
// Here the taskbar is the primary's own, from x 976 to 1024, and the wall is at 976 - 50 = 926,
// short of the second monitor.
const std::vector<Monitor> kTaskbarBesideTheSecond = {WithTaskbar(kPrimary, Edge::kRight, 48),
                                                      Screen(1024, 0, 1024, 768)};
const std::vector<Monitor> kPlugInBelow = {kPrimary, Screen(0, 768, 1024, 768)};

// Layouts where two monitors meet only at a corner, or sit a pixel apart on a diagonal, and one
// where a monitor is a strip thinner than the ball.
const std::vector<Monitor> kMeetingAtACorner = {kPrimary, Screen(1024, 768, 1024, 768)};
const std::vector<Monitor> kApartOnADiagonal = {kPrimary, Screen(1025, 769, 1024, 768)};
// The strip ends at y 798, so the ball rests at 748 with 20 pixels of it on the primary and 30 on
// the strip. Its centre is then at 773, below the seam at 768, so the strip, index 1, is the
// monitor it rests on.
const std::vector<Monitor> kThinStripBelow = {kPrimary, Screen(0, 768, 1024, 30)};
// Both work areas end at y 738, which gives one floor at 688 running on across the seam.
const std::vector<Monitor> kSideBySideOverTaskbars = {
    WithTaskbar(kPrimary, Edge::kBottom, 30),
    WithTaskbar(Screen(1024, 0, 1024, 768), Edge::kBottom, 30)};

constexpr int kNone = Ball::kNoContact;
constexpr int kFloor = Ball::kFloorContact;
constexpr int kWall = Ball::kWallContact;
constexpr int kCeiling = Ball::kCeilingContact;

// The edge of each row follows from its layout: a far side less the ball's 50 pixels for a right
// wall or a floor, the side itself for a left wall or a ceiling. In the L shape the lower monitor
// ends at 1536, so the floor is at 1486. The first contact need not be where the ball ends: let go
// at (-20, 760) over the thin strip, it is first set on the primary's floor at 718 and only later
// rests at 748 on the strip.
INSTANTIATE_TEST_SUITE_P(
    Desktops,
    BallThrowAcrossTest,
    ::testing::Values(ThrowCase{"SideBySideRollsAcrossWithoutAContact",
                                kSideBySide,
                                {700, 718},
                                {600, 0},
                                {0, 1},
                                kNone,
                                0,
                                1},
                      ThrowCase{"SideBySideMeetsTheFarRightWall",
                                kSideBySide,
                                {1500, 300},
                                {2000, -300},
                                {1, 0},
                                kWall,
                                1998,
                                0},
                      ThrowCase{"SideBySideMeetsTheFarLeftWall",
                                kSideBySide,
                                {1200, 300},
                                {-3000, -200},
                                {1, 0, 1},
                                kWall,
                                0,
                                1},
                      ThrowCase{"RollingOnTheFloorMeetsTheEdgeBesideTheShorterMonitor",
                                kShorterBeside,
                                {700, 718},
                                {600, 0},
                                {0},
                                kWall,
                                974,
                                0},
                      ThrowCase{"ThrownHighCrossesOntoTheShorterMonitor",
                                kShorterBeside,
                                {700, 200},
                                {900, -300},
                                {0, 1},
                                kFloor,
                                550,
                                1},
                      ThrowCase{"RollingOffTheShorterMonitorDropsBesideTheEdge",
                                kShorterBeside,
                                {1300, 550},
                                {-400, 0},
                                {1, 0},
                                kFloor,
                                718,
                                0},
                      ThrowCase{"ThrownUpCrossesIntoTheMonitorAboveAndFallsBack",
                                kStacked,
                                {500, 600},
                                {0, -2000},
                                {0, 1, 0},
                                kFloor,
                                718,
                                0},
                      ThrowCase{"ThrownHarderMeetsTheCeilingOfTheMonitorAbove",
                                kStacked,
                                {500, 600},
                                {0, -3000},
                                {0, 1, 0},
                                kCeiling,
                                -768,
                                0},
                      ThrowCase{"DroppedOnTheMonitorAboveFallsToTheFloorBelow",
                                kStacked,
                                {500, -500},
                                {0, 0},
                                {1, 0},
                                kFloor,
                                718,
                                0},
                      ThrowCase{"ThrownUpMeetsTheCeilingUnderTheTaskbarAbove",
                                kStackedOverATaskbar,
                                {500, 600},
                                {0, -2000},
                                {0},
                                kCeiling,
                                0,
                                0},
                      ThrowCase{"DroppedAboveTheTaskbarRestsOnIt",
                                kStackedOverATaskbar,
                                {500, -500},
                                {0, 0},
                                {1},
                                kFloor,
                                -80,
                                1},
                      ThrowCase{"RollingLeftMeetsTheEdgeBesideTheMonitorAtNegativeX",
                                kAtNegativeX,
                                {200, 718},
                                {-600, 0},
                                {0},
                                kWall,
                                0,
                                0},
                      ThrowCase{"ThrownHighCrossesOntoTheMonitorAtNegativeX",
                                kAtNegativeX,
                                {300, 200},
                                {-900, -300},
                                {0, 1},
                                kFloor,
                                550,
                                1},
                      ThrowCase{"MeetsTheLeftWallAtNegativeX",
                                kAtNegativeX,
                                {-200, 100},
                                {-3000, -200},
                                {1, 0},
                                kWall,
                                -800,
                                0},
                      ThrowCase{"TheTaskbarOfTheSecondIsAStepTheBallCannotRollThrough",
                                kTaskbarBelowTheSecond,
                                {700, 718},
                                {600, 0},
                                {0},
                                kWall,
                                974,
                                0},
                      ThrowCase{"RollingOffTheSecondsTaskbarStepDropsOntoTheLowerFloor",
                                kTaskbarBelowTheSecond,
                                {1300, 688},
                                {-600, 0},
                                {1, 0},
                                kFloor,
                                718,
                                0},
                      ThrowCase{"RollsOverATaskbarAtTheLeftOfTheSecond",
                                kTaskbarsBesideTheSecond,
                                {700, 718},
                                {600, 0},
                                {0, 1},
                                kNone,
                                0,
                                1},
                      ThrowCase{"MeetsTheTaskbarAtTheRightOfTheSecond",
                                kTaskbarsBesideTheSecond,
                                {1700, 300},
                                {2000, 0},
                                {1, 0},
                                kWall,
                                1958,
                                0},
                      ThrowCase{"LetGoJustAboveTheSeamFallsToTheLowerFloor",
                                kStacked,
                                {500, -45},
                                {0, 0},
                                {1, 0},
                                kFloor,
                                718,
                                0},
                      ThrowCase{"LetGoOverTheOpeningOfAnLFallsToTheLowerMonitorsFloor",
                                kLShape,
                                {700, 718},
                                {0, 0},
                                {0, 1},
                                kFloor,
                                1486,
                                1},
                      ThrowCase{"LetGoOverTheLargerOfOverlappingMonitorsFallsToItsFloor",
                                kInsideALarger,
                                {300, 560},
                                {0, 0},
                                {0, 1},
                                kFloor,
                                718,
                                1},
                      ThrowCase{"FastThrowMeetsTheEdgeBeforeANarrowGap",
                                kGapBeside,
                                {970, 300},
                                {3500, -60},
                                {0},
                                kWall,
                                974,
                                0},
                      ThrowCase{"FastestThrowMeetsTheEdgeBeforeANarrowGap",
                                kGapBeside,
                                {900, 300},
                                {20000, 0},
                                {0},
                                kWall,
                                974,
                                0},
                      ThrowCase{"FastThrowDownMeetsTheTaskbarAboveTheSecond",
                                kTaskbarAboveTheSecond,
                                {500, 676},
                                {0, 4800},
                                {0},
                                kFloor,
                                678,
                                0},
                      ThrowCase{"FastestThrowDownMeetsTheTaskbarAboveTheSecond",
                                kTaskbarAboveTheSecond,
                                {500, 300},
                                {0, 20000},
                                {0},
                                kFloor,
                                678,
                                0},
                      ThrowCase{"FastThrowMeetsTheTaskbarBesideTheSecond",
                                kTaskbarBesideTheSecond,
                                {900, 300},
                                {5000, 0},
                                {0},
                                kWall,
                                926,
                                0},
                      ThrowCase{"FastestThrowMeetsTheTaskbarBesideTheSecond",
                                kTaskbarBesideTheSecond,
                                {500, 300},
                                {20000, -100},
                                {0},
                                kWall,
                                926,
                                0},
                      ThrowCase{"SlidingAlongTheCeilingStopsAtTheCornerOfADiagonalGap",
                                kApartOnADiagonal,
                                {1338.8, 1120.2},
                                {-3277, -3443},
                                {1},
                                kCeiling,
                                769,
                                1},
                      ThrowCase{"SlidingAlongTheCeilingStopsWhereMonitorsMeetAtACorner",
                                kMeetingAtACorner,
                                {1337.8, 1119.2},
                                {-3277, -3443},
                                {1},
                                kCeiling,
                                768,
                                1},
                      // Each bounce lifts the ball's centre back over the primary.
                      ThrowCase{"ThrownDownOntoAStripThinnerThanTheBallRestsAcrossBoth",
                                kThinStripBelow,
                                {369.5, 170.5},
                                {-3041, -9210},
                                {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
                                kCeiling,
                                0,
                                1},
                      ThrowCase{"LetGoPartlyOffTheScreenOverAThinStripComesBackToRestOnIt",
                                kThinStripBelow,
                                {-20, 760},
                                {0, 0},
                                {1, 0, 1, 0, 1, 0, 1},
                                kFloor,
                                718,
                                1}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return info.param.name; });

// One step that ends in a contact, with the exact place it leaves the ball. Unlike ThrowCase it
// looks at both coordinates: the one across the edge, set by the contact, and the one along it,
// set by the slide.
struct SlideCase {
  const char* name;
  std::vector<Monitor> desktop;
  Vector2 start;
  Vector2 velocity;
  int contact;
  Vector2 stop;  // where the contact sets the ball
};

class BallSlideTest : public BallDesktopTest, public ::testing::WithParamInterface<SlideCase> {};

// Set on an edge by a contact, the ball slides along it as far as the sub-step takes it, past
// the end of the desktop only where that is the end of its own monitor's edge, as on one monitor.
TEST_P(BallSlideTest, ASlideAlongAnEdgeStopsWhereTheDesktopAlongItEnds) {
  const SlideCase& c = GetParam();
  FakeDesktop fake(c.desktop);
  Place(c.start.x, c.start.y, c.velocity.x, c.velocity.y);
  // A single step is enough, because a contact ends it and the rest of its 50 ms is dropped. The
  // ball therefore stands where its first 20 ms sub-step took it.
  EXPECT_EQ(Fly(), c.contact);
  // The expected x may be a difference such as 10 - 19.7, which the flight can reach with another
  // rounding, hence the small tolerance.
  EXPECT_NEAR(ball->position.x, c.stop.x, 1e-9);
  EXPECT_NEAR(ball->position.y, c.stop.y, 1e-9);
}

// The drag takes 1.5 % of the speed first, leaving 985 pixels per second, and 0.02 s of that is
// 19.7 pixels. Changing the drag or the length of a sub-step means changing this too.
constexpr double kFirstSubStepMove = 1000 * 0.985 * 0.02;  // at 1000 px/s, after the drag

// The two rows at the diagonal gap show the limit. At -1000 the ball slides from 1030 to 1010.3,
// where its window still reaches over the second's left edge at 1025, so it may stay there. At
// -4000 it would go 78.8 pixels to 951.2, wholly past that edge, so it is held at 1025. Over the
// thin strip the floor is at 798 - 50 = 748, and the slide to -9.7 ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Slides,
    BallSlideTest,
    ::testing::Values(SlideCase{"OnOneMonitorPastTheCornerAsBefore",
                                {kPrimary},
                                {10, 10},
                                {-1000, -1000},
                                kCeiling,
                                {10 - kFirstSubStepMove, 0}},
                      SlideCase{"PastTheCornerOfADiagonalGapWhileStillOnItsMonitor",
                                kApartOnADiagonal,
                                {1030, 780},
                                {-1000, -1000},
                                kCeiling,
                                {1030 - kFirstSubStepMove, 769}},
                      SlideCase{"ToTheCornerOfADiagonalGapAndNoFurther",
                                kApartOnADiagonal,
                                {1030, 780},
                                {-4000, -1000},
                                kCeiling,
                                {1025, 769}},
                      SlideCase{"ToTheCornerWhereMonitorsMeetAndNoFurther",
                                kMeetingAtACorner,
                                {1030, 780},
                                {-4000, -1000},
                                kCeiling,
                                {1024, 768}},
                      SlideCase{"ToTheEndOfAFloorAcrossAThinStrip",
                                kThinStripBelow,
                                {10, 740},
                                {-1000, 1000},
                                kFloor,
                                {0, 748}},
                      SlideCase{"FromTheTaskbarsAcrossASeamOntoTheFloorOverBoth",
                                kSideBySideOverTaskbars,
                                {1000, 740},
                                {-1000, 0},
                                kFloor,
                                {1000 - kFirstSubStepMove, 688}},
                      SlideCase{"OffTheDesktopToTheEndOfItsOwnMonitorsEdge",
                                kApartOnADiagonal,
                                {1000, 800},
                                {-2000, -3000},
                                kCeiling,
                                {1025, 769}}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

// At 200 % the ball is 100 pixels across: a strip of 60 pixels below the primary holds it only
// together with the primary, and it comes to rest across the two.
TEST_F(BallDesktopTest, AtTwoHundredPercentAStripThinnerThanTheBallHoldsItToo) {
  // 192 is twice the 96 dots per inch that Windows takes as 100 %. Both monitors get it, so the
  // ball keeps one size over the seam.
  constexpr int kDpi = 192;
  Monitor primary = Screen(0, 0, 2048, 1536);
  Monitor strip = Screen(0, 1536, 2048, 60);
  primary.dpi = strip.dpi = kDpi;
  const std::vector<Monitor> desktop = {primary, strip};
  FakeDesktop fake(desktop);
  ball->ChangeScale(DisplayScale::FromDpi(kDpi));
  // The numbers below only hold for a ball of 100 pixels, so the test stops here if the change of
  // scale did not take.
  ASSERT_EQ(ball->height, 2 * kBallSize);
  Place(739, 341, -6082, -18420);
  FlyToRest(desktop);
  ASSERT_TRUE(Resting()) << ball->position.x << ", " << ball->position.y;
  // The strip ends at 1536 + 60 = 1596, so the ball rests at 1496, with 40 pixels on the primary
  // and 60 on the strip. ExpectRestingOn does not fit here: FloorOf takes off 50 pixels and would
  // give 1546.
  EXPECT_EQ(ball->position.y, 1596 - 2 * kBallSize);
  EXPECT_TRUE(TheDesktop().InPlay(BallWindowRect()));
}

TEST_F(BallDesktopTest, BallDroppedOnAnyMonitorRestsOnThatMonitorsFloor) {
  // Each of these pairs has two floors of its own, at different heights or with a taskbar between.
  // The plain stacked pair does not belong here, since a ball dropped on its upper monitor falls
  // to the lower one.
  const std::vector<Monitor> desktops[] = {kShorterBeside, kStackedOverATaskbar, kAtNegativeX,
                                           kTaskbarBelowTheSecond, kTaskbarsBesideTheSecond};
  for (const std::vector<Monitor>& desktop : desktops) {
    FakeDesktop fake(desktop);
    for (size_t i = 0; i < desktop.size(); ++i) {
      const RECT& bounds = desktop[i].bounds;
      // The middle of the monitor, less half the ball: for the one from -800 to 0 this is -400 -
      // 25 = -425. Dropped without sideways speed, the ball must land at that same x, which the
      // last check holds it to.
      const double x = (bounds.left + bounds.right) / 2 - kBallSize / 2;
      Place(x, bounds.top + 100, 0, 0);
      FlyToRest(desktop);
      SCOPED_TRACE("monitor " + std::to_string(i) + " at " + std::to_string(bounds.left) + ", " +
                   std::to_string(bounds.top));
      ExpectRestingOn(desktop, static_cast<int>(i));
      EXPECT_EQ(ball->position.x, x);
    }
  }
}

// The board must be on the second monitor, with room for the ball to fall from the net to the
// floor there, because the test expects it to rest on monitor 1.
struct HoopCase {
  const char* name;
  std::vector<Monitor> desktop;
  POINT board;  // the backboard's top-left corner, on the second monitor
};

class BallHoopOnAnyMonitorTest : public BallDesktopTest,
                                 public ::testing::WithParamInterface<HoopCase> {};

// Let go just above the net, the ball drops into it, scores and falls to that monitor's floor.
TEST_P(BallHoopOnAnyMonitorTest, BallDroppedIntoTheNetScoresAndRestsBelowIt) {
  const HoopCase& c = GetParam();
  FakeDesktop fake(c.desktop);
  PlaceBackboard(c.board.x, c.board.y);
  // Set by hand because the ball is placed, not thrown. The basket is expected to clear it.
  shotInFlight = true;
  // Puts the ball's bottom 10 pixels below the top of the board and its left side 67 pixels in
  // from the board's. With no sideways speed it falls straight, so the same x is expected at rest.
  Place(c.board.x + 67, c.board.y + 10 - kBallSize, 0, 0);
  FlyToRest(c.desktop);
  EXPECT_EQ(score, 2);
  EXPECT_FALSE(shotInFlight);
  ASSERT_FALSE(Sounds().empty());
  // Either of the two basket sounds will do, but it must come first, before any sound of the
  // landing.
  EXPECT_TRUE(Sounds()[0] == IDW_BASKET_A || Sounds()[0] == IDW_BASKET_B);
  ExpectRestingOn(c.desktop, 1);
  EXPECT_EQ(ball->position.x, c.board.x + 67);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops,
    BallHoopOnAnyMonitorTest,
    ::testing::Values(HoopCase{"Beside", kShorterBeside, {1300, 200}},
                      HoopCase{"AtNegativeX", kAtNegativeX, {-600, 150}},
                      HoopCase{"Above", kStackedOverATaskbar, {400, -600}},
                      HoopCase{"OverATaskbarAtTheLeft", kTaskbarsBesideTheSecond, {1030, 300}}),
    [](const ::testing::TestParamInfo<HoopCase>& info) { return info.param.name; });

// Thrown from the primary towards a hoop on the shorter monitor beside it, at (300, -800), the
// assist bends the ball high over the boundary and into the net.
TEST_F(BallDesktopTest, ThrowFromThePrimaryCrossesIntoTheHoopOnTheSecond) {
  FakeDesktop fake(kShorterBeside);
  PlaceBackboard(1200, 150);
  Place(600, 620, 0, 0);
  // Grabbed and let go at (25, 25), the middle of the 50 pixel ball. In between, the mouse goes 3
  // pixels right and 8 up within 10 ms, which is the throw of (300, -800).
  Press(25, 25);
  AdvanceClock(5);
  MoveMouse(28, 17);
  AdvanceClock(5);
  Release(25, 25);
  // The assist has already changed the throw on release, from 300 to about 815 sideways and from
  // -800 to about -1606 upwards. These checks stop the test early if it did not, as the flight
  // below rests on those speeds.
  ASSERT_NEAR(ball->velocity.x, 814.87, 0.01);
  ASSERT_NEAR(ball->velocity.y, -1606.40, 0.01);
  FlyToRest(kShorterBeside);
  EXPECT_EQ(held, (std::vector<int>{0, 1}));
  EXPECT_EQ(score, 2);
  ExpectRestingOn(kShorterBeside, 1);
  // The same 67 pixels from the board as in the hoop cases: the ball leaves the net in its middle
  // and falls straight down to the floor.
  EXPECT_EQ(ball->position.x, 1200 + 67);
}

// A ball at rest on one layout and where it should end once the layout becomes another.
// restMonitor counts in after, where an index may mean a monitor of another size than in before.
struct ChangeCase {
  const char* name;
  std::vector<Monitor> before;
  std::vector<Monitor> after;
  Vector2 resting;  // on the floor of a monitor of before
  int restMonitor;  // in after
  double restX;     // where the ball comes to rest
  int firstSound;   // of the contact that brings it back
};

class BallDesktopChangeTest : public BallDesktopTest,
                              public ::testing::WithParamInterface<ChangeCase> {};

// The toy reads the monitors again when the system tells of the change; the next steps bring a
// ball left off the desktop back onto the nearest monitor, wholly inside its play area.
TEST_P(BallDesktopChangeTest, RestingBallEndsOnAMonitorThatIsThere) {
  const ChangeCase& c = GetParam();
  FakeDesktop fake(c.before);
  Place(c.resting.x, c.resting.y, 0, 0);
  // One step shows that the ball truly rests on the old layout. It must also be silent, because
  // the first sound is later taken for that of the contact after the change.
  Fly();
  ASSERT_TRUE(Resting());
  // The new layout has to be reported before ReadDesktop, which is what takes it in.
  FakeDesktop::Report(c.after);
  ReadDesktop();
  FlyToRest(c.after);
  ExpectRestingOn(c.after, c.restMonitor);
  EXPECT_EQ(ball->position.x, c.restX);
  ASSERT_FALSE(Sounds().empty());
  EXPECT_EQ(Sounds()[0], c.firstSound);
}

// A ball left beside the desktop comes back to the nearest wall: from x 1400 to 974, and from -400
// to 0. When the second shrinks to 800 by 600, the ball at (1900, 718) is both below the new floor
// and past the new right side. The floor is met first, hence its sound, and the wall then sets x
// to 1824 - 50 = 1774.
INSTANTIATE_TEST_SUITE_P(Changes,
                         BallDesktopChangeTest,
                         ::testing::Values(ChangeCase{"MonitorBesideUnplugged",
                                                      kShorterBeside,
                                                      {kPrimary},
                                                      {1400, 550},
                                                      0,
                                                      974,
                                                      IDW_WALL},
                                           ChangeCase{"MonitorAboveUnplugged",
                                                      kStackedOverATaskbar,
                                                      {kPrimary},
                                                      {300, -80},
                                                      0,
                                                      300,
                                                      IDW_FLOOR},
                                           ChangeCase{"MonitorAtNegativeXUnplugged",
                                                      kAtNegativeX,
                                                      {kPrimary},
                                                      {-400, 550},
                                                      0,
                                                      0,
                                                      IDW_WALL},
                                           ChangeCase{"SecondMonitorMadeSmaller",
                                                      kSideBySide,
                                                      kShorterBeside,
                                                      {1900, 718},
                                                      1,
                                                      1774,
                                                      IDW_FLOOR},
                                           ChangeCase{"MonitorPluggedInBelow",
                                                      {kPrimary},
                                                      kPlugInBelow,
                                                      {300, 718},
                                                      1,
                                                      300,
                                                      IDW_FLOOR},
                                           ChangeCase{"TaskbarAppearsOnTheSecond",
                                                      kSideBySide,
                                                      kTaskbarBelowTheSecond,
                                                      {1400, 718},
                                                      1,
                                                      1400,
                                                      IDW_FLOOR}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           return info.param.name;
                         });

// Thrown straight up from the lower floor of two stacked monitors at any speed up to the upper
// monitor's ceiling, the ball falls back to that floor: none stops on the seam between them.
TEST_F(BallDesktopTest, ThrowsUpIntoTheMonitorAboveAllFallBackToTheFloor) {
  FakeDesktop fake(kStacked);
  // Forty speeds, 10 apart, so that the tops of the flights fall at many heights around and above
  // the seam; a single speed could miss the one that stops there.
  for (int speed = 1610; speed <= 2000; speed += 10) {
    Place(500, 718, 0, -speed);
    FlyToRest(kStacked);
    SCOPED_TRACE("thrown up at " + std::to_string(speed));
    ExpectRestingOn(kStacked, 0);
  }
}

// The start must lie on the second's floor, 550 or 688 here, so that the ball rolls from the first
// step and makes no landing sound before the ledge.
struct LedgeCase {
  const char* name;
  std::vector<Monitor> desktop;
  Vector2 start;  // on the floor of the second, the shorter one
  double speed;   // to the left
};

class BallLedgeTest : public BallDesktopTest, public ::testing::WithParamInterface<LedgeCase> {};

// Rolling off the floor of the second monitor over the primary's, the ball keeps going left the
// whole way, never faster than a step's roll, and drops beside the ledge without a sound until it
// lands on the primary's floor; every sound is of that landing.
TEST_P(BallLedgeTest, BallRollingOffALedgeDropsBesideItWithoutTurningBack) {
  const LedgeCase& c = GetParam();
  FakeDesktop fake(c.desktop);
  Place(c.start.x, c.start.y, -c.speed, 0);
  const size_t soundsBefore = Sounds().size();
  // The way a step covers at the starting speed: 150 pixels per second give 7.5 pixels, 600 give
  // 30. A larger move would mean that the ball was set somewhere instead of rolling there.
  const double mostPerStep = c.speed * kStepMs / 1000;
  double lastX = ball->position.x;
  bool landed = false;
  for (int i = 0; i < kMaxSteps && !Resting(); ++i) {
    Fly();
    ASSERT_LE(ball->position.x, lastX) << "at step " << i;
    ASSERT_LE(lastX - ball->position.x, mostPerStep) << "at step " << i;
    ASSERT_LE(ball->velocity.x, 0) << "at step " << i;
    // Stays true after the first landing, as the ball may bounce off the floor again. It is
    // brought up to date before the sound check, because the step that lands is also the one that
    // sounds.
    landed = landed || ball->position.y == FloorOf(c.desktop[0]);
    if (!landed) {
      ASSERT_EQ(Sounds().size(), soundsBefore) << "at step " << i;
    }
    lastX = ball->position.x;
  }
  ExpectRestingOn(c.desktop, 0);
  // At 974 the ball's right side would touch the second monitor's left edge at 1024; below that it
  // lies clear beside the ledge.
  EXPECT_LT(ball->position.x, 974);
  ASSERT_GT(Sounds().size(), soundsBefore);
  for (size_t i = soundsBefore; i < Sounds().size(); ++i)
    EXPECT_EQ(Sounds()[i], IDW_FLOOR);
}

INSTANTIATE_TEST_SUITE_P(
    Ledges,
    BallLedgeTest,
    ::testing::Values(
        LedgeCase{"SlowOffAShorterMonitor", kShorterBeside, {1100, 550}, 150},
        LedgeCase{"FastOffAShorterMonitor", kShorterBeside, {1300, 550}, 600},
        LedgeCase{"OffTheTaskbarStepOfTheSecond", kTaskbarBelowTheSecond, {1100, 688}, 150}),
    [](const ::testing::TestParamInfo<LedgeCase>& info) { return info.param.name; });

// direction has length 1, such as (0.8, -0.6), so the speed in the test is the true speed of the
// throw whatever its slant.
struct StripCase {
  const char* name;
  std::vector<Monitor> desktop;
  Vector2 start;      // on the primary
  Vector2 direction;  // of the throw, a unit vector
};

class BallStripTest : public BallDesktopTest, public ::testing::WithParamInterface<StripCase> {};

// However hard it is thrown at a gap or a taskbar between the primary and the second, the ball
// never reaches the second.
TEST_P(BallStripTest, NoThrowPassesAStripOutsideTheDesktop) {
  const StripCase& c = GetParam();
  FakeDesktop fake(c.desktop);
  // Fourteen speeds from 500 to 20000. At the top one a 20 ms sub-step covers 20000 * 0.985 * 0.02
  // = 394 pixels, so a ball checked only where the sub-step ends would land far beyond a 10 pixel
  // gap or a 48 pixel taskbar.
  for (int speed = 500; speed <= 20000; speed += 1500) {
    Place(c.start.x, c.start.y, c.direction.x * speed, c.direction.y * speed);
    // After the first speed, moved is still false from the last rest. The loop starts all the same
    // because the new throw has a velocity, so a speed of 0 would end it before its first step.
    for (int i = 0; i < kMaxSteps && !Resting(); ++i) {
      Fly();
      // Checked after each step, not only at the end, so a ball that passes over and later comes
      // back fails too. A centre over the gap gives -1 and over the primary's taskbar 0, and
      // neither counts as reaching the second.
      ASSERT_NE(MonitorHolding(c.desktop, BallWindowRect()), 1)
          << "thrown at " << speed << ", step " << i << ": " << ball->position.x << ", "
          << ball->position.y;
    }
    ExpectRestingOn(c.desktop, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strips,
    BallStripTest,
    ::testing::Values(
        StripCase{"AGap", kGapBeside, {900, 300}, {1, 0}},
        StripCase{"AGapThrownUpwards", kGapBeside, {700, 600}, {0.8, -0.6}},
        StripCase{"ATaskbarBelow", kTaskbarAboveTheSecond, {500, 300}, {0, 1}},
        StripCase{"ATaskbarBelowThrownAslant", kTaskbarAboveTheSecond, {300, 200}, {0.6, 0.8}},
        StripCase{"ATaskbarBeside", kTaskbarBesideTheSecond, {500, 300}, {1, 0}}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return info.param.name; });

}  // namespace
