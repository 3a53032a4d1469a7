// The ball at a scale: a flight at 150 % is the flight at 100 % magnified; crossing onto a
// monitor of another scale the ball changes size about its centre and keeps its physical speed;
// a scale change from the system resizes a resting ball on its floor and lets a drag go on; and
// random throws across two monitors of 100 % and 150 % always end at rest, in play, at the scale
// of the monitor that holds the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "ball/BallPresenter.h"
#include "base/GameState.h"
#include "tests/BallFixture.h"
#include "tests/FakeDesktop.h"

namespace {

constexpr double kStepMs = 50;
constexpr double kRefreshMs = 1000.0 / 60;
constexpr double kStepEveryMs = 51;  // as the frame loop steps, just past 0.05 s
constexpr int kBallSize = 50;
constexpr double kDragPerStep = 0.985 * 0.985 * 0.985;  // a 50 ms step: 20, 20 and 10 ms

Monitor ScreenAt(int left, int top, int width, int height, int dpi) {
  Monitor monitor = Screen(left, top, width, height);
  monitor.dpi = dpi;
  return monitor;
}

class BallScaleTest : public BallFixture {
 protected:
  // The positions after each of count steps.
  std::vector<Vector2> Fly(int count) {
    std::vector<Vector2> positions;
    for (int i = 0; i < count; ++i) {
      AdvanceClock(kStepMs);
      ball->Step();
      positions.push_back(ball->GetPosition());
    }
    return positions;
  }

  // A second of flight through a presenter, a step every 51 ms and a refresh every 1/60 s; after
  // each, seen(moment, whether it was a refresh).
  void FlyShown(const std::function<void(double, bool)>& seen) {
    BallPresenter presenter(ball.get());
    ball->PresentFlightThrough(&presenter);
    double now = 0;
    double nextStep = kStepEveryMs;
    double nextRefresh = kRefreshMs;
    while (now < 1000) {
      const bool stepping = nextStep <= nextRefresh;
      const double at = stepping ? nextStep : nextRefresh;
      AdvanceClock(at - now);
      now = at;
      if (stepping) {
        nextStep += kStepEveryMs;
        ball->Step();
      } else {
        nextRefresh += kRefreshMs;
        presenter.ShowNow();
      }
      seen(now, !stepping);
    }
    ball->PresentFlightThrough(nullptr);
  }

