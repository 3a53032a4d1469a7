// Grab, drag and throw, driven by mouse messages to the real ball window under the fixture's
// clock, with the backboard at left 500, top 200 (net centre 591.5, 340); and Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/GameState.h"
#include "tests/BallFixture.h"
#include "tests/TestWindows.h"

namespace {

constexpr double kShownPrecision = 0.01;  // the worked velocities are given to two decimals

using BallThrowTest = BallFixture;

TEST_F(BallThrowTest, GrabCapturesTheMouseCentresTheBallAndStopsIt) {
  Place(300, 300, 600, 0);
  shotInFlight = true;
  AdvanceClock(70);
  Press(40, 10);

  EXPECT_TRUE(ball->dragging);
  EXPECT_EQ(GetCapture(), ball->hwnd);
  EXPECT_EQ(ball->position.x, 315.0);
  EXPECT_EQ(ball->position.y, 285.0);
  EXPECT_EQ(ball->velocity.x, 0.0);
  EXPECT_EQ(ball->velocity.y, 0.0);
  EXPECT_EQ(ball->dragSampleIndex, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ball->dragSamples[i].x, 315.0);
    EXPECT_EQ(ball->dragSamples[i].y, 285.0);
    EXPECT_EQ(ball->dragSampleTimes[i], 0.0);
  }
  EXPECT_EQ(ball->dragClock.Elapsed(), 0.0);
  EXPECT_TRUE(shotInFlight);  // kept until the release
  Release(25, 25);
}

// The grab places the ball while it still has its speed: catching a fast ball counts as a move at
// speed, and every third such move turns the picture.
TEST_F(BallThrowTest, CatchingAFastBallCountsTheGrabAsAMoveAtSpeed) {
  Place(300, 300, 600, 0);
  moveCounter = 2;
  Press(40, 10);
  EXPECT_EQ(moveCounter, 3);
  EXPECT_EQ(ball->frame, 1);
  Release(25, 25);
}

TEST_F(BallThrowTest, DragCarriesTheBallAlsoToTheLeftOfAndAboveTheWindow) {
  Place(300, 300, 0, 0);
  Press(25, 25);
  AdvanceClock(8);
  MoveMouse(-30, -20);
  EXPECT_EQ(ball->position.x, 245.0);
  EXPECT_EQ(ball->position.y, 255.0);
  EXPECT_EQ(BallWindowRect().left, 245);
  EXPECT_EQ(BallWindowRect().top, 255);
  EXPECT_EQ(ball->dragSampleIndex, 1);
  EXPECT_EQ(ball->dragSampleTimes[1], 8.0);
  Release(25, 25);
}

TEST_F(BallThrowTest, MouseWithoutAGrabDoesNothing) {
  Place(300, 300, 0, 0);
  AdvanceClock(30);
  MoveMouse(60, 60);
  Release(60, 60);
  EXPECT_TRUE(ball->moves.empty());
  EXPECT_FALSE(shotInFlight);
  EXPECT_EQ(ball->physicsClock.Elapsed(), 0.030);
}

TEST_F(BallThrowTest, CatchingTheBallInFlightStopsItUntilTheRelease) {
  Place(300, 300, 600, 0);
  AdvanceClock(50);
  ball->Step();
  ASSERT_FALSE(ball->moves.empty());

  Press(25, 25);
  ball->moves.clear();
  AdvanceClock(50);
  EXPECT_EQ(ball->Step(), Ball::kNoContact);
  EXPECT_TRUE(ball->moves.empty());
  EXPECT_EQ(ball->velocity.x, 0.0);
  Release(25, 25);
}

class BallCaptureLossTest : public BallFixture,
                            public ::testing::WithParamInterface<CaptureLossCase> {};

