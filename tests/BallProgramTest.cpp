// The ball of the real kestrow.exe: its flight at start-up and Esc in its window.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ProgramProcess.h"

namespace {

constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;
constexpr DWORD kFlightTimeoutMs = 30000;
constexpr DWORD kPollMs = 100;
constexpr int kStillPolls = 15;  // a ball unmoved this long lies at rest

bool SameRect(const RECT& a, const RECT& b) {
  return EqualRect(&a, &b) != 0;
}

TEST(BallProgramTest, BallFliesFromTheTopLeftAndComesToRestOnTheWorkAreasFloor) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  const HWND ball = program.FindWindowOfClass("basketball");
  ASSERT_NE(ball, nullptr);

  std::vector<RECT> track;
  int stillPolls = 0;
  const DWORD start = GetTickCount();
  while (stillPolls < kStillPolls && GetTickCount() - start < kFlightTimeoutMs) {
    RECT rect;
    ASSERT_TRUE(GetWindowRect(ball, &rect));
    stillPolls = !track.empty() && SameRect(rect, track.back()) ? stillPolls + 1 : 0;
    track.push_back(rect);
    Sleep(kPollMs);
  }
  ASSERT_EQ(stillPolls, kStillPolls) << "the ball never came to rest";

  RECT area;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  const RECT& rest = track.back();
  EXPECT_EQ(rest.bottom, area.bottom);
  EXPECT_EQ(rest.right - rest.left, 50);
  // Thrown to the right from the top-left corner, it never reaches the right wall of a
  // 1024-pixel-wide desktop, so it only ever moves rightwards.
  EXPECT_GT(rest.left, 0);
  EXPECT_LT(rest.right, area.right);
  for (size_t i = 1; i < track.size(); ++i)
    EXPECT_GE(track[i].left, track[i - 1].left) << "poll " << i;
}

TEST(BallProgramTest, EscInTheBallWindowEndsTheProgramWithZero) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  const HWND ball = program.FindWindowOfClass("basketball");
  ASSERT_NE(ball, nullptr);
  PostMessageA(ball, WM_KEYDOWN, VK_ESCAPE, 1);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
