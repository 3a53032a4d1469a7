// The window object: creation, styles, attachment and the routing of messages to handlers.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "res/resource.h"
#include "tests/TestWindows.h"
#include "window/Window.h"

namespace {

// One handler call as the test sees it. The wide a and b take ints, flags, message numbers and
// LPARAM values alike without loss, and the meaning of each depends on the handler that recorded
// it.
struct Call {
  std::string name;
  WPARAM wParam = 0;
  long long a = 0;
  long long b = 0;
};

// Overrides the handlers to log each call in order instead of acting on it. Handlers that return
// an answer give back a field which the test sets beforehand, so a test can check both what
// arrived and what the sender got back.
class RecordingWindow : public Window {
 public:
  explicit RecordingWindow(Window* owner = nullptr,
                           bool transparent = false,
                           bool hidden = false,
                           int cursorId = 0)
      : Window(UniqueClassName("windowtest"), 40, 30, cursorId, owner, transparent, hidden) {}
  // Destroys the window while this object is still whole, so that messages sent during destruction
  // find a live handler. The handle keeps its value after the window is gone, hence the IsWindow
  // check. Taking the quit code afterwards stops this window's exit from showing up in a later
  // test.
  ~RecordingWindow() override {
    if (hwnd != nullptr && IsWindow(hwnd))
      DestroyWindow(hwnd);
    TakeQuitCode();
  }

  void OnPaint() override {
    PAINTSTRUCT paint;
    // The BeginPaint and EndPaint pair validates the window; without it WM_PAINT would return and
    // add further calls to the log.
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    Record("OnPaint");
  }
  void OnTimer(WPARAM id) override { Record("OnTimer", id); }
  void OnKeyDown(WPARAM key, unsigned repeat, unsigned flags) override {
    Record("OnKeyDown", key, repeat, flags);
  }
  void OnLButtonDown(WPARAM keys, int x, int y) override { Record("OnLButtonDown", keys, x, y); }
  void OnLButtonUp(WPARAM keys, int x, int y) override { Record("OnLButtonUp", keys, x, y); }
  void OnRButtonDown(WPARAM keys, int x, int y) override { Record("OnRButtonDown", keys, x, y); }
  void OnRButtonUp(WPARAM keys, int x, int y) override { Record("OnRButtonUp", keys, x, y); }
  void OnMouseMove(WPARAM keys, int x, int y) override { Record("OnMouseMove", keys, x, y); }
  void OnInitMenu(HMENU menu) override { Record("OnInitMenu", reinterpret_cast<WPARAM>(menu)); }
  void OnInitMenuPopup(HMENU menu) override {
    Record("OnInitMenuPopup", reinterpret_cast<WPARAM>(menu));
  }
  void OnActivateApp(bool active, LPARAM thread) override {
    Record("OnActivateApp", 0, active, thread);
  }
  LRESULT OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    Record("OnUserMessage", wParam, message, lParam);
    return userResult;
  }
  bool OnCommand(WPARAM wParam, LPARAM lParam) override {
    Record("OnCommand", wParam, lParam);
    return commandHandled;
  }
  void OnCaptureChanged(HWND newCapture) override {
    Record("OnCaptureChanged", reinterpret_cast<WPARAM>(newCapture));
  }
  void OnSettingChange(UINT action) override { Record("OnSettingChange", action); }
  void OnDisplayChange() override { Record("OnDisplayChange"); }
  bool OnQueryEndSession() override {
    Record("OnQueryEndSession");
    return letSessionEnd;
  }
  void OnEndSession(bool ending) override { Record("OnEndSession", 0, ending); }
  // Logs nothing in calls. It notes what holds at this very moment, a live handle on a window not
  // yet visible, because that can't be checked once Create has returned.
  bool OnCreate() override {
    createSawHwnd = hwnd != nullptr && IsWindow(hwnd) && !IsWindowVisible(hwnd);
    return createResult;
  }

