// The sprite window: which rows of its strip it shows, how MoveTo moves it and changes its frame,
// and that its memory context and strip are made once and freed once.
#include <gtest/gtest.h>

#include <vector>

#include "res/resource.h"
#include "tests/TestWindows.h"
#include "window/SpriteWindow.h"

namespace {

// The ball's strip: seven frames of 50 x 50, stacked vertically.
constexpr int kFrameSize = 50;
constexpr int kBallFrames = 7;
constexpr int kMissingBitmap = 9999;

using Pixels = std::vector<DWORD>;

// Frame k of the ball strip, read from a copy of the bitmap loaded the way the program loads it.
Pixels StripFrame(int k) {
  const HBITMAP strip = static_cast<HBITMAP>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_BALL), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ previous = SelectObject(memory, strip);
  Pixels pixels = ReadPixels(memory, 0, k * kFrameSize, kFrameSize, kFrameSize);
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(strip);
  return pixels;
}

// Equal pixel sets; on a difference, names the first pixel that differs instead of printing all.
::testing::AssertionResult SamePixels(const Pixels& shown, const Pixels& expected) {
  if (shown.size() != expected.size())
    return ::testing::AssertionFailure() << "sizes " << shown.size() << " and " << expected.size();
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != expected[i])
      return ::testing::AssertionFailure()
             << "pixel (" << i % kFrameSize << ", " << i / kFrameSize << ") is " << std::hex
             << shown[i] << ", expected " << expected[i];
  return ::testing::AssertionSuccess();
}

// What the window shows now, read from its own device context.
Pixels Shown(const SpriteWindow& sprite) {
  return ReadPixels(GetDC(sprite.hwnd), 0, 0, sprite.width, sprite.height);
}

// A hidden unowned window that owns the sprites, so that they are bare popups as in the toy.
class Owner : public Window {
 public:
  Owner() : Window(UniqueClassName("spritetest"), 0, 0, 0, nullptr, false, true) {}
  ~Owner() override {
    if (hwnd != nullptr && IsWindow(hwnd))
      DestroyWindow(hwnd);
    TakeQuitCode();
  }
};

class Sprite : public SpriteWindow {
 public:
  Sprite(Window* owner, int bitmapId = IDB_BALL, int frames = kBallFrames)
      : SpriteWindow(UniqueClassName("spritetest"),
                     kFrameSize,
                     kFrameSize,
                     0,
                     bitmapId,
                     frames,
                     owner,
                     false) {}
  ~Sprite() override {
    if (hwnd != nullptr && IsWindow(hwnd))
      DestroyWindow(hwnd);
    TakeQuitCode();
  }
};

class SpriteWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeQuitCode();
    ASSERT_TRUE(owner.Create(GetModuleHandleA(nullptr)));
  }
  Owner owner;
};

TEST_F(SpriteWindowTest, StripFramesDifferSoTheRowsShownCanBeTold) {
  for (int a = 0; a < kBallFrames; ++a)
    for (int b = a + 1; b < kBallFrames; ++b)
      EXPECT_FALSE(SamePixels(StripFrame(a), StripFrame(b))) << "frames " << a << " and " << b;
}

TEST_F(SpriteWindowTest, ShowsFrameZeroOnceCreatedWithTheStripKeptSelected) {
  Sprite sprite(&owner);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  EXPECT_EQ(sprite.frame, 0);
  ASSERT_NE(sprite.memoryDC, nullptr);
  EXPECT_EQ(GetCurrentObject(sprite.memoryDC, OBJ_BITMAP), sprite.bitmap);
  BITMAP info;
  ASSERT_NE(GetObjectA(sprite.bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, kFrameSize);
  EXPECT_EQ(info.bmHeight, kBallFrames * kFrameSize);
  // Create paints the first frame before it returns.
  EXPECT_TRUE(SamePixels(Shown(sprite), StripFrame(0)));
}

class FrameShownTest : public SpriteWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameShownTest, FrameKShowsRowsKTimesHeightOnwards) {
  const int k = GetParam();
  Sprite sprite(&owner);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  sprite.MoveTo(200, 120, k);
  PumpMessages();
  EXPECT_EQ(sprite.frame, k);
  EXPECT_TRUE(SamePixels(Shown(sprite), StripFrame(k)));
}

INSTANTIATE_TEST_SUITE_P(BallFrames, FrameShownTest, ::testing::Range(0, kBallFrames));

struct WrapCase {
  int frameCount;  // as given to the constructor
  int frameIndex;  // as given to MoveTo
  int expectedFrame;
};

class FrameWrapTest : public SpriteWindowTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(FrameWrapTest, MoveToTakesTheFrameModuloTheFrameCount) {
  const WrapCase& c = GetParam();
  Sprite sprite(&owner, IDB_BALL, c.frameCount);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  sprite.MoveTo(200, 120, c.frameIndex);
  PumpMessages();
  EXPECT_EQ(sprite.frame, c.expectedFrame);
  EXPECT_TRUE(SamePixels(Shown(sprite), StripFrame(c.expectedFrame)));
}

INSTANTIATE_TEST_SUITE_P(Counts,
                         FrameWrapTest,
                         ::testing::Values(WrapCase{kBallFrames, kBallFrames, 0},
                                           WrapCase{kBallFrames, kBallFrames + 3, 3},
                                           WrapCase{1, 4, 0},
                                           WrapCase{0, 5, 0},   // no frames given: one frame
                                           WrapCase{-3, 2, 0},  // negative: one frame
                                           // A negative index counts back from the last frame.
                                           WrapCase{kBallFrames, -1, kBallFrames - 1},
                                           WrapCase{kBallFrames, -kBallFrames, 0},
                                           WrapCase{kBallFrames, -kBallFrames - 2, 5},
                                           WrapCase{1, -3, 0}));

