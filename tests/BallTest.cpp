// The ball window and its state: the start, the round shape, placing the ball (moves, the turning
// picture, truncation) and the limits of the work area.
#include <gtest/gtest.h>

#include "base/GameState.h"
#include "tests/BallFixture.h"
#include "tests/TestWindows.h"

namespace {

using BallTest = BallFixture;

// Checks the ball as the fixture hands it over, before any step or placement: elapsedMs is still 0
// and the window stands at the position's corner.
TEST_F(BallTest, StartsInTheTopLeftCornerMovingRight) {
  EXPECT_EQ(ball->gravity.x, 0.0);
  EXPECT_EQ(ball->gravity.y, 1200.0);
  EXPECT_EQ(ball->position.x, 0.0);
  EXPECT_EQ(ball->position.y, 0.0);
  EXPECT_EQ(ball->velocity.x, 600.0);
  EXPECT_EQ(ball->velocity.y, 0.0);
  for (const Vector2& sample : ball->dragSamples) {
    EXPECT_EQ(sample.x, 0.0);
    EXPECT_EQ(sample.y, 0.0);
  }
  EXPECT_EQ(ball->elapsedMs, 0.0);
  EXPECT_FALSE(ball->dragging);
  EXPECT_EQ(ball->frame, 0);
  // The valid frames are 0 to 6; the turning picture wraps to 0 after 6.
  EXPECT_EQ(ball->frameCount, 7);

  const RECT rect = BallWindowRect();
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 50);
  EXPECT_EQ(rect.bottom, 50);
  EXPECT_TRUE(IsWindowVisible(ball->hwnd));
  // The scoreboard owns the ball window, and Windows keeps an owned window above its owner and
  // destroys it along with the owner.
  EXPECT_EQ(GetWindow(ball->hwnd, GW_OWNER), scoreboard);
  // Class and title are both "basketball"; the test of the real program finds the window by that
  // class name.
  EXPECT_EQ(FindWindowA("basketball", "basketball"), ball->hwnd);
}

TEST_F(BallTest, HasTheProgramsIconAndThePointingHand) {
  EXPECT_TRUE(HasClassIconAndCursor(ball->hwnd, true));
}