  void Record(const char* name, WPARAM wParam = 0, long long a = 0, long long b = 0) {
    calls.push_back({name, wParam, a, b});
  }

  // References that a test takes into this log become invalid when it clears the log.
  std::deque<Call> calls;
  LRESULT userResult = 0;
  bool commandHandled = false;
  bool letSessionEnd = true;
  bool createResult = true;
  bool createSawHwnd = false;
};

class WindowTest : public ::testing::Test {
 protected:
  // A quit message left by an earlier test goes first. Creating and showing the window may already
  // call handlers, so the log is emptied last and each test starts with its own messages.
  void SetUp() override {
    TakeQuitCode();
    ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
    window.calls.clear();
  }
  // A wrong count fails the test without stopping it, so an empty log must still yield something
  // to refer to: the static placeholder, since back() on an empty deque is undefined. With several
  // calls the last one is returned.
  const Call& OnlyCall() {
    EXPECT_EQ(window.calls.size(), 1u);
    static const Call none{"none"};
    return window.calls.empty() ? none : window.calls.back();
  }
  RecordingWindow window;
};

struct MouseCase {
  UINT message;
  const char* handler;
};

// WindowTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MouseRoutingTest : public WindowTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseRoutingTest, SignExtendsCoordinatesAndPassesKeyState) {
  const MouseCase& c = GetParam();
  SetCapture(window.hwnd);
  // x = -5, y = -7 as 16-bit words: what a captured mouse left of and above the window sends.
  SendMessageA(window.hwnd, c.message, MK_LBUTTON | MK_SHIFT, MAKELPARAM(0xFFFB, 0xFFF9));
  ReleaseCapture();
  // Capture changes may add nothing else for these handlers.
  ASSERT_FALSE(window.calls.empty());
  // SendMessageA returns only after the handler has run, so its call stands before a capture
  // change logged by ReleaseCapture. As signed words, 0xFFFB is 65531 - 65536 = -5 and 0xFFF9 is
  // 65529 - 65536 = -7.
  const Call& call = window.calls.front();
  EXPECT_EQ(call.name, c.handler);
  EXPECT_EQ(call.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(call.a, -5);
  EXPECT_EQ(call.b, -7);
}

INSTANTIATE_TEST_SUITE_P(Buttons,
                         MouseRoutingTest,
                         ::testing::Values(MouseCase{WM_MOUSEMOVE, "OnMouseMove"},
                                           MouseCase{WM_LBUTTONDOWN, "OnLButtonDown"},
                                           MouseCase{WM_LBUTTONUP, "OnLButtonUp"},
                                           MouseCase{WM_RBUTTONDOWN, "OnRButtonDown"},
                                           MouseCase{WM_RBUTTONUP, "OnRButtonUp"}));

// The low word of the LPARAM is x and the high word is y; two different values would show a swap.
TEST_F(WindowTest, MouseCoordinatesInsideTheWindowArePositive) {
  SendMessageA(window.hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(12, 34));
  const Call& call = OnlyCall();
  EXPECT_EQ(call.a, 12);
  EXPECT_EQ(call.b, 34);
}

TEST_F(WindowTest, KeyDownPassesLowAndHighWordsZeroExtended) {
  // Both words have their top bit set, and the cast through LONG fills the upper half of a 64-bit
  // LPARAM with ones. Read as signed, the high word 0xC001 would come out as -16383 instead of
  // 49153, so the checks below catch a sign extension as well as swapped words.
  const LRESULT result = SendMessageA(window.hwnd, WM_KEYDOWN, VK_ESCAPE,
                                      static_cast<LPARAM>(static_cast<LONG>(0xC0018001)));
  EXPECT_EQ(result, 0);
  const Call& call = OnlyCall();
  EXPECT_EQ(call.name, "OnKeyDown");
  EXPECT_EQ(call.wParam, static_cast<WPARAM>(VK_ESCAPE));
  EXPECT_EQ(call.a, 0x8001);
  EXPECT_EQ(call.b, 0xC001);
}

