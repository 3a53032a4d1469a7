// The flight step: the time since the last step, run in 20 ms sub-steps of gravity, drag and
// movement, ended early by the first contact with an edge, or as soon as the ball lies at rest.
// Every sub-step places the ball; its window follows once, when the step is over: nothing is
// painted in between, and moving a window is by far the dearest thing a step does. The edges are
// those of the play area of the monitor that holds the ball, and each is a wall only where the
// desktop ends.
#include "ball/Ball.h"

#include "app/GameState.h"
#include "res/resource.h"
#include "sound/SoundEffects.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kSecondsPerMillisecond = 0.001;
constexpr double kSubStepMs = 20;         // milliseconds of flight per sub-step
constexpr double kSubStepSeconds = 0.02;  // the same, for a full sub-step
constexpr double kDragFactor = 0.985;     // per sub-step, whatever its length
constexpr double kBounceFactor = -0.75;   // across the edge that was hit
constexpr int kRestBand = 5;              // pixels above the floor where the ball may settle
constexpr double kRestSpeed = 10;         // pixels per second; slower is stopped near the floor
// Both at 100 %, as are gravity and every other pixel number; the ball takes them at its scale.

// A full sub-step while more than one remains, else the rest of the time.
double SubStepSeconds(double remainingMs) {
  return remainingMs > kSubStepMs ? kSubStepSeconds : remainingMs * kSecondsPerMillisecond;
}

bool IsSlow(double speed, double restSpeed) {
  return -restSpeed < speed && speed < restSpeed;
}

bool IsStill(const Vector2& velocity) {
  return velocity.x == 0 && velocity.y == 0;
}

}  // namespace

int Ball::Step() {
  // The clock keeps running while the ball is held; the throw restarts it.
  if (dragging)
    return kNoContact;
  elapsedMs = physicsClock.Elapsed() * kMillisecondsPerSecond;
  physicsClock.Restart();

  const int contact = FlySubSteps();
  FollowMonitorScale();
  if (windowBehind)
    MoveWindowToPosition();
  return contact;
}

int Ball::FlySubSteps() {
  double remainingMs = elapsedMs;
  if (!(remainingMs > 0))
    return kNoContact;
  resting = false;
  for (;;) {
    const double dt = SubStepSeconds(remainingMs);
    const Vector2 before = position;
    const bool wasStill = IsStill(velocity);
    const Vector2 timeStep(dt, dt);
    ApplyGravity(timeStep);
    velocity = velocity * Vector2(kDragFactor, kDragFactor);
    Vector2 newPosition = position + velocity * timeStep;

    if (HitFloor(newPosition))
      return kFloorContact;
    if (HitCeiling(newPosition))
      return kCeilingContact;
    if (HitLeftWall(newPosition) || HitRightWall(newPosition))
      return kWallContact;

    SettleNearFloor(&newPosition);
    if (shotInFlight)
      CheckHoop(&newPosition);
    UpdatePosition(newPosition);
    if (SubStepChangedNothing(dt, before, wasStill)) {
      resting = true;
      return kNoContact;
    }

    remainingMs -= kSubStepMs;
    if (!(remainingMs > 0))
      return kNoContact;
  }
}

// Whether the ball lies at rest: a full sub-step that began with the ball still left it where it
// was, still. Then every later sub-step would do the same, so the step may end here, whatever
// time is left in it, without changing the flight. Why this is exact: a sub-step depends only on
// the position, the velocity, the work area, the hoop, shotInFlight and its own length, and the
// length only scales the velocity (zero) and gravity. Gravity cannot have been given: over a
// full sub-step it leaves at least 23.64 pixels per second downwards, too fast for the rest rule
// to take back. So nothing moved, no edge was met, the rest rule changed nothing and the hoop
// check, seeing no fall, did nothing; the next sub-step starts from the very same state.
bool Ball::SubStepChangedNothing(double dt, const Vector2& before, bool wasStill) const {
  return dt == kSubStepSeconds && wasStill && IsStill(velocity) && position.x == before.x &&
         position.y == before.y;
}

