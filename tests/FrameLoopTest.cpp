// The frame loop under a controlled clock: when it steps, what it dispatches before a step, where
// the next interval starts and how the loop ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <ostream>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Stopwatch.h"

namespace {

constexpr UINT kTickMs = 10;  // real time between two advances of the clock: the shortest timer
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kAdvanceMessage = WM_APP;   // wParam: counter ticks the handler moves the clock by
constexpr UINT kQuitMessage = WM_APP + 1;  // wParam: the quit code the handler posts
constexpr int kRunawaySteps = 100;         // a loop that steps this often has missed its quit
constexpr char kWindowClass[] = "FrameLoopTestWindow";

// The performance counter that the loop's stopwatch reads; only the test moves it.
LONGLONG counter = 0;
LONGLONG frequency = 1000;  // counter ticks per second

BOOL WINAPI FakeQueryPerformanceFrequency(LARGE_INTEGER* ticksPerSecond) {
  ticksPerSecond->QuadPart = frequency;
  return TRUE;
}
BOOL WINAPI FakeQueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = counter;
  return TRUE;
}

// What reached the test, in order, with the counter at that moment.
enum class Happening { kStep, kMessage, kCharacter };
struct Event {
  Happening what;
  LONGLONG at;
  bool operator==(const Event& other) const { return what == other.what && at == other.at; }
};
std::vector<Event> events;

// Each timer tick moves the clock on by the next of these; the last one repeats.
std::vector<LONGLONG> tickAdvances;
size_t ticksSeen = 0;

// Called after each tick has moved the clock, with the number of ticks so far.
std::function<void(size_t)> onTick;

void AdvanceOnTick() {
  counter += tickAdvances[std::min(ticksSeen, tickAdvances.size() - 1)];
  ++ticksSeen;
  if (onTick)
    onTick(ticksSeen);
}

// What the loop asked of the system timer.
struct TimerRequests {
  int begins = 0;
  int ends = 0;
  bool held = false;
};
TimerRequests timer;

UINT WINAPI FakeTimeBeginPeriod(UINT) {
  ++timer.begins;
  timer.held = true;
  return TIMERR_NOERROR;
}
UINT WINAPI FakeTimeEndPeriod(UINT) {
  ++timer.ends;
  timer.held = false;
  return TIMERR_NOERROR;
}

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      AdvanceOnTick();
      return 0;
    case kAdvanceMessage:
      events.push_back({Happening::kMessage, counter});
      counter += static_cast<LONGLONG>(wParam);
      return 0;
    case kQuitMessage:
      PostQuitMessage(static_cast<int>(wParam));
      return 0;
    case WM_CHAR:
      events.push_back({Happening::kCharacter, counter});
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

std::vector<LONGLONG> StepMoments() {
  std::vector<LONGLONG> moments;
  for (const Event& event : events)
    if (event.what == Happening::kStep)
      moments.push_back(event.at);
  return moments;
}

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCalls = clockCalls;
    savedDecision = useHighResTimer;
    clockCalls.queryPerformanceFrequency = FakeQueryPerformanceFrequency;
    clockCalls.queryPerformanceCounter = FakeQueryPerformanceCounter;
    useHighResTimer = 1;
    counter = 0;
    frequency = 1000;
    events.clear();
    tickAdvances = {10};
    ticksSeen = 0;
    onTick = nullptr;
    savedTimerCalls = timerPeriodCalls;
    timerPeriodCalls = {FakeTimeBeginPeriod, FakeTimeEndPeriod};
    timer = TimerRequests();

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    const bool registered = RegisterClassExA(&windowClass) != 0 ||
                            GetLastError() == ERROR_CLASS_ALREADY_EXISTS;  // by an earlier test
    ASSERT_TRUE(registered);
    window = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
  }

  void TearDown() override {
    DestroyWindow(window);
    MSG leftover;
    while (PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE)) {
    }
    clockCalls = savedCalls;
    useHighResTimer = savedDecision;
    timerPeriodCalls = savedTimerCalls;
    onTick = nullptr;
  }

  // Runs the loop with the clock ticking; onStep gets the number of the step (0 for the first).
  int RunLoop(const std::function<void(int)>& onStep) {
    SetTimer(window, kClockTimer, kTickMs, nullptr);
    int steps = 0;
    return RunFrameLoop(
        [&] {
          events.push_back({Happening::kStep, counter});
          if (steps == kRunawaySteps) {
            ADD_FAILURE() << "the loop kept stepping";
            PostQuitMessage(-1);
          }
          onStep(steps++);
        },
        [this] { return resting; });
  }

  void Post(UINT message, WPARAM wParam) { ASSERT_TRUE(PostMessageA(window, message, wParam, 0)); }

  HWND window = nullptr;
  bool resting = false;  // what the loop is told between its looks at the queue
  ClockCalls savedCalls;
  TimerPeriodCalls savedTimerCalls;
  int savedDecision;
};