TEST_F(WindowTest, CommandReturnsOneOnlyWhenHandled) {
  // The same message is sent twice with only the handler's answer changed, so the result 1 or 0
  // can come from nothing but that answer. The handler is called both times.
  window.commandHandled = true;
  EXPECT_EQ(SendMessageA(window.hwnd, WM_COMMAND, 40004, 77), 1);
  window.commandHandled = false;
  EXPECT_EQ(SendMessageA(window.hwnd, WM_COMMAND, 40004, 77), 0);
  ASSERT_EQ(window.calls.size(), 2u);
  EXPECT_EQ(window.calls[0].wParam, 40004u);
  EXPECT_EQ(window.calls[0].a, 77);
}

TEST_F(WindowTest, ActivateAppIsTrueForAnyNonZeroWParam) {
  // With 2 instead of 1, a comparison against TRUE would wrongly report the program as inactive.
  // The bool is logged as 1, and the LPARAM passes through as the thread.
  SendMessageA(window.hwnd, WM_ACTIVATEAPP, 2, 1234);
  SendMessageA(window.hwnd, WM_ACTIVATEAPP, 0, 99);
  ASSERT_EQ(window.calls.size(), 2u);
  EXPECT_EQ(window.calls[0].a, 1);
  EXPECT_EQ(window.calls[0].b, 1234);
  EXPECT_EQ(window.calls[1].a, 0);
}

TEST_F(WindowTest, TimerAndMenuMessagesReachTheirHandlers) {
  SendMessageA(window.hwnd, WM_TIMER, 7, 0);
  const HMENU menu = CreatePopupMenu();
  SendMessageA(window.hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  SendMessageA(window.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  // The handle can be destroyed before the checks, since they compare only its value and never use
  // the menu.
  DestroyMenu(menu);
  ASSERT_EQ(window.calls.size(), 3u);
  EXPECT_EQ(window.calls[0].name, "OnTimer");
  EXPECT_EQ(window.calls[0].wParam, 7u);
  EXPECT_EQ(window.calls[1].name, "OnInitMenu");
  EXPECT_EQ(window.calls[1].wParam, reinterpret_cast<WPARAM>(menu));
  EXPECT_EQ(window.calls[2].name, "OnInitMenuPopup");
}

TEST_F(WindowTest, CaptureAndDesktopChangesReachTheirHandlers) {
  // An arbitrary handle value, merely carried through the message: WM_CAPTURECHANGED names the
  // window gaining the capture in its LPARAM, not in its WPARAM.
  const HWND other = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
  EXPECT_EQ(SendMessageA(window.hwnd, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(other)), 0);
  EXPECT_EQ(SendMessageA(window.hwnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0), 0);
  EXPECT_EQ(SendMessageA(window.hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600)), 0);
  ASSERT_EQ(window.calls.size(), 3u);
  EXPECT_EQ(window.calls[0].name, "OnCaptureChanged");
  EXPECT_EQ(window.calls[0].wParam, reinterpret_cast<WPARAM>(other));
  EXPECT_EQ(window.calls[1].name, "OnSettingChange");
  EXPECT_EQ(window.calls[1].wParam, static_cast<WPARAM>(SPI_SETWORKAREA));
  EXPECT_EQ(window.calls[2].name, "OnDisplayChange");
}

TEST_F(WindowTest, TheSessionsEndAsksTheHandlerAndReturnsItsAnswer) {
  // Both answers are tried, so a fixed result can't pass. Returning 1 agrees to the end of the
  // session and 0 objects to it.
  for (const bool lets : {true, false}) {
    window.calls.clear();
    window.letSessionEnd = lets;
    EXPECT_EQ(SendMessageA(window.hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), lets ? 1 : 0);
    EXPECT_EQ(OnlyCall().name, "OnQueryEndSession");
  }
}

TEST_F(WindowTest, TheSessionsEndTellsTheHandlerWhetherItEndsNow) {
  // The 7 stands for any non-zero value, which must reach the handler as true just as TRUE does;
  // FALSE means that the session goes on after all.
  for (const WPARAM ending : {WPARAM{TRUE}, WPARAM{FALSE}, WPARAM{7}}) {
    window.calls.clear();
    EXPECT_EQ(SendMessageA(window.hwnd, WM_ENDSESSION, ending, ENDSESSION_LOGOFF), 0);
    const Call& call = OnlyCall();
    EXPECT_EQ(call.name, "OnEndSession");
    EXPECT_EQ(call.a, ending != 0) << ending;
  }
}

TEST_F(WindowTest, TakingTheCaptureAwayTellsTheWindowWhoHasItNow) {
  RecordingWindow other;
  ASSERT_TRUE(other.Create(GetModuleHandleA(nullptr)));
  SetCapture(window.hwnd);
  // Clearing here drops whatever making the other window and setting the capture have logged, so
  // that the first entry is the loss itself.
  window.calls.clear();
  SetCapture(other.hwnd);
  // By now the other window holds the capture, so this release is reported to that one and not to
  // the window under test.
  ReleaseCapture();
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.front().name, "OnCaptureChanged");
  EXPECT_EQ(window.calls.front().wParam, reinterpret_cast<WPARAM>(other.hwnd));
}

