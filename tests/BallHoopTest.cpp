// The hoop check with the backboard at left 500, top 200 (bottom 334): the basket band, the rim
// bands, the rim bounce and its sound, the basket and its score; and a whole throw into the net.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/GameState.h"
#include "res/resource.h"
#include "tests/BallFixture.h"

namespace {

// Only scaled or pushed velocities are compared within this tolerance; values the hoop check
// leaves alone or sets outright, such as the snapped x, must match exactly.
constexpr double kTolerance = 1e-9;

using BallHoopTest = BallFixture;

// The one outcome a case expects. The outcomes exclude each other: a basket scores and swallows
// the fall, a rim only deflects the ball and leaves the shot alive.
enum class Effect { kNone, kBasket, kLeftRim, kRightRim };

struct HoopCase {
  // Becomes part of the test's name, so it must be unique within the suite and use only letters,
  // digits and underscores.
  const char* name;
  // The top-left corner the ball is about to take, not where it stands.
  Vector2 newPosition;
  Vector2 velocity;
  Effect effect;
};

class BallHoopCaseTest : public BallFixture, public ::testing::WithParamInterface<HoopCase> {};

// The ball is 50 pixels wide and high, and its corner is truncated before it meets the bands. At x
// 583.7 it spans 583 to 633 and just fits the net; at 584 it ends at 634 and misses. The check is
// called directly, so no gravity or drag blurs the velocities.
TEST_P(BallHoopCaseTest, DecidesByTheTruncatedBallRectangle) {
  const HoopCase& c = GetParam();
  shotInFlight = true;
  ball->velocity = c.velocity;
  // A copy, because the check may rewrite x through the pointer and the case's own value is still
  // needed for comparison.
  Vector2 newPosition = c.newPosition;

  ball->CheckHoop(&newPosition);

  const Vector2 v = ball->velocity;
  const bool scored = c.effect == Effect::kBasket;
  EXPECT_EQ(score, scored ? 2 : 0);
  // Only a basket ends the shot. After a rim bounce it stays in flight, so the ball can still drop
  // in.
  EXPECT_EQ(shotInFlight, !scored);
  EXPECT_EQ(newPosition.y, c.newPosition.y);
  // Windows reports a pending update region here only if the scoreboard was asked to repaint,
  // which must happen for a basket and nothing else.
  EXPECT_EQ(GetUpdateRect(scoreboard, nullptr, FALSE) != 0, scored);
  switch (c.effect) {
    case Effect::kNone:
      EXPECT_EQ(v.x, c.velocity.x);
      EXPECT_EQ(v.y, c.velocity.y);
      EXPECT_EQ(newPosition.x, c.newPosition.x);
      EXPECT_TRUE(Sounds().empty());
      break;
    case Effect::kBasket:
      EXPECT_EQ(v.x, 0.0);
      // A tenth of the fall survives the net: 300 becomes 30.
      EXPECT_NEAR(v.y, c.velocity.y * 0.1, kTolerance);
      EXPECT_EQ(newPosition.x, 567.0);
      ASSERT_EQ(Sounds().size(), 1u);
      // The choice between the two sounds is random and no seed is set here, so either is
      // accepted.
      EXPECT_TRUE(Sounds()[0] == IDW_BASKET_A || Sounds()[0] == IDW_BASKET_B);
      break;
    case Effect::kLeftRim:
    case Effect::kRightRim:
      // Both rims push the ball towards the net: on the left (50, 200) becomes (80, -150), on the
      // right (-50, 200) becomes (-80, -150).
      EXPECT_NEAR(v.x, c.velocity.x + (c.effect == Effect::kLeftRim ? 30 : -30), kTolerance);
      EXPECT_NEAR(v.y, c.velocity.y * -0.75, kTolerance);
      EXPECT_EQ(newPosition.x, c.newPosition.x);
      // The rim cases come in at about 206 pixels per second, above the 150 needed for a sound.
      EXPECT_EQ(Sounds(), std::vector<int>{IDW_RIM});
      break;
  }
}

// Basket band: top edge 287 to bottom edge 393; net: 550 to 633. Rim band: bottom edge 302 to
// 378; left rim 510 to 593, right rim 590 to 673.
INSTANTIATE_TEST_SUITE_P(
    Zones,
    BallHoopCaseTest,
    ::testing::Values(
        HoopCase{"InsideTheNet", {560, 290}, {20, 300}, Effect::kBasket},
        HoopCase{"BasketBandTopEdge", {560, 287.9}, {0, 300}, Effect::kBasket},
        HoopCase{"BasketBandBottomEdge", {560, 343}, {0, 300}, Effect::kBasket},
        HoopCase{"NetRightEdge", {583.7, 290}, {0, 300}, Effect::kBasket},
        HoopCase{"BelowTheBasketBand", {560, 344}, {0, 300}, Effect::kNone},
        HoopCase{"PastTheNetsRightEdge", {584, 290}, {0, 300}, Effect::kNone},
        HoopCase{"InTheBandLeftOfTheNet", {545, 290}, {0, 300}, Effect::kNone},
        HoopCase{"TruncatedJustLeftOfTheNet", {549.9, 290}, {0, 300}, Effect::kNone},
        HoopCase{"BasketBandHidesTheRim", {520, 290}, {0, 300}, Effect::kNone},
        HoopCase{"LeftRim", {520, 260}, {50, 200}, Effect::kLeftRim},
        HoopCase{"LeftRimTopOfTheBand", {520, 252}, {50, 200}, Effect::kLeftRim},
        HoopCase{"LeftRimJustAboveTheBasketBand", {520, 286}, {50, 200}, Effect::kLeftRim},
        HoopCase{"LeftRimOuterEdge", {510, 260}, {50, 200}, Effect::kLeftRim},
        HoopCase{"AboveTheRimBand", {520, 251}, {50, 200}, Effect::kNone},
        HoopCase{"OutsideTheLeftRim", {509, 260}, {50, 200}, Effect::kNone},
        HoopCase{"RightRim", {595, 260}, {-50, 200}, Effect::kRightRim},
        HoopCase{"RightRimOuterEdge", {623, 260}, {-50, 200}, Effect::kRightRim},
        HoopCase{"OutsideTheRightRim", {624, 260}, {-50, 200}, Effect::kNone},
        HoopCase{"BetweenTheRims", {546, 260}, {0, 200}, Effect::kNone},
        HoopCase{"RisingThroughTheNet", {560, 290}, {0, -300}, Effect::kNone},
        HoopCase{"SidewaysThroughTheNet", {560, 290}, {300, 0}, Effect::kNone},
        HoopCase{"RisingAtTheRim", {520, 260}, {50, -200}, Effect::kNone}),
    [](const ::testing::TestParamInfo<HoopCase>& info) { return info.param.name; });

struct RimSoundCase {
  const char* name;
  Vector2 velocity;
  bool sounds;
};

class BallRimSoundTest : public BallFixture, public ::testing::WithParamInterface<RimSoundCase> {};

// Speed is the length of the whole velocity and the bound is strict: (90, 120) is exactly 150 and
// stays silent.
TEST_P(BallRimSoundTest, SoundsOnlyAboveOneHundredFiftyPixelsPerSecond) {
  const RimSoundCase& c = GetParam();
  shotInFlight = true;
  ball->velocity = c.velocity;
  // Spans 520 to 570 with its bottom at 310, inside the left rim and above the basket band.
  Vector2 newPosition(520, 260);
  ball->CheckHoop(&newPosition);
  EXPECT_EQ(Sounds(), c.sounds ? std::vector<int>{IDW_RIM} : std::vector<int>{});
  EXPECT_NEAR(ball->velocity.y, c.velocity.y * -0.75, kTolerance);  // bounced either way
}

INSTANTIATE_TEST_SUITE_P(Speeds,
                         BallRimSoundTest,
                         ::testing::Values(RimSoundCase{"ExactlyOneHundredFifty", {90, 120}, false},
                                           RimSoundCase{"JustAbove", {90, 120.01}, true},
                                           RimSoundCase{"Slow", {0, 40}, false},
                                           // The bounce leaves it at about 117: the speed that
                                           // counts is the one that hit the rim.
                                           RimSoundCase{"JudgedBeforeTheBounce", {0, 151}, true}),
                         [](const ::testing::TestParamInfo<RimSoundCase>& info) {
                           return info.param.name;
                         });

// The seed whose first draw leaves the given remainder modulo 100.
unsigned SeedForFirstRoll(int remainder) {
  // Searching for a seed avoids relying on one library's random sequence. The remainder must be
  // from 0 to 99, or the loop finds nothing. The search uses up the draw, so the caller has to
  // seed again with the result.
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    if (std::rand() % 100 == remainder)
      return seed;
  }
}