struct FirstStepCase {
  const char* name;
  LONGLONG frequency;
  std::vector<LONGLONG> tickAdvances;
  LONGLONG expectedStepAt;  // counter reading at the first step
};

void PrintTo(const FirstStepCase& firstStep, std::ostream* out) {
  *out << firstStep.name;
}

class FrameLoopFirstStepTest : public FrameLoopTest,
                               public ::testing::WithParamInterface<FirstStepCase> {};

TEST_P(FrameLoopFirstStepTest, StepsAtTheFirstReadingPastFiftyMilliseconds) {
  frequency = GetParam().frequency;
  tickAdvances = GetParam().tickAdvances;
  RunLoop([](int) { PostQuitMessage(0); });
  EXPECT_EQ(StepMoments(), std::vector<LONGLONG>{GetParam().expectedStepAt});
}

INSTANTIATE_TEST_SUITE_P(
    Readings,
    FrameLoopFirstStepTest,
    ::testing::Values(
        FirstStepCase{"ten_ms_ticks_pass_exactly_fifty_without_a_step", 1000, {10}, 60},
        FirstStepCase{"one_microsecond_past_fifty_steps", 1000000, {50000, 1}, 50001},
        FirstStepCase{"forty_nine_then_fifty_then_fifty_one", 1000, {49, 1}, 51},
        FirstStepCase{"a_first_reading_past_fifty_steps_at_once", 1000, {51}, 51}),
    [](const ::testing::TestParamInfo<FirstStepCase>& info) { return info.param.name; });

TEST_F(FrameLoopTest, DispatchesEveryWaitingMessageBeforeTheNextStep) {
  constexpr int kMessages = 20;
  constexpr LONGLONG kTicksPerMessage = 10;  // so the next step is due long before the last one
  RunLoop([&](int step) {
    if (step == 0) {
      // From here on only the messages move the clock.
      KillTimer(window, kClockTimer);
      for (int i = 0; i < kMessages; ++i)
        Post(kAdvanceMessage, kTicksPerMessage);
    } else {
      PostQuitMessage(0);
    }
  });

  std::vector<Event> expected = {{Happening::kStep, 60}};
  for (int i = 0; i < kMessages; ++i)
    expected.push_back({Happening::kMessage, 60 + i * kTicksPerMessage});
  expected.push_back({Happening::kStep, 60 + kMessages * kTicksPerMessage});
  EXPECT_EQ(events, expected);
}

TEST_F(FrameLoopTest, NextStepMeasuresFromTheEndOfThePreviousStep) {
  constexpr LONGLONG kStepDuration = 25;  // counter ticks each step takes
  RunLoop([](int step) {
    counter += kStepDuration;
    if (step == 2)
      PostQuitMessage(0);
  });
  // Steps end at 85 and 170; the clock then reads exactly 0.05 s later (135, 220) without a step.
  EXPECT_EQ(StepMoments(), (std::vector<LONGLONG>{60, 145, 230}));
}

TEST_F(FrameLoopTest, TranslatesKeysBeforeDispatchingThem) {
  constexpr LPARAM kKeyA = (0x1E << 16) | 1;  // scan code of A, one repeat
  ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, 'A', kKeyA));
  RunLoop([](int) { PostQuitMessage(0); });
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().what, Happening::kCharacter);
  EXPECT_EQ(StepMoments().size(), 1u);
}

