// The pointing hand at every scale step: up to 300 % the image drawn for the step, 32 x P / 100
// pixels, never another size stretched; above 300 % the image of half the step with every pixel
// doubled; the hot spot at the fingertip at every size. A window with the hand shows the one of
// the monitor under the pointer, whatever the window's own scale, also while it holds the capture;
// it loads each size once and frees them when it is destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/FakeDesktop.h"
#include "tests/TestWindows.h"
#include "window/ScaledCursors.h"
#include "window/Window.h"

namespace {

constexpr int kBaseSize = 32;          // the hand at 100 %, pixels
constexpr POINT kFingertip = {10, 5};  // its hot spot at 100 %
// What the hands are drawn over: white, black and a brown, as 0x00RRGGBB pixels of a 32-bit DIB.
constexpr DWORD kBackgrounds[] = {0x00FFFFFF, 0x00000000, 0x00A05030};
constexpr int kHalfScreenWidth = 512;  // the test desktop is two monitors side by side
constexpr int kScreenHeight = 768;
constexpr POINT kOnTheLeft = {200, 300};  // a point of each
constexpr POINT kOnTheRight = {700, 300};

struct CursorFacts {
  int width = 0;
  int height = 0;
  POINT hotSpot = {-1, -1};
  bool monochrome = false;
};

CursorFacts FactsOf(HCURSOR cursor) {
  CursorFacts facts;
  ICONINFO info = {};
  if (cursor == nullptr || !GetIconInfo(cursor, &info))
    return facts;
  BITMAP mask = {};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  facts.width = mask.bmWidth;
  // A monochrome cursor keeps its image above its mask in one bitmap of twice the height.
  facts.monochrome = info.hbmColor == nullptr;
  facts.height = facts.monochrome ? mask.bmHeight / 2 : mask.bmHeight;
  facts.hotSpot = {static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr)
    DeleteObject(info.hbmColor);
  return facts;
}

// The cursor as the screen would show it over each background, at its own size: 0x00RRGGBB
// values, top row first, one background after the other.
std::vector<DWORD> Drawn(HCURSOR cursor, int size) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, section);
  std::vector<DWORD> pixels;
  for (const DWORD background : kBackgrounds) {
    auto* first = static_cast<DWORD*>(bits);
    std::fill(first, first + size * size, background);
    DrawIconEx(dc, 0, 0, cursor, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    for (int i = 0; i < size * size; ++i)
      pixels.push_back(first[i] & 0x00FFFFFF);
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(section);
  return pixels;
}

// The cursor's transparency mask, one value a pixel (non-zero where the screen shows through),
// top row first; empty when it cannot be read.
std::vector<DWORD> MaskOf(HCURSOR cursor, int size) {
  ICONINFO info = {};
  if (!GetIconInfo(cursor, &info))
    return {};
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = size;
  format.bmiHeader.biHeight = -size;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> mask(static_cast<size_t>(size) * size);
  const HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, info.hbmMask, 0, size, mask.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr)
    DeleteObject(info.hbmColor);
  if (rows != size)
    return {};
  for (DWORD& pixel : mask)
    pixel &= 0x00FFFFFF;
  return mask;
}

// The raw bytes of the module's resource, empty when missing.
std::vector<BYTE> ResourceBytes(LPCSTR type, int id) {
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* data = static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  if (data == nullptr)
    return {};
  return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

#pragma pack(push, 2)
struct GroupEntry {
  WORD width;
  WORD height;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The 32-bit hand of that size in the cursor resource, as it would look over each background
// (its alpha is all or nothing): read from the stored rows, bottom row first, BGRA. Empty when
// the resource holds no such hand.
std::vector<DWORD> StoredHand(int size) {
  const std::vector<BYTE> group =
      ResourceBytes(MAKEINTRESOURCEA(12) /* RT_GROUP_CURSOR */, IDC_POINTING_HAND);
  WORD count = 0;
  if (group.size() >= 6)
    std::memcpy(&count, group.data() + 4, sizeof count);
  for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(GroupEntry) <= group.size(); ++i) {
    GroupEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    const std::vector<BYTE> image = ResourceBytes(MAKEINTRESOURCEA(1) /* RT_CURSOR */, entry.id);
    const size_t colourAt = 4 + sizeof(BITMAPINFOHEADER);  // after the hot spot and the header
    BITMAPINFOHEADER header = {};
    if (image.size() >= colourAt)
      std::memcpy(&header, image.data() + 4, sizeof header);
    if (header.biWidth != size || header.biBitCount != 32 ||
        image.size() < colourAt + 4u * size * size)
      continue;
    std::vector<DWORD> pixels;
    for (const DWORD background : kBackgrounds) {
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const BYTE* bgra = image.data() + colourAt + 4 * ((size - 1 - y) * size + x);
          const DWORD colour = bgra[2] << 16 | bgra[1] << 8 | bgra[0];
          pixels.push_back(bgra[3] == 255 ? colour : background);
        }
      }
    }
    return pixels;
  }
  return {};
}

