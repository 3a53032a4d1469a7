// The ball's flight through the frame loop, its presenter and the display pacer, under a clock of
// the test and a fake display: a compositor whose flush waits for the next 60 Hz composition,
// returns at once or fails, and a waitable timer whose setting moves the clock on to its due time.
// The clock runs as real time does, so that the loop's other waits end as they would, plus every
// jump the fake display makes. The pictures come at the refreshes, the loop never spins, a held
// ball never waits for the compositor, and the ball ends at rest where the window shows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "app/DisplayPacer.h"
#include "app/FrameLoop.h"
#include "ball/BallPresenter.h"
#include "base/GameState.h"
#include "tests/BallFixture.h"

namespace {

constexpr double kRefreshMs = 1000.0 / 60;
constexpr double kTicksPerMs = 1000;  // the fixture's counter counts microseconds
constexpr UINT kTickMs = 10;          // real time between two ticks of the test's timer
constexpr double kLongestRunMs = 20000;
constexpr HRESULT kCompositionDisabled = static_cast<HRESULT>(0x80263001);
constexpr LONGLONG kHundredNanosecondsPerMs = 10000;

enum class Flush { kWaits, kReturnsAtOnce, kFails, kSlow };

// From a moment on, the compositor behaves so.
struct DisplaySpell {
  double fromMs;
  Flush flush;
  bool compositing;
};

struct PacingCase {
  const char* name;
  std::vector<DisplaySpell> spells;
};

void PrintTo(const PacingCase& pacing, std::ostream* out) {
  *out << pacing.name;
}

class PacedFlightTest : public BallFixture {
 protected:
  void SetUp() override {
    BallFixture::SetUp();
    current = this;
    // The clock goes on from the fixture's reading, at the pace of the real counter.
    LARGE_INTEGER start;
    clockCalls.queryPerformanceCounter(&start);
    startTicks = start.QuadPart;
    QueryPerformanceCounter(&realStart);
    QueryPerformanceFrequency(&realFrequency);
    clockCalls.queryPerformanceCounter = RunningCounter;
    savedDisplay = displayCalls;
    displayCalls = {FakeCompositionEnabled, FakeFlush, FakeRefreshRate, FakeCreateTimer,
                    FakeSetTimer};
  }

  void TearDown() override {
    displayCalls = savedDisplay;
    current = nullptr;
    BallFixture::TearDown();
  }

  static BOOL WINAPI RunningCounter(LARGE_INTEGER* count) {
    LARGE_INTEGER real;
    QueryPerformanceCounter(&real);
    const double realMs = static_cast<double>(real.QuadPart - current->realStart.QuadPart) * 1000 /
                          static_cast<double>(current->realFrequency.QuadPart);
    count->QuadPart =
        current->startTicks + static_cast<LONGLONG>((realMs + current->jumpedMs) * kTicksPerMs);
    return TRUE;
  }

  static double NowMs() {
    LARGE_INTEGER count;
    RunningCounter(&count);
    return static_cast<double>(count.QuadPart - current->startTicks) / kTicksPerMs;
  }

  static void Jump(double ms) { current->jumpedMs += ms; }

  const DisplaySpell& SpellNow() const {
    const double now = NowMs();
    const DisplaySpell* spell = &spells.front();
    for (const DisplaySpell& later : spells)
      if (later.fromMs <= now)
        spell = &later;
    return *spell;
  }

  static HRESULT WINAPI FakeCompositionEnabled(BOOL* enabled) {
    *enabled = current->SpellNow().compositing ? TRUE : FALSE;
    return S_OK;
  }

  // A waiting flush ends at the next composition, one every 1/60 s of the clock; a slow one is
  // held up by the machine for most of a refresh, and then returns at once.
  static HRESULT WINAPI FakeFlush() {
    PacedFlightTest& test = *current;
    const Flush flush = test.SpellNow().flush;
    test.flushMoments.push_back(NowMs());
    test.flushesWhileHeld += test.ball->dragging;
    if (flush == Flush::kFails)
      return kCompositionDisabled;
    if (flush == Flush::kWaits) {
      const double now = NowMs();
      // A moment a hair before a composition, as the clock's whole microseconds leave it, is at
      // that composition.
      constexpr double kAtTheComposition = 1e-3;  // of a refresh
      Jump((std::floor(now / kRefreshMs + kAtTheComposition) + 1) * kRefreshMs - now);
      ++test.waitedFlushes;
      ++test.refreshesWaited;
    } else if (flush == Flush::kSlow) {
      Jump(0.75 * kRefreshMs);
      ++test.refreshesWaited;
    }
    return S_OK;
  }

