// The flight shown through the presenter under the fixture's clock, with a fake refresh every
// 1/60 s between steps 51 ms apart: the steps are those of the ball shown at once, every picture
// stands on the path between the steps around its moment and inside the play area, and the
// contact's sound and the basket's score come with the picture that shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>
#include <utility>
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
constexpr int kBallFrames = 7;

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

// A drop into the net, grabbed a moment after the flight scored: before the basket's picture the
// grab finds no basket (no points, no sound, the shot still in flight, the sound guard open for
// the next bounce); after it the basket stays, and so does the guard it closed.
struct BasketGrabCase {
  const char* name;
  double afterScoredMs;  // from the step that scored to the grab
  bool basketSeen;
};

void PrintTo(const BasketGrabCase& grab, std::ostream* out) {
  *out << grab.name;
}

class BallPresenterBasketGrabTest : public BallFixture,
                                    public ::testing::WithParamInterface<BasketGrabCase> {
 protected:
  // Steps and refreshes for the time given, or until the flight scores; returns the moment.
  double Fly(BallPresenter* presenter, double forMs, bool untilScored) {
    const double endMs = now + forMs;
    while (now < endMs && !(untilScored && score > 0)) {
      const bool stepping = nextStep <= nextRefresh;
      const double at = std::min(stepping ? nextStep : nextRefresh, endMs);
      AdvanceClock(at - now);
      now = at;
      if (now == nextStep) {
        nextStep += kStepEveryMs;
        ball->Step();
      } else if (now == nextRefresh) {
        nextRefresh += kRefreshMs;
        presenter->ShowNow();
      }
    }
    return now;
  }

  long Heard(bool (*which)(int)) { return std::count_if(Sounds().begin(), Sounds().end(), which); }

  double now = 0;
  double nextStep = kStepEveryMs;
  double nextRefresh = kRefreshMs;
};

bool IsBasket(int id) {
  return id == IDW_BASKET_A || id == IDW_BASKET_B;
}

bool IsFloor(int id) {
  return id == IDW_FLOOR;
}

TEST_P(BallPresenterBasketGrabTest, TheGrabKeepsOnlyABasketThatWasShown) {
  const BasketGrabCase& c = GetParam();
  BallPresenter presenter(ball.get());
  ball->PresentFlightThrough(&presenter);
  shotInFlight = true;
  Place(kBasketX, 230, 0, 100);
  ball->physicsClock.Restart();
  Fly(&presenter, 2000, true);
  ASSERT_EQ(score, 2) << "the flight scored";
  ASSERT_EQ(Heard(IsBasket), 0) << "and its picture is still to come";
  Fly(&presenter, c.afterScoredMs, false);
  ValidateRect(scoreboard, nullptr);

  Press(ball->width / 2, ball->height / 2);
  EXPECT_EQ(score, c.basketSeen ? 2 : 0);
  EXPECT_EQ(Heard(IsBasket), c.basketSeen ? 1 : 0);
  EXPECT_EQ(shotInFlight, !c.basketSeen);
  const RECT grabbed = BallWindowRect();
  EXPECT_EQ(static_cast<int>(ball->position.y), grabbed.top);
  EXPECT_EQ(grabbed.top >= kBasketTop, c.basketSeen) << "the ball is where it was seen";

  // Carried away from the hoop and dropped, it bounces on the floor.
  const POINT away = {100 + ball->width / 2 - grabbed.left, 400 + ball->height / 2 - grabbed.top};
  MoveMouse(away.x, away.y);
  Release(away.x, away.y);
  Fly(&presenter, 1500, false);
  ball->PresentFlightThrough(nullptr);
  EXPECT_EQ(score, c.basketSeen ? 2 : 0);
  EXPECT_EQ(Heard(IsBasket), c.basketSeen ? 1 : 0);
  EXPECT_EQ(GetUpdateRect(scoreboard, nullptr, FALSE) != 0, false) << "no score shown after";
  EXPECT_EQ(Heard(IsFloor) > 0, !c.basketSeen) << "the guard is open only without a basket";
}

INSTANTIATE_TEST_SUITE_P(
    Grabs,
    BallPresenterBasketGrabTest,
    ::testing::Values(BasketGrabCase{"before_the_basket_is_shown", 10, false},
                      BasketGrabCase{"after_the_basket_is_shown",
                                     BallPresenter::kDelayMs + 2 * kRefreshMs, true}),
    [](const ::testing::TestParamInfo<BasketGrabCase>& info) { return info.param.name; });

