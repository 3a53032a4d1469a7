// The scoreboard: its place and shape, the two digits it paints over the panel, and the back
// buffer and font it frees when its window is destroyed.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/GameState.h"
#include "res/resource.h"
#include "tests/CourtAssembly.h"

namespace {

constexpr int kWidth = 49;
constexpr int kHeight = 35;
// Green is the middle byte both here and in a COLORREF, so this equals the RGB(0, 255, 0) used for
// drawing although red and blue trade places between the two.
constexpr DWORD kGreen = 0x00FF00;  // as read back: 0x00RRGGBB
// Right and bottom are exclusive, so the two areas meet at x = 24 without sharing a column: the
// tens have 12 columns, the units 16.
constexpr RECT kTensArea = {12, 6, 24, 30};
constexpr RECT kUnitsArea = {24, 6, 40, 30};

// The panel with two digits drawn independently of the scoreboard's code: the panel picture, and
// over it each digit in green, bold, 20 pixels, sans-serif, centred at the top of its rectangle.
std::vector<DWORD> ReferencePanel(int tens, int units) {
  const HDC screen = GetDC(nullptr);
  const HDC canvas = CreateCompatibleDC(screen);
  const HBITMAP canvasBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  // The object selected before is kept so that it can be put back; a bitmap or font must not be
  // deleted while a device context still holds it.
  const HGDIOBJ oldCanvas = SelectObject(canvas, canvasBitmap);
  const HDC picture = CreateCompatibleDC(screen);
  const HBITMAP panel =
      static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_SCOREBOARD),
                                      IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  const HGDIOBJ oldPicture = SelectObject(picture, panel);
  BitBlt(canvas, 0, 0, kWidth, kHeight, picture, 0, 0, SRCCOPY);
  // A negative height asks for characters 20 pixels high; a positive one would mean the whole cell
  // including internal leading, and so smaller digits.
  const HFONT font =
      CreateFontA(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, DEFAULT_PITCH | FF_SWISS, nullptr);
  const HGDIOBJ oldFont = SelectObject(canvas, font);
  // Without this the text's background colour would fill a box around each digit and hide the
  // panel there.
  SetBkMode(canvas, TRANSPARENT);
  SetTextColor(canvas, RGB(0, 255, 0));
  for (const auto& [digit, area] : {std::pair{tens, kTensArea}, std::pair{units, kUnitsArea}}) {
    // DrawTextEx takes a rectangle and a text it may write to, hence the local copies. The length
    // -1 makes it read up to the terminating null.
    RECT rect = area;
    std::string text = std::to_string(digit);
    DrawTextExA(canvas, &text[0], -1, &rect, DT_CENTER | DT_SINGLELINE | DT_NOCLIP, nullptr);
  }
  SelectObject(canvas, oldFont);
  DeleteObject(font);
  SelectObject(picture, oldPicture);
  DeleteObject(panel);
  DeleteDC(picture);

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  // Negative for rows from the top down, so that pixel (x, y) is at y * kWidth + x as in the other
  // comparisons.
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(kWidth * kHeight);
  // GetDIBits requires that the bitmap is not selected into a device context, so the canvas gives
  // it up before the pixels are read.
  SelectObject(canvas, oldCanvas);
  GetDIBits(canvas, canvasBitmap, 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS);
  // The high byte of a 32-bit pixel carries no colour; clearing it lets whole vectors be compared.
  for (DWORD& pixel : pixels)
    pixel &= 0x00FFFFFF;
  DeleteObject(canvasBitmap);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Counts only pure green, so pixels blended at a digit's edge are left out. The tests therefore
// ask for more than 10 pixels, not for an exact number.
int CountGreen(const std::vector<DWORD>& pixels, const RECT& area) {
  int green = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      green += pixels[y * kWidth + x] == kGreen ? 1 : 0;
  return green;
}

class ScoreboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(court.Create()); }

  // The score is a global that the window reads when it paints, so it is set first. UpdateWindow
  // has WM_PAINT handled before it returns, so the pixels read next already show the new score.
  std::vector<DWORD> PaintAndRead(int newScore) {
    score = newScore;
    InvalidateRect(court.scoreboard.hwnd, nullptr, FALSE);
    UpdateWindow(court.scoreboard.hwnd);
    return ReadWindowPixels(court.scoreboard.hwnd, kWidth, kHeight);
  }

  // The pixels of the window's region that differ from the expected picture, within area.
  int Mismatches(const std::vector<DWORD>& seen,
                 const std::vector<DWORD>& expected,
                 const RECT& area = {0, 0, kWidth, kHeight}) {
    // Pixels outside the window's region are skipped, because the scoreboard does not paint there
    // and they can show whatever lies behind it.
    int wrong = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (RegionHasPixel(court.scoreboard.hwnd, x, y) &&
            seen[y * kWidth + x] != expected[y * kWidth + x])
          ++wrong;
    return wrong;
  }

  CourtAssembly court;
};