TEST_F(WindowTest, UserRangeReachesOnUserMessageUnchanged) {
  // The first number of the range, one inside it and the last, 0x7FFF, just below WM_APP.
  for (UINT message : {static_cast<UINT>(WM_USER), static_cast<UINT>(WM_USER + 5), 0x7FFFu}) {
    window.calls.clear();
    // A different result for each message, 3072 for WM_USER and 3087 for WM_USER + 5, shows that
    // the handler's own value comes back.
    window.userResult = static_cast<LRESULT>(message) * 3;
    EXPECT_EQ(SendMessageA(window.hwnd, message, 11, 22), window.userResult);
    const Call& call = OnlyCall();
    EXPECT_EQ(call.name, "OnUserMessage");
    EXPECT_EQ(call.a, message);
    EXPECT_EQ(call.wParam, 11u);
    EXPECT_EQ(call.b, 22);
  }
}

TEST_F(WindowTest, MessagesOutsideTheTableGetDefaultProcessing) {
  // WM_APP is 0x8000, the first number past the user range, so it must not reach OnUserMessage.
  SendMessageA(window.hwnd, WM_APP, 1, 2);
  SendMessageA(window.hwnd, WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_TRUE(window.calls.empty());
  // Default processing of WM_CLOSE destroys the window, which posts the quit message.
  SendMessageA(window.hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window.hwnd));
  EXPECT_EQ(TakeQuitCode(), 0);
}

TEST_F(WindowTest, DestroyPostsQuitWithExitCodeAndKeepsTheHandle) {
  const HWND handle = window.hwnd;
  DestroyWindow(window.hwnd);
  // The old value staying in place means that a non-null handle doesn't prove a live window; code
  // that holds one has to ask IsWindow.
  EXPECT_EQ(window.hwnd, handle);
  EXPECT_EQ(TakeQuitCode(), 0);
}

TEST_F(WindowTest, PaintReachesOnPaint) {
  InvalidateRect(window.hwnd, nullptr, FALSE);
  // UpdateWindow sends WM_PAINT straight to the window procedure when some part is invalid, so the
  // test needs no message loop.
  UpdateWindow(window.hwnd);
  const Call& call = OnlyCall();
  EXPECT_EQ(call.name, "OnPaint");
}