struct Cursor {
  explicit Cursor(DisplayScale scale)
      : handle(LoadScaledCursor(GetModuleHandleA(nullptr), IDC_POINTING_HAND, scale)) {}
  ~Cursor() {
    if (handle != nullptr)
      DestroyCursor(handle);
  }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  HCURSOR handle;
};

std::string StepName(const ::testing::TestParamInfo<int>& info) {
  return "At" + std::to_string(info.param) + "Percent";
}

class DrawnHandTest : public ::testing::TestWithParam<int> {};

TEST_P(DrawnHandTest, IsTheImageDrawnForTheStepWithTheFingertipAsHotSpot) {
  const DisplayScale scale = DisplayScale::FromPercent(GetParam());
  const int size = kBaseSize * GetParam() / 100;
  EXPECT_EQ(ScaledCursorSize(scale), size);
  const Cursor cursor(scale);
  ASSERT_NE(cursor.handle, nullptr);
  const CursorFacts facts = FactsOf(cursor.handle);
  EXPECT_EQ(facts.width, size);
  EXPECT_EQ(facts.height, size);
  EXPECT_EQ(facts.hotSpot.x, scale.Length(kFingertip.x));
  EXPECT_EQ(facts.hotSpot.y, scale.Length(kFingertip.y));
  if (GetParam() == 100) {
    // The 96-dpi hand stays the class cursor it always was: the monochrome 32-pixel image.
    EXPECT_TRUE(facts.monochrome);
    const HCURSOR classCursor =
        LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_POINTING_HAND));
    EXPECT_EQ(Drawn(cursor.handle, size), Drawn(classCursor, size));
    return;
  }
  const std::vector<DWORD> stored = StoredHand(size);
  ASSERT_FALSE(stored.empty()) << "no " << size << "-pixel hand in the cursor resource";
  EXPECT_EQ(Drawn(cursor.handle, size), stored);
}

INSTANTIATE_TEST_SUITE_P(UpTo300Percent,
                         DrawnHandTest,
                         ::testing::Values(100, 125, 150, 175, 200, 225, 250, 300),
                         StepName);

class DoubledHandTest : public ::testing::TestWithParam<int> {};

TEST_P(DoubledHandTest, IsTheHandOfHalfTheStepWithEveryPixelDoubled) {
  const DisplayScale scale = DisplayScale::FromPercent(GetParam());
  const DisplayScale half = DisplayScale::FromPercent(GetParam() / 2);
  const int size = kBaseSize * GetParam() / 100;
  const int halfSize = size / 2;
  EXPECT_EQ(ScaledCursorSize(scale), size);
  const Cursor cursor(scale);
  const Cursor halfCursor(half);
  ASSERT_NE(cursor.handle, nullptr);
  ASSERT_NE(halfCursor.handle, nullptr);
  const CursorFacts facts = FactsOf(cursor.handle);
  const CursorFacts halfFacts = FactsOf(halfCursor.handle);
  EXPECT_EQ(facts.width, size);
  EXPECT_EQ(facts.height, size);
  EXPECT_EQ(facts.hotSpot.x, 2 * halfFacts.hotSpot.x);
  EXPECT_EQ(facts.hotSpot.y, 2 * halfFacts.hotSpot.y);
  EXPECT_EQ(facts.hotSpot.x, scale.Length(kFingertip.x));
  EXPECT_EQ(facts.hotSpot.y, scale.Length(kFingertip.y));

  const std::vector<DWORD> shown = Drawn(cursor.handle, size);
  const std::vector<DWORD> halfShown = Drawn(halfCursor.handle, halfSize);
  ASSERT_EQ(shown.size(), 4 * halfShown.size());
  int differing = 0;
  for (size_t b = 0; b < std::size(kBackgrounds); ++b) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        differing += shown[(b * size + y) * size + x] !=
                     halfShown[(b * halfSize + y / 2) * halfSize + x / 2];
      }
    }
  }
  EXPECT_EQ(differing, 0);

  // Drawn with its alpha the mask is not seen, yet where the system has no alpha it is the shape.
  const std::vector<DWORD> mask = MaskOf(cursor.handle, size);
  const std::vector<DWORD> halfMask = MaskOf(halfCursor.handle, halfSize);
  ASSERT_EQ(mask.size(), 4 * halfMask.size());
  int differingMask = 0;
  int transparent = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      differingMask += mask[y * size + x] != halfMask[(y / 2) * halfSize + x / 2];
      transparent += mask[y * size + x] != 0;
    }
  }
  EXPECT_EQ(differingMask, 0);
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, size * size);
}

