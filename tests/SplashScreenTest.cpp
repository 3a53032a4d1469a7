// The splash screen: the picture shown modally, centred and sized to the picture, without a
// taskbar button, ended by a button release, Enter or Esc; and, in the real program, shown before
// the toy's windows, skipped silently without its picture, and no obstacle to the single copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SplashScreen.h"
#include "res/resource.h"
#include "tests/FakeDesktop.h"
#include "tests/ProgramProcess.h"
#include "tests/TestWindows.h"

namespace {

constexpr int kPictureWidth = 401;
constexpr int kPictureHeight = 300;
constexpr UINT kTickMs = 50;
// Ticks after the last scripted action before a dialog still up is taken as not dismissed.
constexpr int kTicksToEnd = 10;
constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;
constexpr DWORD kPollMs = 20;

BOOL CALLBACK FindVisibleDialog(HWND hwnd, LPARAM lParam) {
  char name[16] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (lstrcmpA(name, "#32770") != 0 || !IsWindowVisible(hwnd))
    return TRUE;
  *reinterpret_cast<HWND*>(lParam) = hwnd;
  return FALSE;
}

// The splash dialog of this thread, if one is up.
HWND ThreadSplash() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A person in front of the splash: acts on the dialog from inside its modal loop, one action a
// tick, through a thread timer that the dialog's loop dispatches. A dialog still up some ticks
// after the last action is ended, so that a test fails instead of hanging.
class User {
 public:
  using Action = std::function<void(HWND dialog)>;

  // Shows the splash and acts on it; returns what Show does, when it does.
  bool Watch(SplashScreen& splash, std::vector<Action> script) {
    bool goOn = false;
    Watch([&] { goOn = splash.Show(); }, std::move(script));
    return goOn;
  }

  // Acts on whatever dialog show brings up; returns when show does.
  void Watch(const std::function<void()>& show, std::vector<Action> script) {
    actions = std::move(script);
    current = this;
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, Tick);
    show();
    KillTimer(nullptr, timer);
    current = nullptr;
  }

  int dialogsSeen = 0;       // ticks on which a splash was up
  bool endedByUser = false;  // the dialog went away before the watcher had to end it
  bool forcedEnd = false;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { current->Step(); }

  void Step() {
    const HWND dialog = ThreadSplash();
    if (dialog == nullptr)
      return;
    ++dialogsSeen;
    if (next < actions.size()) {
      actions[next++](dialog);
      return;
    }
    if (++idleTicks == kTicksToEnd) {
      forcedEnd = true;
      EndDialog(dialog, 0);
    }
  }

  static User* current;
  std::vector<Action> actions;
  size_t next = 0;
  int idleTicks = 0;
};
User* User::current = nullptr;

User::Action Post(UINT message, WPARAM wParam, LPARAM lParam) {
  return [=](HWND dialog) { PostMessageA(dialog, message, wParam, lParam); };
}

User::Action Wait() {
  return [](HWND) {};
}

using Pixels = std::vector<DWORD>;

// The top-left w x h pixels of the splash picture, loaded the way the program loads it.
Pixels PictureCorner(int w, int h) {
  const HBITMAP picture =
      static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_SPLASH),
                                      IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ previous = SelectObject(memory, picture);
  Pixels pixels = ReadPixels(memory, 0, 0, w, h);
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(picture);
  return pixels;
}

class SplashScreenTest : public ::testing::Test {
 protected:
  SplashScreen splash{GetModuleHandleA(nullptr), nullptr};
  User user;
};

TEST_F(SplashScreenTest, StandsCentredOnTheScreenWithThePicturesSize) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  RECT rect = {};
  user.Watch(splash, {[&](HWND dialog) { GetWindowRect(dialog, &rect); },
                      Post(WM_LBUTTONUP, 0, MAKELPARAM(5, 5))});
  EXPECT_EQ(splash.width, kPictureWidth);
  EXPECT_EQ(splash.height, kPictureHeight);
  EXPECT_EQ(rect.left, 312);
  EXPECT_EQ(rect.top, 234);
  EXPECT_EQ(rect.right - rect.left, kPictureWidth);
  EXPECT_EQ(rect.bottom - rect.top, kPictureHeight);
}

