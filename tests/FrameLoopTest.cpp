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

#include "app/DisplayPacer.h"
#include "app/FrameLoop.h"
#include "base/Stopwatch.h"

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
enum class Happening { kStep, kMessage, kCharacter, kPicture };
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

// The display as the pacer sees it: a compositor whose flush takes one refresh of the fake clock,
// or returns at once; a waitable timer whose setting moves the clock on to its due time.
struct FakeDisplay {
  bool compositing = true;
  bool flushWaits = true;
  DWORD hz = 60;
  int flushes = 0;
  std::vector<LONGLONG> dueTimes;  // relative, 100 ns units, as the pacer set them
  std::vector<LONGLONG> armedAt;   // the clock's tick at each setting
  HANDLE timer = nullptr;          // a real timer, so that the loop's wait on it ends
};
FakeDisplay display;

constexpr LONGLONG kHundredNanosecondsPerTick = 10000;  // at the fixture's 1000 ticks a second

HRESULT WINAPI FakeCompositionEnabled(BOOL* enabled) {
  *enabled = display.compositing ? TRUE : FALSE;
  return S_OK;
}
HRESULT WINAPI FakeFlush() {
  ++display.flushes;
  if (display.flushWaits)
    counter += 1000 / display.hz;
  return S_OK;
}
DWORD FakeRefreshRate(const wchar_t*) {
  return display.hz;
}
HANDLE FakeCreateTimer() {
  display.timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  return display.timer;
}
BOOL WINAPI
FakeSetTimer(HANDLE timer, const LARGE_INTEGER* due, LONG, PTIMERAPCROUTINE, LPVOID, BOOL) {
  display.dueTimes.push_back(due->QuadPart);
  display.armedAt.push_back(counter);
  counter += -due->QuadPart / kHundredNanosecondsPerTick;
  LARGE_INTEGER soon;
  soon.QuadPart = -1;  // the real timer fires at once; the fake clock has moved on already
  return SetWaitableTimer(timer, &soon, 0, nullptr, nullptr, FALSE);
}

class FrameLoopPictureTest : public FrameLoopTest {
 protected:
  void SetUp() override {
    FrameLoopTest::SetUp();
    savedDisplayCalls = displayCalls;
    displayCalls = {FakeCompositionEnabled, FakeFlush, FakeRefreshRate, FakeCreateTimer,
                    FakeSetTimer};
    display = FakeDisplay();
    tickAdvances = {51, 1};  // after the first tick mostly the display moves the clock
  }
  void TearDown() override {
    displayCalls = savedDisplayCalls;
    FrameLoopTest::TearDown();
  }

  // Runs the loop until its third step; each step leaves pictures to show until the next one.
  int RunWithPictures(int* pictures) {
    SetTimer(window, kClockTimer, kTickMs, nullptr);
    int steps = 0;
    FramePictures shown;
    shown.window = window;
    shown.due = [&] { return steps > 0; };  // each step leaves pictures until the next one
    shown.showNow = [&] {
      events.push_back({Happening::kPicture, counter});
      ++*pictures;
    };
    return RunFrameLoop(
        [&] {
          events.push_back({Happening::kStep, counter});
          if (++steps == 3)
            PostQuitMessage(0);
        },
        [] { return false; }, shown);
  }

  std::vector<LONGLONG> PictureMoments() const {
    std::vector<LONGLONG> moments;
    for (const Event& event : events)
      if (event.what == Happening::kPicture)
        moments.push_back(event.at);
    return moments;
  }

  DisplayCalls savedDisplayCalls;
};

// Each flush waits 16 ticks, the first one too, so each is a refresh: a picture follows each flush,
// one refresh after the last (give or take a tick of the clock), unless less than a refresh is
// left before the next step: that step is not put off.
TEST_F(FrameLoopPictureTest, ShowsAPictureAfterEachFlushOfACompositorThatWaits) {
  int pictures = 0;
  RunWithPictures(&pictures);
  const std::vector<LONGLONG> steps = StepMoments();
  ASSERT_EQ(steps.size(), 3u);
  const std::vector<LONGLONG> moments = PictureMoments();
  ASSERT_FALSE(moments.empty());
  EXPECT_GT(moments.front(), steps.front()) << "the first step leaves the first pictures";
  // Between two steps, one refresh from picture to picture; each interval has its pictures.
  for (size_t i = 1; i < moments.size(); ++i) {
    const bool stepBetween = std::any_of(steps.begin(), steps.end(), [&](LONGLONG step) {
      return moments[i - 1] < step && step <= moments[i];
    });
    if (!stepBetween) {
      EXPECT_GE(moments[i] - moments[i - 1], 16) << "picture " << i;
      EXPECT_LE(moments[i] - moments[i - 1], 17) << "picture " << i;
    }
  }
  for (size_t k = 2; k < steps.size(); ++k)
    EXPECT_LE(steps[k] - steps[k - 1], 52) << "step " << k;
  for (size_t k = 2; k < steps.size(); ++k)
    EXPECT_GE(std::count_if(moments.begin(), moments.end(),
                            [&](LONGLONG at) { return steps[k - 1] < at && at < steps[k]; }),
              2)
        << "pictures between steps " << k - 1 << " and " << k;
  EXPECT_EQ(display.flushes, pictures);
  EXPECT_TRUE(display.dueTimes.empty());
}