  void SendDpiChanged(int dpi) {
    RECT suggested = BallWindowRect();
    SendMessageA(ball->hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
  }
};

TEST_F(BallScaleTest, AFlightAtOneHundredAndFiftyPercentIsTheFlightAtOneHundredMagnified) {
  shotInFlight = false;
  std::vector<Vector2> atHundred;
  {
    FakeDesktop desktop({ScreenAt(0, 0, 1024, 768, 96)});
    Place(100, 300, 700, -500);
    atHundred = Fly(200);
    ASSERT_TRUE(ball->IsResting()) << "the flight bounces along the floor and comes to rest";
  }
  FakeDesktop desktop({ScreenAt(0, 0, 1536, 1152, 144)});
  ball->ChangeScale(DisplayScale::FromPercent(150));
  EXPECT_EQ(ball->width, 75);
  EXPECT_EQ(ball->height, 75);
  EXPECT_EQ(ball->gravity.y, 1800);
  Place(150, 450, 1050, -750);
  const std::vector<Vector2> atHundredFifty = Fly(200);
  EXPECT_TRUE(ball->IsResting());
  // Whole-pixel rules (the floor, the rest band) differ by under a pixel at either scale, and
  // a bounce passes the difference on; the flight stays within two 96-dpi pixels of the other.
  double worst = 0;
  for (size_t i = 0; i < atHundred.size(); ++i) {
    worst = std::fmax(worst, std::fabs(atHundredFifty[i].x / 1.5 - atHundred[i].x));
    worst = std::fmax(worst, std::fabs(atHundredFifty[i].y / 1.5 - atHundred[i].y));
  }
  EXPECT_LE(worst, 2.0);
  EXPECT_EQ(atHundredFifty.back().y, 1152 - 75) << "at rest on the floor";
  EXPECT_EQ(atHundred.back().y, 768 - 50);
}

TEST_F(BallScaleTest, CrossingOntoAMonitorOfAnotherScaleResizesAboutTheCentreAndKeepsTheSpeed) {
  FakeDesktop desktop({ScreenAt(0, 0, 1024, 768, 96), ScreenAt(1024, 0, 1536, 1152, 144)});
  shotInFlight = false;
  Place(900, 100, 600, 0);
  double vxBefore = ball->velocity.x;
  for (int i = 0; i < 20 && ball->width == kBallSize; ++i) {
    vxBefore = ball->velocity.x;
    AdvanceClock(kStepMs);
    ball->Step();
  }
  ASSERT_EQ(ball->width, 75) << "the ball crossed";
  EXPECT_EQ(ball->height, 75);
  const RECT window = BallWindowRect();
  EXPECT_EQ(window.right - window.left, 75);
  const int centreX = (window.left + window.right) / 2;
  EXPECT_GE(centreX, 1024) << "the centre, on the new monitor, stays there";
  EXPECT_LT(centreX, 1024 + 30) << "one step past the edge";
  // The same physical speed: 1.5 times the pixels per second.
  EXPECT_NEAR(ball->velocity.x, vxBefore * kDragPerStep * 1.5, 1e-9);
  EXPECT_EQ(ball->gravity.y, 1800);
}

// Shown through the presenter, a little behind the flight, the ball changes size where it is
// shown, about the centre shown, and the pictures go on from there: the window's centre never
// jumps ahead to where the flight is, nor back, by more than one refresh of motion.
TEST_F(BallScaleTest, ShownBehindTheFlightTheCrossingResizesTheShownBallAndItMovesOnSmoothly) {
  FakeDesktop desktop({ScreenAt(0, 0, 1024, 768, 96), ScreenAt(1024, 0, 1536, 1152, 144)});
  shotInFlight = false;
  Place(900, 100, 600, 0);
  // 600 px/s at 100 %, 900 at 150 %: under 16 px a refresh, and a pixel for the rounding.
  constexpr double kMostPerRefresh = 900 * kRefreshMs / 1000 + 1;
  RECT last = BallWindowRect();
  double worst = 0;
  FlyShown([&](double, bool) {
    const RECT shown = BallWindowRect();
    const double jump =
        std::fabs((shown.left + shown.right) / 2.0 - (last.left + last.right) / 2.0);
    worst = std::fmax(worst, jump);
    last = shown;
  });
  ASSERT_EQ(ball->width, 75) << "the ball crossed";
  EXPECT_EQ(last.right - last.left, 75) << "and its window took the new size";
  EXPECT_LE(worst, kMostPerRefresh);
}

// The shown ball takes the new size with the picture of the flight's change, as a sound comes with
// its picture: never while the shown centre is still on the old monitor, and no later than one
// step after the shown centre crossed.
TEST_F(BallScaleTest, TheShownBallChangesSizeWhenTheShownCentreCrosses) {
  FakeDesktop desktop({ScreenAt(0, 0, 1024, 768, 96), ScreenAt(1024, 0, 1536, 1152, 144)});
  shotInFlight = false;
  Place(900, 100, 600, 0);
  double crossedAt = -1;  // the first picture with the centre on the new monitor
  double resizedAt = -1;  // the first picture at the new size
  int resizedEarly = 0;
  FlyShown([&](double now, bool refreshed) {
    if (!refreshed)
      return;
    const RECT shown = BallWindowRect();
    const bool onTheNewMonitor = (shown.left + shown.right) / 2 >= 1024;
    const bool resized = shown.right - shown.left == 75;
    if (onTheNewMonitor && crossedAt < 0)
      crossedAt = now;
    if (resized && resizedAt < 0)
      resizedAt = now;
    resizedEarly += resized && !onTheNewMonitor;
  });
  ASSERT_GE(crossedAt, 0);
  ASSERT_GE(resizedAt, 0);
  EXPECT_EQ(resizedEarly, 0) << "the new size on the old monitor";
  EXPECT_LE(resizedAt - crossedAt, kStepEveryMs + kRefreshMs);
  EXPECT_GT(resizedAt, BallPresenter::kDelayMs) << "the pictures lag the flight";
}

TEST_F(BallScaleTest, ARestingBallTakesANewScaleOnItsFloor) {
  FakeDesktop desktop({ScreenAt(0, 0, 1024, 768, 96)});
  shotInFlight = false;
  Place(400, 768 - 50, 0, 0);
  Fly(2);
  ASSERT_TRUE(ball->IsResting());
  FakeDesktop::Report({ScreenAt(0, 0, 1024, 768, 144)});
  SendDpiChanged(144);
  EXPECT_EQ(ball->width, 75);
  EXPECT_EQ(ball->GetPosition().y, 768 - 75);
  EXPECT_EQ(ball->GetPosition().x, 400 - 12) << "about its centre";
  EXPECT_EQ(BallWindowRect().bottom, 768);
  Fly(4);
  EXPECT_TRUE(ball->IsResting());
  EXPECT_EQ(ball->GetPosition().y, 768 - 75) << "it stays on its floor";
  EXPECT_EQ(ball->width, 75) << "the desktop agrees with the message";
}

TEST_F(BallScaleTest, ADragGoesOnThroughAScaleChange) {
  FakeDesktop desktop({ScreenAt(0, 0, 1024, 768, 96)});
  Place(400, 300, 0, 0);
  const POINT grab = ClientPointFor(400, 300);
  Press(grab.x, grab.y);
  FakeDesktop::Report({ScreenAt(0, 0, 1024, 768, 192)});
  SendDpiChanged(192);
  EXPECT_TRUE(ball->dragging);
  EXPECT_EQ(ball->width, 100);
  const POINT next = ClientPointFor(450, 280);
  MoveMouse(next.x, next.y);
  EXPECT_TRUE(ball->dragging);
  EXPECT_EQ(ball->GetPosition().x, 450);
  EXPECT_EQ(ball->GetPosition().y, 280);
}

// A level flick across the seam onto a monitor of another scale, released at the first mouse
// event after the ball crossed: the throw has the pointer's speed, however the ball's size
// changed under it.
struct FlickCase {
  const char* name;
  int dpi;  // of the monitor on the right
};

void PrintTo(const FlickCase& flick, std::ostream* out) {
  *out << flick.name;
}

class BallFlickTest : public BallScaleTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(BallFlickTest, AFlickAcrossASeamThrowsAtThePointersSpeed) {
  constexpr double kPointerSpeed = 2000;  // pixels per second, to the right
  constexpr double kMoveEveryMs = 8;
  constexpr LONG kPixelsPerMove = 16;
  constexpr double kWithin = 0.05 * kPointerSpeed;
  FakeDesktop desktop(
      {ScreenAt(0, 0, 1024, 768, 96), ScreenAt(1024, 0, 1536, 1152, GetParam().dpi)});
  Place(850, 400, 0, 0);
  // The pointer is held on the screen; each mouse message gives it in the ball window's client
  // coordinates, the window standing where the ball is.
  POINT pointer = {850 + kBallSize / 2, 400 + kBallSize / 2};
  const auto client = [&]() {
    const RECT window = BallWindowRect();
    return POINT{pointer.x - window.left, pointer.y - window.top};
  };
  POINT at = client();
  Press(at.x, at.y);
  const int startWidth = ball->width;
  while (ball->width == startWidth && pointer.x < 1200) {
    AdvanceClock(kMoveEveryMs);
    pointer.x += kPixelsPerMove;
    at = client();
    MoveMouse(at.x, at.y);
  }
  ASSERT_NE(ball->width, startWidth) << "the ball crossed";
  AdvanceClock(kMoveEveryMs);
  pointer.x += kPixelsPerMove;
  at = client();
  Release(at.x, at.y);
  EXPECT_NEAR(ball->velocity.x, kPointerSpeed, kWithin);
  EXPECT_NEAR(ball->velocity.y, 0, kWithin);
}

INSTANTIATE_TEST_SUITE_P(Seams,
                         BallFlickTest,
                         ::testing::Values(FlickCase{"onto_two_hundred_percent", 192},
                                           FlickCase{"onto_one_hundred_twenty_five_percent", 120},
                                           FlickCase{"onto_one_hundred_fifty_percent", 144}),
                         [](const ::testing::TestParamInfo<FlickCase>& info) {
                           return info.param.name;
                         });

TEST_F(BallScaleTest, AMessageWithoutARectangleChangesNothing) {
  FakeDesktop desktop({ScreenAt(0, 0, 1024, 768, 96)});
  SendMessageA(ball->hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
  EXPECT_EQ(ball->width, kBallSize);
}

// Random throws across a monitor of 100 % and one of 150 % beside it.
TEST_F(BallScaleTest, RandomThrowsAcrossTwoScalesEndAtRestInPlayAtTheirMonitorsScale) {
  FakeDesktop fake({ScreenAt(0, 0, 1024, 768, 96),
                    WithTaskbar(ScreenAt(1024, 0, 1536, 1152, 144), Edge::kBottom, 60)});
  shotInFlight = false;
  std::mt19937 random(20261219);
  const Desktop& desktop = TheDesktop();
  for (int throwIndex = 0; throwIndex < 150; ++throwIndex) {
    SCOPED_TRACE(throwIndex);
    const int monitor = std::uniform_int_distribution<int>(0, 1)(random);
    const RECT area = desktop.PlayArea(monitor);
    ball->ChangeScale(desktop.Scale(monitor));
    const double x =
        std::uniform_real_distribution<double>(area.left, area.right - ball->width)(random);
    const double y =
        std::uniform_real_distribution<double>(area.top, area.bottom - ball->height)(random);
    const double angle = std::uniform_real_distribution<double>(0, 6.283185307179586)(random);
    const double speed = std::uniform_real_distribution<double>(0, 4000)(random);
    Place(x, y, speed * std::cos(angle), speed * std::sin(angle));
    int step = 0;
    for (; step < 800 && !ball->IsResting(); ++step) {
      AdvanceClock(kStepMs);
      ball->Step();
      const Vector2 at = ball->GetPosition();
      const POINT centre = {static_cast<int>(at.x) + ball->width / 2,
                            static_cast<int>(at.y) + ball->height / 2};
      ASSERT_EQ(ball->width, desktop.Scale(desktop.MonitorAt(centre)).Length(kBallSize))
          << "step " << step;
    }
    ASSERT_TRUE(ball->IsResting()) << "at rest after " << step << " steps";
    const Vector2 at = ball->GetPosition();
    const int left = static_cast<int>(at.x);
    const int top = static_cast<int>(at.y);
    ASSERT_TRUE(desktop.InPlay({left, top, left + ball->width, top + ball->height}));
    ASSERT_EQ(top, ball->FloorY()) << "on its floor";
  }
}

}  // namespace