TEST_F(SplashScreenTest, AtOneHundredAndFiftyPercentIsThePictureDrawnForItStillCentred) {
  Monitor primary = Screen(0, 0, 1024, 768);
  primary.dpi = 144;
  FakeDesktop desktop({primary});
  RECT rect = {};
  user.Watch(splash, {[&](HWND dialog) { GetWindowRect(dialog, &rect); },
                      Post(WM_LBUTTONUP, 0, MAKELPARAM(5, 5))});
  // 401 x 300 at 150 % is 601.5 x 450, rounded half away from zero.
  EXPECT_EQ(splash.width, 602);
  EXPECT_EQ(splash.height, 450);
  EXPECT_EQ(rect.left, 512 - 301);
  EXPECT_EQ(rect.top, 384 - 225);
  EXPECT_EQ(rect.right - rect.left, 602);
  EXPECT_EQ(rect.bottom - rect.top, 450);
}

TEST_F(SplashScreenTest, IsABorderedPopupWithoutTaskbarButtonOrOwner) {
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND owner = reinterpret_cast<HWND>(1);
  user.Watch(splash, {[&](HWND dialog) {
                        style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
                        exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
                        owner = GetWindow(dialog, GW_OWNER);
                      },
                      Post(WM_LBUTTONUP, 0, 0)});
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_BORDER);
  EXPECT_NE(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_FALSE(style & WS_SYSMENU);
  EXPECT_EQ(owner, nullptr);
}

TEST_F(SplashScreenTest, PaintsThePictureFromTheTopLeftOfItsInside) {
  Pixels shown;
  RECT client = {};
  user.Watch(splash, {Wait(),
                      [&](HWND dialog) {
                        GetClientRect(dialog, &client);
                        const HDC dc = GetDC(dialog);
                        shown = ReadPixels(dc, 0, 0, client.right, client.bottom);
                        ReleaseDC(dialog, dc);
                      },
                      Post(WM_LBUTTONUP, 0, 0)});
  // Inside the 1-pixel border: the picture's last two columns and rows do not show.
  ASSERT_EQ(client.right, kPictureWidth - 2);
  ASSERT_EQ(client.bottom, kPictureHeight - 2);
  const Pixels expected = PictureCorner(client.right, client.bottom);
  ASSERT_EQ(shown.size(), expected.size());
  size_t differing = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    differing += shown[i] != expected[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
}

struct EndingCase {
  const char* way;
  std::vector<User::Action> script;
  bool goesOn;  // what Show answers: the toy comes up after the splash
};

void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.way;
}

class SplashEndingTest : public SplashScreenTest,
                         public ::testing::WithParamInterface<EndingCase> {};

