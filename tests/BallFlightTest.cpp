// The flight step under the fixture's clock and work area: the sub-steps, gravity and drag, the
// contacts with the floor, ceiling and walls in their order, coming to rest, and the held ball.
#include <gtest/gtest.h>

#include <vector>

#include "base/GameState.h"
#include "res/resource.h"
#include "tests/BallFixture.h"

namespace {

constexpr double kTolerance = 1e-9;  // pixels or pixels per second
constexpr double kDrag = 0.985;

using BallFlightTest = BallFixture;

TEST_F(BallFlightTest, FirstSubStepFromTheStartGivesTheWorkedNumbers) {
  AdvanceClock(20);
  EXPECT_EQ(ball->Step(), Ball::kNoContact);
  EXPECT_EQ(ball->elapsedMs, 20.0);
  EXPECT_NEAR(ball->velocity.x, 591, kTolerance);
  EXPECT_NEAR(ball->velocity.y, 23.64, kTolerance);
  EXPECT_NEAR(ball->position.x, 11.82, kTolerance);
  EXPECT_NEAR(ball->position.y, 0.4728, kTolerance);
  const RECT rect = BallWindowRect();
  EXPECT_EQ(rect.left, 11);
  EXPECT_EQ(rect.top, 0);
}

struct SplitCase {
  const char* name;
  double elapsedMs;
  std::vector<double> subSteps;  // seconds
};

class BallSubStepTest : public BallFixture, public ::testing::WithParamInterface<SplitCase> {};

// In the air, the horizontal speed only meets the drag factor once per sub-step, and the distance
// covered tells the sub-steps' lengths. Each sub-step places the ball (a move at speed, counted);
// the window follows once, to the last place, with the picture as the last sub-step left it.
TEST_P(BallSubStepTest, SplitsTheElapsedTimeIntoTwentyMillisecondSubSteps) {
  const SplitCase& c = GetParam();
  Place(300, 300, 100, 0);
  AdvanceClock(c.elapsedMs);
  EXPECT_EQ(ball->Step(), Ball::kNoContact);
  EXPECT_EQ(ball->elapsedMs, c.elapsedMs);

  double speed = 100;
  double x = 300;
  for (double dt : c.subSteps) {
    speed *= kDrag;
    x += speed * dt;
  }
  EXPECT_NEAR(ball->velocity.x, speed, kTolerance);
  EXPECT_NEAR(ball->position.x, x, kTolerance);
  EXPECT_EQ(moveCounter, static_cast<int>(c.subSteps.size()));
  EXPECT_EQ(ball->frame, static_cast<int>(c.subSteps.size()) / 3);
  if (c.subSteps.empty()) {
    EXPECT_TRUE(ball->moves.empty());
  } else {
    ASSERT_EQ(ball->moves.size(), 1u);
    EXPECT_EQ(ball->moves[0].x, static_cast<int>(x));
    EXPECT_EQ(ball->moves[0].y, static_cast<int>(ball->position.y));
    EXPECT_EQ(ball->moves[0].frame, ball->frame);
  }
}

INSTANTIATE_TEST_SUITE_P(Elapsed,
                         BallSubStepTest,
                         ::testing::Values(SplitCase{"Fifty", 50, {0.02, 0.02, 0.01}},
                                           SplitCase{"Sixty", 60, {0.02, 0.02, 0.02}},
                                           SplitCase{"FortyAndAHalf", 40.5, {0.02, 0.02, 0.0005}},
                                           SplitCase{"Twenty", 20, {0.02}},
                                           SplitCase{"Nothing", 0, {}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                           return info.param.name;
                         });

TEST_F(BallFlightTest, HeldBallStaysAndOnlyTheTimeSinceTheThrowIsFlown) {
  Place(300, 300, 600, 0);
  Press(25, 25);
  ball->moves.clear();
  const int64_t clockStart = ball->physicsClock.startCount;

  AdvanceClock(1000);
  EXPECT_EQ(ball->Step(), Ball::kNoContact);
  EXPECT_TRUE(ball->moves.empty());
  EXPECT_EQ(ball->physicsClock.startCount, clockStart);

  AdvanceClock(10);
  Release(25, 25);
  AdvanceClock(20);
  ball->Step();
  EXPECT_EQ(ball->elapsedMs, 20.0);
  EXPECT_EQ(ball->moves.size(), 1u);
}

struct ContactCase {
  const char* name;
  Vector2 start;
  Vector2 velocity;
  double elapsedMs;
  int result;
  Vector2 endPosition;
  Vector2 endVelocity;
  std::vector<int> sounds;
  size_t moves;
  RECT workArea = {0, 0, 1024, 738};
};

class BallContactTest : public BallFixture, public ::testing::WithParamInterface<ContactCase> {};

// Unless a case moves it, the work area has a 30-pixel taskbar at the bottom: the floor is at 688,
// the right edge 1024.
TEST_P(BallContactTest, BouncesOffTheFirstEdgeAndEndsTheCall) {
  const ContactCase& c = GetParam();
  SetWorkArea(c.workArea.left, c.workArea.top, c.workArea.right, c.workArea.bottom);
  Place(c.start.x, c.start.y, c.velocity.x, c.velocity.y);
  AdvanceClock(c.elapsedMs);

  EXPECT_EQ(ball->Step(), c.result);
  EXPECT_NEAR(ball->position.x, c.endPosition.x, kTolerance);
  EXPECT_NEAR(ball->position.y, c.endPosition.y, kTolerance);
  EXPECT_NEAR(ball->velocity.x, c.endVelocity.x, kTolerance);
  EXPECT_NEAR(ball->velocity.y, c.endVelocity.y, kTolerance);
  EXPECT_EQ(Sounds(), c.sounds);
  EXPECT_EQ(ball->moves.size(), c.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Edges,
    BallContactTest,
    ::testing::Values(
        // Falling at 614.64 after gravity and drag, 692.29 truncates below the floor.
        ContactCase{"Floor",
                    {300, 680},
                    {100, 600},
                    20,
                    1,
                    {301.97, 688},
                    {98.5, -460.98},
                    {IDW_FLOOR},
                    1},
        ContactCase{"FloorAtFourHundredRisesAtThreeHundred",
                    {300, 685},
                    {0, 400 / kDrag - 24},
                    20,
                    1,
                    {300, 688},
                    {0, -300},
                    {IDW_FLOOR},
                    1},
        ContactCase{"ContactDropsTheRestOfTheCall",
                    {300, 680},
                    {100, 600},
                    100,
                    1,
                    {301.97, 688},
                    {98.5, -460.98},
                    {IDW_FLOOR},
                    1},
        // Rising at 124.11 after gravity and drag: 2.4822 pixels up in the sub-step.
        ContactCase{"MinusPointSixIsNoCeilingContact",
                    {300, 1.8822},
                    {0, -150},
                    20,
                    0,
                    {300, -0.6},
                    {0, -124.11},
                    {},
                    1},
        ContactCase{"MinusOnePointOneIsACeilingContact",
                    {300, 1.3822},
                    {0, -150},
                    20,
                    3,
                    {300, 0},
                    {0, 93.0825},
                    {IDW_FLOOR},
                    1},
        ContactCase{"BetweenMinusOneAndZeroIsNoLeftWallContact",
                    {2, 300},
                    {-150, 0},
                    20,
                    0,
                    {-0.955, 300.4728},
                    {-147.75, 23.64},
                    {},
                    1},
        ContactCase{"LeftWall",
                    {1, 300},
                    {-150, 0},
                    20,
                    2,
                    {0, 300.4728},
                    {110.8125, 23.64},
                    {IDW_WALL},
                    1},
        ContactCase{"RightEdgeReachedIsNoContact",
                    {972, 300},
                    {150, 0},
                    20,
                    0,
                    {974.955, 300.4728},
                    {147.75, 23.64},
                    {},
                    1},
        ContactCase{"RightWall",
                    {973, 300},
                    {150, 0},
                    20,
                    2,
                    {974, 300.4728},
                    {-110.8125, 23.64},
                    {IDW_WALL},
                    1},
        // The ceiling and the left wall are the screen's edges: the ball flies on into a taskbar
        // at the top or at the left of the screen.
        ContactCase{"IntoATaskbarAtTheTop",
                    {300, 10},
                    {0, -150},
                    20,
                    0,
                    {300, 7.5178},
                    {0, -124.11},
                    {},
                    1,
                    {0, 40, 1024, 768}},
        ContactCase{"IntoATaskbarAtTheLeft",
                    {10, 300},
                    {-150, 0},
                    20,
                    0,
                    {7.045, 300.4728},
                    {-147.75, 23.64},
                    {},
                    1,
                    {40, 0, 1024, 768}},
        // Past the ceiling and the left wall in one sub-step: the ceiling is handled first, and
        // the wall is left to the next call.
        ContactCase{"CeilingBeforeLeftWall",
                    {1, 1.3822},
                    {-150, -150},
                    20,
                    3,
                    {-1.955, 0},
                    {-147.75, 93.0825},
                    {IDW_FLOOR},
                    1}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return info.param.name; });

TEST_F(BallFlightTest, FloorAndRightWallInOneSubStepAreHandledOverTwoCalls) {
  SetWorkArea(0, 0, 1024, 738);
  Place(973, 680, 150, 600);
  AdvanceClock(20);
  EXPECT_EQ(ball->Step(), Ball::kFloorContact);
  EXPECT_NEAR(ball->position.x, 975.955, kTolerance);  // beyond the wall for now
  EXPECT_EQ(ball->position.y, 688.0);
  EXPECT_EQ(BallWindowRect().left, 975);

  AdvanceClock(20);
  EXPECT_EQ(ball->Step(), Ball::kWallContact);
  EXPECT_EQ(ball->position.x, 974.0);
  EXPECT_EQ(BallWindowRect().left, 974);
  EXPECT_EQ(Sounds(), (std::vector<int>{IDW_FLOOR, IDW_WALL}));
}

TEST_F(BallFlightTest, RestingBallIsLeftAloneWhileTheWorkAreaStays) {
  SetWorkArea(0, 0, 1024, 738);
  Place(300, 688, 0, 0);
  for (int i = 0; i < 3; ++i) {
    AdvanceClock(50);
    EXPECT_EQ(ball->Step(), Ball::kNoContact);
  }
  EXPECT_TRUE(ball->moves.empty());
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(BallFlightTest, ShrinkingWorkAreaLiftsARestingBallOntoTheNewFloor) {
  SetWorkArea(0, 0, 1024, 738);
  Place(300, 688, 0, 0);
  SetWorkArea(0, 0, 1024, 718);
  AdvanceClock(50);
  EXPECT_EQ(ball->Step(), Ball::kFloorContact);
  EXPECT_EQ(ball->position.y, 668.0);
  EXPECT_EQ(BallWindowRect().top, 668);
  EXPECT_EQ(Sounds(), std::vector<int>{IDW_FLOOR});

  ball->moves.clear();
  AdvanceClock(50);
  EXPECT_EQ(ball->Step(), Ball::kNoContact);
  EXPECT_TRUE(ball->moves.empty());
}

TEST_F(BallFlightTest, GrowingWorkAreaLetsARestingBallFallToTheNewFloor) {
  SetWorkArea(0, 0, 1024, 738);
  Place(300, 688, 0, 0);
  SetWorkArea(0, 0, 1024, 768);
  for (int i = 0; i < 100; ++i) {
    AdvanceClock(50);
    ball->Step();
  }
  EXPECT_EQ(ball->position.y, 718.0);
  EXPECT_EQ(ball->velocity.y, 0.0);
  EXPECT_EQ(BallWindowRect().bottom, 768);
  EXPECT_FALSE(Sounds().empty());
}

TEST_F(BallFlightTest, RollingBallSlowsAndStopsBelowTenPixelsPerSecond) {
  SetWorkArea(0, 0, 1024, 738);
  Place(300, 688, 12, 0);
  AdvanceClock(240);  // twelve sub-steps: 12 x 0.985^12 is still just above 10
  ball->Step();
  EXPECT_NEAR(ball->velocity.x, 10.0096, 0.0001);
  EXPECT_EQ(ball->position.y, 688.0);

  AdvanceClock(20);
  ball->Step();
  EXPECT_EQ(ball->velocity.x, 0.0);
  EXPECT_EQ(moveCounter, 12);         // the thirteenth sub-step stopped the ball before placing it
  EXPECT_EQ(ball->moves.size(), 2u);  // the window followed once per step
}

// Rolling along the floor at 60 pixels per second, the first sub-step puts the ball exactly on the
// right edge (974 + 50 = 1024, no contact) and the second runs into the wall, which sets it back
// on that same spot: the window still has to come along from where the step began.
TEST_F(BallFlightTest, WindowFollowsABallThatAContactLeavesWhereAnEarlierSubStepPutIt) {
  SetWorkArea(0, 0, 1024, 738);
  Place(972.818, 688, 60, 0);
  AdvanceClock(40);
  EXPECT_EQ(ball->Step(), Ball::kWallContact);
  EXPECT_EQ(ball->position.x, 974.0);
  EXPECT_EQ(Sounds(), std::vector<int>{IDW_WALL});
  ASSERT_EQ(ball->moves.size(), 1u);
  EXPECT_EQ(BallWindowRect().left, 974);
}

struct SettleCase {
  const char* name;
  Vector2 start;
  Vector2 velocity;
  double elapsedMs;
  bool settlesOnTheFloor;  // vertical speed 0, on the floor
  bool stops;              // horizontal speed 0
};

class BallSettleTest : public BallFixture, public ::testing::WithParamInterface<SettleCase> {};

// Within 5 pixels above the floor (683 to 688) slow motion ends. On the floor there is no
// gravity, so the drag alone decides whether a small rebound counts; above it, a 1 ms sub-step
// adds only 1.2 pixels per second.
TEST_P(BallSettleTest, SlowMotionJustAboveTheFloorEnds) {
  const SettleCase& c = GetParam();
  SetWorkArea(0, 0, 1024, 738);
  Place(c.start.x, c.start.y, c.velocity.x, c.velocity.y);
  AdvanceClock(c.elapsedMs);
  ball->Step();
  EXPECT_EQ(ball->position.y == 688.0 && ball->velocity.y == 0.0, c.settlesOnTheFloor)
      << ball->position.y << " at " << ball->velocity.y;
  EXPECT_EQ(ball->velocity.x == 0.0, c.stops) << ball->velocity.x;
}

INSTANTIATE_TEST_SUITE_P(
    Rebounds,
    BallSettleTest,
    ::testing::Values(
        SettleCase{"ReboundJustBelowTenAfterDrag", {300, 688}, {20, -10.1}, 20, true, false},
        SettleCase{"ReboundJustAboveTenAfterDrag", {300, 688}, {20, -10.2}, 20, false, false},
        SettleCase{"InsideTheBandAboveTheFloor", {300, 683.5}, {5, 0}, 1, true, true},
        SettleCase{"JustAboveTheBand", {300, 682.9}, {5, 0}, 1, false, false},
        // The bounds are strict. Gravity gives exactly 24 in a 20 ms sub-step, so this ball ends
        // the sub-step still, exactly 5 pixels above the floor: outside the band.
        SettleCase{"ExactlyFiveAboveTheFloor", {300, 683}, {5, -24}, 20, false, false},
        // On the floor there is no gravity: after the drag these speeds are exactly 10.
        SettleCase{"ReboundOfExactlyTen", {300, 688}, {20, -10 / kDrag}, 20, false, false},
        SettleCase{"FallOfExactlyTen", {300, 688}, {20, 10 / kDrag}, 20, false, false},
        SettleCase{"RollOfExactlyTen", {300, 688}, {10 / kDrag, 0}, 20, true, false},
        SettleCase{"RollOfExactlyMinusTen", {300, 688}, {-10 / kDrag, 0}, 20, true, false}),
    [](const ::testing::TestParamInfo<SettleCase>& info) { return info.param.name; });

TEST_F(BallFlightTest, SlowHorizontalSpeedIsKeptInTheAir) {
  Place(300, 300, 5, 0);
  AdvanceClock(20);
  ball->Step();
  EXPECT_NEAR(ball->velocity.x, 5 * kDrag, kTolerance);
}

// From the top-left corner at 600 pixels per second to the right, flown in 50 ms calls on a
// 1024 x 768 work area: six bounces on the floor, no wall, rest at x 648.93.
TEST_F(BallFlightTest, StartingBallFliesRightBouncesAndComesToRestOnTheFloor) {
  int lastX = 0;
  bool alwaysRightwards = true;
  int stepsWithTheWindowElsewhere = 0;
  for (int i = 0; i < 200; ++i) {
    AdvanceClock(50);
    ball->Step();
    const RECT rect = BallWindowRect();
    alwaysRightwards = alwaysRightwards && rect.left >= lastX;
    lastX = rect.left;
    if (rect.left != static_cast<int>(ball->position.x) ||
        rect.top != static_cast<int>(ball->position.y))
      ++stepsWithTheWindowElsewhere;
  }
  EXPECT_TRUE(alwaysRightwards);
  EXPECT_EQ(stepsWithTheWindowElsewhere, 0);
  EXPECT_NEAR(ball->position.x, 648.9316656149, 1e-6);
  EXPECT_EQ(ball->position.y, 718.0);
  EXPECT_EQ(ball->velocity.x, 0.0);
  EXPECT_EQ(ball->velocity.y, 0.0);
  EXPECT_EQ(Sounds(), std::vector<int>(6, IDW_FLOOR));
  EXPECT_EQ(BallWindowRect().bottom, 768);
}

}  // namespace
