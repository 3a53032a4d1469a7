// What counts as a full-screen program in front: a borderless window over its monitor's whole
// rectangle, or the system's word for it, and nothing else; and which windows it hides.
#include <gtest/gtest.h>

#include <string>

#include "tests/FakeDesktop.h"
#include "tests/FrontWindow.h"
#include "window/FullScreen.h"

namespace {

constexpr RECT kPrimary = {0, 0, 800, 600};
// Touches the primary's right edge at x = 800 but is 120 pixels shorter, so the two do not form
// one full rectangle.
constexpr RECT kSecond = {800, 0, 1440, 480};

// QUNS_ values.
constexpr int kNotPresent = 1;
constexpr int kBusy = 2;
constexpr int kRunningD3DFullScreen = 3;
constexpr int kPresentationMode = 4;
constexpr int kAcceptsNotifications = 5;
constexpr int kQuietTime = 6;
constexpr int kApp = 7;

int reportedState = kAcceptsNotifications;
bool stateCallFails = false;

// Stands in for the system call. It writes the state even when it returns failure, so a caller
// that ignored the result would be caught by the test of a failing call.
HRESULT WINAPI ReportedState(int* state) {
  *state = reportedState;
  return stateCallFails ? E_FAIL : S_OK;
}

bool SameRect(const RECT& a, const RECT& b) {
  return EqualRect(&a, &b) != FALSE;
}

// Swaps the notification call for ReportedState and describes two fake monitors that match
// kPrimary and kSecond, so the outcome does not hang on the real machine's screens or its
// notification state.
class FullScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = notificationStateCall;
    notificationStateCall = ReportedState;
    // These are globals shared by the whole binary, so each test starts again from a state that
    // does not count as full screen.
    reportedState = kAcceptsNotifications;
    stateCallFails = false;
  }
  // Without this, later tests in the same process would go on getting the stub's answer.
  void TearDown() override { notificationStateCall = saved; }

  HRESULT(WINAPI* saved)(int*) = nullptr;
  FakeDesktop desktop{{Screen(0, 0, 800, 600), Screen(800, 0, 640, 480)}};
};

struct FrontCase {
  const char* name;
  RECT rect;
  bool fullScreen;
  RECT area;  // where it is full screen
};

class FullScreenFrontTest : public FullScreenTest,
                            public ::testing::WithParamInterface<FrontCase> {};

// The reported state stays at kAcceptsNotifications here, so only the window's rectangle decides.
TEST_P(FullScreenFrontTest, ABorderlessWindowIsFullScreenOnlyOverItsMonitorsWholeRectangle) {
  const FrontCase& c = GetParam();
  const FrontWindow program(c.rect);
  // Windows may refuse a request for the foreground; stopping here keeps the test from judging
  // some other program's window.
  ASSERT_EQ(GetForegroundWindow(), program.hwnd);
  RECT area = {};
  const HWND found = FullScreenProgram(TheDesktop(), &area);
  EXPECT_EQ(found, c.fullScreen ? program.hwnd : nullptr);
  if (c.fullScreen) {
    EXPECT_TRUE(SameRect(area, c.area));
  }
}