struct TimerCase {
  const char* name;
  bool compositing;
  DWORD hz;
  LONGLONG expectedDue;  // 100 ns units, negative: relative
  bool flushes;          // the compositor is tried again at waits with a refresh left
};

void PrintTo(const TimerCase& timerCase, std::ostream* out) {
  *out << timerCase.name;
}

class FrameLoopTimerTest : public FrameLoopPictureTest,
                           public ::testing::WithParamInterface<TimerCase> {};

// Without a compositor that waits, each picture waits for the timer, set one refresh ahead. A
// compositor that is on is flushed once at most for each picture, to see whether it waits again.
TEST_P(FrameLoopTimerTest, WaitsForATimerAtTheMonitorsRefreshRate) {
  const TimerCase& c = GetParam();
  display.compositing = c.compositing;
  display.flushWaits = false;
  display.hz = c.hz;
  int pictures = 0;
  RunWithPictures(&pictures);
  ASSERT_GE(pictures, 2);
  if (c.flushes) {
    EXPECT_GE(display.flushes, 1);
    EXPECT_LE(display.flushes, pictures);
  } else {
    EXPECT_EQ(display.flushes, 0);
  }
  ASSERT_EQ(display.dueTimes.size(), static_cast<size_t>(pictures));
  // The first due time counts from the loop's start; every later one from the last refresh, one
  // period after it (a busy machine may let the clock tick on before the loop sets the timer
  // again), or one period after now where the last refresh lies a period or more behind.
  const LONGLONG period = -c.expectedDue;
  for (size_t i = 1; i < display.dueTimes.size(); ++i) {
    const LONGLONG lastRefresh =
        display.armedAt[i - 1] * kHundredNanosecondsPerTick - display.dueTimes[i - 1];
    const LONGLONG now = display.armedAt[i] * kHundredNanosecondsPerTick;
    const LONGLONG next = lastRefresh + period > now ? lastRefresh + period : now + period;
    EXPECT_NEAR(static_cast<double>(display.dueTimes[i]), static_cast<double>(now - next),
                kHundredNanosecondsPerTick)
        << "picture " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays,
    FrameLoopTimerTest,
    ::testing::Values(TimerCase{"compositor_returns_at_once", true, 60, -166667, true},
                      TimerCase{"no_composition", false, 60, -166667, false},
                      TimerCase{"a_144_hz_monitor", false, 144, -69445, false},
                      TimerCase{"an_unknown_rate_counts_as_60_hz", false, 1, -166667, false}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return info.param.name; });

// At rest the loop neither flushes nor sets a timer nor shows a picture: nothing wakes it.
TEST_F(FrameLoopPictureTest, AtRestNoRefreshWakesTheLoop) {
  display.flushWaits = false;
  int pictures = 0;
  int looks = 0;
  std::thread waker;
  FramePictures shown;
  shown.window = window;
  shown.due = [] { return false; };  // no step has left any
  shown.showNow = [&] { ++pictures; };
  RunFrameLoop([] { ADD_FAILURE() << "no step at rest"; },
               [&] {
                 if (looks++ == 0)
                   waker = std::thread([this] {
                     Sleep(300);
                     PostMessageA(window, kQuitMessage, 0, 0);
                   });
                 return true;
               },
               shown);
  waker.join();
  EXPECT_EQ(pictures, 0);
  EXPECT_EQ(display.flushes, 0);
  EXPECT_TRUE(display.dueTimes.empty());
  EXPECT_LE(looks, 3);
  EXPECT_EQ(timer.begins, 0);
}

}  // namespace