bool Ball::IsResting() const {
  return resting && IsStill(velocity);
}

// The ball may hear of the change before the backboard does: it reads the monitors itself.
void Ball::OnSettingChange(UINT) {
  ReadDesktop();
  Wake();
}

void Ball::OnDisplayChange() {
  ReadDesktop();
  Wake();
}

// A resting ball looks at its edges again at the next step. The rest until now changed nothing,
// so that time needs no flying: the flight goes on from now, as if a step had just run.
void Ball::Wake() {
  if (!resting)
    return;
  resting = false;
  physicsClock.Restart();
}

// A ball lying on the floor (or below it) gets no gravity.
void Ball::ApplyGravity(const Vector2& timeStep) {
  if (static_cast<int>(position.y) < FloorY())
    velocity = velocity + gravity * timeStep;
}

bool Ball::HitFloor(Vector2 newPosition) {
  if (static_cast<int>(newPosition.y) > FloorY() && IsWallAt(newPosition)) {
    velocity.y = velocity.y * kBounceFactor;
    newPosition.y = FloorY();
    UpdatePosition(newPosition);
    PlayEffect(IDW_FLOOR, instance);
    return true;
  }
  return false;
}

// The ceiling is the monitor's top edge, not its work area's.
bool Ball::HitCeiling(Vector2 newPosition) {
  if (static_cast<int>(newPosition.y) < CeilingY() && IsWallAt(newPosition)) {
    velocity.y = velocity.y * kBounceFactor;
    newPosition.y = CeilingY();
    UpdatePosition(newPosition);
    PlayEffect(IDW_FLOOR, instance);
    return true;
  }
  return false;
}

// The left wall is the monitor's left edge, not its work area's.
bool Ball::HitLeftWall(Vector2 newPosition) {
  if (static_cast<int>(newPosition.x) < LeftWallX() && IsWallAt(newPosition)) {
    velocity.x = velocity.x * kBounceFactor;
    newPosition.x = LeftWallX();
    UpdatePosition(newPosition);
    PlayEffect(IDW_WALL, instance);
    return true;
  }
  return false;
}

bool Ball::HitRightWall(Vector2 newPosition) {
  if (static_cast<int>(newPosition.x) + width > RightWallX() && IsWallAt(newPosition)) {
    velocity.x = velocity.x * kBounceFactor;
    newPosition.x = RightWallX() - width;
    UpdatePosition(newPosition);
    PlayEffect(IDW_WALL, instance);
    return true;
  }
  return false;
}

// Monitors that meet are one court. An edge of the ball's play area is a wall only where the
// desktop ends: only when the ball's window, put at newPosition, would not lie wholly inside the
// play areas of all monitors together. Otherwise the ball flies on into the next monitor, with no
// bounce and no sound. Beside a monitor A, a shorter monitor B:
//
//     +-------------+--------+
//     |             |   B    |   high up, the ball crosses A's right edge into B;
//     |      A      +--------+   lower down, where nothing lies beyond that edge, it is a wall;
//     |             |            and a taskbar at the bottom of B is a step the ball cannot
//     +-------------+            roll through, since no play area holds a taskbar.
bool Ball::IsWallAt(Vector2 newPosition) const {
  const int x = static_cast<int>(newPosition.x);
  const int y = static_cast<int>(newPosition.y);
  return !TheDesktop().InPlay({x, y, x + width, y + height});
}

// Close above the floor a slow vertical motion ends on the floor, and a slow horizontal one ends.
void Ball::SettleNearFloor(Vector2* newPosition) {
  if (!(newPosition->y > FloorY() - scale.Length(kRestBand)))
    return;
  const double restSpeed = Scaled(kRestSpeed);
  if (IsSlow(velocity.y, restSpeed)) {
    velocity.y = 0;
    newPosition->y = FloorY();
  }
  if (IsSlow(velocity.x, restSpeed))
    velocity.x = 0;
}
