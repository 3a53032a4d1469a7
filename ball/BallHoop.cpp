// The hoop check: a few bands measured from the backboard's window rectangle, all on whole
// pixels with inclusive bounds. The basket band reaches 15 pixels beyond the net at both ends;
// the rim is the net's span moved 40 pixels to either side at the net's height.
#include "ball/Ball.h"

#include <algorithm>
#include <cstdlib>

#include "base/GameState.h"
#include "res/resource.h"

namespace {

// Offsets from the backboard's left edge, pixels at 100 %, taken at the hoop's scale.
constexpr int kLeftRimLeft = 10;
constexpr int kLeftRimRight = 93;
constexpr int kRightRimLeft = 90;
constexpr int kRightRimRight = 173;
constexpr int kHoopCentre = 92;  // where a basket centres the ball
// Offsets from the backboard's top and bottom edges, pixels at 100 %.
constexpr int kBasketTop = 87;
constexpr int kBasketBottom = 59;

// Speeds at 100 %, taken at the ball's scale.
constexpr double kRimPush = 30;         // pixels per second towards the middle of the net
constexpr double kRimBounce = -0.75;    // of the vertical speed
constexpr double kRimSoundSpeed = 150;  // pixels per second; slower touches are silent
constexpr double kBasketSlowing = 0.1;  // of the vertical speed, dropping through the net

constexpr int kBasketPoints = 2;

// rand() % 100 picks the basket sound: the second one for the 24 remainders above 75.
constexpr int kSoundRolls = 100;
constexpr int kFirstSoundMaxRoll = 75;

}  // namespace

void Ball::CheckHoop(Vector2* newPosition) {
  // A rising ball passes through untouched.
  if (velocity.y <= 0)
    return;
  RECT board;
  DisplayScale hoop;
  if (!GetBackboardRect(&board, &hoop))
    return;
  const int bx = static_cast<int>(newPosition->x);
  const int by = static_cast<int>(newPosition->y);

  if (by >= board.top + hoop.Length(kBasketTop) &&
      by + height <= board.bottom + hoop.Length(kBasketBottom)) {
    if (bx >= board.left + hoop.Length(kNetLeft) &&
        bx + width <= board.left + hoop.Length(kNetRight))
      ScoreBasket(newPosition, board, hoop);
    return;
  }
  if (!(by + height >= board.top + hoop.Length(kNetTop) &&
        by + height <= board.bottom + hoop.Length(kNetBottom)))
    return;
  if (bx >= board.left + hoop.Length(kLeftRimLeft) &&
      bx + width <= board.left + hoop.Length(kLeftRimRight))
    BounceOffRim(Scaled(kRimPush));
  else if (bx >= board.left + hoop.Length(kRightRimLeft) &&
           bx + width <= board.left + hoop.Length(kRightRimRight))
    BounceOffRim(-Scaled(kRimPush));
}

bool Ball::GetBackboardRect(RECT* rect, DisplayScale* hoopScale) const {
  const HWND backboard = GetParent(GetParent(hwnd));  // ball -> scoreboard -> backboard
  if (backboard == nullptr || GetWindowRect(backboard, rect) == 0)
    return false;
  const Window* board = Window::AttachedTo(backboard);
  *hoopScale = board != nullptr ? board->scale : DisplayScale();
  return true;
}

// Centred over the hoop and slowed, the ball drops straight through the net.
void Ball::ScoreBasket(Vector2* newPosition, const RECT& backboard, DisplayScale hoopScale) {
  velocity.x = 0;
  velocity.y = velocity.y * kBasketSlowing;
  newPosition->x = static_cast<double>(backboard.left + hoopScale.Length(kHoopCentre) - width / 2);
  Sound(std::rand() % kSoundRolls > kFirstSoundMaxRoll ? IDW_BASKET_B : IDW_BASKET_A);
  score = score + kBasketPoints;
  ShowScore();
  shotInFlight = false;
}

// A score reset from the menu meanwhile stays at 0.
void Ball::TakeBackBaskets(int count) {
  if (count == 0)
    return;
  score = std::max(0, score - count * kBasketPoints);
  shotInFlight = true;
}

// Thrown back up, and pushed towards the middle of the net by push (pixels per second).
void Ball::BounceOffRim(double push) {
  if (Length(velocity) > Scaled(kRimSoundSpeed))
    Sound(IDW_RIM);
  velocity.y = velocity.y * kRimBounce;
  velocity.x = velocity.x + push;
}
