// Where the toy's windows stand among the desktop's windows: in the topmost band, in their order,
// while "Always on Top" is on; out of it again when it is off; below a full-screen program in
// front, whichever way the toy hears of it, and back when the program goes; and untouched, with
// nothing looking, while the switch is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/CourtAssembly.h"
#include "tests/FakeDesktop.h"
#include "tests/FrontWindow.h"
#include "window/FullScreen.h"
#include "window/Stacking.h"

namespace {

constexpr RECT kMonitor = {0, 0, 800, 600};
constexpr DWORD kEventDeliveryMs = 50;  // well inside one look interval
constexpr DWORD kLookMs = 2 * Stacking::kLookIntervalMs;

bool Topmost(HWND hwnd) {
  return (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Where each window stands, counted from the top of the stacking down; -1 where it is not.
std::vector<int> Places(const std::vector<HWND>& windows) {
  std::vector<HWND> fromTheTop;
  for (HWND hwnd = GetTopWindow(nullptr); hwnd != nullptr; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
    fromTheTop.push_back(hwnd);
  std::vector<int> places;
  for (const HWND window : windows) {
    const auto found = std::find(fromTheTop.begin(), fromTheTop.end(), window);
    places.push_back(found == fromTheTop.end() ? -1 : static_cast<int>(found - fromTheTop.begin()));
  }
  return places;
}

// Whether the windows stand in this order, each above the next.
::testing::AssertionResult StandTopDown(const std::vector<HWND>& windows) {
  const std::vector<int> places = Places(windows);
  for (size_t i = 1; i < places.size(); ++i)
    if (places[i - 1] < 0 || places[i] <= places[i - 1])
      return ::testing::AssertionFailure() << "window " << i - 1 << " at " << places[i - 1]
                                           << " is not above window " << i << " at " << places[i];
  return ::testing::AssertionSuccess();
}

// Whether a look at the foreground comes due within two look intervals: a timer message is then
// waiting. Nothing is dispatched meanwhile, so none is taken off the queue.
bool LookDue() {
  Sleep(kLookMs);
  MSG timer;
  return PeekMessageA(&timer, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
}

HRESULT WINAPI AcceptsNotifications(int* state) {
  *state = 5;  // QUNS_ACCEPTS_NOTIFICATIONS, all that Wine ever says
  return S_OK;
}

class StackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedState = notificationStateCall;
    notificationStateCall = AcceptsNotifications;
    ASSERT_TRUE(court.Create());
    other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100,
                            nullptr, nullptr, nullptr, nullptr);
    BringUp(other);
  }
  void TearDown() override {
    TheStacking().SetAlwaysOnTop(false);
    TheStacking().Keep({});
    DestroyWindow(other);
    notificationStateCall = savedState;
  }

  void Keep() {
    TheStacking().Keep({court.app.hwnd, court.backboard.hwnd, court.scoreboard.hwnd,
                        court.ball.hwnd, court.net.hwnd});
  }

  // The toy from the top down: net, ball, scoreboard, backboard, application window.
  std::vector<HWND> ToyTopDown() const {
    return {court.net.hwnd, court.ball.hwnd, court.scoreboard.hwnd, court.backboard.hwnd,
            court.app.hwnd};
  }
  std::vector<HWND> ToyAbove(HWND below) const {
    std::vector<HWND> windows = ToyTopDown();
    windows.push_back(below);
    return windows;
  }
  std::vector<HWND> ToyBelow(HWND above) const {
    std::vector<HWND> windows = ToyTopDown();
    windows.insert(windows.begin(), above);
    return windows;
  }

  ::testing::AssertionResult AllTopmost(bool topmost) const {
    for (const HWND hwnd : ToyTopDown())
      if (Topmost(hwnd) != topmost)
        return ::testing::AssertionFailure()
               << "a window of the toy is " << (topmost ? "not " : "") << "topmost";
    return ::testing::AssertionSuccess();
  }

  // As the user brings an ordinary window up: it is activated and comes to the top of its band.
  static void BringUp(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);
    PumpMessages();
  }

  HRESULT(WINAPI* savedState)(int*) = nullptr;
  FakeDesktop desktop{{Screen(kMonitor.left, kMonitor.top, 800, 600)}};
  CourtAssembly court;
  HWND other = nullptr;
};

TEST_F(StackingTest, AlwaysOnTopPutsTheToyInTheTopmostBandInItsOrderAboveWhatComesUp) {
  Keep();
  TheStacking().SetAlwaysOnTop(true);
  EXPECT_TRUE(AllTopmost(true));
  EXPECT_TRUE(StandTopDown(ToyAbove(other)));
  BringUp(other);
  EXPECT_TRUE(StandTopDown(ToyAbove(other))) << "an ordinary window brought up stays below";
  EXPECT_FALSE(Topmost(other));
}

TEST_F(StackingTest, OffAgainTakesTheToyOutOfTheBandInItsOrderAtTheTopOfTheOrdinaryWindows) {
  Keep();
  TheStacking().SetAlwaysOnTop(true);
  TheStacking().SetAlwaysOnTop(false);
  EXPECT_TRUE(AllTopmost(false));
  EXPECT_TRUE(StandTopDown(ToyAbove(other)));
  BringUp(other);
  EXPECT_TRUE(StandTopDown(ToyBelow(other))) << "an ordinary window brought up covers it again";
}

TEST_F(StackingTest, AToyFoundOutOfItsOrderInTheBandIsPutBackAtTheNextLook) {
  Keep();
  TheStacking().SetAlwaysOnTop(true);
  // As Wine raises the backboard when it activates it: above the windows it owns.
  SetWindowPos(court.backboard.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(court.backboard.hwnd);
  PumpMessagesFor(kLookMs);
  EXPECT_TRUE(AllTopmost(true));
  EXPECT_TRUE(StandTopDown(ToyAbove(other)));
}

TEST_F(StackingTest, TheSwitchSetBeforeTheWindowsExistHoldsForThem) {
  TheStacking().SetAlwaysOnTop(true);
  Keep();
  EXPECT_TRUE(AllTopmost(true));
  EXPECT_TRUE(StandTopDown(ToyAbove(other)));
}

// How the toy hears that the program in front changed: from the system's event, or, where none
// comes, from its own look at the foreground.
struct HearingCase {
  const char* way;
  bool announced;
  DWORD waitMs;
};

class StackingFullScreenTest : public StackingTest,
                               public ::testing::WithParamInterface<HearingCase> {};

TEST_P(StackingFullScreenTest, TheToyStepsAsideForAFullScreenProgramAndComesBackWhenItCloses) {
  const HearingCase& hearing = GetParam();
  Keep();
  TheStacking().SetAlwaysOnTop(true);
  {
    const FrontWindow program(kMonitor);
    if (hearing.announced)
      program.AnnounceForeground();
    PumpMessagesFor(hearing.waitMs);
    EXPECT_TRUE(AllTopmost(false));
    EXPECT_TRUE(StandTopDown(ToyBelow(program.hwnd))) << "right below it, in its order";
  }
  BringUp(other);
  if (hearing.announced)
    AnnounceForegroundChange();
  PumpMessagesFor(hearing.waitMs);
  EXPECT_TRUE(AllTopmost(true));
  EXPECT_TRUE(StandTopDown(ToyAbove(other)));
}

INSTANTIATE_TEST_SUITE_P(Hearing,
                         StackingFullScreenTest,
                         ::testing::Values(HearingCase{"FromTheForegroundEvent", true,
                                                       kEventDeliveryMs},
                                           HearingCase{"FromItsOwnLook", false, kLookMs}),
                         [](const auto& info) { return std::string(info.param.way); });

TEST_F(StackingTest, AMovedFullScreenWindowIsHeardFromItsLocationEvent) {
  Keep();
  TheStacking().SetAlwaysOnTop(true);
  const FrontWindow program(kMonitor);
  program.AnnounceForeground();
  PumpMessagesFor(kEventDeliveryMs);
  ASSERT_TRUE(AllTopmost(false));
  // Made smaller, it is no longer full screen: the toy comes back above it.
  SetWindowPos(program.hwnd, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, program.hwnd, OBJID_WINDOW, CHILDID_SELF);
  PumpMessagesFor(kLookMs);
  EXPECT_TRUE(AllTopmost(true));
  EXPECT_TRUE(StandTopDown(ToyAbove(program.hwnd)));
}

struct NotFullScreenCase {
  const char* name;
  bool maximised;
  RECT rect;  // of a borderless window, when not maximised
};

class StackingNotFullScreenTest : public StackingTest,
                                  public ::testing::WithParamInterface<NotFullScreenCase> {};

TEST_P(StackingNotFullScreenTest, AWindowThatDoesNotFillTheMonitorWithoutACaptionChangesNothing) {
  Keep();
  TheStacking().SetAlwaysOnTop(true);
  const NotFullScreenCase& c = GetParam();
  const FrontWindow program = c.maximised ? FrontWindow() : FrontWindow(c.rect);
  program.AnnounceForeground();
  PumpMessagesFor(kLookMs);
  EXPECT_TRUE(AllTopmost(true));
  EXPECT_TRUE(StandTopDown(ToyAbove(program.hwnd)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows,
    StackingNotFullScreenTest,
    ::testing::Values(NotFullScreenCase{"MaximisedWithACaption", true, {}},
                      NotFullScreenCase{"OnePixelShortOfTheRight", false, {0, 0, 799, 600}},
                      NotFullScreenCase{"OnePixelShortOfTheBottom", false, {0, 0, 800, 599}},
                      NotFullScreenCase{"OffsetByAPixel", false, {1, 0, 801, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StackingTest, WithTheSwitchOffNothingMovesTheToyOrLooksAtTheForeground) {
  const std::vector<int> before = Places(ToyTopDown());
  Keep();
  EXPECT_EQ(Places(ToyTopDown()), before);
  const FrontWindow program(kMonitor);
  program.AnnounceForeground();
  PumpMessagesFor(kEventDeliveryMs);
  EXPECT_FALSE(LookDue());
  EXPECT_TRUE(AllTopmost(false));
  // The program came up over the toy as over any window, and nothing raised the toy.
  EXPECT_TRUE(StandTopDown(ToyBelow(program.hwnd)));
}

TEST_F(StackingTest, ItLooksAtTheForegroundOnlyWhileAlwaysOnTopIsOn) {
  Keep();
  EXPECT_FALSE(LookDue());
  TheStacking().SetAlwaysOnTop(true);
  EXPECT_TRUE(LookDue());
  TheStacking().SetAlwaysOnTop(false);
  PumpMessages();
  EXPECT_FALSE(LookDue());
}

}  // namespace
