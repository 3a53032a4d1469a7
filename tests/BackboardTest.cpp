// The backboard: its shape, the drag that moves the whole hoop, the popup menu and its commands,
// Esc, and what it frees when its window is destroyed.
#include <gtest/gtest.h>

#include <string>

#include "base/GameState.h"
#include "res/resource.h"
#include "settings/Settings.h"
#include "sound/SoundEffects.h"
#include "tests/CourtAssembly.h"
#include "tests/ProgramProcess.h"
#include "tests/RefusingRegistry.h"
#include "window/Stacking.h"

namespace {

// Both offsets count in screen pixels from the backboard's top-left corner, and the negative y
// puts the scoreboard's corner above the board's. With the board at (100, 150) the net stands at
// (150, 252) and the scoreboard at (169, 110).
constexpr POINT kNetOffset = {50, 102};
constexpr POINT kScoreboardOffset = {69, -40};
constexpr POINT kGrab = {60, 70};  // client point of the left-button press

// The hoop holds together: the application window at the backboard's corner, the net and the
// scoreboard at their fixed offsets, and the backboard where the object believes it is.
void ExpectAssembled(const CourtAssembly& court) {
  // The object keeps its place in left and top beside what the system knows of the window; a move
  // that updated just one of the two would show here.
  const POINT board = WindowCorner(court.backboard.hwnd);
  EXPECT_EQ(board.x, court.backboard.left);
  EXPECT_EQ(board.y, court.backboard.top);
  const POINT app = WindowCorner(court.app.hwnd);
  EXPECT_EQ(app.x, board.x);
  EXPECT_EQ(app.y, board.y);
  const POINT net = WindowCorner(court.net.hwnd);
  EXPECT_EQ(net.x - board.x, kNetOffset.x);
  EXPECT_EQ(net.y - board.y, kNetOffset.y);
  const POINT scoreboard = WindowCorner(court.scoreboard.hwnd);
  EXPECT_EQ(scoreboard.x - board.x, kScoreboardOffset.x);
  EXPECT_EQ(scoreboard.y - board.y, kScoreboardOffset.y);
}

// The mouse helpers send their messages instead of posting them, so the board has finished
// handling one when the helper returns and a test can check the result at once. The real pointer
// stays where it is.
void Press(HWND hwnd, POINT client) {
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(client.x, client.y));
}
// The left-button flag is set in every one of these moves, also where no drag is going on, so a
// test that expects no movement shows that the board goes by its own dragging state and not by
// this flag.
void Move(HWND hwnd, POINT client) {
  SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MousePoint(client.x, client.y));
}
void Release(HWND hwnd, POINT client) {
  SendMessageA(hwnd, WM_LBUTTONUP, 0, MousePoint(client.x, client.y));
}

