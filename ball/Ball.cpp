#include "ball/Ball.h"

#include "res/resource.h"

namespace {

constexpr int kBallSize = 50;  // pixels, one frame of the strip
constexpr int kBallFrames = 7;
constexpr double kGravity = 1200;    // pixels per second squared, downwards
constexpr double kStartSpeed = 600;  // pixels per second, to the right
constexpr double kSpinSpeed = 5.0;   // pixels per second; slower moves do not turn the picture
constexpr int kMovesPerFrame = 3;    // changes of position at speed per frame of the strip

}  // namespace

int moveCounter = 0;

Ball::Ball(Window* owner)
    : RoundSpriteWindow("basketball",
                        kBallSize,
                        kBallSize,
                        IDC_POINTING_HAND,
                        IDB_BALL,
                        kBallFrames,
                        owner),
      gravity(0, kGravity),
      position(0, 0),
      velocity(kStartSpeed, 0),
      dragSamples(),
      dragSampleTimes(),
      dragSampleIndex(0),
      elapsedMs(0),
      dragging(false),
      resting(false),
      windowBehind(false),
      presenter(nullptr),
      subStepSound(FlightRecord::kNoSound),
      subStepScored(false) {}

Ball::~Ball() = default;

void Ball::SetPosition(Vector2 newPosition) {
  UpdatePosition(newPosition);
  if (windowBehind)
    MoveWindowToPosition();
}

void Ball::UpdatePosition(Vector2 newPosition) {
  if (newPosition.x == position.x && newPosition.y == position.y)
    return;
  position = newPosition;
  resting = false;
  if (Length(velocity) > kSpinSpeed) {
    ++moveCounter;
    if (moveCounter % kMovesPerFrame == 0)
      frame = (frame + 1) % frameCount;
  }
  windowBehind = true;
}

void Ball::MoveWindowToPosition() {
  windowBehind = false;
  MoveTo(static_cast<int>(position.x), static_cast<int>(position.y), frame);
}

Vector2 Ball::GetPosition() const {
  return position;
}

int WorkAreaRight() {
  return PrimaryWorkArea().right;
}
