// The real kestrow.exe as a process: its chain of windows, the single copy, and its exit code.
#include <gtest/gtest.h>

#include <memory>

#include "res/resource.h"
#include "tests/ProgramProcess.h"

namespace {

// Both limits are in milliseconds and double as bounds for the polling loops below, which count up
// by 50 per sleep. With 20000, a loop sleeps at most 400 times before it gives up, so a slow start
// passes late while a hung one still ends.
constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;

// Window classes in order of ownership, outermost owner first. The first test walks the array and
// compares each window's owner with the entry before it, so the order matters as much as the
// names.
const char* const kChain[] = {"Kestrow Basketball", "backboard", "bballscoreb", "basketball",
                              "bballnet"};

TEST(ProgramTest, BuildsTheChainOfOwnedWindowsAndEscEndsItWithZero) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));

  // Null to begin with, so the first window of the chain must have no owner at all: GetWindow
  // gives null for GW_OWNER on an unowned window.
  HWND previous = nullptr;
  for (const char* name : kChain) {
    const HWND hwnd = program.FindWindowOfClass(name);
    ASSERT_NE(hwnd, nullptr) << name;
    EXPECT_TRUE(IsWindowVisible(hwnd)) << name;
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), previous) << name << " is owned by the window before it";
    previous = hwnd;
  }
  const HWND app = program.FindWindowOfClass("Kestrow Basketball");
  RECT rect;
  GetWindowRect(app, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 150);

  // Posting only queues the key and returns at once, so the end of the process has to be awaited
  // below. The 1 is the key's repeat count.
  PostMessageA(app, WM_KEYDOWN, VK_ESCAPE, 1);
  // Starts as 1 so that the check for zero can pass only if the wait really filled in an exit
  // code.
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST(ProgramTest, CloseOnTheApplicationWindowEndsTheProgramWithZero) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  PostMessageA(program.FindWindowOfClass("Kestrow Basketball"), WM_SYSCOMMAND, SC_CLOSE, 0);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST(ProgramTest, SecondCopyExitsWithZeroAndBringsTheFirstForward) {
  ProgramProcess first;
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(first.WaitForToy(kStartTimeoutMs));
  const HWND backboard = first.FindWindowOfClass("backboard");

  // Something else is in front when the second copy starts.
  const HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 600, 400, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);

  ProgramProcess second;
  ASSERT_TRUE(second.Start());
  DWORD exitCode = 1;
  ASSERT_TRUE(second.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(second.TopLevelWindows().empty());
  EXPECT_TRUE(first.Running());
  // The switch of the foreground window may land a moment after the second copy has ended.
  for (DWORD waited = 0; GetForegroundWindow() != backboard && waited < kExitTimeoutMs;
       waited += 50)
    Sleep(50);
  // The loop above ends both on success and on timeout without telling which, so this check
  // decides the test.
  EXPECT_EQ(GetForegroundWindow(), backboard);
  DestroyWindow(other);
}

TEST(ProgramTest, SecondCopyStartedAtTheSplashBringsTheSplashForward) {
  ProgramProcess first;
  ASSERT_TRUE(first.Start());
  HWND splash = nullptr;
  // The assignment sits in the condition so that the handle of the latest poll survives the loop.
  // It is evaluated before the time limit, which gives one last look after the final sleep.
  for (DWORD waited = 0; (splash = first.Splash()) == nullptr && waited < kStartTimeoutMs;
       waited += 50)
    Sleep(50);
  ASSERT_NE(splash, nullptr);
  const HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 600, 400, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  // Without this precondition the final check could pass although the splash had simply been in
  // front all the time.
  ASSERT_EQ(GetForegroundWindow(), other);

  ProgramProcess second;
  ASSERT_TRUE(second.Start());
  DWORD exitCode = 1;
  ASSERT_TRUE(second.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(second.TopLevelWindows().empty());
  for (DWORD waited = 0; GetForegroundWindow() != splash && waited < kExitTimeoutMs; waited += 50)
    Sleep(50);
  EXPECT_EQ(GetForegroundWindow(), splash);
  // Comparing handles shows that the very same splash is still there, neither dismissed nor
  // replaced by the second start.
  EXPECT_EQ(first.Splash(), splash) << "the first copy still waits at its splash";
  DestroyWindow(other);
}

TEST(ProgramTest, SeveralCopiesStartedTogetherLeaveExactlyOne) {
  constexpr int kCopies = 6;
  // The pointers destroy the copies already made even when an ASSERT returns from the test halfway
  // through the loop.
  std::unique_ptr<ProgramProcess> copies[kCopies];
  for (auto& copy : copies) {
    copy = std::make_unique<ProgramProcess>();
    ASSERT_TRUE(copy->Start());
  }
  // The copies that lose the race exit by themselves; the one that wins stays.
  int running = kCopies;
  // The count is taken afresh on each pass. The loop also stops at 0, when no copy survived, and
  // the check for exactly 1 further down then fails.
  for (DWORD waited = 0; running > 1 && waited < kExitTimeoutMs; waited += 50) {
    Sleep(50);
    running = 0;
    for (auto& copy : copies)
      running += copy->Running() ? 1 : 0;
  }
  for (auto& copy : copies) {
    DWORD exitCode = 1;
    // The process has already ended here, so a wait of 0 ms is enough to fetch its exit code.
    if (!copy->Running() && copy->WaitForExit(0, &exitCode)) {
      EXPECT_EQ(exitCode, 0u);
    }
  }
  EXPECT_EQ(running, 1);
  for (auto& copy : copies) {
    if (copy->Running()) {
      EXPECT_TRUE(copy->WaitForToy(kStartTimeoutMs));
    }
  }
}

TEST(ProgramTest, FailingToCreateTheLastWindowEndsSilentlyWithZero) {
  const std::string withoutNet = KestrowCopyWithout(RT_BITMAP, IDB_NET);
  ASSERT_FALSE(withoutNet.empty());
  ProgramProcess program;
  ASSERT_TRUE(program.Start(withoutNet));
  // The splash, if any, is the only thing to dismiss; the toy itself never comes up.
  EXPECT_FALSE(program.WaitForToy(kStartTimeoutMs));
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  // Deleted only after the exit has been seen, because Windows does not delete the file of a
  // program that is still running.
  DeleteFileA(withoutNet.c_str());
}

}  // namespace
