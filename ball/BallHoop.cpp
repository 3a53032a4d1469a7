// The hoop check: a few bands measured from the backboard's window rectangle, all on whole
// pixels with inclusive bounds. The basket band reaches 15 pixels beyond the net at both ends;
// the rim is the net's span moved 40 pixels to either side at the net's height.
#include "ball/Ball.h"

#include <cstdlib>

#include "app/GameState.h"
#include "res/resource.h"

namespace {

// Offsets from the backboard's left edge, pixels.
constexpr int kLeftRimLeft = 10;
constexpr int kLeftRimRight = 93;
constexpr int kRightRimLeft = 90;
constexpr int kRightRimRight = 173;
constexpr int kHoopCentre = 92;  // where a basket centres the ball
// Offsets from the backboard's top and bottom edges, pixels.
constexpr int kBasketTop = 87;
constexpr int kBasketBottom = 59;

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
  if (!GetBackboardRect(&board))
    return;
  const int bx = static_cast<int>(newPosition->x);
  const int by = static_cast<int>(newPosition->y);

  if (by >= board.top + kBasketTop && by + height <= board.bottom + kBasketBottom) {
    if (bx >= board.left + kNetLeft && bx + width <= board.left + kNetRight)
      ScoreBasket(newPosition, board);
    return;
  }
  if (!(by + height >= board.top + kNetTop && by + height <= board.bottom + kNetBottom))
    return;
  if (bx >= board.left + kLeftRimLeft && bx + width <= board.left + kLeftRimRight)
    BounceOffRim(kRimPush);
  else if (bx >= board.left + kRightRimLeft && bx + width <= board.left + kRightRimRight)
    BounceOffRim(-kRimPush);
}

bool Ball::GetBackboardRect(RECT* rect) const {
  const HWND backboard = GetParent(GetParent(hwnd));  // ball -> scoreboard -> backboard
  return backboard != nullptr && GetWindowRect(backboard, rect) != 0;
}

// Centred over the hoop and slowed, the ball drops straight through the net.
void Ball::ScoreBasket(Vector2* newPosition, const RECT& backboard) {
  velocity.x = 0;
  velocity.y = velocity.y * kBasketSlowing;
  newPosition->x = static_cast<double>(backboard.left + kHoopCentre - width / 2);
  Sound(std::rand() % kSoundRolls > kFirstSoundMaxRoll ? IDW_BASKET_B : IDW_BASKET_A);
  score = score + kBasketPoints;
  ShowScore();
  shotInFlight = false;
}

// Thrown back up, and pushed towards the middle of the net by push (pixels per second).
void Ball::BounceOffRim(double push) {
  if (Length(velocity) > kRimSoundSpeed)
    Sound(IDW_RIM);
  velocity.y = velocity.y * kRimBounce;
  velocity.x = velocity.x + push;
}