// A window left invalid would be sent WM_PAINT again and again, and the loop steps the flight only
// when the queue is empty.
TEST(WindowPaintTest, APaintThatDrawsNothingStillValidatesTheWindow) {
  // A plain Window, because RecordingWindow validates in its own override and would hide what the
  // base class handler does.
  Window window(UniqueClassName("windowtest"), 40, 30, 0, nullptr, false, false);
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  InvalidateRect(window.hwnd, nullptr, FALSE);
  UpdateWindow(window.hwnd);
  // GetUpdateRect returns zero when nothing is left to paint.
  EXPECT_FALSE(GetUpdateRect(window.hwnd, nullptr, FALSE));
  // No recording destructor cleans up here, so the test destroys the window and takes the quit
  // message itself.
  DestroyWindow(window.hwnd);
  TakeQuitCode();
}

struct ClassCase {
  const char* name;
  int cursorId;
  bool pointingHand;
};

class WindowClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(WindowClassTest, HasTheProgramsIconAndTheCursorOfItsIdentifier) {
  // The identifier is the last constructor argument, so the defaults before it are spelled out: no
  // owner, not transparent, not hidden.
  RecordingWindow window(nullptr, false, false, GetParam().cursorId);
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  EXPECT_TRUE(HasClassIconAndCursor(window.hwnd, GetParam().pointingHand));
}

