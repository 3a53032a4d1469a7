/*
 * Gives ball tests a real window chain with faked surroundings. Setup saves the hooks for clock,
 * work area and sound, points them at functions that share one state object, then builds
 * application window, backboard, scoreboard and ball, each window made here owned by the one
 * before. Tests steer that state through the fixture's setters, send mouse messages straight to
 * the ball's window, and read back the recorded moves and sounds. Teardown removes the windows
 * before it restores the hooks.
 */
#include "tests/BallFixture.h"

#include <cstdint>

#include "base/GameState.h"
#include "sound/SoundEffects.h"

namespace {

constexpr LONGLONG kTicksPerSecond = 1000000;  // the fake counter counts microseconds

struct FakeSystem {
  LONGLONG ticks = 0;
  RECT workArea = {0, 0, 1024, 768};
  bool workAreaAnswers = true;
  int workAreaCalls = 0;
  std::vector<int> sounds;
};
FakeSystem fake;

BOOL WINAPI FakeFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = kTicksPerSecond;
  return TRUE;
}
BOOL WINAPI FakeCounter(LARGE_INTEGER* count) {
  count->QuadPart = fake.ticks;
  return TRUE;
}
DWORD WINAPI FakeMilliseconds() {
  // Both clocks read the same ticks, so they can't disagree: 16700 ticks gives 16 here, the
  // fraction dropped.
  return static_cast<DWORD>(fake.ticks / 1000);
}
BOOL FakeWorkArea(RECT* area) {
  ++fake.workAreaCalls;
  if (!fake.workAreaAnswers)
    return FALSE;
  *area = fake.workArea;
  return TRUE;
}
BOOL WINAPI RecordSound(LPCSTR sound, HMODULE, DWORD) {
  // The pointer is stored as a number and never read as text, so an integer resource identifier
  // passed in its place can be compared directly.
  fake.sounds.push_back(static_cast<int>(reinterpret_cast<uintptr_t>(sound)));
  return TRUE;
}

HWND CreatePlainWindow(HWND owner, int x, int y, int width, int height) {
  const DWORD exStyle = owner != nullptr ? WS_EX_TOOLWINDOW : 0;
  return CreateWindowExA(exStyle, "STATIC", "", WS_POPUP | WS_VISIBLE, x, y, width, height, owner,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

LPARAM ClientLParam(int x, int y) {
  // The casts keep the low 16 bits, so -5 travels as 0xFFFB and reads back as -5 once
  // sign-extended.
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

}  // namespace

void RecordingBall::ShowPicture(int x, int y, int frameIndex, DisplayScale pictureScale) {
  moves.push_back({x, y, frameIndex});
  shownAt = {x, y};
  // With windowStays set, the move is recorded but the base class never gets to show it.
  if (!windowStays)
    Ball::ShowPicture(x, y, frameIndex, pictureScale);
}

BallFixture::BallFixture()
    : scoreboardObject("scoreboardstandin", 49, 35, 0, nullptr, false, false) {}

void BallFixture::SetUp() {
  savedClock = clockCalls;
  savedWorkArea = workAreaCall;
  savedPlaySound = playSoundCall;
  fake = FakeSystem();
  clockCalls.queryPerformanceFrequency = FakeFrequency;
  clockCalls.queryPerformanceCounter = FakeCounter;
  clockCalls.timeGetTime = FakeMilliseconds;
  workAreaCall = FakeWorkArea;
  playSoundCall = RecordSound;
  score = 0;
  shotInFlight = false;
  moveCounter = 0;
  soundEnabled = true;
  soundGuardOpen = true;

  app = CreatePlainWindow(nullptr, 0, 0, 0, 0);
  backboard = CreatePlainWindow(app, kBoardLeft, kBoardTop, kBoardWidth, kBoardHeight);
  scoreboard = CreatePlainWindow(backboard, kBoardLeft + 69, kBoardTop - 35, 49, 35);
  // A failed assertion leaves SetUp early and TearDown still runs, hence the null checks there.
  ASSERT_NE(scoreboard, nullptr);
  scoreboardObject.hwnd = scoreboard;

  ball = std::make_unique<RecordingBall>(&scoreboardObject);
  ASSERT_TRUE(ball->Create(GetModuleHandleA(nullptr)));
  // Drops the scoreboard's pending paint area, so painting seen later comes from the test's own
  // actions.
  ValidateRect(scoreboard, nullptr);
}

void BallFixture::TearDown() {
  // Destroying the application window destroys the chain it owns, the ball's window included.
  if (app != nullptr && IsWindow(app))
    DestroyWindow(app);
  if (ball != nullptr && ball->hwnd != nullptr && IsWindow(ball->hwnd))
    DestroyWindow(ball->hwnd);
  ball.reset();
  // Unregistering fails while a window of the class exists, so this follows the destroy calls.
  UnregisterClassA("basketball", GetModuleHandleA(nullptr));
  MSG msg;
  // Empties the thread's queue so that no leftover message, a quit included, reaches the next
  // test.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  clockCalls = savedClock;
  workAreaCall = savedWorkArea;
  playSoundCall = savedPlaySound;
  soundGuardOpen = true;
}

void BallFixture::AdvanceClock(double milliseconds) {
  // Truncates to whole microseconds: 16.6667 ms adds 16666 ticks, and repeated calls lose the
  // fraction each time.
  fake.ticks += static_cast<LONGLONG>(milliseconds * (kTicksPerSecond / 1000));
}

void BallFixture::SetWorkArea(int left, int top, int right, int bottom) {
  fake.workArea = {left, top, right, bottom};
}

void BallFixture::SetWorkAreaAnswers(bool answers) {
  fake.workAreaAnswers = answers;
}

int BallFixture::WorkAreaCalls() {
  return fake.workAreaCalls;
}

std::vector<int>& BallFixture::Sounds() {
  return fake.sounds;
}

void BallFixture::PlaceBackboard(int left, int top) {
  SetWindowPos(backboard, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void BallFixture::Place(double x, double y, double vx, double vy) {
  ball->velocity = Vector2(0, 0);
  ball->SetPosition(Vector2(x, y));
  ball->velocity = Vector2(vx, vy);
  // Cleared after positioning, so the list holds just the moves made from here on.
  ball->moves.clear();
  moveCounter = 0;
}

void BallFixture::Press(int x, int y) {
  SendMessageA(ball->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, ClientLParam(x, y));
}

void BallFixture::MoveMouse(int x, int y) {
  SendMessageA(ball->hwnd, WM_MOUSEMOVE, MK_LBUTTON, ClientLParam(x, y));
}

void BallFixture::Release(int x, int y) {
  SendMessageA(ball->hwnd, WM_LBUTTONUP, 0, ClientLParam(x, y));
}

POINT BallFixture::ClientPointFor(double x, double y) const {
  const Vector2 at = ball->GetPosition();
  // The ball's own position maps to the middle of its client area; an offset of 9.5 is cut to 9
  // before half the width is added.
  return {static_cast<LONG>(x - at.x) + ball->width / 2,
          static_cast<LONG>(y - at.y) + ball->height / 2};
}

RECT BallFixture::BallWindowRect() const {
  RECT rect = {};
  GetWindowRect(ball->hwnd, &rect);
  return rect;
}
