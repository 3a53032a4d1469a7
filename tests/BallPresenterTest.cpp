// The flight shown through the presenter under the fixture's clock, with a fake refresh every
// 1/60 s between steps 51 ms apart: the steps are those of the ball shown at once, every picture
// stands on the path between the steps around its moment and inside the play area, and the
// contact's sound and the basket's score come with the picture that shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "ball/BallPresenter.h"
#include "base/GameState.h"
#include "res/resource.h"
#include "sound/SoundEffects.h"
#include "tests/BallFixture.h"

namespace {

constexpr double kRefreshMs = 1000.0 / 60;
constexpr double kStepEveryMs = 51;  // as the frame loop steps: just past 0.05 s
constexpr double kFlightMs = 2000;   // steps run until then, pictures a little longer
constexpr int kFloorY = 718;         // the fixture's 768-pixel work area, less the ball
constexpr int kRightWallX = 974;     // 1024, less the ball
constexpr int kBasketX = 567;        // where a basket puts the ball: the hoop's centre, less half
constexpr int kBasketTop = 287;      // the basket band's top: the backboard's top + 87
constexpr double kPixel = 1;         // a shown place is the ball's place, truncated

struct StepEnd {
  double atMs;
  Vector2 position;
};

// What one refresh showed and what had been heard and shown of the score by then.
struct Refresh {
  double atMs;
  bool moved;
  int x;  // where the window stands after the refresh
  int y;
  size_t soundsHeard;
  bool scoreShown;  // the scoreboard has been asked to repaint
};

struct FlightCase {
  const char* name;
  double x, y, vx, vy;
  bool shot;                        // a shot in flight, which may score
  bool (*atContact)(int x, int y);  // the place of the first contact
  std::vector<int> firstSounds;     // what the contact may sound
  double minPicturesPerSecond;      // while the ball is fast, just after the first picture
};

void PrintTo(const FlightCase& flight, std::ostream* out) {
  *out << flight.name;
}

class BallPresenterTest : public BallFixture, public ::testing::WithParamInterface<FlightCase> {
 protected:
  // The case's start, the same for every run: the score, the sound guard and the spin reset.
  void Start() {
    const FlightCase& c = GetParam();
    score = 0;
    shotInFlight = c.shot;
    soundGuardOpen = true;
    ball->frame = 0;
    Place(c.x, c.y, c.vx, c.vy);
    Sounds().clear();
    ball->physicsClock.Restart();
    ValidateRect(scoreboard, nullptr);
    steps = {{0, ball->position}};
    refreshes.clear();
    soundsDuringSteps = 0;
  }

  // Steps every kStepEveryMs until kFlightMs; with a presenter, shows a picture at every refresh.
  // Both runs move the clock by the very same amounts.
  void Fly(BallPresenter* presenter) {
    double now = 0;
    double nextStep = kStepEveryMs;
    double nextRefresh = kRefreshMs;
    while (now < kFlightMs + BallPresenter::kDelayMs + kStepEveryMs) {
      const bool stepping = nextStep <= nextRefresh;
      const double at = stepping ? nextStep : nextRefresh;
      AdvanceClock(at - now);
      now = at;
      if (stepping) {
        nextStep += kStepEveryMs;
        if (now > kFlightMs)
          continue;
        const size_t heard = Sounds().size();
        ball->Step();
        steps.push_back({now, ball->position});
        soundsDuringSteps += Sounds().size() - heard;
      } else {
        nextRefresh += kRefreshMs;
        if (presenter == nullptr)
          continue;
        const size_t moves = ball->moves.size();
        presenter->ShowNow();
        const RECT rect = BallWindowRect();
        refreshes.push_back({now, ball->moves.size() > moves, rect.left, rect.top, Sounds().size(),
                             GetUpdateRect(scoreboard, nullptr, FALSE) != 0});
      }
    }
  }

  // The case flown with the window shown at once, then again through a presenter.
  void FlyBothWays() {
    Start();
    Fly(nullptr);
    atOnceSteps = steps;
    atOnceSounds = Sounds();
    Start();
    BallPresenter presenter(ball.get());
    ball->PresentFlightThrough(&presenter);
    Fly(&presenter);
    ball->PresentFlightThrough(nullptr);
  }

  std::vector<StepEnd> steps;
  std::vector<StepEnd> atOnceSteps;
  std::vector<int> atOnceSounds;
  std::vector<Refresh> refreshes;
  size_t soundsDuringSteps = 0;
};

TEST_P(BallPresenterTest, TheStepsAndSoundsAreThoseOfTheBallShownAtOnce) {
  FlyBothWays();
  ASSERT_EQ(steps.size(), atOnceSteps.size());
  for (size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].position.x, atOnceSteps[k].position.x) << "step " << k;
    EXPECT_EQ(steps[k].position.y, atOnceSteps[k].position.y) << "step " << k;
  }
  EXPECT_EQ(Sounds(), atOnceSounds);
  EXPECT_FALSE(atOnceSounds.empty());
}