INSTANTIATE_TEST_SUITE_P(Above300Percent,
                         DoubledHandTest,
                         ::testing::Values(350, 400, 450, 500),
                         StepName);

TEST(ScaledCursorTest, AMissingCursorIsNullAtEveryStep) {
  for (const int step : DisplayScale::kSteps) {
    EXPECT_EQ(LoadScaledCursor(GetModuleHandleA(nullptr), 4321, DisplayScale::FromPercent(step)),
              nullptr)
        << step;
  }
}

// A bare window of the toy with the given cursor; owned, it is a popup without a caption, all of
// it client area, as the backboard and the ball are.
class CursorWindow : public Window {
 public:
  explicit CursorWindow(int cursorId, Window* owner = nullptr)
      : Window(UniqueClassName("cursortest"), 60, 40, cursorId, owner, false, false) {}
  ~CursorWindow() override {
    if (hwnd != nullptr && IsWindow(hwnd))
      DestroyWindow(hwnd);
    TakeQuitCode();
  }
};

Monitor ScreenAt(int left, int dpi) {
  Monitor monitor = Screen(left, 0, kHalfScreenWidth, kScreenHeight);
  monitor.dpi = dpi;
  return monitor;
}

int DpiOf(int percent) {
  return DisplayScale::kBaseDpi * percent / 100;
}

// What the window shows with the pointer at the point: its answer to the system's question, and
// the cursor it set.
struct Answer {
  LRESULT handled;
  HCURSOR cursor;
};

Answer AskWithPointerAt(HWND hwnd, POINT point) {
  SetCursorPos(point.x, point.y);
  SetCursor(nullptr);
  const LRESULT handled = SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return {handled, GetCursor()};
}

class PointerMonitorTest : public ::testing::TestWithParam<int> {
 protected:
  PointerGuard pointer;
};

// A 100 % monitor on the left, one at the step on the right; the window's own scale is another.
TEST_P(PointerMonitorTest, TheHandIsTheOneOfTheMonitorUnderThePointer) {
  const DisplayScale right = DisplayScale::FromPercent(GetParam());
  FakeDesktop desktop(
      {ScreenAt(0, DisplayScale::kBaseDpi), ScreenAt(kHalfScreenWidth, DpiOf(GetParam()))});
  ASSERT_EQ(TheDesktop().Scale(1), right);
  CursorWindow window(IDC_POINTING_HAND);
  window.scale = DisplayScale::FromPercent(GetParam() == 150 ? 250 : 150);
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));

  const Answer onTheRight = AskWithPointerAt(window.hwnd, kOnTheRight);
  EXPECT_EQ(onTheRight.handled, TRUE);
  const CursorFacts rightFacts = FactsOf(onTheRight.cursor);
  EXPECT_EQ(rightFacts.width, ScaledCursorSize(right));
  EXPECT_EQ(rightFacts.height, ScaledCursorSize(right));
  EXPECT_EQ(rightFacts.hotSpot.x, right.Length(kFingertip.x));
  EXPECT_EQ(rightFacts.hotSpot.y, right.Length(kFingertip.y));

  const Answer onTheLeft = AskWithPointerAt(window.hwnd, kOnTheLeft);
  EXPECT_EQ(onTheLeft.handled, TRUE);
  const CursorFacts leftFacts = FactsOf(onTheLeft.cursor);
  EXPECT_EQ(leftFacts.width, kBaseSize);
  EXPECT_EQ(leftFacts.hotSpot.x, kFingertip.x);
  EXPECT_EQ(leftFacts.hotSpot.y, kFingertip.y);
  EXPECT_TRUE(leftFacts.monochrome);
}

INSTANTIATE_TEST_SUITE_P(EveryStep,
                         PointerMonitorTest,
                         ::testing::ValuesIn(DisplayScale::kSteps),
                         StepName);