struct BasketSoundCase {
  const char* name;
  int roll;
  int sound;
};

class BallBasketSoundTest : public BallFixture,
                            public ::testing::WithParamInterface<BasketSoundCase> {};

TEST_P(BallBasketSoundTest, SecondSoundOnlyForRollsAboveSeventyFive) {
  const BasketSoundCase& c = GetParam();
  // Seeds again after the search, so that the check's first draw is the wanted roll.
  std::srand(SeedForFirstRoll(c.roll));
  shotInFlight = true;
  ball->velocity = Vector2(0, 300);
  Vector2 newPosition(560, 290);
  ball->CheckHoop(&newPosition);
  EXPECT_EQ(Sounds(), std::vector<int>{c.sound});
}

INSTANTIATE_TEST_SUITE_P(Rolls,
                         BallBasketSoundTest,
                         ::testing::Values(BasketSoundCase{"Zero", 0, IDW_BASKET_A},
                                           BasketSoundCase{"SeventyFive", 75, IDW_BASKET_A},
                                           BasketSoundCase{"SeventySix", 76, IDW_BASKET_B},
                                           BasketSoundCase{"NinetyNine", 99, IDW_BASKET_B}),
                         [](const ::testing::TestParamInfo<BasketSoundCase>& info) {
                           return info.param.name;
                         });