// A picture at moment t shows the flight at t - kDelayMs (the last one, the flight's end, up to a
// refresh later): it stands between the ends of the steps around that moment, give or take one
// refresh of that step's motion, inside the play area.
TEST_P(BallPresenterTest, EveryPictureStandsOnThePathBetweenTheStepsAroundItsMoment) {
  FlyBothWays();
  int pictures = 0;
  for (const Refresh& refresh : refreshes) {
    if (!refresh.moved)
      continue;
    ++pictures;
    const double flightMs = std::min(refresh.atMs - BallPresenter::kDelayMs, steps.back().atMs);
    const auto after = std::find_if(steps.begin() + 1, steps.end(),
                                    [&](const StepEnd& end) { return end.atMs >= flightMs; });
    ASSERT_NE(after, steps.end()) << "a picture at " << refresh.atMs << " ms";
    const StepEnd& from = *(after - 1);
    const StepEnd& to = *after;
    const double stepPixels =
        std::hypot(to.position.x - from.position.x, to.position.y - from.position.y);
    const double slack = stepPixels / (to.atMs - from.atMs) * kRefreshMs + kPixel;
    EXPECT_GE(refresh.x, std::min(from.position.x, to.position.x) - slack) << refresh.atMs;
    EXPECT_LE(refresh.x, std::max(from.position.x, to.position.x) + slack) << refresh.atMs;
    EXPECT_GE(refresh.y, std::min(from.position.y, to.position.y) - slack) << refresh.atMs;
    EXPECT_LE(refresh.y, std::max(from.position.y, to.position.y) + slack) << refresh.atMs;
    EXPECT_GE(refresh.x, 0);
    EXPECT_LE(refresh.x, kRightWallX);
    EXPECT_GE(refresh.y, 0);
    EXPECT_LE(refresh.y, kFloorY);
  }
  EXPECT_GT(pictures, static_cast<int>(kFlightMs / kStepEveryMs));
  ASSERT_FALSE(refreshes.empty());
  EXPECT_EQ(refreshes.back().x, static_cast<int>(ball->position.x)) << "the flight's last place";
  EXPECT_EQ(refreshes.back().y, static_cast<int>(ball->position.y));
}

// While the ball is fast, each refresh shows a new place.
TEST_P(BallPresenterTest, WhileTheBallIsFastEachRefreshShowsANewPlace) {
  constexpr double kFastMs = 200;  // after the first picture
  FlyBothWays();
  const auto first = std::find_if(refreshes.begin(), refreshes.end(),
                                  [](const Refresh& refresh) { return refresh.moved; });
  ASSERT_NE(first, refreshes.end());
  const long moved = std::count_if(first, refreshes.end(), [&](const Refresh& refresh) {
    return refresh.moved && refresh.atMs < first->atMs + kFastMs;
  });
  EXPECT_GE(moved / kFastMs * 1000, GetParam().minPicturesPerSecond);
}

// No step plays a sound; the contact's sound, and a basket's score, come at the refresh whose
// picture shows the contact, and not before.
TEST_P(BallPresenterTest, TheSoundAndScoreComeWithThePictureOfTheContact) {
  const FlightCase& c = GetParam();
  FlyBothWays();
  EXPECT_EQ(soundsDuringSteps, 0u);
  const auto heard = std::find_if(refreshes.begin(), refreshes.end(),
                                  [](const Refresh& refresh) { return refresh.soundsHeard > 0; });
  ASSERT_NE(heard, refreshes.end());
  ASSERT_NE(heard, refreshes.begin());
  EXPECT_TRUE(heard->moved);
  EXPECT_TRUE(c.atContact(heard->x, heard->y)) << heard->x << ", " << heard->y;
  const Refresh& before = *(heard - 1);
  EXPECT_FALSE(c.atContact(before.x, before.y)) << before.x << ", " << before.y;
  ASSERT_FALSE(Sounds().empty());
  EXPECT_NE(std::find(c.firstSounds.begin(), c.firstSounds.end(), Sounds()[0]),
            c.firstSounds.end());
  EXPECT_EQ(heard->scoreShown, c.shot);
  EXPECT_FALSE(before.scoreShown);
  EXPECT_EQ(score, c.shot ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flights,
    BallPresenterTest,
    ::testing::Values(FlightCase{"falls_onto_the_floor",
                                 300,
                                 500,
                                 200,
                                 0,
                                 false,
                                 [](int, int y) { return y == kFloorY; },
                                 {IDW_FLOOR},
                                 55},
                      FlightCase{"hits_the_right_wall",
                                 800,
                                 300,
                                 1500,
                                 -200,
                                 false,
                                 [](int x, int) { return x == kRightWallX; },
                                 {IDW_WALL},
                                 55},
                      FlightCase{"drops_into_the_net",
                                 kBasketX,
                                 230,
                                 0,
                                 100,
                                 true,
                                 [](int x, int y) { return x == kBasketX && y >= kBasketTop; },
                                 {IDW_BASKET_A, IDW_BASKET_B},
                                 55}),
    [](const ::testing::TestParamInfo<FlightCase>& info) { return info.param.name; });

using BallPresenterGrabTest = BallFixture;

// The flight runs ahead of its pictures; a press takes the ball where the window shows it, and
// nothing shown afterwards comes from the flight that the grab ended.
TEST_F(BallPresenterGrabTest, APressTakesTheBallWhereItIsShown) {
  BallPresenter presenter(ball.get());
  ball->PresentFlightThrough(&presenter);
  Place(300, 300, 600, 0);
  ball->physicsClock.Restart();
  for (int refresh = 1; refresh <= 9; ++refresh) {
    AdvanceClock(kRefreshMs);
    if (refresh % 3 == 0)
      ball->Step();
    presenter.ShowNow();
  }
  const RECT shown = BallWindowRect();
  ASSERT_GT(static_cast<int>(ball->position.x), shown.left) << "the flight is ahead";
  Press(ball->width / 2, ball->height / 2);
  EXPECT_EQ(BallWindowRect().left, shown.left);
  EXPECT_EQ(BallWindowRect().top, shown.top);
  EXPECT_EQ(static_cast<int>(ball->position.x), shown.left);
  AdvanceClock(BallPresenter::kDelayMs);
  EXPECT_FALSE(presenter.ShowNow());
  EXPECT_EQ(BallWindowRect().left, shown.left);
  ball->PresentFlightThrough(nullptr);
}

}  // namespace
