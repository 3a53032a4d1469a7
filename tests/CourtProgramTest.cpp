// The court windows of the real kestrow.exe: the hoop as it starts, ending the program from each
// of its windows, and a program that cannot load the backboard's menu.
#include <gtest/gtest.h>

#include <string>

#include "res/resource.h"
#include "tests/ProgramProcess.h"
#include "tests/TestWindows.h"

namespace {

constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;
constexpr DWORD kPollMs = 20;

TEST(CourtProgramTest, TheHoopStartsAssembledAndShaped) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  const HWND backboard = program.FindWindowOfClass("backboard");
  const HWND net = program.FindWindowOfClass("bballnet");
  const HWND scoreboard = program.FindWindowOfClass("bballscoreb");
  ASSERT_NE(backboard, nullptr);
  ASSERT_NE(net, nullptr);
  ASSERT_NE(scoreboard, nullptr);

  // The offsets are those of an unscaled hoop; at 150 % the net would sit 75 pixels to the right
  // of the board's edge, not 50.
  const POINT board = WindowCorner(backboard);
  EXPECT_EQ(board.x, 100);
  EXPECT_EQ(board.y, 150);
  EXPECT_EQ(WindowCorner(net).x - board.x, 50);
  EXPECT_EQ(WindowCorner(net).y - board.y, 102);
  EXPECT_EQ(WindowCorner(scoreboard).x - board.x, 69);
  EXPECT_EQ(WindowCorner(scoreboard).y - board.y, -40);

  // Each pair takes one point outside the window's shape and one inside it, so neither an unshaped
  // window nor an empty region can pass. The net's (41, 16) is screen point (191, 268), which
  // still lies over the backboard, whose rectangle ends at (287, 284).
  EXPECT_FALSE(RegionHasPixel(backboard, 0, 0));
  EXPECT_TRUE(RegionHasPixel(backboard, 93, 0));
  EXPECT_FALSE(RegionHasPixel(net, 41, 16));
  EXPECT_TRUE(RegionHasPixel(net, 41, 4));
  EXPECT_FALSE(RegionHasPixel(scoreboard, 0, 0));
  EXPECT_TRUE(RegionHasPixel(scoreboard, 24, 17));
  // Through the opening the backboard below is reached.
  EXPECT_EQ(WindowFromPoint({WindowCorner(net).x + 41, WindowCorner(net).y + 16}), backboard);
}

struct EndingCase {
  const char* name;
  const char* windowClass;
  UINT message;
  WPARAM wParam;
};

class CourtEndingTest : public ::testing::TestWithParam<EndingCase> {};

// Sends a single message to a window of the running program and then judges only by the process:
// its exit code and the windows it leaves.
TEST_P(CourtEndingTest, EndsTheProgramWithZeroAndLeavesNoWindow) {
  const EndingCase& c = GetParam();
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  const HWND target = program.FindWindowOfClass(c.windowClass);
  ASSERT_NE(target, nullptr);
  // Posted, not sent, so the test does not wait on a window that is being destroyed in another
  // process.
  PostMessageA(target, c.message, c.wParam, 1);
  // Starts as a failure value, so a code that was never filled in cannot pass for zero.
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(program.TopLevelWindows().empty());
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways,
    CourtEndingTest,
    ::testing::Values(EndingCase{"EscInTheBackboard", "backboard", WM_KEYDOWN, VK_ESCAPE},
                      EndingCase{"EscInTheScoreboard", "bballscoreb", WM_KEYDOWN, VK_ESCAPE},
                      EndingCase{"EscInTheNet", "bballnet", WM_KEYDOWN, VK_ESCAPE},
                      EndingCase{"ExitFromTheMenu", "backboard", WM_COMMAND, ID_EXIT}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs a copy of the program that lacks the menu resource and polls it until it ends by itself,
// noting on the way whether the backboard was ever visible.
TEST(CourtProgramTest, WithoutTheMenuTheProgramEndsSilentlyWithZero) {
  const std::string withoutMenu = KestrowCopyWithout(RT_MENU, IDR_POPUP_MENU);
  ASSERT_FALSE(withoutMenu.empty());
  ProgramProcess program;
  ASSERT_TRUE(program.Start(withoutMenu));
  // Dismiss the splash if it comes; the backboard itself must never be shown.
  bool backboardShown = false;
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32 ms. Running out of time only leaves the loop; the wait for the exit below then decides the
  // result.
  while (program.Running() && GetTickCount() - start < kStartTimeoutMs) {
    if (const HWND splash = program.Splash())
      PostMessageA(splash, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    const HWND backboard = program.FindWindowOfClass("backboard");
    // A backboard that exists but is hidden is allowed. Once it has been seen visible the flag
    // stays set, even if the window is gone by the next poll.
    backboardShown = backboardShown || (backboard != nullptr && IsWindowVisible(backboard));
    Sleep(kPollMs);
  }
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(backboardShown);
  EXPECT_TRUE(program.TopLevelWindows().empty());
  // Windows does not delete the file of a running program, so this has to come after the exit.
  DeleteFileA(withoutMenu.c_str());
}

}  // namespace