// ---- The flight record ---------------------------------------------------------------------

struct RecordCase {
  const char* name;
  int subSteps;
  std::vector<int> newsAt;  // the sub-steps (from 1) that sound
};

void PrintTo(const RecordCase& record, std::ostream* out) {
  *out << record.name;
}

class FlightRecordTest : public ::testing::TestWithParam<RecordCase> {};

// However many sub-steps a step flies, the first state is kept, every sub-step that sounds, in
// order, and the newest of the others, as many as there is room for.
TEST_P(FlightRecordTest, KeepsEverySoundAndTheNewestPlaces) {
  const RecordCase& c = GetParam();
  const auto sounds = [&](int k) {
    return std::find(c.newsAt.begin(), c.newsAt.end(), k) != c.newsAt.end();
  };
  FlightRecord record;
  record.Begin({0, Vector2(0, 0), 0, DisplayScale(), FlightRecord::kNoSound, false});
  for (int k = 1; k <= c.subSteps; ++k)
    record.Add({20.0 * k, Vector2(k, 0), k % kBallFrames, DisplayScale(),
                sounds(k) ? IDW_RIM : FlightRecord::kNoSound, false});

  const size_t kept = std::min<size_t>(c.subSteps + 1, FlightRecord::kMaxStates);
  std::vector<int> expected;
  size_t roomForSilent = kept - 1 - c.newsAt.size();
  for (int k = c.subSteps; k >= 1; --k) {
    if (sounds(k)) {
      expected.insert(expected.begin(), k);
    } else if (roomForSilent > 0) {
      expected.insert(expected.begin(), k);
      --roomForSilent;
    }
  }
  ASSERT_EQ(record.Count(), kept);
  EXPECT_EQ(record.At(0).position.x, 0);
  std::vector<int> shown;
  for (size_t i = 1; i < record.Count(); ++i) {
    const FlightRecord::State& state = record.At(i);
    const int k = static_cast<int>(state.position.x);
    shown.push_back(k);
    EXPECT_EQ(state.sound != FlightRecord::kNoSound, sounds(k)) << "sub-step " << k;
    EXPECT_EQ(state.atMs, 20.0 * k);
    EXPECT_EQ(state.frame, k % kBallFrames);
  }
  EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps,
    FlightRecordTest,
    ::testing::Values(RecordCase{"a_short_step", 3, {3}},
                      RecordCase{"exactly_full", 63, {1, 62}},
                      RecordCase{"a_basket_early_and_a_floor_at_the_end", 200, {30, 200}},
                      RecordCase{"rim_sounds_all_along", 500, {5, 50, 120, 121, 122, 300, 499}},
                      RecordCase{"a_sound_in_the_first_sub_step", 90, {1}}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Should a step sound in every kept sub-step, the newest one takes the last one's place and keeps
// its sound.
TEST(FlightRecordFullOfNewsTest, TheNewestStateTakesTheLastPlaceAndKeepsItsSound) {
  FlightRecord record;
  record.Begin({0, Vector2(0, 0), 0, DisplayScale(), FlightRecord::kNoSound, false});
  const int subSteps = static_cast<int>(FlightRecord::kMaxStates) + 5;
  for (int k = 1; k <= subSteps; ++k)
    record.Add({20.0 * k, Vector2(k, 0), 0, DisplayScale(),
                k < subSteps ? IDW_RIM : FlightRecord::kNoSound, k == subSteps - 1});
  ASSERT_EQ(record.Count(), FlightRecord::kMaxStates);
  const FlightRecord::State& last = record.At(record.Count() - 1);
  EXPECT_EQ(last.position.x, subSteps);
  EXPECT_EQ(last.sound, IDW_RIM);
  EXPECT_TRUE(last.scored);
  EXPECT_EQ(record.At(record.Count() - 2).position.x, FlightRecord::kMaxStates - 2);
}

// ---- Late steps --------------------------------------------------------------------------

// Steps 51 ms apart, then one 100 ms after the one before, then steps 60 to 100 ms apart, as on a
// machine too busy to keep the pace; a refresh every 1/60 s all along. The ball flies a long arc
// without touching an edge.
class BallPresenterLateStepTest : public BallFixture {
 protected:
  struct Refreshed {
    double atMs;
    POINT shown;
    double speed;  // the flight's fastest, in pixels per second, over the steps around
  };

  std::vector<Refreshed> Fly(unsigned seed) {
    constexpr int kSteadySteps = 6;
    constexpr double kLateMs = 100;
    constexpr double kFlightMs = 1400;  // before the arc comes down to the floor
    std::mt19937 random(seed);
    shotInFlight = false;
    BallPresenter presenter(ball.get());
    ball->PresentFlightThrough(&presenter);
    Place(100, 400, 400, -700);
    ball->physicsClock.Restart();
    std::vector<std::pair<double, double>> speeds;  // step moment, speed after it
    std::vector<Refreshed> refreshes;
    double now = 0;
    double nextStep = kStepEveryMs;
    double nextRefresh = kRefreshMs;
    int steps = 0;
    while (nextStep < kFlightMs) {
      const bool stepping = nextStep <= nextRefresh;
      const double at = stepping ? nextStep : nextRefresh;
      AdvanceClock(at - now);
      now = at;
      if (stepping) {
        EXPECT_EQ(ball->Step(), Ball::kNoContact) << "at " << now << " ms";
        speeds.push_back({now, Length(ball->velocity)});
        ++steps;
        nextStep += steps < kSteadySteps ? kStepEveryMs
                    : steps == kSteadySteps
                        ? kLateMs
                        : std::uniform_real_distribution<double>(60, 100)(random);
      } else {
        nextRefresh += kRefreshMs;
        presenter.ShowNow();
        const RECT rect = BallWindowRect();
        refreshes.push_back({now, {rect.left, rect.top}, 0});
      }
    }
    ball->PresentFlightThrough(nullptr);
    // The flight's speed around each picture: from a step interval before it shows to the step
    // after it.
    for (Refreshed& refresh : refreshes)
      for (const auto& step : speeds)
        if (step.first > refresh.atMs - BallPresenter::kLongestDelayMs - 100 &&
            step.first < refresh.atMs + 100)
          refresh.speed = std::max(refresh.speed, step.second);
    return refreshes;
  }
};

TEST_F(BallPresenterLateStepTest, NoPictureLeapsAndNoneStandsStillAfterTheFirstLateStep) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const std::vector<Refreshed> refreshes = Fly(seed);
    ASSERT_GT(refreshes.size(), 60u);
    int stillRefreshes = 0;
    int standStills = 0;  // spells of more than one refresh without a move
    for (size_t i = 1; i < refreshes.size(); ++i) {
      const Refreshed& before = refreshes[i - 1];
      const Refreshed& after = refreshes[i];
      if (before.atMs < BallPresenter::kDelayMs + kRefreshMs)
        continue;  // the pictures have not started yet
      const double moved =
          std::hypot(after.shown.x - before.shown.x, after.shown.y - before.shown.y);
      const double refreshOfMotion = after.speed * kRefreshMs / 1000;
      EXPECT_LE(moved, 2 * refreshOfMotion + kPixel) << "a leap at " << after.atMs << " ms";
      stillRefreshes = moved == 0 ? stillRefreshes + 1 : 0;
      if (stillRefreshes == 2)
        ++standStills;
    }
    EXPECT_LE(standStills, 1) << "only the first late step stands the pictures still";
  }
}

