// The flight step: the time since the last step, run in 20 ms sub-steps of gravity, drag and
// movement, ended early by the first contact with an edge, or as soon as the ball lies at rest.
// Every sub-step places the ball and records its state; the window follows when the step is
// over, at once or through the presenter, which shows the places in between at the display's
// pace. Nothing is painted during the step itself. The edges are where the desktop ends
// (BallEdges.cpp).
#include "ball/Ball.h"

#include "ball/BallPresenter.h"
#include "base/GameState.h"
#include "sound/SoundEffects.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kSecondsPerMillisecond = 0.001;
constexpr double kSubStepMs = 20;         // milliseconds of flight per sub-step
constexpr double kSubStepSeconds = 0.02;  // the same, for a full sub-step
constexpr double kDragFactor = 0.985;     // per sub-step, whatever its length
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

  record.Begin(StateNow(0));
  const int contact = FlySubSteps();
  if (presenter != nullptr)
    presenter->Add(record, elapsedMs);
  FollowMonitorScale();
  if (presenter == nullptr && windowBehind)
    MoveWindowToPosition();
  return contact;
}

void Ball::PresentFlightThrough(BallPresenter* flightPresenter) {
  presenter = flightPresenter;
}

void Ball::Sound(int id) {
  if (presenter == nullptr)
    PlayEffect(id, instance);
  else if (EffectSounds(id))
    subStepSound = id;
}

void Ball::ShowScore() {
  if (presenter != nullptr)
    subStepScored = true;
  else
    InvalidateRect(GetParent(hwnd), nullptr, FALSE);
}

FlightRecord::State Ball::StateNow(double atMs) const {
  return {atMs, position, frame, scale, subStepSound, subStepScored};
}

int Ball::RecordSubStep(double flownMs, int contact) {
  record.Add(StateNow(flownMs));
  subStepSound = FlightRecord::kNoSound;
  subStepScored = false;
  return contact;
}

int Ball::FlySubSteps() {
  double remainingMs = elapsedMs;
  if (!(remainingMs > 0))
    return kNoContact;
  resting = false;
  double flownMs = 0;
  for (;;) {
    const double dt = SubStepSeconds(remainingMs);
    flownMs += dt * kMillisecondsPerSecond;
    const Vector2 before = position;
    const bool wasStill = IsStill(velocity);
    const Vector2 timeStep(dt, dt);
    ApplyGravity(timeStep);
    velocity = velocity * Vector2(kDragFactor, kDragFactor);
    Vector2 newPosition = position + velocity * timeStep;

    const int contact = MeetEdges(newPosition);
    if (contact != kNoContact)
      return RecordSubStep(flownMs, contact);

    SettleNearFloor(&newPosition);
    if (shotInFlight)
      CheckHoop(&newPosition);
    UpdatePosition(newPosition);
    RecordSubStep(flownMs, kNoContact);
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