TEST_F(FrameLoopTest, HoldsTheFineTimerWhileItStepsAndGivesItBackWhenItEnds) {
  bool heldInStep = false;
  RunLoop([&](int) {
    heldInStep = timer.held;
    PostQuitMessage(0);
  });
  EXPECT_TRUE(heldInStep);
  EXPECT_EQ(timer.begins, 1);
  EXPECT_EQ(timer.ends, 1);
}

TEST_F(FrameLoopTest, WhileRestingRunsNoStepAndHoldsNoTimer) {
  resting = true;
  onTick = [](size_t ticks) {
    if (ticks == 30)  // 0.3 s on the clock, six step intervals
      PostQuitMessage(0);
  };
  RunLoop([](int) {});
  EXPECT_TRUE(StepMoments().empty());
  EXPECT_EQ(timer.begins, 0);
  EXPECT_FALSE(timer.held);
}

// Woken at 200, the loop steps one interval later, as if a step had ended at the wake; when the
// step leaves the ball resting again, the loop gives the timer back and steps no more.
TEST_F(FrameLoopTest, AfterTheRestTheNextStepComesOneIntervalAfterTheWake) {
  resting = true;
  std::vector<bool> heldInSteps;
  onTick = [this](size_t ticks) {
    if (ticks == 20)
      resting = false;
    if (ticks == 50)
      PostQuitMessage(0);
  };
  RunLoop([&](int) {
    heldInSteps.push_back(timer.held);
    resting = true;
  });
  EXPECT_EQ(StepMoments(), std::vector<LONGLONG>{260});
  EXPECT_EQ(heldInSteps, std::vector<bool>{true});
  EXPECT_EQ(timer.begins, 1);
  EXPECT_EQ(timer.ends, 1);
  EXPECT_FALSE(timer.held);
}

// A reading far behind the step's start would ask for a wait of days; the loop waits at most one
// interval at a time. Nothing but the waits' own ends wakes it here, until a message comes 0.3 s
// later: a bounded wait looks about six times, an unbounded one once, a wait of 0 ms thousands.
TEST_F(FrameLoopTest, AClockThatRunsBackwardsNeverMakesAWaitLongerThanAnInterval) {
  constexpr DWORD kQuietMs = 300;
  int looks = 0;
  std::thread waker;
  const int result = RunFrameLoop([] { ADD_FAILURE() << "no step can be due"; },
                                  [&] {
                                    if (looks++ == 0) {
                                      counter = -1000000000000LL;  // a billion seconds back
                                      waker = std::thread([this] {
                                        Sleep(kQuietMs);
                                        PostMessageA(window, kQuitMessage, 5, 0);
                                      });
                                    }
                                    return false;
                                  });
  waker.join();
  EXPECT_EQ(result, 5);
  EXPECT_GE(looks, 3);
  EXPECT_LE(looks, 100);
}

enum class QuitFrom { kBeforeTheLoop, kAStep, kAHandler };
struct QuitCase {
  const char* name;
  QuitFrom from;
  int code;
  size_t expectedSteps;
};

void PrintTo(const QuitCase& quit, std::ostream* out) {
  *out << quit.name;
}

class FrameLoopQuitTest : public FrameLoopTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(FrameLoopQuitTest, EndsOnTheQuitMessageWithItsCode) {
  const QuitCase& quit = GetParam();
  if (quit.from == QuitFrom::kBeforeTheLoop)
    PostQuitMessage(quit.code);
  const int result = RunLoop([&](int) {
    if (quit.from == QuitFrom::kAStep)
      PostQuitMessage(quit.code);
    else
      Post(kQuitMessage, static_cast<WPARAM>(quit.code));
  });
  EXPECT_EQ(result, quit.code);
  EXPECT_EQ(StepMoments().size(), quit.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Codes,
    FrameLoopQuitTest,
    ::testing::Values(QuitCase{"posted_before_the_loop", QuitFrom::kBeforeTheLoop, 3, 0},
                      QuitCase{"posted_by_a_step", QuitFrom::kAStep, 7, 1},
                      QuitCase{"posted_by_a_handler", QuitFrom::kAHandler, 0, 1},
                      QuitCase{"negative_code_from_a_handler", QuitFrom::kAHandler,
                               static_cast<int>(0x80004003), 1}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

}  // namespace
