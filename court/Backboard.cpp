#include "court/Backboard.h"

#include <iterator>

#include "base/GameState.h"
#include "court/Outlines.h"
#include "res/resource.h"
#include "settings/Settings.h"
#include "sound/SoundEffects.h"
#include "window/Desktop.h"
#include "window/ScaledShapes.h"
#include "window/Stacking.h"
#include "window/WindowCalls.h"

namespace {

// While dragging the windows keep their contents as they move, so the hoop moves smoothly.
constexpr UINT kDragFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

// The menu opens with its left edge at the pointer, centred on it vertically, and tracks either
// mouse button.
constexpr UINT kMenuFlags = TPM_LEFTALIGN | TPM_VCENTERALIGN | TPM_RIGHTBUTTON;

constexpr int kPopupIndex = 0;

// The backboard's owner is the application window.
constexpr int kOwnersToApplication = 1;

HWND FindCourtWindow(const char* name) {
  return FindWindowA(name, name);
}

// How far to move [low, high) along one axis to bring it inside [areaLow, areaHigh); where it
// does not fit, its low end comes inside.
long ShiftInto(long low, long high, long areaLow, long areaHigh) {
  if (low < areaLow || high - low > areaHigh - areaLow)
    return areaLow - low;
  if (high > areaHigh)
    return areaHigh - high;
  return 0;
}

UINT CheckMark(bool checked) {
  return MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED);
}

}  // namespace

Backboard::Backboard(const char* className,
                     int width,
                     int height,
                     int cursorId,
                     int bitmapId,
                     Window* owner)
    : SpriteWindow(className, width, height, cursorId, bitmapId, 1, owner, false),
      menu(nullptr),
      popupMenu(nullptr),
      dragging(false),
      left(kStartLeft),
      top(kStartTop),
      anchorX(0),
      anchorY(0),
      placedOn() {}

Backboard::~Backboard() = default;

POINT Backboard::PlaceOfPart(int offsetX, int offsetY, DisplayScale scale) {
  const HWND board = FindCourtWindow("backboard");
  RECT rect;
  const POINT corner = board != nullptr && GetWindowRect(board, &rect)
                           ? POINT{rect.left, rect.top}
                           : POINT{scale.Length(kStartLeft), scale.Length(kStartTop)};
  return {corner.x + scale.Length(offsetX), corner.y + scale.Length(offsetY)};
}

bool Backboard::OnCreate() {
  if (!SpriteWindow::OnCreate())
    return false;
  // Freed by OnDestroy even when a later step fails, since Create then closes the window.
  menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_POPUP_MENU));
  if (menu == nullptr)
    return false;
  popupMenu = GetSubMenu(menu, kPopupIndex);
  if (popupMenu == nullptr)
    return false;
  // The switches may start as the user left them, not as the menu resource has them.
  CheckMenuItem(popupMenu, ID_SOUND, CheckMark(IsSoundEnabled()));
  CheckMenuItem(popupMenu, ID_ALWAYS_ON_TOP, CheckMark(TheStacking().AlwaysOnTop()));
  // The hoop stands where its application window was placed, at the start-up place or where the
  // user left it.
  RECT app;
  const bool appPlaced = GetWindowRect(GetParent(hwnd), &app) != FALSE;
  left = appPlaced ? app.left : scale.Length(kStartLeft);
  top = appPlaced ? app.top : scale.Length(kStartTop);
  PlaceWindow(hwnd, left, top);
  const Desktop& desktop = TheDesktop();
  placedOn = desktop.Bounds(desktop.MonitorAt({left + width / 2, top + height / 2}));
  return Reshape();
}

bool Backboard::Reshape() {
  const INT count = static_cast<INT>(std::size(backboardOutline));
  return GiveRegionToWindow(hwnd,
                            ScaledPolygonsRegion(backboardOutline, &count, 1, WINDING, scale));
}

void Backboard::OnKeyDown(WPARAM key, unsigned, unsigned) {
  if (key == VK_ESCAPE)
    DestroyOwnerAbove(hwnd, kOwnersToApplication);
}

void Backboard::OnLButtonDown(WPARAM, int x, int y) {
  anchorX = x;
  anchorY = y;
  dragging = true;
  // Captured, the drag keeps receiving the pointer when it leaves the board, and the release
  // that ends the drag reaches the board wherever it happens.
  SetCapture(hwnd);
}