// Ask only while the window lives: popupMenu is null once it is destroyed, and GetMenuState
// answers a missing item with all bits set, which would read as checked.
bool SoundItemChecked(const Backboard& backboard) {
  return (GetMenuState(backboard.popupMenu, ID_SOUND, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

bool AlwaysOnTopItemChecked(const Backboard& backboard) {
  return (GetMenuState(backboard.popupMenu, ID_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// A menu command has a zero high word in wParam and a zero lParam. The board answers 1 for a
// command it handled; 0 is the answer of default processing.
LRESULT Command(const Backboard& backboard, WPARAM id) {
  return SendMessageA(backboard.hwnd, WM_COMMAND, id, 0);
}

class BackboardTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so the tests can use the court's windows without
  // checking them again.
  void SetUp() override { ASSERT_TRUE(court.Create()); }
  CourtAssembly court;
};

TEST_F(BackboardTest, StandsAtItsStartWithTheHoopAssembledAroundIt) {
  const POINT board = WindowCorner(court.backboard.hwnd);
  // This start place, (100, 150), is the base of the expected positions in the drag tests below.
  EXPECT_EQ(board.x, 100);
  EXPECT_EQ(board.y, 150);
  ExpectAssembled(court);
}

struct PixelCase {
  int x;
  int y;
  bool inside;
};

class BackboardShapeTest : public BackboardTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(BackboardShapeTest, RegionFollowsTheBoardOutline) {
  const PixelCase& c = GetParam();
  EXPECT_EQ(RegionHasPixel(court.backboard.hwnd, c.x, c.y), c.inside) << c.x << "," << c.y;
}

// The top corners are cut away while the middle of the top edge belongs to the board. On row 133
// column 93 is inside and column 50 is not, so a plain rectangle would fail.
INSTANTIATE_TEST_SUITE_P(Pixels,
                         BackboardShapeTest,
                         ::testing::Values(PixelCase{0, 0, false},
                                           PixelCase{186, 0, false},
                                           PixelCase{93, 0, true},
                                           PixelCase{50, 133, false},
                                           PixelCase{93, 133, true},
                                           PixelCase{0, 70, true},    // left side
                                           PixelCase{186, 70, true},  // right side
                                           PixelCase{93, 67, true}),  // middle of the board
                         [](const auto& info) {
                           // Test names take only letters, digits and underscores, and each must
                           // be unique; the coordinates must therefore not be negative. The case
                           // (0, 70) becomes Pixel0_70.
                           return "Pixel" + std::to_string(info.param.x) + "_" +
                                  std::to_string(info.param.y);
                         });

// A drag by (dx, dy) per move, given as the client point the pointer reaches from the grab point.
struct DragCase {
  // This is also the test's name, so it holds letters and digits only.
  const char* direction;
  int dx;
  int dy;
};

class BackboardDragTest : public BackboardTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(BackboardDragTest, MovesTheWholeHoopByThePointerWithTheGrabPointFixed) {
  const DragCase& c = GetParam();
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  // With the capture held, the board gets the pointer's moves even when the pointer is outside its
  // shape.
  EXPECT_EQ(GetCapture(), board);
  // The same client point twice: each move brings the grab point back under the pointer, so the
  // second move goes as far again.
  const POINT reached = {kGrab.x + c.dx, kGrab.y + c.dy};
  // For "Right" the pointer is at client x 60 + 40 = 100 both times, and the board's left edge
  // goes from 100 to 140 and then to 180.
  Move(board, reached);
  EXPECT_EQ(WindowCorner(board).x, 100 + c.dx);
  EXPECT_EQ(WindowCorner(board).y, 150 + c.dy);
  Move(board, reached);
  EXPECT_EQ(WindowCorner(board).x, 100 + 2 * c.dx);
  EXPECT_EQ(WindowCorner(board).y, 150 + 2 * c.dy);
  ExpectAssembled(court);
  Release(board, reached);
  EXPECT_FALSE(court.backboard.dragging);
  EXPECT_NE(GetCapture(), board);
}

// Some of these carry the board past the screen's origin: "LeftBeyondTheEdge" takes its left edge
// from 100 to 10 and then to -80. The pointer's client x is then 60 - 90 = -30, so the coordinates
// in the message have to be read as signed 16-bit numbers.
INSTANTIATE_TEST_SUITE_P(Directions,
                         BackboardDragTest,
                         ::testing::Values(DragCase{"Right", 40, 0},
                                           DragCase{"LeftBeyondTheEdge", -90, 0},
                                           DragCase{"UpBeyondTheEdge", 0, -100},
                                           DragCase{"DownAndRight", 25, 35},
                                           DragCase{"UpAndLeft", -75, -80}),
                         [](const auto& info) { return std::string(info.param.direction); });

TEST_F(BackboardTest, ReleaseOutsideTheBoardEndsTheDrag) {
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  Move(board, {kGrab.x + 10, kGrab.y + 10});
  Release(board, {-300, 500});
  EXPECT_FALSE(court.backboard.dragging);
  EXPECT_NE(GetCapture(), board);
  // The place is read after the release, so this test does not fix whether the release point
  // itself moves the board; it fixes that a later move does not.
  const POINT after = WindowCorner(board);
  Move(board, {kGrab.x + 50, kGrab.y + 50});
  EXPECT_EQ(WindowCorner(board).x, after.x);
  EXPECT_EQ(WindowCorner(board).y, after.y);
  ExpectAssembled(court);
}

class BackboardCaptureLossTest : public BackboardTest,
                                 public ::testing::WithParamInterface<CaptureLossCase> {};

TEST_P(BackboardCaptureLossTest, EndsTheDragWithTheHoopLeftWhereItIs) {
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  Move(board, {kGrab.x + 30, kGrab.y + 20});
  // The net's window is handed over as the other window, for a way of losing the capture that
  // needs one.
  GetParam().loseCapture(board, court.net.hwnd);
  EXPECT_FALSE(court.backboard.dragging);
  // Later the pointer passes over the board with no button held: nothing follows it.
  Move(board, {kGrab.x + 60, kGrab.y + 50});
  // Only the move before the loss counts: 100 + 30 and 150 + 20. Had the drag gone on, the later
  // move would have carried the board further.
  EXPECT_EQ(WindowCorner(board).x, 130);
  EXPECT_EQ(WindowCorner(board).y, 170);
  ExpectAssembled(court);
  // Gives up a capture that the thread may still hold, so that none outlasts the test.
  ReleaseCapture();
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         BackboardCaptureLossTest,
                         ::testing::ValuesIn(kCaptureLossWays),
                         CaptureLossName);

// A fast double click arrives as two presses (no CS_DBLCLKS); the second takes the capture the
// board already has.
TEST_F(BackboardTest, ASecondPressDuringTheDragKeepsIt) {
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  Press(board, kGrab);
  EXPECT_TRUE(court.backboard.dragging);
  // Both presses fall on the same client point, so the grab point is unchanged and the move still
  // goes 40 pixels, from 100 to 140. A board that took the second press for a loss of its capture
  // would stay at 100.
  Move(board, {kGrab.x + 40, kGrab.y});
  EXPECT_EQ(WindowCorner(board).x, 140);
  ExpectAssembled(court);
  Release(board, {kGrab.x + 40, kGrab.y});
  EXPECT_FALSE(court.backboard.dragging);
}

TEST_F(BackboardTest, MovingThePointerWithoutAPressMovesNothing) {
  Move(court.backboard.hwnd, {kGrab.x + 30, kGrab.y + 30});
  EXPECT_EQ(WindowCorner(court.backboard.hwnd).x, 100);
  EXPECT_EQ(WindowCorner(court.backboard.hwnd).y, 150);
}

// The hoop moves as a whole or not at all: with a part missing, a drag must leave the object's own
// coordinates, the application window and the part that is there untouched.
TEST(BackboardIncompleteHoopTest, DragMovesNothingWhileTheNetOrTheScoreboardIsMissing) {
  for (const CourtParts parts : {CourtParts{true, false}, CourtParts{false, true}}) {
    SCOPED_TRACE(parts.net ? "no scoreboard" : "no net");
    CourtAssembly court(parts);
    ASSERT_TRUE(court.Create());
    const HWND board = court.backboard.hwnd;
    // Exactly one of the two parts exists in each pass, and parts.net tells which.
    const HWND present = parts.net ? court.net.hwnd : court.scoreboard.hwnd;
    const POINT presentBefore = WindowCorner(present);
    Press(board, kGrab);
    Move(board, {kGrab.x + 40, kGrab.y - 30});
    Release(board, {kGrab.x + 40, kGrab.y - 30});
    EXPECT_EQ(court.backboard.left, 100);
    EXPECT_EQ(court.backboard.top, 150);
    for (const HWND unmoved : {board, court.app.hwnd}) {
      EXPECT_EQ(WindowCorner(unmoved).x, 100);
      EXPECT_EQ(WindowCorner(unmoved).y, 150);
    }
    EXPECT_EQ(WindowCorner(present).x, presentBefore.x);
    EXPECT_EQ(WindowCorner(present).y, presentBefore.y);
  }
}

TEST_F(BackboardTest, TwoPressesOfSoundRestoreTheSwitchAndTheCheckMark) {
  // The switch is global to the process, so this stops the test if an earlier one left the sound
  // off; the steps below count on starting from on.
  ASSERT_TRUE(IsSoundEnabled());
  EXPECT_TRUE(SoundItemChecked(court.backboard));  // the menu resource starts it checked
  EXPECT_EQ(Command(court.backboard, ID_SOUND), 1);
  EXPECT_FALSE(IsSoundEnabled());
  EXPECT_FALSE(SoundItemChecked(court.backboard));
  EXPECT_EQ(Command(court.backboard, ID_SOUND), 1);
  EXPECT_TRUE(IsSoundEnabled());
  EXPECT_TRUE(SoundItemChecked(court.backboard));
}

TEST_F(BackboardTest, SoundSetsTheCheckMarkFromTheSwitchNotFromTheOldMark) {
  // Mark and switch disagree before the command; afterwards the mark shows the switch.
  soundEnabled = false;
  // The mark was set when the court was made and does not follow a direct write to the switch. The
  // command then turns the switch from off to on, so the mark must stay checked; a handler that
  // merely flipped the old mark would clear it.
  ASSERT_TRUE(SoundItemChecked(court.backboard));
  Command(court.backboard, ID_SOUND);
  EXPECT_TRUE(IsSoundEnabled());
  EXPECT_TRUE(SoundItemChecked(court.backboard));
}

TEST_F(BackboardTest, ResetScoreClearsTheScoreAndRepaintsTheWholeScoreboard) {
  score = 42;
  // Resetting the score must not touch a shot under way. The flag is global, so it is put back
  // below.
  shotInFlight = true;
  EXPECT_EQ(Command(court.backboard, ID_RESET_SCORE), 1);
  EXPECT_EQ(score, 0);
  EXPECT_TRUE(shotInFlight);
  shotInFlight = false;
  RECT invalid = {};
  // The update region has to be read before messages are pumped, because painting empties it. The
  // rectangle expected is the scoreboard's whole client area, 49 by 35 pixels.
  ASSERT_TRUE(GetUpdateRect(court.scoreboard.hwnd, &invalid, FALSE));
  EXPECT_EQ(invalid.left, 0);
  EXPECT_EQ(invalid.top, 0);
  EXPECT_EQ(invalid.right, 49);
  EXPECT_EQ(invalid.bottom, 35);
  // Pumping lets the scoreboard paint; after that nothing may be left to repaint.
  PumpMessages();
  EXPECT_FALSE(GetUpdateRect(court.scoreboard.hwnd, nullptr, FALSE));
}

TEST(BackboardIncompleteHoopTest, ResetScoreWithoutAScoreboardStillClearsTheScore) {
  CourtAssembly court({false, true});
  ASSERT_TRUE(court.Create());
  score = 8;
  EXPECT_EQ(Command(court.backboard, ID_RESET_SCORE), 1);
  EXPECT_EQ(score, 0);
}

TEST_F(BackboardTest, ExitClosesEveryWindowOfTheHoopAndPostsQuitZero) {
  EXPECT_EQ(Command(court.backboard, ID_EXIT), 1);
  EXPECT_TRUE(court.LiveWindows().empty());
  // TakeQuitCode gives -1 where no quit message is waiting, as the tests of ignored keys expect,
  // so 0 here means that the program was really told to quit.
  EXPECT_EQ(TakeQuitCode(), 0);
}

TEST_F(BackboardTest, UnknownCommandsGetDefaultProcessing) {
  score = 6;
  // The last value is the Sound command with 1 in the high word, where a menu command has 0. It
  // must count as unknown, so the board has to compare the whole of wParam and not just its low
  // word.
  for (const WPARAM id : {WPARAM{40001}, WPARAM{40006}, WPARAM{ID_SOUND | (1u << 16)}})
    EXPECT_EQ(Command(court.backboard, id), 0) << id;
  EXPECT_EQ(score, 6);
  EXPECT_TRUE(IsSoundEnabled());
  EXPECT_EQ(court.LiveWindows().size(), 5u);
}

TEST_F(BackboardTest, DestroyingTheWindowFreesTheMenuAndThePicture) {
  // The handles are copied first because the board clears its own fields when its window goes, and
  // the checks below need the old values to ask the system about them.
  const HMENU menu = court.backboard.menu;
  const HBITMAP picture = court.backboard.bitmap;
  ASSERT_TRUE(IsMenu(menu));
  ASSERT_EQ(GetObjectType(picture), static_cast<DWORD>(OBJ_BITMAP));
  SendMessageA(court.app.hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_EQ(court.backboard.menu, nullptr);
  EXPECT_EQ(court.backboard.popupMenu, nullptr);
  // GetObjectType gives 0 for a handle that no longer names a GDI object, which shows that the
  // bitmap itself was deleted.
  EXPECT_EQ(GetObjectType(picture), 0u);
  EXPECT_EQ(court.backboard.memoryDC, nullptr);
  EXPECT_EQ(TakeQuitCode(), 0);
}

// What a timer saw of the popup menu while TrackPopupMenu held the thread.
struct MenuSighting {
  // The first visible menu window found; while it is null, WatchMenu goes on looking. It also
  // keeps the menu's details from being recorded, and the keys from being pressed, twice.
  HWND window = nullptr;
  RECT rect = {};
  HMENU menu = nullptr;
  // Counts timer calls, so that a menu that never appears does not keep the watch waiting for
  // ever.
  int ticks = 0;
  const char* keys = "";  // keys to press in the open menu before it is closed
};
// A global, because a timer callback gets no pointer of the caller's. RightClick resets it before
// each menu.
MenuSighting sighting;

// At the timer's 100 ms a tick this is about 5 seconds.
constexpr int kMenuGiveUpTicks = 50;

// "#32768" is the system's window class for menus. The search covers the top-level windows of the
// whole desktop, hidden ones too, so it goes on until it finds one that is visible.
HWND FindVisibleMenuWindow() {
  for (HWND hwnd = FindWindowA("#32768", nullptr); hwnd != nullptr;
       hwnd = FindWindowExA(nullptr, hwnd, "#32768", nullptr))
    if (IsWindowVisible(hwnd))
      return hwnd;
  return nullptr;
}

// Runs from the menu's own message loop, which dispatches timers while TrackPopupMenu has not
// returned. The first tick that sees the menu records it. Without keys the same tick closes it;
// with keys the menu stays open for them, and the next tick closes it if they did not.
void CALLBACK WatchMenu(HWND, UINT, UINT_PTR, DWORD) {
  ++sighting.ticks;
  const HWND menuWindow = FindVisibleMenuWindow();
  if (menuWindow != nullptr && sighting.window == nullptr) {
    sighting.window = menuWindow;
    GetWindowRect(menuWindow, &sighting.rect);
    // Asks the menu window which menu it shows, so that a test can compare the handle with the
    // board's popupMenu.
    sighting.menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    for (const char* key = sighting.keys; *key != '\0'; ++key) {
      // In the key string 'd' stands for the Down key and any other character for Enter.
      const WPARAM vk = *key == 'd' ? VK_DOWN : VK_RETURN;
      // Posted, not sent, so that the keys pass through the menu's message loop in order, as typed
      // ones would.
      PostMessageA(menuWindow, WM_KEYDOWN, vk, 1);
      // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat
      // count of 1.
      PostMessageA(menuWindow, WM_KEYUP, vk, 0xC0000001);
    }
    // Closing the menu in this same tick would end it before it had handled the posted keys.
    if (*sighting.keys != '\0')
      return;
  }
  if (sighting.window != nullptr || sighting.ticks > kMenuGiveUpTicks)
    EndMenu();
}

// Right-clicks the backboard at the client point and returns when the menu has closed again.
void RightClick(const Backboard& backboard, POINT client, const char* keys) {
  // A window left from an earlier menu would make WatchMenu take this one as already seen.
  sighting = MenuSighting{};
  sighting.keys = keys;
  // The timer has to run before the click is sent, because SendMessage does not return while the
  // menu is open. A timer without a window gets its id from the system, and KillTimer needs that
  // id.
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, WatchMenu);
  SendMessageA(backboard.hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MousePoint(client.x, client.y));
  KillTimer(nullptr, timer);
}

TEST_F(BackboardTest, RightClickOpensThePopupMenuAtThePointerAfterADrag) {
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  Move(board, {kGrab.x + 130, kGrab.y + 60});
  Release(board, {kGrab.x + 130, kGrab.y + 60});
  // The drag comes first so that a menu placed from the board's old corner would miss. With the
  // board now at (230, 210), a click at (40, 30) should put the menu's left edge at 270 and its
  // vertical centre at 240.
  ASSERT_EQ(court.backboard.left, 230);

  const POINT click = {40, 30};
  RightClick(court.backboard, click, "");
  ASSERT_NE(sighting.window, nullptr) << "no menu appeared";
  EXPECT_EQ(sighting.menu, court.backboard.popupMenu);
  // Left edge at the pointer, centred on it vertically.
  EXPECT_EQ(sighting.rect.left, court.backboard.left + click.x);
  // Halving the sum of the edges drops a half pixel when the menu's height is odd, hence the
  // tolerance of 1.
  EXPECT_NEAR((sighting.rect.top + sighting.rect.bottom) / 2, court.backboard.top + click.y, 1);
  EXPECT_FALSE(IsWindowVisible(sighting.window));
}

TEST_F(BackboardTest, ItemChosenInThePopupMenuReachesTheBackboard) {
  score = 12;
  // Down to the third item, "Reset Score", below "Sound" and "Always on Top", and choose it.
  RightClick(court.backboard, {40, 30}, "dddr");
  ASSERT_NE(sighting.window, nullptr) << "no menu appeared";
  // The menu posts its command to the board when an item is chosen, so the score is cleared only
  // once messages are pumped.
  PumpMessages();
  EXPECT_EQ(score, 0);
  EXPECT_TRUE(IsSoundEnabled());
}

// Esc in any window of the hoop walks up the owner chain to the application window.
class CourtEscTest : public BackboardTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Any name other than "backboard" and "net" gives the scoreboard, so a new window in the list
  // below needs a branch here.
  HWND Target() {
    const std::string name = GetParam();
    if (name == "backboard")
      return court.backboard.hwnd;
    return name == "net" ? court.net.hwnd : court.scoreboard.hwnd;
  }
};

TEST_P(CourtEscTest, OtherKeysDoNothingAndEscClosesTheWholeHoop) {
  for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{'Q'}, WPARAM{VK_SPACE}})
    SendMessageA(Target(), WM_KEYDOWN, key, 1);
  EXPECT_EQ(court.LiveWindows().size(), 5u);
  // Shows that no quit was posted before Esc, so the 0 below can only come from Esc.
  EXPECT_EQ(TakeQuitCode(), -1);
  SendMessageA(Target(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(court.LiveWindows().empty());
  EXPECT_EQ(TakeQuitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows,
                         CourtEscTest,
                         ::testing::Values("backboard", "scoreboard", "net"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

namespace {

// What the backboard remembers, in the real registry of the test's prefix, and the session's end.
class BackboardMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are cleared before the court is made as well as after the test, so that values
    // left by an interrupted run cannot count as saved here.
    ForgetSettings();
    ASSERT_TRUE(court.Create());
  }
  void TearDown() override {
    // Comes first so that the settings are cleared through the real registry functions, even if
    // the test body stopped early with a replaced one. The stacking switch belongs to the whole
    // process and is put back for the tests that follow.
    registryCalls = savedRegistry;
    TheStacking().SetAlwaysOnTop(false);
    ForgetSettings();
  }
  // Copied when the fixture is constructed, before a test body can replace a function in the
  // table.
  RegistryCalls savedRegistry = registryCalls;
  CourtAssembly court;
};

TEST_F(BackboardMemoryTest, TheEndOfADragRemembersWhereTheHoopStandsAndAtWhichScale) {
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  Move(board, {kGrab.x + 300, kGrab.y + 200});
  EXPECT_FALSE(Settings::Load().hoopRemembered) << "not while the drag goes on";
  Release(board, {kGrab.x + 300, kGrab.y + 200});
  const Settings saved = Settings::Load();
  ASSERT_TRUE(saved.hoopRemembered);
  EXPECT_EQ(saved.hoopTopLeft.x, 400);
  EXPECT_EQ(saved.hoopTopLeft.y, 350);
  EXPECT_EQ(saved.hoopScale.percent, 100);
}

TEST_F(BackboardMemoryTest, ADragCutShortIsRememberedWhereItEnded) {
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  Move(board, {kGrab.x - 50, kGrab.y + 30});
  // No button-up message comes here: losing the capture must by itself end the drag and save the
  // place, 100 - 50 and 150 + 30.
  ReleaseCapture();
  const Settings saved = Settings::Load();
  ASSERT_TRUE(saved.hoopRemembered);
  EXPECT_EQ(saved.hoopTopLeft.x, 50);
  EXPECT_EQ(saved.hoopTopLeft.y, 180);
}

TEST_F(BackboardMemoryTest, TheMenusSwitchesAndResetScoreAreRememberedAsTheyAreChosen) {
  // Each switch is first moved away from its default, sound on and not on top, because Load gives
  // the default for a missing value and would hide a save that never happened. The second pair of
  // commands must then overwrite what was stored and also puts the switches back.
  Command(court.backboard, ID_SOUND);
  EXPECT_FALSE(Settings::Load().soundOn);
  Command(court.backboard, ID_ALWAYS_ON_TOP);
  EXPECT_TRUE(Settings::Load().alwaysOnTop);
  score = 14;
  Command(court.backboard, ID_RESET_SCORE);
  EXPECT_EQ(Settings::Load().score, 0);
  Command(court.backboard, ID_SOUND);
  Command(court.backboard, ID_ALWAYS_ON_TOP);
  const Settings saved = Settings::Load();
  EXPECT_TRUE(saved.soundOn);
  EXPECT_FALSE(saved.alwaysOnTop);
}

TEST_F(BackboardMemoryTest, AlwaysOnTopFlipsTheToysSwitchAndItsCheckMark) {
  EXPECT_FALSE(AlwaysOnTopItemChecked(court.backboard));
  EXPECT_EQ(Command(court.backboard, ID_ALWAYS_ON_TOP), 1);
  EXPECT_TRUE(TheStacking().AlwaysOnTop());
  EXPECT_TRUE(AlwaysOnTopItemChecked(court.backboard));
  EXPECT_EQ(Command(court.backboard, ID_ALWAYS_ON_TOP), 1);
  EXPECT_FALSE(TheStacking().AlwaysOnTop());
  EXPECT_FALSE(AlwaysOnTopItemChecked(court.backboard));
}

TEST(BackboardSwitchesTest, TheCheckMarksStartAsTheSwitchesStart) {
  CourtAssembly court;
  // Both switches are set before Create, opposite to their defaults, so marks taken straight from
  // the menu resource or fixed in the code would be wrong.
  soundEnabled = false;
  TheStacking().SetAlwaysOnTop(true);
  ASSERT_TRUE(court.Create());
  EXPECT_FALSE(SoundItemChecked(court.backboard));
  EXPECT_TRUE(AlwaysOnTopItemChecked(court.backboard));
  // There is no fixture to restore these process-wide switches, so the test does it itself.
  soundEnabled = true;
  TheStacking().SetAlwaysOnTop(false);
}

TEST_F(BackboardMemoryTest, TheSessionsEndKeepsTheScoreAndClosesTheToy) {
  score = 1002;
  // TRUE agrees to the session's end. The score is already saved at this question, while the toy
  // plays on in case the end is called off.
  EXPECT_EQ(SendMessageA(court.backboard.hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(Settings::Load().score, 1002);
  EXPECT_EQ(court.LiveWindows().size(), 5u) << "asking ends nothing";
  // A different score shows that the end itself saves again and does not rely on the value kept at
  // the question. Both scores are even, as a stored score has to be.
  score = 1004;
  SendMessageA(court.backboard.hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(Settings::Load().score, 1004);
  EXPECT_TRUE(court.LiveWindows().empty());
  EXPECT_EQ(TakeQuitCode(), 0);
}

TEST_F(BackboardMemoryTest, ASessionEndCalledOffLeavesTheToyPlaying) {
  score = 6;
  // FALSE in wParam means that the session goes on after all, so no window may close and no quit
  // may be posted.
  SendMessageA(court.backboard.hwnd, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
  EXPECT_EQ(court.LiveWindows().size(), 5u);
  EXPECT_EQ(TakeQuitCode(), -1);
}

TEST_F(BackboardMemoryTest, AKeyThatCannotBeWrittenLeavesEveryChoiceWorkingAsWithout) {
  // Only the creating of the key is refused; the other registry functions stay as they were. What
  // follows goes through each occasion on which the toy saves and expects its visible effect
  // regardless.
  registryCalls.createKey = RefuseToCreate;
  const HWND board = court.backboard.hwnd;
  Press(board, kGrab);
  Move(board, {kGrab.x + 40, kGrab.y});
  Release(board, {kGrab.x + 40, kGrab.y});
  EXPECT_EQ(WindowCorner(board).x, 140);
  ExpectAssembled(court);
  EXPECT_EQ(Command(court.backboard, ID_SOUND), 1);
  EXPECT_FALSE(IsSoundEnabled());
  EXPECT_EQ(Command(court.backboard, ID_ALWAYS_ON_TOP), 1);
  EXPECT_TRUE(AlwaysOnTopItemChecked(court.backboard));
  score = 4;
  EXPECT_EQ(Command(court.backboard, ID_RESET_SCORE), 1);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(SendMessageA(board, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  SendMessageA(board, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_TRUE(court.LiveWindows().empty()) << "the session still ends the toy";
  // The Sound command above left the global switch off. Always on Top is put back by TearDown.
  soundEnabled = true;
  registryCalls = savedRegistry;
  const Settings saved = Settings::Load();
  EXPECT_FALSE(saved.hoopRemembered);
  // The sound was switched off during the test, so reading on, the default, shows that the choice
  // did not reach the registry.
  EXPECT_TRUE(saved.soundOn);
}

TEST(BackboardPlaceTest, TheHoopIsMadeWhereItsApplicationWindowStands) {
  CourtAssembly court;
  // The place is set before Create because the windows are made from it; the board must take its
  // corner from the application window and not from a start place of its own.
  court.app.left = 420;
  court.app.top = 260;
  ASSERT_TRUE(court.Create());
  const POINT board = WindowCorner(court.backboard.hwnd);
  EXPECT_EQ(board.x, 420);
  EXPECT_EQ(board.y, 260);
  ExpectAssembled(court);
}

}  // namespace