// There was no release, so there is no throw: the ball is let go where it is held and falls from
// there, and the time it was held is not flown.
TEST_P(BallCaptureLossTest, LetsTheBallFallFromWhereItIsHeld) {
  Place(300, 300, 600, 0);
  Press(25, 25);
  AdvanceClock(8);
  MoveMouse(-30, -20);
  AdvanceClock(1000);
  GetParam().loseCapture(ball->hwnd, scoreboard);

  EXPECT_FALSE(ball->dragging);
  EXPECT_FALSE(shotInFlight);
  EXPECT_EQ(ball->velocity.x, 0.0);
  EXPECT_EQ(ball->velocity.y, 0.0);
  EXPECT_EQ(ball->physicsClock.Elapsed(), 0.0);
  // The pointer moving on no longer carries it.
  MoveMouse(60, 60);
  EXPECT_EQ(ball->position.x, 245.0);
  EXPECT_EQ(ball->position.y, 255.0);

  AdvanceClock(20);
  EXPECT_EQ(ball->Step(), Ball::kNoContact);
  EXPECT_EQ(ball->elapsedMs, 20.0);
  EXPECT_EQ(ball->position.x, 245.0);
  EXPECT_GT(ball->position.y, 255.0);
  EXPECT_GT(ball->velocity.y, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         BallCaptureLossTest,
                         ::testing::ValuesIn(kCaptureLossWays),
                         CaptureLossName);

TEST_F(BallThrowTest, LosingTheCaptureLeavesAShotInFlightLive) {
  Place(300, 300, 600, 0);
  shotInFlight = true;
  Press(25, 25);
  ReleaseCapture();
  EXPECT_FALSE(ball->dragging);
  EXPECT_TRUE(shotInFlight);
}

// A fast double click arrives as two presses (no CS_DBLCLKS); the second takes the capture the
// ball already has.
TEST_F(BallThrowTest, ASecondPressWhileHeldKeepsTheBallHeld) {
  Place(300, 300, 0, 0);
  Press(25, 25);
  Press(25, 25);
  EXPECT_TRUE(ball->dragging);
  MoveMouse(35, 25);
  EXPECT_EQ(ball->position.x, 310.0);
  Release(35, 25);
  EXPECT_FALSE(ball->dragging);
}

struct DragPoint {
  double ms;   // since the grab
  Vector2 at;  // screen position of the ball's top-left corner
};

struct ThrowCase {
  const char* name;
  Vector2 grab;                 // the ball's position when pressed at its centre
  std::vector<DragPoint> drag;  // where the moves put the ball
  DragPoint release;            // where the cursor would put it
  Vector2 velocity;
};

class BallThrowCaseTest : public BallFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(BallThrowCaseTest, ReleaseSetsTheVelocityFromTheOlderSample) {
  const ThrowCase& c = GetParam();
  Place(c.grab.x, c.grab.y, 0, 0);
  Press(ball->width / 2, ball->height / 2);
  double now = 0;
  for (const DragPoint& point : c.drag) {
    AdvanceClock(point.ms - now);
    now = point.ms;
    const POINT client = ClientPointFor(point.at.x, point.at.y);
    MoveMouse(client.x, client.y);
  }
  const Vector2 held = ball->GetPosition();
  AdvanceClock(c.release.ms - now);
  const POINT client = ClientPointFor(c.release.at.x, c.release.at.y);
  Release(client.x, client.y);

  EXPECT_NEAR(ball->velocity.x, c.velocity.x, kShownPrecision);
  EXPECT_NEAR(ball->velocity.y, c.velocity.y, kShownPrecision);
  EXPECT_TRUE(std::isfinite(ball->velocity.x) && std::isfinite(ball->velocity.y));
  EXPECT_TRUE(shotInFlight);
  EXPECT_FALSE(ball->dragging);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(ball->position.x, held.x);  // the release does not move the ball
  EXPECT_EQ(ball->position.y, held.y);
  EXPECT_EQ(ball->physicsClock.Elapsed(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Throws,
    BallThrowCaseTest,
    ::testing::Values(
        // Released at (800, -900) and at (100, -120) from (300, 600), both towards the net.
        ThrowCase{"WorkedExampleFast",
                  {292, 609},
                  {{5, {300, 600}}},
                  {10, {300, 600}},
                  {492.13, -1174.86}},
        ThrowCase{"WorkedExampleSlowIsDamped",
                  {290, 612},
                  {{50, {300, 600}}},
                  {100, {300, 600}},
                  {180.03, -441.24}},
        ThrowCase{"PressAndReleaseWithoutMovingDrops", {300, 600}, {}, {10, {300, 600}}, {0, 0}},
        ThrowCase{"ReleaseFiveMillisecondsAfterTheOlderSampleDrops",
                  {292, 609},
                  {{2, {300, 600}}},
                  {5, {300, 600}},
                  {0, 0}},
        ThrowCase{"DisplacementOfExactlyTwoIsNoThrow",
                  {300, 600},
                  {{5, {298, 600}}},
                  {10, {298, 600}},
                  {-2, 0}},
        ThrowCase{"DisplacementJustOverTwoIsAThrowAwayFromTheNet",
                  {300, 600},
                  {{5, {298, 601}}},
                  {10, {298, 601}},
                  {-200, 100}},
        ThrowCase{"UpwardsWhileAboveTheNetGetsNoAssist",
                  {300, 100},
                  {{5, {310, 90}}},
                  {10, {310, 90}},
                  {1000, -1000}},
        ThrowCase{"SidewaysAwayFromTheNetGetsNoAssist",
                  {800, 300},
                  {{5, {810, 300}}},
                  {10, {810, 300}},
                  {1000, 0}},
        ThrowCase{"PurelyVerticalPassesTheHeadingTest",
                  {300, 610},
                  {{5, {300, 600}}},
                  {10, {300, 600}},
                  {232.29, -1273.65}},
        ThrowCase{"BallCentredOnTheApexPointFliesAsThrown",
                  {566.5, 185},
                  {{5, {566.5, 195}}},
                  {10, {566.5, 195}},
                  {0, 1000}},
        ThrowCase{"MoveToTheSamePointDoesNotAgeTheSamples",
                  {292, 609},
                  {{5, {300, 600}}, {8, {300, 600}}},
                  {10, {300, 600}},
                  {492.13, -1174.86}},
        ThrowCase{"OnlyTheLastTwoDistinctPositionsCount",
                  {280, 620},
                  {{3, {285, 615}}, {5, {292, 609}}, {7, {300, 600}}},
                  {15, {300, 600}},
                  {492.13, -1174.86}},
        ThrowCase{"ReleasePointNotTheBallGivesTheDisplacement",
                  {292, 609},
                  {{5, {296, 605}}},
                  {10, {300, 600}},
                  {496.72, -1184.28}}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return info.param.name; });

TEST_F(BallThrowTest, EscInTheBallWindowDestroysTheApplicationWindow) {
  SendMessageA(ball->hwnd, WM_KEYDOWN, 'A', 1);
  SendMessageA(ball->hwnd, WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(IsWindow(app));
  SendMessageA(ball->hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(IsWindow(app));
  EXPECT_FALSE(IsWindow(ball->hwnd));
}

}  // namespace