TEST_P(SplashEndingTest, EndsTheSplash) {
  EXPECT_EQ(user.Watch(splash, GetParam().script), GetParam().goesOn);
  EXPECT_GT(user.dialogsSeen, 0);
  EXPECT_FALSE(user.forcedEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Ways,
    SplashEndingTest,
    ::testing::Values(
        EndingCase{"left button release", {Post(WM_LBUTTONUP, 0, MAKELPARAM(200, 150))}, true},
        EndingCase{"right button release", {Post(WM_RBUTTONUP, 0, MAKELPARAM(200, 150))}, true},
        // Keys reach the dialog through its own loop, which turns them into commands.
        EndingCase{"Enter", {Post(WM_KEYDOWN, VK_RETURN, 0x001C0001)}, true},
        EndingCase{"Esc", {Post(WM_KEYDOWN, VK_ESCAPE, 0x00010001)}, true},
        EndingCase{"Esc as its command", {Post(WM_COMMAND, IDCANCEL, 0)}, true},
        // A close, from the system or from another program, closes the program at its splash.
        EndingCase{"system close", {Post(WM_SYSCOMMAND, SC_CLOSE, 0)}, false},
        EndingCase{"close from another program", {Post(WM_CLOSE, 0, 0)}, false}));

TEST_F(SplashScreenTest, IsFoundByItsTitleAsTheProgramsName) {
  HWND found = nullptr;
  user.Watch(splash, {[&](HWND dialog) {
               found = FindWindowA("#32770", "Kestrow Basketball");
               PostMessageA(dialog, WM_LBUTTONUP, 0, 0);
             }});
  EXPECT_NE(found, nullptr);
}

TEST_F(SplashScreenTest, AButtonPressAloneDoesNotEndIt) {
  bool upAfterPresses = false;
  user.Watch(splash, {Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 150)),
                      Post(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150)), Wait(), Wait(),
                      [&](HWND dialog) {
                        upAfterPresses = IsWindowVisible(dialog) != FALSE;
                        PostMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
                      }});
  EXPECT_TRUE(upAfterPresses);
  EXPECT_FALSE(user.forcedEnd);
}

TEST_F(SplashScreenTest, OtherCommandsDoNotEndIt) {
  bool upAfterCommand = false;
  user.Watch(splash, {Post(WM_COMMAND, 3, 0), Wait(), [&](HWND dialog) {
                        upAfterCommand = IsWindowVisible(dialog) != FALSE;
                        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                      }});
  EXPECT_TRUE(upAfterCommand);
  EXPECT_FALSE(user.forcedEnd);
}

// Real input: the button goes down on the desktop beside the splash and comes up over it.
TEST_F(SplashScreenTest, APressOutsideReleasedOverItEndsIt) {
  auto mouse = [](DWORD flags, int x, int y) {
    SetCursorPos(x, y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
  };
  user.Watch(splash, {[&](HWND) { mouse(MOUSEEVENTF_LEFTDOWN, 100, 100); },
                      [&](HWND) { mouse(MOUSEEVENTF_MOVE, 512, 384); },
                      [&](HWND) { mouse(MOUSEEVENTF_LEFTUP, 512, 384); }});
  EXPECT_GT(user.dialogsSeen, 0);
  EXPECT_FALSE(user.forcedEnd);
}

TEST_F(SplashScreenTest, LoadsThePictureOnceAndFreesItWhenDestroyed) {
  auto* own = new SplashScreen(GetModuleHandleA(nullptr), nullptr);
  user.Watch(*own, {Post(WM_LBUTTONUP, 0, 0)});
  const HBITMAP picture = own->bitmap;
  ASSERT_EQ(GetObjectType(picture), static_cast<DWORD>(OBJ_BITMAP));
  User again;
  again.Watch(*own, {Post(WM_KEYDOWN, VK_ESCAPE, 0x00010001)});
  EXPECT_GT(again.dialogsSeen, 0);
  EXPECT_EQ(own->bitmap, picture);
  delete own;
  EXPECT_EQ(GetObjectType(picture), 0u);
}

TEST_F(SplashScreenTest, WithoutItsPictureShowsNothing) {
  const std::string copy = KestrowCopyWithout(RT_BITMAP, IDB_SPLASH);
  ASSERT_FALSE(copy.empty());
  const HMODULE withoutPicture = LoadLibraryExA(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(withoutPicture, nullptr);
  SplashScreen bare(withoutPicture, nullptr);
  user.Watch(bare, {});
  EXPECT_EQ(user.dialogsSeen, 0);
  EXPECT_EQ(bare.bitmap, nullptr);
  EXPECT_EQ(bare.width, 0);
  FreeLibrary(withoutPicture);
  DeleteFileA(copy.c_str());
}

TEST_F(SplashScreenTest, ADialogWithoutTheObjectLeavesErasingToTheSystem) {
  const HWND plain =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  const HDC dc = GetDC(plain);
  EXPECT_EQ(SplashDialogProc(plain, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), FALSE);
  ReleaseDC(plain, dc);
  DestroyWindow(plain);
}

TEST_F(SplashScreenTest, ADialogStartedWithoutTheObjectEndsAtOnce) {
  INT_PTR result = 0;
  user.Watch(
      [&result] {
        result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SPLASH), nullptr,
                                 SplashDialogProc, 0);
      },
      {});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(user.dialogsSeen, 0);
  EXPECT_FALSE(user.forcedEnd);
}