TEST_F(ScoreboardTest, StandsCentredAboveTheBackboard) {
  const POINT corner = WindowCorner(court.scoreboard.hwnd);
  // The position follows from centring: with the 187 pixels wide backboard's left edge at 100, 100
  // + (187 - 49) / 2 is 169.
  EXPECT_EQ(corner.x, 169);
  EXPECT_EQ(corner.y, 110);
}

TEST_F(ScoreboardTest, RegionCutsTheFourCorners) {
  for (const POINT outside : {POINT{0, 0}, POINT{48, 0}, POINT{48, 34}, POINT{0, 34}})
    EXPECT_FALSE(RegionHasPixel(court.scoreboard.hwnd, outside.x, outside.y))
        << outside.x << "," << outside.y;
  // Points right beside the corners, such as (2, 34) next to the excluded (0, 34), keep the cuts
  // from growing unnoticed.
  for (const POINT inside : {POINT{1, 1}, POINT{24, 17}, POINT{47, 1}, POINT{2, 34}})
    EXPECT_TRUE(RegionHasPixel(court.scoreboard.hwnd, inside.x, inside.y))
        << inside.x << "," << inside.y;
}

TEST(ScoreboardReferenceTest, DigitsOfTheReferenceAreVisibleAndDistinct) {
  // Guards the comparisons below: a reference without visible digits would prove nothing.
  const std::vector<DWORD> zeros = ReferencePanel(0, 0);
  EXPECT_GT(CountGreen(zeros, kTensArea), 10);
  EXPECT_GT(CountGreen(zeros, kUnitsArea), 10);
  // Each comparison changes one digit only, which shows that the reference depends on the units
  // and on the tens separately.
  EXPECT_NE(zeros, ReferencePanel(0, 8));
  EXPECT_NE(zeros, ReferencePanel(1, 0));
}

// The expected digits are written out instead of computed from the score, so the test does not
// repeat the arithmetic it checks.
struct ScoreCase {
  int score;
  int tens;
  int units;
};

// Adds a parameter to the existing fixture. WithParamInterface is used because TestWithParam would
// bring in a second ::testing::Test base.
class ScoreboardDigitsTest : public ScoreboardTest,
                             public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreboardDigitsTest, ShowsTensAndUnitsOfTheScoreModuloAHundred) {
  const ScoreCase& c = GetParam();
  const std::vector<DWORD> seen = PaintAndRead(c.score);
  EXPECT_EQ(Mismatches(seen, ReferencePanel(c.tens, c.units)), 0)
      << "score " << c.score << " should show " << c.tens << c.units;
  EXPECT_GT(CountGreen(seen, kTensArea), 10) << "the tens digit is drawn, also when 0";
}