// ---- Generated flights ---------------------------------------------------------------------

// Many flights, each flown twice under the same clock and the same step moments: shown at once,
// then through a presenter with a refresh every 1/60 s. Steps come late now and then, some after a
// pause of many sub-steps (the loop busy, the pictures held up too, or a menu open), some flights
// drop into the net or onto its rim, and some are grabbed, dragged and thrown.
constexpr int kGeneratedFlights = 3000;
constexpr int kFlightsWithTheirMoves = 10;
constexpr double kLongestFlightMs = 4000;
constexpr double kDrainMs = BallPresenter::kLongestDelayMs + 2 * kRefreshMs;
constexpr int kBoardLeft = 500;  // the fixture's backboard
constexpr int kBoardBottom = 334;

enum class Happening { kStep, kRefresh, kPress, kMove, kRelease };

struct Moment {
  double atMs;
  Happening what;
  POINT at;  // screen point of the pointer, for the mouse
};

struct Flight {
  double x, y, vx, vy;
  bool shot;
  std::vector<Moment> moments;  // in time order
};

// What the ball is after a step, field by field.
struct StepSeen {
  int contact;
  Vector2 position;
  Vector2 velocity;
  bool resting;
  int frame;
  int score;
  bool shotInFlight;
};

bool operator==(const StepSeen& a, const StepSeen& b) {
  return a.contact == b.contact && a.position.x == b.position.x && a.position.y == b.position.y &&
         a.velocity.x == b.velocity.x && a.velocity.y == b.velocity.y && a.resting == b.resting &&
         a.frame == b.frame && a.score == b.score && a.shotInFlight == b.shotInFlight;
}