  static DWORD FakeRefreshRate(const wchar_t*) { return 60; }

  // A real timer, which the pacer owns, so that the loop's wait on it ends.
  static HANDLE FakeCreateTimer() { return CreateWaitableTimerW(nullptr, FALSE, nullptr); }

  // The clock moves on to the due time; the real timer fires at once.
  static BOOL WINAPI
  FakeSetTimer(HANDLE timer, const LARGE_INTEGER* due, LONG, PTIMERAPCROUTINE, LPVOID, BOOL) {
    Jump(static_cast<double>(-due->QuadPart) / kHundredNanosecondsPerMs);
    ++current->refreshesWaited;
    LARGE_INTEGER soon;
    soon.QuadPart = -1;
    return SetWaitableTimer(timer, &soon, 0, nullptr, nullptr, FALSE);
  }

  // Each tick lets the scripted user act, and ends the run once the ball lies at rest with every
  // picture shown (or the run has gone on far too long).
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    PacedFlightTest& test = *current;
    ++test.ticks;
    if (test.onTick)
      test.onTick(NowMs());
    const bool done = test.ball->IsResting() && !test.presenter->PicturesDue();
    if (done || NowMs() > kLongestRunMs)
      PostQuitMessage(0);
  }

  // Throws the ball up and to the right and runs the loop until the ball rests.
  void Fly() {
    shotInFlight = false;
    Place(100, 300, 700, -600);
    BallPresenter flightPresenter(ball.get());
    presenter = &flightPresenter;
    ball->PresentFlightThrough(&flightPresenter);
    ball->physicsClock.Restart();
    startMs = NowMs();
    FramePictures pictures;
    pictures.window = ball->hwnd;
    pictures.due = [this] { return presenter->PicturesDue(); };
    pictures.showNow = [this] {
      pictureMoments.push_back(NowMs());
      presenter->ShowNow();
    };
    const UINT_PTR ticking = SetTimer(nullptr, 0, kTickMs, Tick);
    ASSERT_NE(ticking, 0u);
    RunFrameLoop(
        [this] {
          ++steps;
          ball->Step();
        },
        [this] {
          ++turns;
          return ball->IsResting();
        },
        pictures);
    KillTimer(nullptr, ticking);
    endMs = NowMs();
    ASSERT_LT(endMs, kLongestRunMs) << "the ball came to rest";
    ball->PresentFlightThrough(nullptr);
    presenter = nullptr;
  }

  // The ball lies still where the window shows it, with nothing more to show.
  void ExpectAtRestOnScreen() {
    EXPECT_TRUE(ball->IsResting());
    const RECT shown = BallWindowRect();
    EXPECT_EQ(shown.left, static_cast<int>(ball->position.x));
    EXPECT_EQ(shown.top, static_cast<int>(ball->position.y));
    EXPECT_EQ(shown.bottom, 768) << "on the floor";
  }

  // The pictures keep to the refresh: never more than one a refresh over any ten refreshes (a
  // picture shown late, as the machine wakes the test late now and then, may be followed by one
  // on time), at most sixty a second, each after a refresh that a flush or the timer waited for;
  // and the loop turns about once for each picture, its paint, each step and each tick: it never
  // runs round without waiting.
  void ExpectPaced() {
    constexpr double kSpan = 10 * kRefreshMs;
    ASSERT_GT(pictureMoments.size(), 60u);
    for (size_t i = 0, j = 0; i < pictureMoments.size(); ++i) {
      while (pictureMoments[i] - pictureMoments[j] >= kSpan)
        ++j;
      EXPECT_LE(i - j, 10u) << "pictures up to " << pictureMoments[i] << " ms";
    }
    const double flyingMs = pictureMoments.back() - pictureMoments.front();
    const double perSecond = (pictureMoments.size() - 1) / flyingMs * 1000;
    EXPECT_LE(perSecond, 61);
    // A flush that returns at once but is held up by a busy machine for half a refresh may pass
    // for one, now and then.
    constexpr size_t kPassedForARefresh = 5;
    EXPECT_LE(pictureMoments.size(), refreshesWaited + kPassedForARefresh);
    const size_t work = pictureMoments.size() + steps + ticks;
    EXPECT_LE(static_cast<size_t>(turns), 2 * work + 20)
        << pictureMoments.size() << " pictures, " << steps << " steps, " << ticks << " ticks";
    EXPECT_LE(flushMoments.size(), pictureMoments.size() + steps + 10);
  }