// The cases 100 and 102 pass the two-digit limit and must show 00 and 02. Those below 10 check the
// leading zero.
INSTANTIATE_TEST_SUITE_P(Scores,
                         ScoreboardDigitsTest,
                         ::testing::Values(ScoreCase{0, 0, 0},
                                           ScoreCase{8, 0, 8},
                                           ScoreCase{10, 1, 0},
                                           ScoreCase{98, 9, 8},
                                           ScoreCase{100, 0, 0},
                                           ScoreCase{102, 0, 2}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique, which holds as long as no score is
                           // listed twice.
                           return "Score" + std::to_string(info.param.score);
                         });

TEST_F(ScoreboardTest, APartialInvalidationStillComposesTheWholePanel) {
  // Puts 98 on the screen and in the back buffer first, so that a digit left over from it can be
  // told from the new 10.
  PaintAndRead(98);
  score = 10;
  const RECT corner = {26, 10, 34, 18};  // a piece of the units digit
  InvalidateRect(court.scoreboard.hwnd, &corner, FALSE);
  UpdateWindow(court.scoreboard.hwnd);
  const std::vector<DWORD> expected = ReferencePanel(1, 0);
  // On the screen only the invalid piece is compared, as painting is clipped to it and the rest
  // may still show 98.
  EXPECT_EQ(Mismatches(ReadWindowPixels(court.scoreboard.hwnd, kWidth, kHeight), expected, corner),
            0);

  // The back buffer holds the whole new panel, not just the invalid piece.
  const std::vector<DWORD> buffer = ReadPixels(court.scoreboard.backDC, 0, 0, kWidth, kHeight);
  EXPECT_EQ(Mismatches(buffer, expected), 0);
}

TEST_F(ScoreboardTest, APaintWithNoPanelToShowStillValidatesTheWindow) {
  court.scoreboard.ReleaseBitmap();
  InvalidateRect(court.scoreboard.hwnd, nullptr, FALSE);
  UpdateWindow(court.scoreboard.hwnd);
  // GetUpdateRect returns zero when nothing is left to paint. A handler that returned early
  // without validating would be sent WM_PAINT again and again.
  EXPECT_FALSE(GetUpdateRect(court.scoreboard.hwnd, nullptr, FALSE));
}

TEST_F(ScoreboardTest, DestroyingTheWindowFreesFontBackBufferAndPictureOnce) {
  // The handles are copied because the window sets its own fields to null when it frees them.
  // Checking that they are live beforehand gives the later zeros their meaning.
  const HFONT font = court.scoreboard.font;
  const HBITMAP backBitmap = court.scoreboard.backBitmap;
  const HDC backDC = court.scoreboard.backDC;
  const HBITMAP picture = court.scoreboard.bitmap;
  ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  ASSERT_EQ(GetObjectType(backBitmap), static_cast<DWORD>(OBJ_BITMAP));
  ASSERT_EQ(GetObjectType(backDC), static_cast<DWORD>(OBJ_MEMDC));
  SendMessageA(court.app.hwnd, WM_CLOSE, 0, 0);
  // GetObjectType returns 0 for a handle that no longer exists. This must run before another GDI
  // object is created, since GDI can hand out a freed handle's value again.
  for (const HGDIOBJ freed : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(backBitmap),
                              static_cast<HGDIOBJ>(backDC), static_cast<HGDIOBJ>(picture)})
    EXPECT_EQ(GetObjectType(freed), 0u);
  EXPECT_EQ(court.scoreboard.font, nullptr);
  EXPECT_EQ(court.scoreboard.backDC, nullptr);
  EXPECT_EQ(court.scoreboard.backBitmap, nullptr);
  EXPECT_EQ(court.scoreboard.oldBackBitmap, nullptr);

  // A second release finds nothing to free, so it cannot delete a handle now used elsewhere.
  const HFONT other =
      CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, nullptr);
  court.scoreboard.ReleaseBackBuffer();
  EXPECT_EQ(GetObjectType(other), static_cast<DWORD>(OBJ_FONT));
  DeleteObject(other);
}

}  // namespace