void Backboard::OnLButtonUp(WPARAM, int, int) {
  if (!dragging)
    return;
  dragging = false;
  ReleaseCapture();
  EndDrag();
}

// Without the capture the release may never reach the board, which would then follow the pointer
// with no button held. The hoop stays where the drag left it, unless it is lost there. The board's
// own ReleaseCapture and a second press, which takes the capture it already has, end nothing.
void Backboard::OnCaptureChanged(HWND newCapture) {
  if (newCapture == hwnd || !dragging)
    return;
  dragging = false;
  EndDrag();
}

// Where a drag leaves the hoop is where the user wants it, next time too.
void Backboard::EndDrag() {
  KeepOnDesktop(false);
  Settings::SaveHoop({left, top}, scale);
}

void Backboard::OnMouseMove(WPARAM, int x, int y) {
  if (!dragging)
    return;
  // The hoop moves only as a whole: without its net or scoreboard nothing moves.
  const HWND net = FindCourtWindow("bballnet");
  const HWND scoreboard = FindCourtWindow("bballscoreb");
  if (net == nullptr || scoreboard == nullptr)
    return;
  // The anchor stays: after the move the pointer is again at the grab point.
  left += x - anchorX;
  top += y - anchorY;
  MoveAssembly(net, scoreboard);
}

void Backboard::MoveAssembly(HWND net, HWND scoreboard) {
  SetWindowPos(GetParent(hwnd), nullptr, left, top, 0, 0, kDragFlags);
  SetWindowPos(hwnd, nullptr, left, top, 0, 0, kDragFlags);
  SetWindowPos(net, nullptr, left + scale.Length(kNetOffsetX), top + scale.Length(kNetOffsetY), 0,
               0, kDragFlags);
  SetWindowPos(scoreboard, nullptr, left + scale.Length(kScoreboardOffsetX),
               top + scale.Length(kScoreboardOffsetY), 0, 0, kDragFlags);
}

void Backboard::OnSettingChange(UINT) {
  ReadDesktop();
  KeepOnDesktop(true);
}

void Backboard::OnDisplayChange() {
  ReadDesktop();
  KeepOnDesktop(true);
}

void Backboard::OnDpiChanged(int dpi, const RECT& suggested) {
  ReadDesktop();
  const DisplayScale newScale = DisplayScale::FromDpi(dpi);
  if (newScale == scale)
    return;
  const HWND net = FindCourtWindow("bballnet");
  const HWND scoreboard = FindCourtWindow("bballscoreb");
  auto* netWindow = static_cast<SpriteWindow*>(net != nullptr ? Window::AttachedTo(net) : nullptr);
  auto* scoreboardWindow =
      static_cast<SpriteWindow*>(scoreboard != nullptr ? Window::AttachedTo(scoreboard) : nullptr);
  const DisplayScale oldScale = scale;
  if (!Rescale(newScale, suggested.left, suggested.top))
    return;
  anchorX = MulDiv(anchorX, newScale.percent, oldScale.percent);
  anchorY = MulDiv(anchorY, newScale.percent, oldScale.percent);
  left = suggested.left;
  top = suggested.top;
  if (Window* app = owner)
    app->scale = newScale;
  if (netWindow == nullptr || scoreboardWindow == nullptr)
    return;
  netWindow->Rescale(newScale, left + scale.Length(kNetOffsetX), top + scale.Length(kNetOffsetY));
  scoreboardWindow->Rescale(newScale, left + scale.Length(kScoreboardOffsetX),
                            top + scale.Length(kScoreboardOffsetY));
  MoveAssembly(net, scoreboard);
}

// The hoop stays where the user put it, even partly off the desktop, unless it is lost: no part
// of it on any monitor, or, after the monitors changed, the monitor it was on gone (or changed).
// Then it comes onto the monitor nearest the backboard's centre, wholly inside that monitor's work
// area where it fits. The windows' own rectangles count, whatever moved them. Without its net or
// scoreboard nothing moves, as in a drag.
void Backboard::KeepOnDesktop(bool monitorsChanged) {
  const HWND net = FindCourtWindow("bballnet");
  const HWND scoreboard = FindCourtWindow("bballscoreb");
  RECT assembly;
  RECT board;
  if (net == nullptr || scoreboard == nullptr || !GetAssemblyRect(net, scoreboard, &assembly) ||
      !GetWindowRect(hwnd, &board))
    return;
  left = board.left;
  top = board.top;
  const Desktop& desktop = TheDesktop();
  const int monitor =
      desktop.MonitorAt({(board.left + board.right) / 2, (board.top + board.bottom) / 2});
  const bool lost = IsLost(net, scoreboard, monitorsChanged);
  placedOn = desktop.Bounds(monitor);
  if (!lost)
    return;
  const RECT area = desktop.WorkArea(monitor);
  left += ShiftInto(assembly.left, assembly.right, area.left, area.right);
  top += ShiftInto(assembly.top, assembly.bottom, area.top, area.bottom);
  MoveAssembly(net, scoreboard);
}