  size_t FlushesAfter(double ms) const {
    return std::count_if(flushMoments.begin(), flushMoments.end(),
                         [&](double at) { return at > ms; });
  }

  static PacedFlightTest* current;
  LONGLONG startTicks = 0;
  LARGE_INTEGER realStart = {};
  LARGE_INTEGER realFrequency = {};
  double jumpedMs = 0;  // how far the fake display has moved the clock on
  DisplayCalls savedDisplay;
  std::vector<DisplaySpell> spells = {{0, Flush::kWaits, true}};
  BallPresenter* presenter = nullptr;
  std::function<void(double)> onTick;
  double startMs = 0;
  double endMs = 0;
  std::vector<double> flushMoments;
  std::vector<double> pictureMoments;
  int flushesWhileHeld = 0;
  int waitedFlushes = 0;
  size_t refreshesWaited = 0;  // the waiting and slow flushes, and the timer's refreshes
  int steps = 0;
  int ticks = 0;
  int turns = 0;
};

PacedFlightTest* PacedFlightTest::current = nullptr;

class PacerCaseTest : public PacedFlightTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(PacerCaseTest, PicturesComeAtTheRefreshAndTheBallRestsOnScreen) {
  spells = GetParam().spells;
  Fly();
  ExpectPaced();
  ExpectAtRestOnScreen();
  const DisplaySpell& last = spells.back();
  if (!last.compositing) {
    EXPECT_EQ(FlushesAfter(last.fromMs + kRefreshMs), 0u) << "no flush without composition";
  } else if (last.flush == Flush::kWaits) {
    EXPECT_GT(waitedFlushes, 30) << "the compositor paces the pictures again";
  } else {
    const size_t picturesAfter = std::count_if(pictureMoments.begin(), pictureMoments.end(),
                                               [&](double at) { return at > last.fromMs; });
    EXPECT_LE(FlushesAfter(last.fromMs), picturesAfter + steps) << "a flush a wait at most";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays,
    PacerCaseTest,
    ::testing::Values(PacingCase{"a_flush_that_starts_failing_mid_flight",
                                 {{0, Flush::kWaits, true}, {600, Flush::kFails, false}}},
                      PacingCase{"a_flush_that_stops_waiting",
                                 {{0, Flush::kWaits, true}, {600, Flush::kReturnsAtOnce, true}}},
                      PacingCase{"a_slow_moment_at_the_first_flushes",
                                 {{0, Flush::kSlow, true}, {60, Flush::kReturnsAtOnce, true}}},
                      PacingCase{"composition_turned_back_on",
                                 {{0, Flush::kFails, false}, {600, Flush::kWaits, true}}}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

// The ball in flight is caught and dragged, a move every tick, while the compositor really waits:
// no flush while the ball is held, and each move carries the ball before the next one comes.
TEST_F(PacedFlightTest, ADragNeverWaitsForTheCompositor) {
  constexpr double kPressMs = 400;
  constexpr int kMoves = 40;
  constexpr POINT kMove = {6, -3};
  int moved = 0;
  int missed = 0;
  POINT pointer = {};
  const auto client = [&] {
    const RECT window = BallWindowRect();
    return MAKELPARAM(static_cast<WORD>(pointer.x - window.left),
                      static_cast<WORD>(pointer.y - window.top));
  };
  onTick = [&](double now) {
    if (now < kPressMs || moved > kMoves)
      return;
    if (!ball->dragging && moved == 0) {
      const RECT window = BallWindowRect();
      pointer = {(window.left + window.right) / 2, (window.top + window.bottom) / 2};
      PostMessageA(ball->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, client());
      ++moved;
      return;
    }
    // The last move has been handled: the ball is centred under the pointer.
    const RECT window = BallWindowRect();
    missed +=
        window.left != pointer.x - ball->width / 2 || window.top != pointer.y - ball->height / 2;
    pointer.x += kMove.x;
    pointer.y += kMove.y;
    PostMessageA(ball->hwnd, moved == kMoves ? WM_LBUTTONUP : WM_MOUSEMOVE,
                 moved == kMoves ? 0 : MK_LBUTTON, client());
    ++moved;
  };
  Fly();
  EXPECT_GT(moved, kMoves) << "the drag ran to its release";
  EXPECT_EQ(flushesWhileHeld, 0);
  EXPECT_EQ(missed, 0) << "moves the ball did not follow at once";
  EXPECT_GT(waitedFlushes, 10) << "the flights before and after were paced by the compositor";
  ExpectAtRestOnScreen();
}

}  // namespace
