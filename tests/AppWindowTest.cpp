// The application window: the one unowned window with the taskbar button, the root of the owner
// chain whose closing ends the program, its window menu and its minimising.
#include <gtest/gtest.h>

#include "app/FrameLoop.h"
#include "tests/TestWindows.h"
#include "window/AppWindow.h"

namespace {

constexpr char kTitle[] = "Kestrow Basketball";
constexpr int kLeft = 100;
constexpr int kTop = 150;
// Flight steps the loop may run before a test gives up waiting for the program to close.
constexpr int kStepsBeforeGivingUp = 100;  // 5 s at 0.05 s a step
constexpr int kGaveUpCode = 99;

// Stands in for a window of the toy: a bare popup owned by the window before it.
class OwnedWindow : public Window {
 public:
  explicit OwnedWindow(Window* owner)
      : Window(UniqueClassName("appwindowtest"), 30, 30, 0, owner, false, false) {}
};

// Runs the program's frame loop until its quit message; gives up with kGaveUpCode after a while.
int RunLoopUntilQuit() {
  int steps = 0;
  return RunFrameLoop(
      [&steps] {
        if (++steps == kStepsBeforeGivingUp)
          PostQuitMessage(kGaveUpCode);
      },
      [] { return false; });
}

class AppWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeQuitCode();
    ASSERT_TRUE(app.Create(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(backboard.Create(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(scoreboard.Create(GetModuleHandleA(nullptr)));
  }
  void TearDown() override {
    if (IsWindow(app.hwnd))
      DestroyWindow(app.hwnd);
    TakeQuitCode();
    // The next test registers the class again.
    UnregisterClassA(kTitle, GetModuleHandleA(nullptr));
  }
  bool AllWindowsExist() const {
    return IsWindow(app.hwnd) && IsWindow(backboard.hwnd) && IsWindow(scoreboard.hwnd);
  }

  AppWindow app{kLeft, kTop};
  OwnedWindow backboard{&app};
  OwnedWindow scoreboard{&backboard};
};

TEST_F(AppWindowTest, IsTheOneUnownedWindowWithTheTaskbarButton) {
  char text[64] = {};
  GetWindowTextA(app.hwnd, text, sizeof text);
  EXPECT_STREQ(text, kTitle);
  char className[64] = {};
  GetClassNameA(app.hwnd, className, sizeof className);
  EXPECT_STREQ(className, kTitle);
  EXPECT_EQ(GetWindow(app.hwnd, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(app.hwnd));

  const LONG exStyle = GetWindowLongA(app.hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(app.hwnd, GWL_STYLE));
  for (DWORD bit : {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{WS_MINIMIZEBOX}})
    EXPECT_EQ(style & bit, bit) << std::hex << bit;

  // The owned windows have no button.
  for (HWND owned : {backboard.hwnd, scoreboard.hwnd}) {
    EXPECT_TRUE(GetWindowLongA(owned, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongA(owned, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  }
}

TEST_F(AppWindowTest, HasTheProgramsIconAndTheSystemArrow) {
  EXPECT_TRUE(HasClassIconAndCursor(app.hwnd, false));
}

TEST_F(AppWindowTest, HasNoSizeAndStandsAtItsPlace) {
  RECT rect;
  ASSERT_TRUE(GetWindowRect(app.hwnd, &rect));
  EXPECT_EQ(rect.left, kLeft);
  EXPECT_EQ(rect.top, kTop);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
}

struct CloseCase {
  const char* way;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ClosingTest : public AppWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTest, ClosesEveryWindowAndTheLoopEndsWithZero) {
  const CloseCase& c = GetParam();
  PostMessageA(app.hwnd, c.message, c.wParam, c.lParam);
  EXPECT_EQ(RunLoopUntilQuit(), 0) << c.way;
  EXPECT_FALSE(IsWindow(app.hwnd));
  EXPECT_FALSE(IsWindow(backboard.hwnd));
  EXPECT_FALSE(IsWindow(scoreboard.hwnd));
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         ClosingTest,
                         ::testing::Values(CloseCase{"Esc", WM_KEYDOWN, VK_ESCAPE, 0x00010001},
                                           CloseCase{"Close from the window menu", WM_SYSCOMMAND,
                                                     SC_CLOSE, 0},
                                           // Alt held: context code bit 29.
                                           CloseCase{"Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x20000001}));

class OtherKeyTest : public AppWindowTest, public ::testing::WithParamInterface<WPARAM> {};

TEST_P(OtherKeyTest, DoesNothing) {
  SendMessageA(app.hwnd, WM_KEYDOWN, GetParam(), 0x00010001);
  EXPECT_TRUE(AllWindowsExist());
  EXPECT_EQ(TakeQuitCode(), -1);
}

INSTANTIATE_TEST_SUITE_P(Keys,
                         OtherKeyTest,
                         ::testing::Values(VK_RETURN, VK_SPACE, VK_BACK, VK_F4, 'Q', VK_CANCEL));

class MenuOpenTest : public AppWindowTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(MenuOpenTest, GreysTheMoveItemEveryTimeTheMenuOpens) {
  const HMENU menu = GetSystemMenu(app.hwnd, FALSE);
  ASSERT_NE(menu, nullptr);
  for (int opening = 0; opening < 2; ++opening) {
    EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | MF_ENABLED);
    SendMessageA(app.hwnd, GetParam(), reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    const UINT state = GetMenuState(menu, SC_MOVE, MF_BYCOMMAND);
    EXPECT_TRUE(state & MF_GRAYED) << "opening " << opening;
  }
  // The other items stay as they were.
  EXPECT_FALSE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

INSTANTIATE_TEST_SUITE_P(Messages, MenuOpenTest, ::testing::Values(WM_INITMENU, WM_INITMENUPOPUP));

// Minimising from the taskbar button hides every window of the chain that it owns, down to the
// last, and restoring shows them all again.
TEST_F(AppWindowTest, MinimiseHidesTheWholeOwnedChainAndRestoreBringsItBack) {
  OwnedWindow ball{&scoreboard};
  ASSERT_TRUE(ball.Create(GetModuleHandleA(nullptr)));
  OwnedWindow net{&ball};
  ASSERT_TRUE(net.Create(GetModuleHandleA(nullptr)));
  const HWND chain[] = {backboard.hwnd, scoreboard.hwnd, ball.hwnd, net.hwnd};
  SetForegroundWindow(app.hwnd);

  SendMessageA(app.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(app.hwnd));
  for (HWND hwnd : chain)
    EXPECT_FALSE(IsWindowVisible(hwnd));

  SendMessageA(app.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(app.hwnd));
  for (HWND hwnd : chain)
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

}  // namespace
