#include "ball/Ball.h"

#include "ball/BallPresenter.h"
#include "res/resource.h"

namespace {

constexpr int kBallSize = 50;  // pixels at 100 %, one frame of the strip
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
  if (Length(velocity) > Scaled(kSpinSpeed)) {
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

double Ball::Scaled(double v) const {
  return v * scale.Factor();
}

bool Ball::TakeScale(DisplayScale newScale, bool withThePicture) {
  const DisplayScale oldScale = scale;
  const bool taken = withThePicture ? RescaleWithPicture(newScale)
                                    : Rescale(newScale, static_cast<int>(position.x),
                                              static_cast<int>(position.y));
  if (!taken)
    return false;
  const double ratio = newScale.Factor() / oldScale.Factor();
  velocity = velocity * Vector2(ratio, ratio);
  gravity = Vector2(0, kGravity * newScale.Factor());
  return true;
}

void Ball::StartAtScale(DisplayScale startScale) {
  TakeScale(startScale, false);
}

// The centre stays on its whole pixel, so the ball stays on the monitor that gave it the scale.
void Ball::ChangeScale(DisplayScale newScale) {
  if (newScale == scale)
    return;
  const bool onFloor = !dragging && static_cast<int>(position.y) >= FloorY();
  const int oldWidth = width;
  const int oldHeight = height;
  // Where the flight is still being shown, the window stays with the pictures, a little behind.
  const bool shownBehind = presenter != nullptr && presenter->PicturesDue();
  if (!TakeScale(newScale, shownBehind))
    return;
  const Vector2 aboutTheCentre(oldWidth / 2 - width / 2, oldHeight / 2 - height / 2);
  position = position + aboutTheCentre;
  // The samples are the ball's places under the pointer, so that a throw goes at its speed.
  dragSamples[0] = dragSamples[0] + aboutTheCentre;
  dragSamples[1] = dragSamples[1] + aboutTheCentre;
  if (onFloor)
    position.y = FloorY();
  if (shownBehind)
    presenter->AddBetweenSteps(StateNow(0));
  else if (hwnd != nullptr)
    MoveTo(static_cast<int>(position.x), static_cast<int>(position.y), frame);
  windowBehind = false;
  Wake();
}

void Ball::FollowMonitorScale() {
  const Desktop& desktop = TheDesktop();
  const POINT centre = {static_cast<int>(position.x) + width / 2,
                        static_cast<int>(position.y) + height / 2};
  ChangeScale(desktop.Scale(desktop.MonitorAt(centre)));
}

// The monitors are read again first, so the scale the ball follows from now on is the new one.
void Ball::OnDpiChanged(int dpi, const RECT&) {
  ReadDesktop();
  ChangeScale(DisplayScale::FromDpi(dpi));
}

int WorkAreaRight() {
  return PrimaryWorkArea().right;
}