// The real program.

// Waits for the program's splash; null if it does not come.
HWND WaitForSplash(const ProgramProcess& program) {
  const DWORD start = GetTickCount();
  for (;;) {
    const HWND splash = program.Splash();
    if (splash != nullptr || GetTickCount() - start > kStartTimeoutMs || !program.Running())
      return splash;
    Sleep(kPollMs);
  }
}

void EndWithEsc(ProgramProcess& program) {
  PostMessageA(program.FindWindowOfClass("Kestrow Basketball"), WM_KEYDOWN, VK_ESCAPE, 1);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST(SplashInProgramTest, TheToyWaitsForTheSplashAndComesUpAfterEsc) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  const HWND splash = WaitForSplash(program);
  ASSERT_NE(splash, nullptr);
  Sleep(500);
  EXPECT_EQ(program.FindWindowOfClass("Kestrow Basketball"), nullptr);
  EXPECT_EQ(program.FindWindowOfClass("backboard"), nullptr);

  // Esc ends the splash only; the program goes on to its windows.
  PostMessageA(splash, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  const HWND net = program.WaitForWindowOfClass("bballnet", kStartTimeoutMs);
  ASSERT_NE(net, nullptr);
  EXPECT_TRUE(program.Running());
  EndWithEsc(program);
}

// As an installer closes the toy at its splash: the program ends with 0, no window of the toy made.
TEST(SplashInProgramTest, AClosePostedToTheSplashEndsTheProgram) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  const HWND splash = WaitForSplash(program);
  ASSERT_NE(splash, nullptr);
  PostMessageA(splash, WM_CLOSE, 0, 0);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST(SplashInProgramTest, WithoutItsPictureTheToyStartsWithNoSplash) {
  const std::string withoutSplash = KestrowCopyWithout(RT_BITMAP, IDB_SPLASH);
  ASSERT_FALSE(withoutSplash.empty());
  ProgramProcess program;
  ASSERT_TRUE(program.Start(withoutSplash));
  const DWORD start = GetTickCount();
  HWND net = nullptr;
  while (net == nullptr && GetTickCount() - start < kStartTimeoutMs && program.Running()) {
    EXPECT_EQ(program.Splash(), nullptr);
    net = program.FindWindowOfClass("bballnet");
    Sleep(kPollMs);
  }
  DWORD code = 12345;
  program.WaitForExit(0, &code);
  ASSERT_NE(net, nullptr) << code;
  EndWithEsc(program);
  DeleteFileA(withoutSplash.c_str());
}

TEST(SplashInProgramTest, ASecondCopyStartedDuringTheSplashExitsAtOnce) {
  ProgramProcess first;
  ASSERT_TRUE(first.Start());
  ASSERT_NE(WaitForSplash(first), nullptr);

  ProgramProcess second;
  ASSERT_TRUE(second.Start());
  DWORD exitCode = 1;
  ASSERT_TRUE(second.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(second.TopLevelWindows().empty());

  EXPECT_TRUE(first.Running());
  EXPECT_NE(first.Splash(), nullptr);
  ASSERT_TRUE(first.WaitForToy(kStartTimeoutMs));
  EndWithEsc(first);
}

}  // namespace