bool Backboard::IsLost(HWND net, HWND scoreboard, bool monitorsChanged) const {
  const Desktop& desktop = TheDesktop();
  bool monitorThere = false;
  bool partOnAMonitor = false;
  const HWND windows[] = {hwnd, net, scoreboard};
  for (int i = 0; i < desktop.count; ++i) {
    const RECT bounds = desktop.Bounds(i);
    monitorThere = monitorThere || EqualRect(&bounds, &placedOn);
    for (const HWND window : windows) {
      RECT rect;
      RECT common;
      partOnAMonitor = partOnAMonitor ||
                       (GetWindowRect(window, &rect) && IntersectRect(&common, &rect, &bounds));
    }
  }
  return (monitorsChanged && !monitorThere) || !partOnAMonitor;
}

// The screen rectangle that the backboard, the net and the scoreboard cover together.
bool Backboard::GetAssemblyRect(HWND net, HWND scoreboard, RECT* rect) const {
  RECT board, netRect, scoreboardRect;
  if (!GetWindowRect(hwnd, &board) || !GetWindowRect(net, &netRect) ||
      !GetWindowRect(scoreboard, &scoreboardRect))
    return false;
  UnionRect(rect, &board, &netRect);
  UnionRect(rect, rect, &scoreboardRect);
  return true;
}

void Backboard::OnRButtonDown(WPARAM, int x, int y) {
  // Returns when the menu closes; a chosen item comes back as WM_COMMAND.
  TrackPopupMenu(popupMenu, kMenuFlags, left + x, top + y, 0, hwnd, nullptr);
}

bool Backboard::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case ID_EXIT:
      DestroyOwnerAbove(hwnd, kOwnersToApplication);
      return true;
    case ID_RESET_SCORE:
      ResetScore();
      return true;
    case ID_SOUND:
      ToggleSoundItem();
      return true;
    case ID_ALWAYS_ON_TOP:
      ToggleAlwaysOnTopItem();
      return true;
    default:
      return SpriteWindow::OnCommand(wParam, lParam);
  }
}

void Backboard::ResetScore() {
  score = 0;
  Settings::SaveScore(score);
  const HWND scoreboard = FindCourtWindow("bballscoreb");
  if (scoreboard != nullptr)
    InvalidateRect(scoreboard, nullptr, FALSE);
}

// The check marks follow the switches here and when the menu is made.
void Backboard::ToggleSoundItem() {
  ToggleSound();
  CheckMenuItem(popupMenu, ID_SOUND, CheckMark(IsSoundEnabled()));
  Settings::SaveSound(IsSoundEnabled());
}

void Backboard::ToggleAlwaysOnTopItem() {
  Stacking& stacking = TheStacking();
  stacking.SetAlwaysOnTop(!stacking.AlwaysOnTop());
  CheckMenuItem(popupMenu, ID_ALWAYS_ON_TOP, CheckMark(stacking.AlwaysOnTop()));
  Settings::SaveAlwaysOnTop(stacking.AlwaysOnTop());
}

// Everything else is written when it changes; the score changes in flight, where nothing is
// written, so the end of the session keeps it.
bool Backboard::OnQueryEndSession() {
  Settings::SaveScore(score);
  return true;
}

// The system may end the process as soon as the message has been answered: the toy closes now,
// as Exit closes it.
void Backboard::OnEndSession(bool ending) {
  if (!ending)
    return;
  Settings::SaveScore(score);
  DestroyOwnerAbove(hwnd, kOwnersToApplication);
}

void Backboard::OnDestroy() {
  if (menu != nullptr) {
    DestroyMenu(menu);  // destroys popupMenu with it
    menu = nullptr;
    popupMenu = nullptr;
  }
  SpriteWindow::OnDestroy();
}