// The zones are offsets from the backboard's corner. The ball is 90 below its top, past the band's
// start at 87, and the snap lands 67 right of its left edge: 100 + 67 = 167.
TEST_F(BallHoopTest, HoopFollowsTheBackboard) {
  PlaceBackboard(100, 150);
  shotInFlight = true;
  ball->velocity = Vector2(0, 300);
  Vector2 newPosition(160, 240);
  ball->CheckHoop(&newPosition);
  EXPECT_EQ(score, 2);
  EXPECT_EQ(newPosition.x, 167.0);
}

// Falling at 319.14 after gravity and drag, the ball's next position, (560, 291.38), is in the
// basket: the window goes straight to the snapped x.
TEST_F(BallHoopTest, FlightStepChecksTheHoopBeforeMovingTheBallAndOnlyOncePerThrow) {
  shotInFlight = true;
  Place(560, 285, 0, 300);
  AdvanceClock(20);
  ball->Step();
  EXPECT_EQ(score, 2);
  EXPECT_FALSE(shotInFlight);
  ASSERT_EQ(ball->moves.size(), 1u);
  EXPECT_EQ(ball->moves[0].x, 567);
  EXPECT_EQ(ball->moves[0].y, 291);

  // The same fall again, now with the shot spent: no second score, and x stays at 560 instead of
  // snapping to 567.
  Place(560, 285, 0, 300);
  AdvanceClock(20);
  ball->Step();
  EXPECT_EQ(score, 2);
  EXPECT_EQ(ball->position.x, 560.0);
}

TEST_F(BallHoopTest, FlightStepLeavesTheHoopAloneWithoutAShot) {
  // This step ends near (520.99, 259.41), inside the left rim's zone and fast enough to sound.
  // With a shot in flight it would bounce; here it must keep falling.
  Place(520, 255, 50, 200);
  AdvanceClock(20);
  ball->Step();
  EXPECT_GT(ball->velocity.y, 0.0);
  EXPECT_TRUE(Sounds().empty());
}

// With the backboard low enough for the basket band (687 to 793) to reach the floor (718), a ball
// settling just above the floor has lost its fall before the hoop could see it.
TEST_F(BallHoopTest, RestRuleRunsBeforeTheHoopCheck) {
  PlaceBackboard(500, 600);
  shotInFlight = true;
  // After 1 ms the fall is about 6.1, under the limit of 10 and within 5 pixels of the floor, so
  // the ball is set down with no speed. Checked first, the hoop would have seen a falling ball
  // inside the net and scored.
  Place(560, 716, 0, 5);
  AdvanceClock(1);
  ball->Step();
  EXPECT_EQ(ball->position.y, 718.0);
  EXPECT_EQ(score, 0);
  EXPECT_TRUE(shotInFlight);
}

// Released at (400, -1000) from (300, 600) towards the net, bent by the assist to about
// (377.55, -1245.68): it rises over the net, falls into it, drops through and rests below it.
TEST_F(BallHoopTest, ThrowAtTheHoopIsPulledIntoTheNetAndScoresTwo) {
  Place(296, 610, 0, 0);
  Press(25, 25);
  AdvanceClock(5);
  MoveMouse(29, 15);
  AdvanceClock(5);
  // The window has moved by (4, -10), so client point (25, 25) is the same screen point as (29,
  // 15) was before. That makes 4 and -10 pixels in 10 ms: the throw of (400, -1000).
  Release(25, 25);
  // If the assist gives another velocity, the rest of the flight means nothing, so the test stops
  // here.
  ASSERT_NEAR(ball->velocity.x, 377.55, 0.01);
  ASSERT_NEAR(ball->velocity.y, -1245.68, 0.01);

  bool droppedThroughTheNet = false;
  for (int i = 0; i < 200; ++i) {
    AdvanceClock(50);
    ball->Step();
    const RECT rect = BallWindowRect();
    // Remembered across calls, since the window is looked at only once per 50 ms step and the ball
    // ends far below the net.
    droppedThroughTheNet =
        droppedThroughTheNet || (rect.left == 567 && rect.top > 302 && rect.top < 378);
  }
  EXPECT_EQ(score, 2);
  EXPECT_FALSE(shotInFlight);
  EXPECT_TRUE(droppedThroughTheNet);
  // The basket took all horizontal speed, so the ball lands straight below the snapped x.
  EXPECT_EQ(ball->position.x, 567.0);
  EXPECT_EQ(ball->position.y, 718.0);
  ASSERT_FALSE(Sounds().empty());
  // A basket as the first sound shows that the ball met no rim, wall or floor on its way in.
  EXPECT_TRUE(Sounds()[0] == IDW_BASKET_A || Sounds()[0] == IDW_BASKET_B);
}

}  // namespace
