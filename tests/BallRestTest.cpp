// The ball at rest: the step that finds it lying still ends there, whatever time is left, and says
// so; a long pause costs a resting ball one sub-step and a flying one nothing more than the
// flight; a change of the desktop or a grab wakes it; and the frame loop, told so, stops stepping
// and holds no fine timer until the ball is woken.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <functional>
#include <ostream>
#include <vector>

#include "app/FrameLoop.h"
#include "res/resource.h"
#include "sound/SoundEffects.h"
#include "tests/BallFixture.h"

namespace {

constexpr double kEightHoursMs = 8 * 3600 * 1000.0;
constexpr double kSubStepMs = 20;
constexpr size_t kMostSteps = 100;  // a flight still going after these has missed its rest

// A 30-pixel taskbar at the bottom: the floor is at 688.
constexpr RECT kWorkArea = {0, 0, 1024, 738};
constexpr double kFloor = 688;

// What a step leaves: its result, the ball's place, speed and picture, and whether it rests.
struct FlightState {
  int result;
  double x, y, vx, vy;
  int frame;
  bool resting;
  bool operator==(const FlightState& o) const {
    return result == o.result && x == o.x && y == o.y && vx == o.vx && vy == o.vy &&
           frame == o.frame && resting == o.resting;
  }
};

void PrintTo(const FlightState& s, std::ostream* out) {
  *out << "{" << s.result << ", (" << s.x << ", " << s.y << "), (" << s.vx << ", " << s.vy
       << "), frame " << s.frame << (s.resting ? ", resting}" : "}");
}

class BallRestTest : public BallFixture {
 protected:
  void SetUp() override {
    BallFixture::SetUp();
    SetWorkArea(kWorkArea.left, kWorkArea.top, kWorkArea.right, kWorkArea.bottom);
  }

  // The work-area queries of one step after the given pause.
  int QueriesOfAStepAfter(double pauseMs) {
    const int before = WorkAreaCalls();
    AdvanceClock(pauseMs);
    ball->Step();
    return WorkAreaCalls() - before;
  }