TEST_F(SpriteWindowTest, MoveToPlacesTheTopLeftCorner) {
  Sprite sprite(&owner);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  sprite.MoveTo(321, 234, 1);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(sprite.hwnd, &rect));
  EXPECT_EQ(rect.left, 321);
  EXPECT_EQ(rect.top, 234);
  EXPECT_EQ(rect.right - rect.left, kFrameSize);
  EXPECT_EQ(rect.bottom - rect.top, kFrameSize);
}

TEST_F(SpriteWindowTest, MoveToTheSamePlaceWithANewFrameRepaintsOnTheNextLoopPass) {
  Sprite sprite(&owner);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  sprite.MoveTo(200, 120, 2);
  PumpMessages();
  sprite.MoveTo(200, 120, 5);
  // Not painted at once: the paint waits for the message loop.
  EXPECT_TRUE(GetUpdateRect(sprite.hwnd, nullptr, FALSE));
  EXPECT_TRUE(SamePixels(Shown(sprite), StripFrame(2)));
  PumpMessages();
  EXPECT_TRUE(SamePixels(Shown(sprite), StripFrame(5)));
}

TEST_F(SpriteWindowTest, MoveToKeepsTheActiveWindowAndTheStacking) {
  Sprite sprite(&owner);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  // Another owned window of the same owner, above the sprite and active.
  Sprite above(&owner);
  ASSERT_TRUE(above.Create(GetModuleHandleA(nullptr)));
  SetActiveWindow(above.hwnd);
  ASSERT_EQ(GetActiveWindow(), above.hwnd);
  const HWND belowSprite = GetWindow(sprite.hwnd, GW_HWNDNEXT);
  const HWND aboveSprite = GetWindow(sprite.hwnd, GW_HWNDPREV);

  sprite.MoveTo(260, 180, 3);
  PumpMessages();

  EXPECT_EQ(GetActiveWindow(), above.hwnd);
  EXPECT_EQ(GetWindow(sprite.hwnd, GW_HWNDNEXT), belowSprite);
  EXPECT_EQ(GetWindow(sprite.hwnd, GW_HWNDPREV), aboveSprite);
}

TEST_F(SpriteWindowTest, DestroyingTheWindowFreesTheContextAndTheStripOnce) {
  Sprite sprite(&owner);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  const HDC memoryDC = sprite.memoryDC;
  const HBITMAP strip = sprite.bitmap;
  const HGDIOBJ previous = sprite.oldBitmap;
  ASSERT_EQ(GetObjectType(memoryDC), static_cast<DWORD>(OBJ_MEMDC));
  ASSERT_EQ(GetObjectType(strip), static_cast<DWORD>(OBJ_BITMAP));

  ASSERT_TRUE(DestroyWindow(sprite.hwnd));

  EXPECT_EQ(GetObjectType(memoryDC), 0u);
  EXPECT_EQ(GetObjectType(strip), 0u);
  // The bitmap the context started with belongs to the system and survives.
  EXPECT_EQ(GetObjectType(previous), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_EQ(sprite.memoryDC, nullptr);
  EXPECT_EQ(sprite.bitmap, nullptr);
  EXPECT_EQ(sprite.oldBitmap, nullptr);
  EXPECT_EQ(TakeQuitCode(), 0);

  // A GDI object made now may reuse a freed handle; a second release must not touch it.
  const HBITMAP other = CreateCompatibleBitmap(GetDC(owner.hwnd), 4, 4);
  sprite.ReleaseBitmap();
  EXPECT_EQ(GetObjectType(other), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_EQ(sprite.memoryDC, nullptr);
  DeleteObject(other);
}

// A window left invalid would be sent WM_PAINT again and again, and the loop steps the flight only
// when the queue is empty.
TEST_F(SpriteWindowTest, APaintWithNoStripToShowStillValidatesTheWindow) {
  Sprite sprite(&owner);
  ASSERT_TRUE(sprite.Create(GetModuleHandleA(nullptr)));
  sprite.ReleaseBitmap();
  InvalidateRect(sprite.hwnd, nullptr, FALSE);
  UpdateWindow(sprite.hwnd);
  EXPECT_FALSE(GetUpdateRect(sprite.hwnd, nullptr, FALSE));
}

TEST_F(SpriteWindowTest, ReleaseBitmapBeforeCreationDoesNothing) {
  Sprite sprite(&owner);
  sprite.ReleaseBitmap();
  EXPECT_EQ(sprite.memoryDC, nullptr);
  EXPECT_EQ(sprite.bitmap, nullptr);
}

TEST_F(SpriteWindowTest, MissingBitmapFailsCreationAndLeavesNoWindow) {
  Sprite sprite(&owner, kMissingBitmap);
  EXPECT_FALSE(sprite.Create(GetModuleHandleA(nullptr)));
  EXPECT_TRUE(sprite.hwnd == nullptr || !IsWindow(sprite.hwnd));
  EXPECT_EQ(FindWindowA(sprite.className, nullptr), nullptr);
  EXPECT_EQ(sprite.memoryDC, nullptr);
  EXPECT_EQ(sprite.bitmap, nullptr);
  // The window was closed again, and its destruction posted the quit message.
  EXPECT_EQ(TakeQuitCode(), 0);
}

}  // namespace