// A 100 % monitor on the left, a 200 % one on the right.
class CursorWindowTest : public ::testing::Test {
 protected:
  static constexpr int kRightSize = 64;  // the hand at 200 %
  static constexpr DWORD kInputTimeoutMs = 2000;
  static constexpr DWORD kPollMs = 10;
  PointerGuard pointer;
  FakeDesktop desktop{
      {ScreenAt(0, DisplayScale::kBaseDpi), ScreenAt(kHalfScreenWidth, DpiOf(200))}};
};

TEST_F(CursorWindowTest, EachSizeIsLoadedOnceAndFreedWithTheWindow) {
  CursorWindow window(IDC_POINTING_HAND);
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  const HCURSOR large = AskWithPointerAt(window.hwnd, kOnTheRight).cursor;
  const HCURSOR small = AskWithPointerAt(window.hwnd, kOnTheLeft).cursor;
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_NE(large, small);
  EXPECT_EQ(AskWithPointerAt(window.hwnd, kOnTheRight).cursor, large);
  EXPECT_EQ(AskWithPointerAt(window.hwnd, kOnTheLeft).cursor, small);

  SetCursor(nullptr);  // neither is shown when they go
  DestroyWindow(window.hwnd);
  ICONINFO info = {};
  EXPECT_FALSE(GetIconInfo(large, &info));
  EXPECT_FALSE(GetIconInfo(small, &info));
}

TEST_F(CursorWindowTest, AWindowWithTheArrowShowsTheClassArrowOnEveryMonitor) {
  CursorWindow window(0);
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  EXPECT_EQ(AskWithPointerAt(window.hwnd, kOnTheRight).cursor, arrow);
  EXPECT_EQ(AskWithPointerAt(window.hwnd, kOnTheLeft).cursor, arrow);
}

TEST_F(CursorWindowTest, AWindowWhoseCursorIsMissingLeavesItToTheSystem) {
  CursorWindow window(4321);
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  const Answer answer = AskWithPointerAt(window.hwnd, kOnTheRight);
  EXPECT_EQ(answer.handled, FALSE);
  EXPECT_EQ(answer.cursor, nullptr);
}

// Under the capture the system asks for no cursor; a drag that starts over the window and crosses
// onto another monitor brings up the hand of the pointer's monitor with every move.
TEST_F(CursorWindowTest, UnderTheCaptureTheHandFollowsThePointerOntoAnotherMonitor) {
  CursorWindow owner(0);
  CursorWindow window(IDC_POINTING_HAND, &owner);
  ASSERT_TRUE(owner.Create(GetModuleHandleA(nullptr)));
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  ASSERT_EQ(FactsOf(AskWithPointerAt(window.hwnd, kOnTheLeft).cursor).width, kBaseSize);
  SetCapture(window.hwnd);
  for (const POINT point : {kOnTheRight, kOnTheLeft, kOnTheRight}) {
    SetCursorPos(point.x, point.y);
    POINT client = point;
    ScreenToClient(window.hwnd, &client);
    SendMessageA(window.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    const int expected = point.x == kOnTheRight.x ? kRightSize : kBaseSize;
    EXPECT_EQ(FactsOf(GetCursor()).width, expected) << point.x;
  }
  ReleaseCapture();
}

// The system's own question, after real input moves the pointer onto the window.
TEST_F(CursorWindowTest, APointerMovedOntoTheWindowShowsTheHandOfItsMonitor) {
  CursorWindow owner(0);
  CursorWindow window(IDC_POINTING_HAND, &owner);
  ASSERT_TRUE(owner.Create(GetModuleHandleA(nullptr)));
  ASSERT_TRUE(window.Create(GetModuleHandleA(nullptr)));
  SetWindowPos(window.hwnd, HWND_TOPMOST, kOnTheRight.x - 30, kOnTheRight.y - 20, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
  SetCursorPos(kOnTheLeft.x, kOnTheLeft.y);
  PumpMessages();
  SetCursor(nullptr);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = kOnTheRight.x * 65536 / GetSystemMetrics(SM_CXSCREEN);
  input.mi.dy = kOnTheRight.y * 65536 / GetSystemMetrics(SM_CYSCREEN);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
  const DWORD start = GetTickCount();
  while (FactsOf(GetCursor()).width != kRightSize && GetTickCount() - start < kInputTimeoutMs) {
    PumpMessages();
    Sleep(kPollMs);
  }
  EXPECT_EQ(FactsOf(GetCursor()).width, kRightSize);
}

}  // namespace