  // Every step of a flight that pauses pauseMs between steps, until the ball rests again.
  std::vector<FlightState> FlyWithPauses(double pauseMs);
};

TEST_F(BallRestTest, AStepFromRestDoesTheWorkOfOneSubStepAfterAnyPause) {
  Place(300, kFloor, 0, 0);
  const int oneSubStep = QueriesOfAStepAfter(kSubStepMs);
  EXPECT_TRUE(ball->IsResting());
  EXPECT_GT(oneSubStep, 0);

  EXPECT_EQ(QueriesOfAStepAfter(kEightHoursMs), oneSubStep);
  EXPECT_TRUE(ball->IsResting());
  EXPECT_EQ(ball->position.x, 300.0);
  EXPECT_EQ(ball->position.y, kFloor);
  EXPECT_TRUE(ball->moves.empty());
  EXPECT_TRUE(Sounds().empty());
}

std::vector<FlightState> BallRestTest::FlyWithPauses(double pauseMs) {
  std::vector<FlightState> states;
  do {
    AdvanceClock(pauseMs);
    const int result = ball->Step();
    states.push_back({result, ball->position.x, ball->position.y, ball->velocity.x,
                      ball->velocity.y, ball->frame, ball->IsResting()});
  } while (!ball->IsResting() && states.size() < kMostSteps);
  return states;
}

struct PauseCase {
  const char* name;
  Vector2 start;
  Vector2 velocity;
};

void PrintTo(const PauseCase& c, std::ostream* out) {
  *out << c.name;
}

class BallPauseTest : public BallRestTest, public ::testing::WithParamInterface<PauseCase> {};

// Ten seconds is more than any of these flights needs between two contacts, or to roll to a stop:
// after it, a pause of hours must change nothing, step by step, sounds and picture included. The
// ball rising at exactly 24 pixels per second is still for one sub-step at the top (gravity takes
// all of its speed) and must fall on, not be taken for a resting ball.
TEST_P(BallPauseTest, AfterAPauseOfHoursTheFlightGoesOnAsAfterTenSeconds) {
  const PauseCase& c = GetParam();
  Place(c.start.x, c.start.y, c.velocity.x, c.velocity.y);
  ball->frame = 0;
  const std::vector<FlightState> afterSeconds = FlyWithPauses(10000);
  const std::vector<int> soundsAfterSeconds = Sounds();
  ASSERT_FALSE(afterSeconds.empty());
  EXPECT_TRUE(afterSeconds.back().resting);
  EXPECT_EQ(afterSeconds.back().y, kFloor);

  Sounds().clear();
  soundGuardOpen = true;
  Place(c.start.x, c.start.y, c.velocity.x, c.velocity.y);
  ball->frame = 0;
  EXPECT_EQ(FlyWithPauses(kEightHoursMs), afterSeconds);
  EXPECT_EQ(Sounds(), soundsAfterSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Flights,
    BallPauseTest,
    ::testing::Values(PauseCase{"Falling", {300, 300}, {200, 0}},
                      PauseCase{"StillForOneSubStepAtTheTop", {300, 300}, {0, -24}},
                      PauseCase{"RollingToAStop", {300, kFloor}, {40, 0}},
                      PauseCase{"BouncingOffTheRightWall", {900, 500}, {900, -300}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST_F(BallRestTest, TheBallIsNotRestingWhileItMoves) {
  Place(300, 300, 200, 0);
  AdvanceClock(50);
  ball->Step();
  EXPECT_FALSE(ball->IsResting());
}

struct WakeCase {
  const char* name;
  UINT message;
  WPARAM wParam;
};

void PrintTo(const WakeCase& c, std::ostream* out) {
  *out << c.name;
}

class BallWakeTest : public BallRestTest, public ::testing::WithParamInterface<WakeCase> {};

// The ball rests for an hour; then the taskbar grows. Woken, the ball measures its next step from
// the wake, so it is lifted by that step alone, as a ball that had been stepped all along would.
TEST_P(BallWakeTest, ADesktopChangeWakesARestingBallWhichMeasuresFromTheWake) {
  Place(300, kFloor, 0, 0);
  AdvanceClock(50);
  ball->Step();
  ASSERT_TRUE(ball->IsResting());

  AdvanceClock(3600 * 1000);
  SetWorkArea(0, 0, 1024, 718);
  SendMessageA(ball->hwnd, GetParam().message, GetParam().wParam, 0);
  EXPECT_FALSE(ball->IsResting());
  AdvanceClock(50);
  EXPECT_EQ(ball->Step(), Ball::kFloorContact);
  EXPECT_EQ(ball->elapsedMs, 50.0);
  EXPECT_EQ(ball->position.y, kFloor - 20);
  EXPECT_EQ(Sounds(), std::vector<int>{IDW_FLOOR});
}

INSTANTIATE_TEST_SUITE_P(
    Messages,
    BallWakeTest,
    ::testing::Values(WakeCase{"WorkAreaSetting", WM_SETTINGCHANGE, SPI_SETWORKAREA},
                      WakeCase{"SettingWithoutAName", WM_SETTINGCHANGE, 0},
                      WakeCase{"Display", WM_DISPLAYCHANGE, 32}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return info.param.name; });

// The taskbar goes away under a ball that has rested for an hour. Woken, it falls to the lower
// floor exactly as a ball stepped all along falls when the change comes just before a step.
TEST_F(BallRestTest, AWokenBallFallsToALowerFloorAsABallSteppedAllAlong) {
  const auto fall = [this](double restMs, bool announced) {
    Place(300, kFloor, 0, 0);
    ball->frame = 0;
    AdvanceClock(50);
    ball->Step();
    AdvanceClock(restMs);
    SetWorkArea(0, 0, 1024, 768);
    if (announced)
      SendMessageA(ball->hwnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    const std::vector<FlightState> states = FlyWithPauses(50);
    SetWorkArea(kWorkArea.left, kWorkArea.top, kWorkArea.right, kWorkArea.bottom);
    return states;
  };
  const std::vector<FlightState> steppedAllAlong = fall(0, false);
  ASSERT_GT(steppedAllAlong.size(), 2u);
  EXPECT_EQ(steppedAllAlong.back().y, 718.0);
  EXPECT_EQ(fall(3600 * 1000, true), steppedAllAlong);
}

// A change while the ball flies leaves its clock alone: the flight is measured as before.
TEST_F(BallRestTest, ADesktopChangeInFlightDoesNotTouchTheFlightsClock) {
  Place(300, 300, 200, 0);
  AdvanceClock(50);
  ball->Step();
  const int64_t clockStart = ball->physicsClock.startCount;
  AdvanceClock(30);
  SendMessageA(ball->hwnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_EQ(ball->physicsClock.startCount, clockStart);
  AdvanceClock(30);
  ball->Step();
  EXPECT_EQ(ball->elapsedMs, 60.0);
}

TEST_F(BallRestTest, AGrabEndsTheRest) {
  Place(300, kFloor, 0, 0);
  AdvanceClock(50);
  ball->Step();
  ASSERT_TRUE(ball->IsResting());
  Press(25, 25);
  EXPECT_FALSE(ball->IsResting());
  Release(25, 25);
  EXPECT_FALSE(ball->IsResting());
}

// ---- With the frame loop --------------------------------------------------------------------

constexpr UINT kTickMs = 10;         // real time between two advances of the fixture's clock
constexpr double kTickClockMs = 20;  // how far each advance moves it
constexpr int kQuietTicks = 50;      // one second on the clock with nothing to do
constexpr int kGiveUpTicks = 2000;   // a flight this long has missed its rest

struct LoopRecord {
  int steps = 0;
  int ticks = 0;
  bool timerHeld = false;
  int stepsWithoutTimer = 0;
};
LoopRecord loop;
std::function<void(int)> onTick;  // called after each advance with the number of ticks

UINT WINAPI HoldTimer(UINT) {
  loop.timerHeld = true;
  return TIMERR_NOERROR;
}
UINT WINAPI FreeTimer(UINT) {
  loop.timerHeld = false;
  return TIMERR_NOERROR;
}

class BallLoopTest : public BallRestTest {
 protected:
  void SetUp() override {
    BallRestTest::SetUp();
    loop = LoopRecord();
    savedTimerCalls = timerPeriodCalls;
    timerPeriodCalls = {HoldTimer, FreeTimer};
  }
  void TearDown() override {
    timerPeriodCalls = savedTimerCalls;
    onTick = nullptr;
    BallRestTest::TearDown();
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    AdvanceClock(kTickClockMs);
    ++loop.ticks;
    if (loop.ticks == kGiveUpTicks) {
      ADD_FAILURE() << "the ball never came to rest";
      PostQuitMessage(1);
    }
    if (onTick)
      onTick(loop.ticks);
  }

  // The program's loop over this ball, with the clock moved on by a timer, until the quit message.
  void RunLoop() {
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, Tick);
    ASSERT_NE(timer, 0u);
    RunFrameLoop(
        [&] {
          ++loop.steps;
          if (!loop.timerHeld)
            ++loop.stepsWithoutTimer;
          ball->Step();
        },
        [&] { return ball->IsResting(); });
    KillTimer(nullptr, timer);
  }

  // Calls then() each time the ball has rested for kQuietTicks, checking that the loop ran no
  // step and held no fine timer meanwhile.
  void AfterAQuietSecond(const std::function<void()>& then) {
    onTick = [this, then, restingSince = -1, stepsThen = 0](int ticks) mutable {
      if (!ball->IsResting()) {
        restingSince = -1;
        return;
      }
      if (restingSince < 0) {
        restingSince = ticks;
        stepsThen = loop.steps;
      }
      if (ticks - restingSince == kQuietTicks) {
        EXPECT_EQ(loop.steps, stepsThen) << "steps ran while the ball rested";
        EXPECT_FALSE(loop.timerHeld) << "the fine timer is held at rest";
        then();
      }
    };
  }

  TimerPeriodCalls savedTimerCalls;
};

// The start-up flight comes to rest; a second on the clock passes with no step and no timer; a
// throw starts the steps again and they stop once the ball rests again.
TEST_F(BallLoopTest, StepsStopWhileTheBallRestsAndAThrowStartsThemAgain) {
  int stepsAtTheThrow = -1;
  AfterAQuietSecond([&] {
    if (stepsAtTheThrow < 0) {
      stepsAtTheThrow = loop.steps;
      Press(25, 25);
      AdvanceClock(20);
      MoveMouse(45, 5);
      AdvanceClock(20);
      Release(65, -15);
    } else {
      PostQuitMessage(0);
    }
  });
  RunLoop();
  EXPECT_GT(stepsAtTheThrow, 0);
  EXPECT_GT(loop.steps, stepsAtTheThrow) << "the throw started no steps";
  EXPECT_EQ(loop.stepsWithoutTimer, 0);
  EXPECT_EQ(ball->position.y, kFloor);
}

// Resting on the floor of the full screen, the ball is woken by the taskbar growing; the next
// step lifts it onto the new floor, and the loop rests again after that.
TEST_F(BallLoopTest, AWorkAreaChangeWakesTheRestingLoopForOneStep) {
  SetWorkArea(0, 0, 1024, 768);
  Place(300, 718, 0, 0);
  int stepsAtTheChange = -1;
  AfterAQuietSecond([&] {
    if (stepsAtTheChange < 0) {
      stepsAtTheChange = loop.steps;
      SetWorkArea(kWorkArea.left, kWorkArea.top, kWorkArea.right, kWorkArea.bottom);
      // Sent, as the system sends it: its lParam may point at a setting's name.
      SendMessageA(ball->hwnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    } else {
      PostQuitMessage(0);
    }
  });
  RunLoop();
  EXPECT_EQ(ball->position.y, kFloor);
  EXPECT_EQ(Sounds(), std::vector<int>{IDW_FLOOR});
  // The lifting step, and the one that finds the ball at rest on the new floor.
  EXPECT_EQ(loop.steps - stepsAtTheChange, 2);
}

}  // namespace