void PrintTo(const StepSeen& s, std::ostream* out) {
  *out << "{contact " << s.contact << ", at (" << s.position.x << ", " << s.position.y << "), v ("
       << s.velocity.x << ", " << s.velocity.y << ")" << (s.resting ? ", resting" : "")
       << ", frame " << s.frame << ", score " << s.score << (s.shotInFlight ? ", shot}" : "}");
}

struct Shown {
  double atMs;
  int frame;
};

struct FlightSeen {
  std::vector<StepSeen> steps;
  std::vector<double> stepMoments;
  std::vector<int> sounds;
  std::vector<Shown> pictures;  // each picture the presenter showed
  int scoresShown = 0;          // repaints of the scoreboard the pictures asked for
  double endMs = 0;             // the moment the flight ended: at rest, or at its last moment
};

double Uniform(std::mt19937& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

bool Chance(std::mt19937& random, double p) {
  return Uniform(random, 0, 1) < p;
}

// A press on the ball where it lies, a short fast drag and the release, after a quiet spell long
// enough for the pictures to catch up with the flight; steps go on 51 ms after the release.
double AddGrab(std::mt19937& random, double atMs, std::vector<Moment>* moments) {
  const POINT start = {static_cast<LONG>(Uniform(random, 100, 900)),
                       static_cast<LONG>(Uniform(random, 100, 650))};
  const POINT step = {static_cast<LONG>(Uniform(random, -20, 20)),
                      static_cast<LONG>(Uniform(random, -25, 10))};
  moments->push_back({atMs, Happening::kPress, start});
  POINT pointer = start;
  for (int i = 0; i < 4; ++i) {
    atMs += 8;
    pointer.x += step.x;
    pointer.y += step.y;
    moments->push_back({atMs, Happening::kMove, pointer});
  }
  atMs += 8;
  moments->push_back({atMs, Happening::kRelease, pointer});
  return atMs;
}

Flight Generate(std::mt19937& random) {
  Flight flight;
  if (Chance(random, 0.4)) {
    // Dropped over the net: into it, or onto the rim beside it.
    flight = {Uniform(random, kBoardLeft + 5, kBoardLeft + 100),
              Uniform(random, 40, 240),
              Uniform(random, -40, 40),
              Uniform(random, 0, 300),
              true,
              {}};
  } else {
    const double angle = Uniform(random, 0, 6.283185307179586);
    const double speed = Uniform(random, 0, 2500);
    flight = {Uniform(random, 0, kRightWallX), Uniform(random, 0, kFloorY), speed * std::cos(angle),
              speed * std::sin(angle),         Chance(random, 0.5),         {}};
  }
  std::vector<Moment> steps;
  std::vector<std::pair<double, double>> held;  // spells without pictures: the loop was busy
  double at = Chance(random, 0.3) ? Uniform(random, 300, 1500) : Uniform(random, 50, 56);
  const double grabAt = Chance(random, 0.3) ? Uniform(random, 300, 3000) : kLongestFlightMs;
  bool grabbed = false;
  while (at < kLongestFlightMs) {
    if (!grabbed && at > grabAt) {
      grabbed = true;
      at = AddGrab(random, at + BallPresenter::kLongestDelayMs + 60, &steps) + 51;
      continue;
    }
    steps.push_back({at, Happening::kStep, {}});
    const double kind = Uniform(random, 0, 1);
    double interval = Uniform(random, 50, 56);
    if (kind < 0.04) {
      interval = Uniform(random, 200, 1500);
      if (Chance(random, 0.5))
        held.push_back({at, at + interval});
    } else if (kind < 0.14) {
      interval = Uniform(random, 60, 150);
    }
    at += interval;
  }
  // The pictures after the last step are never held up, so that they all come.
  size_t next = 0;
  for (double refresh = kRefreshMs; refresh < kLongestFlightMs + kDrainMs; refresh += kRefreshMs) {
    for (; next < steps.size() && steps[next].atMs <= refresh; ++next)
      flight.moments.push_back(steps[next]);
    const bool busy = std::any_of(held.begin(), held.end(), [&](const auto& spell) {
      return spell.first < refresh && refresh < spell.second && refresh < kLongestFlightMs;
    });
    if (!busy)
      flight.moments.push_back({refresh, Happening::kRefresh, {}});
  }
  return flight;
}

class GeneratedFlightTest : public BallFixture {
 protected:
  // After the first few flights the window no longer really moves: a flight is hundreds of window
  // moves, which take the display a while. Its place is the one last recorded.
  void BeforeFlight(int index) { ball->windowStays = index >= kFlightsWithTheirMoves; }

  // The flight's start, the same for both runs: score, sounds, spin, the random basket sound.
  void Start(const Flight& flight) {
    score = 0;
    shotInFlight = flight.shot;
    soundGuardOpen = true;
    std::srand(1);
    ball->frame = 0;
    Place(flight.x, flight.y, flight.vx, flight.vy);
    ball->physicsClock.Restart();
    Sounds().clear();
    ValidateRect(scoreboard, nullptr);
  }

  StepSeen SeeStep(int contact) const {
    return {contact,     ball->position, ball->velocity, ball->IsResting(),
            ball->frame, score,          shotInFlight};
  }

  // The client point of the ball window at the screen point: the window stands where it is seen.
  POINT ClientPoint(POINT screen) const {
    return {screen.x - ball->shownAt.x, screen.y - ball->shownAt.y};
  }

  void Pointer(const Moment& moment) {
    const POINT client = ClientPoint(moment.at);
    if (moment.what == Happening::kPress)
      Press(client.x, client.y);
    else if (moment.what == Happening::kMove)
      MoveMouse(client.x, client.y);
    else
      Release(client.x, client.y);
  }

  void Refresh(double now, BallPresenter* presenter, FlightSeen* seen) {
    const size_t moves = ball->moves.size();
    presenter->ShowNow();
    if (ball->moves.size() > moves)
      seen->pictures.push_back({now, ball->moves.back().frame});
    // Only a basket the flight scored can be shown (and asking the scoreboard takes a while).
    if (score > 2 * seen->scoresShown && GetUpdateRect(scoreboard, nullptr, FALSE) != 0) {
      ++seen->scoresShown;
      ValidateRect(scoreboard, nullptr);
    }
  }

  // Flies the moments up to stopMs (or until the ball rests, its pictures shown); steps, as the
  // frame loop, only while the ball is not resting.
  FlightSeen Fly(const Flight& flight, BallPresenter* presenter, double stopMs) {
    Start(flight);
    FlightSeen seen;
    double now = 0;
    double restingSince = -1;
    for (const Moment& moment : flight.moments) {
      if (moment.atMs > stopMs || (restingSince >= 0 && moment.atMs > restingSince + kDrainMs))
        break;
      AdvanceClock(moment.atMs - now);
      now = moment.atMs;
      seen.endMs = now;
      if (moment.what == Happening::kStep) {
        if (ball->IsResting())
          continue;
        seen.steps.push_back(SeeStep(ball->Step()));
        seen.stepMoments.push_back(now);
        restingSince = ball->IsResting() ? now : -1;
      } else if (moment.what == Happening::kRefresh) {
        if (presenter != nullptr)
          Refresh(now, presenter, &seen);
      } else {
        Pointer(moment);
        restingSince = -1;
      }
    }
    seen.sounds = Sounds();
    return seen;
  }

  // The pictures still to come are shown to the end, held up by nothing now.
  void ShowTheRest(BallPresenter* presenter, FlightSeen* seen) {
    double now = seen->endMs;
    for (int refresh = 0; presenter->PicturesDue(); ++refresh) {
      ASSERT_LT(refresh, kDrainMs / kRefreshMs) << "the pictures run on";
      AdvanceClock(kRefreshMs);
      Refresh(now += kRefreshMs, presenter, seen);
    }
    seen->sounds = Sounds();
  }
};

::testing::AssertionResult SameSteps(const FlightSeen& atOnce, const FlightSeen& presented) {
  if (atOnce.steps.size() != presented.steps.size())
    return ::testing::AssertionFailure() << atOnce.steps.size() << " steps shown at once, "
                                         << presented.steps.size() << " through the presenter";
  for (size_t k = 0; k < atOnce.steps.size(); ++k)
    if (!(atOnce.steps[k] == presented.steps[k]))
      return ::testing::AssertionFailure()
             << "step " << k << " at " << atOnce.stepMoments[k] << " ms: at once "
             << ::testing::PrintToString(atOnce.steps[k]) << ", through the presenter "
             << ::testing::PrintToString(presented.steps[k]);
  return ::testing::AssertionSuccess();
}

// Whether the moment comes shortly after a pause of more than 150 ms between two steps (or from
// the flight's start), or between two pictures: pictures then pass many states at once.
bool AfterAPause(const FlightSeen& seen, double atMs) {
  constexpr double kPauseMs = 150;
  constexpr double kAfterItMs = BallPresenter::kLongestDelayMs + kPauseMs;
  const auto endsOnePause = [&](double before, double after) {
    return after - before > kPauseMs && after <= atMs && atMs < after + kAfterItMs;
  };
  double before = 0;
  for (const double stepAt : seen.stepMoments) {
    if (endsOnePause(before, stepAt))
      return true;
    before = stepAt;
  }
  for (size_t i = 1; i < seen.pictures.size(); ++i)
    if (endsOnePause(seen.pictures[i - 1].atMs, seen.pictures[i].atMs))
      return true;
  return false;
}

// The spin only goes forwards: from one refresh to the next the picture turns on by a frame or
// two at most, or stays. Pictures after a pause are left out (and the frames repeat every seven
// turns).
::testing::AssertionResult TurnsForwards(const FlightSeen& seen) {
  constexpr int kMostFramesAPicture = 2;
  for (size_t i = 1; i < seen.pictures.size(); ++i) {
    const Shown& before = seen.pictures[i - 1];
    const Shown& after = seen.pictures[i];
    if (after.atMs - before.atMs > 1.5 * kRefreshMs || AfterAPause(seen, after.atMs))
      continue;
    const int turned = (after.frame - before.frame + kBallFrames) % kBallFrames;
    if (turned > kMostFramesAPicture)
      return ::testing::AssertionFailure()
             << "the picture at " << after.atMs << " ms turns from frame " << before.frame << " to "
             << after.frame;
  }
  return ::testing::AssertionSuccess();
}

// Shown through the presenter, every flight makes the same steps, contacts, rests, spin, score
// and sounds in order as shown at once, and the pictures turn the ball only forwards; the last
// picture shows where the flight ended.
TEST_F(GeneratedFlightTest, ThroughThePresenterEachFlightIsTheFlightShownAtOnce) {
  std::mt19937 random(20270105);
  int baskets = 0;
  int longSteps = 0;
  for (int i = 0; i < kGeneratedFlights; ++i) {
    SCOPED_TRACE(::testing::Message() << "flight " << i);
    BeforeFlight(i);
    const Flight flight = Generate(random);
    const FlightSeen atOnce = Fly(flight, nullptr, kLongestFlightMs + kDrainMs);
    BallPresenter presenter(ball.get());
    ball->PresentFlightThrough(&presenter);
    FlightSeen presented = Fly(flight, &presenter, kLongestFlightMs + kDrainMs);
    ShowTheRest(&presenter, &presented);
    ball->PresentFlightThrough(nullptr);
    ASSERT_TRUE(SameSteps(atOnce, presented));
    ASSERT_EQ(presented.sounds, atOnce.sounds);
    ASSERT_TRUE(TurnsForwards(presented));
    ASSERT_FALSE(ball->moves.empty());
    EXPECT_EQ(ball->moves.back().frame, ball->frame) << "the window shows the flight's end";
    EXPECT_FALSE(presenter.PicturesDue());
    EXPECT_EQ(ball->shownAt.x, static_cast<int>(ball->position.x));
    EXPECT_EQ(ball->shownAt.y, static_cast<int>(ball->position.y));
    baskets += atOnce.steps.empty() ? 0 : atOnce.steps.back().score / 2;
    for (size_t k = 1; k < atOnce.stepMoments.size(); ++k)
      longSteps += atOnce.stepMoments[k] - atOnce.stepMoments[k - 1] > 200;
  }
  // The flights did what they are for.
  EXPECT_GT(baskets, kGeneratedFlights / 10);
  EXPECT_GT(longSteps, kGeneratedFlights / 10);
}

bool IsBasketSound(int id) {
  return id == IDW_BASKET_A || id == IDW_BASKET_B;
}

// Grabbed while its pictures are still behind the flight (up to 90 ms after the flight scored),
// the ball is what was seen: where the window shows it, turned as there, with the points of the
// baskets shown and no others, the basket sound heard only for a basket shown, and a shot that
// scored unseen still in flight. Up to the grab the flight is that shown at once.
TEST_F(GeneratedFlightTest, AGrabWhileThePicturesAreBehindTakesWhatWasSeen) {
  std::mt19937 random(20270106);
  int unseenBaskets = 0;
  int seenBaskets = 0;
  int grabbedBehind = 0;
  for (int i = 0; i < kGeneratedFlights; ++i) {
    SCOPED_TRACE(::testing::Message() << "flight " << i);
    BeforeFlight(i);
    const Flight flight = Generate(random);
    const FlightSeen atOnce = Fly(flight, nullptr, kLongestFlightMs);
    // Soon after the step that scored, else at any moment of the flight.
    const auto scored = std::find_if(atOnce.steps.begin(), atOnce.steps.end(),
                                     [](const StepSeen& step) { return step.score > 0; });
    const double grabMs =
        scored != atOnce.steps.end()
            ? atOnce.stepMoments[scored - atOnce.steps.begin()] + Uniform(random, 0, 90)
            : Uniform(random, 60, atOnce.endMs);
    BallPresenter presenter(ball.get());
    ball->PresentFlightThrough(&presenter);
    FlightSeen presented = Fly(flight, &presenter, grabMs);
    FlightSeen atOnceBefore = atOnce;
    atOnceBefore.steps.resize(presented.steps.size());
    atOnceBefore.stepMoments.resize(presented.steps.size());
    ASSERT_TRUE(SameSteps(atOnceBefore, presented));
    grabbedBehind += presenter.PicturesDue();
    // The frame the window shows: that of its last move, else the one it was put at, 0.
    const int lastFrame = ball->moves.empty() ? 0 : ball->moves.back().frame;
    const POINT shown = ball->shownAt;
    Press(ball->width / 2, ball->height / 2);
    EXPECT_EQ(static_cast<int>(ball->position.x), shown.x);
    EXPECT_EQ(static_cast<int>(ball->position.y), shown.y);
    // Placing the ball under the pointer may count one more move, as any grab does.
    EXPECT_LE((ball->frame - lastFrame + kBallFrames) % kBallFrames, 1) << lastFrame;
    EXPECT_EQ(score, 2 * presented.scoresShown);
    const long basketSounds = std::count_if(Sounds().begin(), Sounds().end(), IsBasketSound);
    EXPECT_LE(basketSounds, presented.scoresShown);
    const bool scoredUnseen =
        !presented.steps.empty() && presented.steps.back().score > 2 * presented.scoresShown;
    if (scoredUnseen) {
      EXPECT_TRUE(shotInFlight) << "the shot that scored unseen is in flight again";
    }
    // Nothing more is heard or shown of the flight the grab ended.
    const size_t heard = Sounds().size();
    AdvanceClock(BallPresenter::kLongestDelayMs);
    EXPECT_FALSE(presenter.ShowNow());
    EXPECT_EQ(Sounds().size(), heard);
    Release(ball->width / 2, ball->height / 2);
    ball->PresentFlightThrough(nullptr);
    unseenBaskets += scoredUnseen;
    seenBaskets += presented.scoresShown;
  }
  EXPECT_GT(unseenBaskets, 10);
  EXPECT_GT(seenBaskets, 10);
  EXPECT_GT(grabbedBehind, kGeneratedFlights / 2) << "the grabs found the pictures behind";
}

}  // namespace