INSTANTIATE_TEST_SUITE_P(Cursors,
                         WindowClassTest,
                         ::testing::Values(ClassCase{"NoIdentifierGivesTheArrow", 0, false},
                                           ClassCase{"PointingHand", IDC_POINTING_HAND, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowCreateTest, UnownedWindowHasCaptionMenuMinimizeBoxAndTaskbarButton) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  const LONG style = GetWindowLongA(window.hwnd, GWL_STYLE);
  const LONG exStyle = GetWindowLongA(window.hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Testing it like the single flags
  // would pass with either one alone, so the masked value is compared with the whole.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_TRANSPARENT);
  EXPECT_TRUE(IsWindowVisible(window.hwnd));
  EXPECT_EQ(GetWindow(window.hwnd, GW_OWNER), nullptr);
}

TEST(WindowCreateTest, OwnedWindowIsABarePopupAboveItsOwnerWithTitleEqualToClass) {
  RecordingWindow owner;
  ASSERT_TRUE(owner.Create(GetModuleHandleA(nullptr)));
  RecordingWindow owned(&owner);
  ASSERT_TRUE(owned.Create(GetModuleHandleA(nullptr)));
  // Visibility comes from showing the window, and the system adds WS_CLIPSIBLINGS to top-level
  // windows by itself. With both masked out, WS_POPUP must be the only style left.
  EXPECT_EQ(GetWindowLongA(owned.hwnd, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS),
            static_cast<LONG>(WS_POPUP));
  const LONG exStyle = GetWindowLongA(owned.hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(owned.hwnd, GW_OWNER), owner.hwnd);
  // For an owned popup GetParent returns the owner, although the window is no child of it.
  EXPECT_EQ(GetParent(owned.hwnd), owner.hwnd);

  char title[64] = {};
  GetWindowTextA(owned.hwnd, title, sizeof title);
  EXPECT_STREQ(title, owned.className);
  // Finding the window by class and title together works only because both are the same text.
  EXPECT_EQ(FindWindowA(owned.className, owned.className), owned.hwnd);

  RECT rect;
  GetWindowRect(owned.hwnd, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  // A bare popup has no frame, so the outer size equals the 40 x 30 given to the constructor.
  EXPECT_EQ(rect.right - rect.left, 40);
  EXPECT_EQ(rect.bottom - rect.top, 30);

  // The class: private device context, no double clicks, one pointer of extra bytes.
  EXPECT_EQ(GetClassLongA(owned.hwnd, GCL_STYLE), CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_SAVEBITS);
  EXPECT_EQ(GetClassLongA(owned.hwnd, GCL_CBWNDEXTRA), static_cast<LONG>(sizeof(Window*)));
  // The extra bytes at offset 0 hold the object's address, which links the window back to its
  // object.
  EXPECT_EQ(GetWindowLongPtrA(owned.hwnd, 0), reinterpret_cast<LONG_PTR>(&owned));
}

TEST(WindowCreateTest, TransparentAndHiddenOptionsAreHonoured) {
  RecordingWindow owner;
  ASSERT_TRUE(owner.Create(GetModuleHandleA(nullptr)));
  RecordingWindow window(&owner, true, true);
  // Create must succeed even though the window stays hidden, so a false result always means
  // failure.
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  EXPECT_TRUE(GetWindowLongA(window.hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  EXPECT_FALSE(IsWindowVisible(window.hwnd));
}

TEST(WindowCreateTest, OnCreateRunsAttachedAndBeforeTheWindowIsShown) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  // The flag starts false, so this also proves that OnCreate ran at all.
  EXPECT_TRUE(window.createSawHwnd);
  EXPECT_TRUE(IsWindowVisible(window.hwnd));
}

TEST(WindowCreateTest, FailingOnCreateLeavesNoWindowAndHasPostedQuit) {
  // Without this, a quit message from an earlier test could satisfy the last check, which is meant
  // for the quit posted by the failed creation.
  TakeQuitCode();
  RecordingWindow window;
  window.createResult = false;
  EXPECT_FALSE(window.Create(GetModuleHandleA(nullptr)));
  EXPECT_FALSE(IsWindow(window.hwnd));
  // A null title matches every title, so no window of this class may remain under any name.
  EXPECT_EQ(FindWindowA(window.className, nullptr), nullptr);
  EXPECT_EQ(TakeQuitCode(), 0);
}

TEST(WindowCreateTest, DuplicateClassNameFailsCreate) {
  RecordingWindow first;
  ASSERT_TRUE(first.Create(GetModuleHandleA(nullptr)));
  // RecordingWindow picks a fresh class name for every object, so a clash needs a class that
  // accepts a given name.
  class SameName : public Window {
   public:
    explicit SameName(const char* name) : Window(name, 10, 10, 0, nullptr, false, false) {}
  } second(first.className);
  EXPECT_FALSE(second.Create(GetModuleHandleA(nullptr)));
  // Creation failed at the class name, so no handle was ever stored.
  EXPECT_EQ(second.hwnd, nullptr);
}

TEST(WindowCreateTest, RegisterWindowClassCopiesEveryMember) {
  WNDCLASSA wc = {};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProcA;
  wc.cbWndExtra = 8;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = UniqueClassName("windowtest");
  // Registering gives a non-zero atom on success. The class is then read back from the system, so
  // the checks see what was really registered.
  ASSERT_NE(Window::RegisterWindowClass(wc), 0);
  WNDCLASSEXA found = {};
  // GetClassInfoExA needs the structure's size filled in beforehand.
  found.cbSize = sizeof found;
  ASSERT_TRUE(GetClassInfoExA(wc.hInstance, wc.lpszClassName, &found));
  EXPECT_EQ(found.style, wc.style);
  EXPECT_EQ(found.cbWndExtra, 8);
  EXPECT_EQ(found.hCursor, wc.hCursor);
}

TEST(WindowProcTest, DestroyOfAWindowWithoutObjectPostsThePointerErrorCode) {
  TakeQuitCode();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Window::WindowProc;
  // Windows sets the extra bytes to zero. As this class is registered and its window made without
  // Create, no object is ever stored there and the procedure finds a null pointer.
  wc.cbWndExtra = sizeof(Window*);
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = UniqueClassName("windowtest");
  ASSERT_NE(RegisterClassA(&wc), 0);
  const HWND bare = CreateWindowExA(0, wc.lpszClassName, "bare", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, wc.hInstance, nullptr);
  ASSERT_NE(bare, nullptr);  // the creation messages got default processing
  DestroyWindow(bare);
  // 0x80004003 is E_POINTER. Converted to int it is -2147467261, and TakeQuitCode narrows the
  // posted code the same way, so both sides have the same sign.
  EXPECT_EQ(TakeQuitCode(), static_cast<long long>(static_cast<int>(0x80004003)));
}

}  // namespace