TEST_F(BallTest, WindowIsCutToTheInscribedEllipse) {
  // GetWindowRgn copies into a region that already exists, so an empty one is made first. The copy
  // belongs to the test, which deletes it at the end.
  const HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // ERROR here would also mean that the window has no region at all, that is, a plain square.
  ASSERT_NE(GetWindowRgn(ball->hwnd, shape), ERROR);
  RECT box;
  GetRgnBox(shape, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // Right and bottom are upper limits only, so an ellipse that ends a pixel short of the 50-pixel
  // window passes too.
  EXPECT_LE(box.right, 50);
  EXPECT_LE(box.bottom, 50);
  // Seen from the centre (25, 25), these points lie at most 23 pixels out, within the radius of
  // 25. The corner points below lie at least 32 out: (48, 48) is 23 off on both axes, about 32.5.
  const POINT inside[] = {{25, 25}, {25, 2}, {2, 25}, {47, 25}, {25, 47}};
  for (const POINT& p : inside)
    EXPECT_TRUE(PtInRegion(shape, p.x, p.y)) << p.x << ", " << p.y;
  const POINT corners[] = {{1, 1}, {48, 1}, {1, 48}, {48, 48}};
  for (const POINT& p : corners)
    EXPECT_FALSE(PtInRegion(shape, p.x, p.y)) << p.x << ", " << p.y;
  DeleteObject(shape);
}

struct PlacementCase {
  const char* name;
  Vector2 velocity;  // at the time of the placement
  Vector2 target;    // from (100, 100)
  int counterBefore;
  int frameBefore;
  // Whether the placement is recorded in the ball's moves; a target equal to the current position
  // is not.
  bool moves;
  int windowX;
  int windowY;
  int counterAfter;
  int frameAfter;
};

class BallPlacementTest : public BallFixture,
                          public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(BallPlacementTest, MovesTheWindowAndTurnsThePicture) {
  const PlacementCase& c = GetParam();
  Place(100, 100, c.velocity.x, c.velocity.y);
  // Set after Place, so that the case's own counter and picture are the ones SetPosition starts
  // from.
  moveCounter = c.counterBefore;
  ball->frame = c.frameBefore;

  ball->SetPosition(c.target);

  EXPECT_EQ(moveCounter, c.counterAfter);
  EXPECT_EQ(ball->frame, c.frameAfter);
  // The position keeps its fraction; only the window's coordinates are whole pixels.
  EXPECT_EQ(ball->GetPosition().x, c.target.x);
  EXPECT_EQ(ball->GetPosition().y, c.target.y);
  // An assertion that stops the test, because moves[0] is read below.
  ASSERT_EQ(ball->moves.size(), c.moves ? 1u : 0u);
  const RECT rect = BallWindowRect();
  EXPECT_EQ(rect.left, c.windowX);
  EXPECT_EQ(rect.top, c.windowY);
  if (c.moves) {
    EXPECT_EQ(ball->moves[0].x, c.windowX);
    EXPECT_EQ(ball->moves[0].y, c.windowY);
    EXPECT_EQ(ball->moves[0].frame, c.frameAfter);
  }
}

// The speed, not the distance moved, decides the turning: (3, 4) has a speed of exactly 5 and
// leaves the counter alone, 5.01 advances it. The picture turns when the advanced counter is a
// multiple of three: 2 becomes 3 and frame 3 becomes 4; 5 becomes 6 and frame 6 wraps to 0. A
// change from y 100 to 100.5 counts as a move though the window stays at 100, and -0.5 gives
// window row 0, not -1.
INSTANTIATE_TEST_SUITE_P(
    Placements,
    BallPlacementTest,
    ::testing::Values(
        PlacementCase{"SamePointChangesNothing", {600, 0}, {100, 100}, 2, 4, false, 100, 100, 2, 4},
        PlacementCase{"OnlyYChangedIsAMove", {0, 0}, {100, 100.5}, 0, 0, true, 100, 100, 0, 0},
        PlacementCase{"SpeedOfExactlyFiveKeepsTheCounter",
                      {3, 4},
                      {110, 100},
                      2,
                      0,
                      true,
                      110,
                      100,
                      2,
                      0},
        PlacementCase{"SpeedAboveFiveAdvancesTheCounter",
                      {5.01, 0},
                      {110, 100},
                      0,
                      0,
                      true,
                      110,
                      100,
                      1,
                      0},
        PlacementCase{"EveryThirdFastMoveTurnsThePicture",
                      {0, -300},
                      {100, 90},
                      2,
                      3,
                      true,
                      100,
                      90,
                      3,
                      4},
        PlacementCase{"FrameAfterSixIsZero", {600, 0}, {112, 100}, 5, 6, true, 112, 100, 6, 0},
        PlacementCase{"StillBallKeepsItsPicture", {0, 0}, {130, 140}, 2, 3, true, 130, 140, 2, 3},
        PlacementCase{"TruncatesTowardZero", {0, 0}, {12.9, -0.5}, 0, 0, true, 12, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(BallTest, ThreeFastMovesFromAFreshStartTurnThePictureOnTheThird) {
  Place(100, 100, 600, 0);
  // The counter runs from 1 to 6 over these moves, so the picture turns at the third and the
  // sixth. Each target is one pixel further right, since a repeated point would not count.
  const int expectedFrames[] = {0, 0, 1, 1, 1, 2};
  for (int i = 0; i < 6; ++i) {
    ball->SetPosition(Vector2(101 + i, 100));
    EXPECT_EQ(ball->frame, expectedFrames[i]) << "move " << i + 1;
  }
}

struct WorkAreaCase {
  const char* name;
  RECT area;
  // The y of the ball's top edge when it lies on the floor: the area's bottom less the ball's 50
  // pixels, so 738 gives 688.
  int floorY;
  int right;
};

class BallWorkAreaTest : public BallFixture, public ::testing::WithParamInterface<WorkAreaCase> {};

TEST_P(BallWorkAreaTest, FloorAndRightEdgeComeFromTheWorkArea) {
  const WorkAreaCase& c = GetParam();
  SetWorkArea(c.area.left, c.area.top, c.area.right, c.area.bottom);
  EXPECT_EQ(ball->FloorY(), c.floorY);
  EXPECT_EQ(WorkAreaRight(), c.right);
}

// A taskbar at the top leaves both limits as they are without one, since only the area's bottom
// and right edges enter into them.
INSTANTIATE_TEST_SUITE_P(Taskbars,
                         BallWorkAreaTest,
                         ::testing::Values(WorkAreaCase{"None", {0, 0, 1024, 768}, 718, 1024},
                                           WorkAreaCase{"Bottom", {0, 0, 1024, 738}, 688, 1024},
                                           WorkAreaCase{"Top", {0, 30, 1024, 768}, 718, 1024},
                                           WorkAreaCase{"Right", {0, 0, 994, 768}, 718, 994}),
                         [](const ::testing::TestParamInfo<WorkAreaCase>& info) {
                           return info.param.name;
                         });

// Nothing is remembered between calls, so a changed work area counts from the very next one.
TEST_F(BallTest, WorkAreaIsAskedAfreshOnEveryCall) {
  SetWorkArea(0, 0, 1024, 738);
  const int callsBefore = WorkAreaCalls();
  EXPECT_EQ(ball->FloorY(), 688);
  SetWorkArea(0, 0, 900, 700);
  EXPECT_EQ(ball->FloorY(), 650);
  EXPECT_EQ(WorkAreaRight(), 900);
  // One query for each of the two FloorY calls and one for WorkAreaRight.
  EXPECT_EQ(WorkAreaCalls(), callsBefore + 3);
}

// With the query failing, the limits come from the primary screen's full size, taskbar included.
TEST_F(BallTest, UnansweredWorkAreaQueryFallsBackToTheScreen) {
  SetWorkAreaAnswers(false);
  EXPECT_EQ(ball->FloorY(), GetSystemMetrics(SM_CYSCREEN) - 50);
  EXPECT_EQ(WorkAreaRight(), GetSystemMetrics(SM_CXSCREEN));
}

// Outside the fixture the ball asks the system itself.
TEST(BallWorkAreaDefaultTest, RightEdgeIsTheSystemsWorkArea) {
  // The expected edge is read from the running desktop, so the test holds at any resolution.
  RECT area;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(WorkAreaRight(), area.right);
}

}  // namespace
