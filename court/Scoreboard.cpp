#include "court/Scoreboard.h"

#include <charconv>
#include <iterator>

#include "base/GameState.h"
#include "court/Backboard.h"
#include "court/Outlines.h"
#include "window/ScaledShapes.h"
#include "window/WindowCalls.h"

namespace {

// Owners from the scoreboard up to the application window: backboard, application.
constexpr int kOwnersToApplication = 2;

// The digits: bold, 20 pixels high at 100 %, of whatever sans-serif face the system offers.
constexpr int kFontHeight = -20;  // negative: character height, in pixels
constexpr COLORREF kDigitColour = RGB(0, 255, 0);

// Client rectangles of the two digits; each digit stands centred at its rectangle's top.
constexpr RECT kTensArea = {12, 6, 24, 30};
constexpr RECT kUnitsArea = {24, 6, 40, 30};
constexpr UINT kDigitFormat = DT_CENTER | DT_SINGLELINE | DT_NOCLIP;

constexpr int kShownModulus = 100;  // two digits

}  // namespace

Scoreboard::Scoreboard(const char* className,
                       int width,
                       int height,
                       int cursorId,
                       int bitmapId,
                       Window* owner)
    : SpriteWindow(className, width, height, cursorId, bitmapId, 1, owner, false),
      backDC(nullptr),
      backBitmap(nullptr),
      oldBackBitmap(nullptr),
      font(nullptr) {}

Scoreboard::~Scoreboard() = default;

bool Scoreboard::OnCreate() {
  if (!SpriteWindow::OnCreate())
    return false;
  // (69, -40) from the backboard at 100 %, which a drag keeps.
  const POINT place =
      Backboard::PlaceOfPart(Backboard::kScoreboardOffsetX, Backboard::kScoreboardOffsetY, scale);
  PlaceWindow(hwnd, place.x, place.y);
  // Whatever this makes is freed by OnDestroy when Create closes the window after a failure.
  return Reshape();
}

// The back buffer and the font are made for the window's size, so each scale has its own.
bool Scoreboard::Reshape() {
  const INT count = static_cast<INT>(std::size(scoreboardOutline));
  ReleaseBackBuffer();
  if (!MakeBackBuffer())
    return false;
  return GiveRegionToWindow(hwnd,
                            ScaledPolygonsRegion(scoreboardOutline, &count, 1, WINDING, scale));
}

bool Scoreboard::MakeBackBuffer() {
  // The class's own device context (CS_OWNDC): never released.
  const HDC windowDC = GetDC(hwnd);
  if (windowDC == nullptr)
    return false;
  backDC = CreateCompatibleDC(windowDC);
  if (backDC == nullptr)
    return false;
  backBitmap = CreateCompatibleBitmap(windowDC, width, height);
  if (backBitmap == nullptr) {
    DeleteDC(backDC);
    backDC = nullptr;
    return false;
  }
  oldBackBitmap = SelectObject(backDC, backBitmap);
  font = CreateFontA(-scale.Length(-kFontHeight), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DRAFT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, nullptr);
  if (font == nullptr) {
    ReleaseBackBuffer();
    return false;
  }
  return true;
}

void Scoreboard::OnPaint() {
  // The paint is begun and ended also with no panel loaded, which validates the window.
  PAINTSTRUCT paint;
  const HDC hdc = BeginPaint(hwnd, &paint);
  // The whole panel is composed and copied whatever part of it was invalid.
  if (hdc != nullptr && memoryDC != nullptr) {
    ComposePanel();
    BitBlt(hdc, 0, 0, width, height, backDC, 0, 0, SRCCOPY);
  }
  EndPaint(hwnd, &paint);
}

void Scoreboard::ComposePanel() {
  BitBlt(backDC, 0, 0, width, height, memoryDC, 0, frame * height, SRCCOPY);
  // The panel shows between the strokes of the digits.
  const int oldMode = SetBkMode(backDC, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(backDC, kDigitColour);
  const HGDIOBJ oldFont = SelectObject(backDC, font);
  // Baskets add 2 and Reset Score sets 0, so the score is never negative.
  const int shown = score % kShownModulus;
  DrawDigit(shown / 10, ScaledArea(kTensArea));  // drawn also when 0: always two digits
  DrawDigit(shown % 10, ScaledArea(kUnitsArea));
  SetBkMode(backDC, oldMode);
  SetTextColor(backDC, oldColour);
  SelectObject(backDC, oldFont);
}

RECT Scoreboard::ScaledArea(const RECT& area) const {
  return {scale.Length(area.left), scale.Length(area.top), scale.Length(area.right),
          scale.Length(area.bottom)};
}

void Scoreboard::DrawDigit(int digit, const RECT& area) {
  char text[4] = {};  // one digit and its NUL
  std::to_chars(text, text + sizeof text - 1, digit);
  RECT rect = area;
  DrawTextExA(backDC, text, -1, &rect, kDigitFormat, nullptr);
}

void Scoreboard::OnKeyDown(WPARAM key, unsigned, unsigned) {
  if (key == VK_ESCAPE)
    DestroyOwnerAbove(hwnd, kOwnersToApplication);
}

void Scoreboard::OnDestroy() {
  ReleaseBackBuffer();
  SpriteWindow::OnDestroy();
}

void Scoreboard::ReleaseBackBuffer() {
  if (font != nullptr) {
    DeleteObject(font);
    font = nullptr;  // a second call must not delete a freed handle
  }
  if (backDC != nullptr) {
    SelectObject(backDC, oldBackBitmap);
    DeleteObject(backBitmap);
    oldBackBitmap = nullptr;
    backBitmap = nullptr;
    DeleteDC(backDC);
    backDC = nullptr;
  }
}