// The expected area is the window's own rectangle, not the monitor's: {-8, -8, 808, 608} comes
// back uncut. A single missing row or column is enough to fail, as with a bottom of 479 on the
// second monitor, which ends at 480.
INSTANTIATE_TEST_SUITE_P(
    Windows,
    FullScreenFrontTest,
    ::testing::Values(
        FrontCase{"OverThePrimary", kPrimary, true, kPrimary},
        FrontCase{"OverTheSecond", kSecond, true, kSecond},
        FrontCase{"LargerThanItsMonitor", {-8, -8, 808, 608}, true, {-8, -8, 808, 608}},
        FrontCase{"OverBothMonitors", {0, 0, 1440, 600}, true, {0, 0, 1440, 600}},
        FrontCase{"APixelShortOfTheRight", {0, 0, 799, 600}, false, {}},
        FrontCase{"APixelShortOfTheTop", {0, 1, 800, 600}, false, {}},
        FrontCase{"SmallInTheMiddle", {200, 200, 400, 300}, false, {}},
        FrontCase{"OverTheSecondsPartOfThePrimary", {800, 0, 1440, 479}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreenTest, AMaximisedWindowWithACaptionIsNotFullScreen) {
  const FrontWindow program;
  ASSERT_EQ(GetForegroundWindow(), program.hwnd);
  RECT area;
  EXPECT_EQ(FullScreenProgram(TheDesktop(), &area), nullptr);
}

TEST_F(FullScreenTest, ACaptionOverTheWholeMonitorIsNotFullScreenEither) {
  const FrontWindow program(kPrimary);
  // The same window without a caption is the OverThePrimary case, which is full screen, so the
  // caption alone makes the difference.
  SetWindowLongPtrA(program.hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CAPTION);
  // A changed frame style takes effect only after SWP_FRAMECHANGED; the size is given again so
  // that the window still covers the monitor exactly.
  SetWindowPos(program.hwnd, nullptr, kPrimary.left, kPrimary.top, 800, 600,
               SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT area;
  EXPECT_EQ(FullScreenProgram(TheDesktop(), &area), nullptr);
}

TEST_F(FullScreenTest, AMinimisedOrHiddenWindowInFrontIsNotFullScreen) {
  const FrontWindow program(kPrimary);
  RECT area;
  // The rectangle still covers the whole primary, so it is the hiding that must rule the window
  // out.
  ShowWindow(program.hwnd, SW_HIDE);
  SetForegroundWindow(program.hwnd);
  EXPECT_EQ(FullScreenProgram(TheDesktop(), &area), nullptr);
}

struct StateCase {
  const char* name;
  int state;
  bool fullScreen;
};

class FullScreenStateTest : public FullScreenTest,
                            public ::testing::WithParamInterface<StateCase> {};

TEST_P(FullScreenStateTest, TheSystemsWordMakesAnyWindowInFrontFullScreenOnItsMonitor) {
  const StateCase& c = GetParam();
  reportedState = c.state;
  // A 100 by 100 window inside the second monitor can never pass by its rectangle, so a match here
  // comes from the reported state alone.
  const FrontWindow program({900, 100, 1000, 200});
  RECT area = {};
  EXPECT_EQ(FullScreenProgram(TheDesktop(), &area), c.fullScreen ? program.hwnd : nullptr);
  if (c.fullScreen) {
    // By this route the area is the whole monitor the window is on, not the window's small
    // rectangle.
    EXPECT_TRUE(SameRect(area, kSecond));
  }
}

INSTANTIATE_TEST_SUITE_P(
    States,
    FullScreenStateTest,
    ::testing::Values(StateCase{"Busy", kBusy, true},
                      StateCase{"Direct3DFullScreen", kRunningD3DFullScreen, true},
                      StateCase{"PresentationMode", kPresentationMode, true},
                      StateCase{"AcceptsNotifications", kAcceptsNotifications, false},
                      StateCase{"NotPresent", kNotPresent, false},
                      StateCase{"QuietTime", kQuietTime, false},
                      StateCase{"App", kApp, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreenTest, ASystemThatCannotTellSaysNothing) {
  reportedState = kRunningD3DFullScreen;
  // The state left in the output would count as full screen if the call had succeeded; the failure
  // must outweigh it.
  stateCallFails = true;
  const FrontWindow program({900, 100, 1000, 200});
  RECT area;
  EXPECT_EQ(FullScreenProgram(TheDesktop(), &area), nullptr);
}

// The second monitor starts at x = 800. The astride window runs from 770 to 820, so its centre is
// at 795, on the primary, and it is not behind a program that covers the second.
TEST_F(FullScreenTest, OnlyWindowsWhoseCentreItTakesAreBehindIt) {
  const HWND onThePrimary = CreateWindowExA(0, "STATIC", "primary", WS_POPUP | WS_VISIBLE, 100, 100,
                                            50, 50, nullptr, nullptr, nullptr, nullptr);
  const HWND onTheSecond = CreateWindowExA(0, "STATIC", "second", WS_POPUP | WS_VISIBLE, 1000, 100,
                                           50, 50, nullptr, nullptr, nullptr, nullptr);
  // Its centre on the primary, most of it over the second.
  const HWND astride = CreateWindowExA(0, "STATIC", "astride", WS_POPUP | WS_VISIBLE, 770, 100, 50,
                                       50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(BehindFullScreenProgram(onTheSecond)) << "nothing is full screen yet";
  {
    // The inner scope ends the program's life before the last check, which needs it closed.
    const FrontWindow program(kSecond);
    EXPECT_TRUE(BehindFullScreenProgram(onTheSecond));
    EXPECT_FALSE(BehindFullScreenProgram(onThePrimary));
    EXPECT_FALSE(BehindFullScreenProgram(astride));
    EXPECT_FALSE(BehindFullScreenProgram(nullptr));
  }
  EXPECT_FALSE(BehindFullScreenProgram(onTheSecond)) << "it has closed";
  // These are plain handles without an owner, so the test destroys them itself.
  for (const HWND hwnd : {onThePrimary, onTheSecond, astride})
    DestroyWindow(hwnd);
}

}  // namespace
