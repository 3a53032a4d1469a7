// Grab, drag and throw. The press picks the ball up under the cursor, every move carries it and
// keeps the last two distinct positions with their times, and the release throws it with the
// velocity of the stretch from the older of them. A throw already heading for the net is bent
// towards a path over a point above the net (the shot assist).
#include "ball/Ball.h"

#include <cmath>

#include "ball/BallPresenter.h"
#include "base/GameState.h"
#include "sound/SoundEffects.h"
#include "window/WindowCalls.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000;
constexpr int kOwnersToApplication = 3;  // scoreboard, backboard, application window
constexpr double kMinThrowMs = 5;        // a shorter last stretch of the drag only drops the ball
constexpr double kMinThrowPixels = 2;    // so does a shorter displacement

constexpr double kApexHeight = 120;       // pixels above the net centre
constexpr double kApexNetShare = 0.4;     // of the net centre's x in the apex point's x
constexpr double kApexBallShare = 0.6;    // of the ball centre's x
constexpr double kAssistSpeedScale = 66;  // pixels per second per square root of a pixel
constexpr double kAimWeight = 0.7;        // of the aimed velocity; the throw's own gets the rest

Vector2 Scale(double factor) {
  return Vector2(factor, factor);
}

// The centre of the net rectangle at the hoop's scale, in floating point.
Vector2 NetCentre(const RECT& backboard, DisplayScale hoop) {
  const int left = backboard.left + hoop.Length(Ball::kNetLeft);
  const int right = backboard.left + hoop.Length(Ball::kNetRight);
  const int top = backboard.top + hoop.Length(Ball::kNetTop);
  const int bottom = backboard.bottom + hoop.Length(Ball::kNetBottom);
  return Vector2(left + (right - left) * 0.5, top + (bottom - top) * 0.5);
}

// True unless the throw moves away from the net on either axis; a still axis passes.
bool HeadsForNet(const Vector2& toNet, const Vector2& release) {
  return toNet.x * release.x >= 0 && toNet.y * release.y >= 0;
}

// The release bent towards a path from the ball centre over the apex point, at a speed that
// grows with the distance to the net; a slow throw keeps part of its slowness. The apex height
// is the hoop's, and the speed at the ball's scale is that at 100 % magnified: the distance grows
// by the scale, its square root by the root of the scale, and the speed scale by the other root.
Vector2 AssistedVelocity(const Vector2& ballCentre,
                         const Vector2& netCentre,
                         const Vector2& release,
                         double hoopFactor,
                         double ballFactor) {
  const double dist = Distance(ballCentre, netCentre);
  const Vector2 apex(kApexNetShare * netCentre.x + kApexBallShare * ballCentre.x,
                     netCentre.y - kApexHeight * hoopFactor);
  const double toApex = Distance(ballCentre, apex);
  // A ball centred on the apex point has no direction to aim along: it flies as thrown.
  if (toApex == 0)
    return release;
  const double speed = kAssistSpeedScale * std::sqrt(ballFactor) * std::sqrt(dist);
  const Vector2 aimed = (apex - ballCentre) * Scale(speed / toApex);
  const double releaseSpeed = Length(release);
  const Vector2 rescaled = release * Scale(speed / releaseSpeed);
  Vector2 blend = Scale(kAimWeight) * aimed + Scale(1 - kAimWeight) * rescaled;
  const double ratio = releaseSpeed / toApex;
  if (ratio < 1)
    blend = blend * Scale(ratio);
  return blend;
}

}  // namespace

void Ball::OnKeyDown(WPARAM key, unsigned, unsigned) {
  if (key != VK_ESCAPE)
    return;
  // ball -> scoreboard -> backboard -> application window, whose end is the program's.
  DestroyOwnerAbove(hwnd, kOwnersToApplication);
}

// The press finds the ball where the window shows it, which is where the pointer took it.
void Ball::OnLButtonDown(WPARAM, int x, int y) {
  if (presenter != nullptr)
    TakeWhatWasShown(presenter->Drop());
  dragging = true;
  resting = false;
  SetCapture(hwnd);
  SetPosition(UnderCursor(x, y));
  velocity = Vector2(0, 0);
  dragSampleIndex = 0;
  dragSamples[0] = position;
  dragSamples[1] = position;
  dragSampleTimes[0] = 0;
  dragSampleTimes[1] = 0;
  dragClock.Restart();
}

void Ball::OnMouseMove(WPARAM, int x, int y) {
  if (!dragging)
    return;
  SetPosition(UnderCursor(x, y));
  FollowMonitorScale();
  const Vector2& newest = dragSamples[dragSampleIndex];
  if (position.x == newest.x && position.y == newest.y)
    return;
  dragSampleIndex = 1 - dragSampleIndex;
  dragSamples[dragSampleIndex] = position;
  dragSampleTimes[dragSampleIndex] = dragClock.Elapsed() * kMillisecondsPerSecond;
}

void Ball::OnLButtonUp(WPARAM, int x, int y) {
  if (!dragging)
    return;
  dragging = false;
  ReleaseCapture();
  shotInFlight = true;
  Throw(UnderCursor(x, y));
  // The flight starts from the release, whatever the throw left in velocity.
  physicsClock.Restart();
}

// Without the capture the release may never reach the ball, which would hang in the air and jump
// under the pointer whenever it passed over it. There was no release, so there is no throw: the
// velocity stays the grab's (0, 0) and shotInFlight stays as the grab found it. The flight starts
// from now, not from the last step before the grab. The ball's own ReleaseCapture (dragging is
// already clear) and a second press, which takes the capture it already has, end nothing.
void Ball::OnCaptureChanged(HWND newCapture) {
  if (!dragging || newCapture == hwnd)
    return;
  dragging = false;
  physicsClock.Restart();
}

// The flight runs a little ahead of its pictures. What the grab catches is the ball the user saw:
// where it is shown (with the fractions of its place), turned and sized as there, and without a
// basket that no picture had shown yet, whose sound was never heard and whose sound guard opens
// again. A basket already shown stays.
void Ball::TakeWhatWasShown(const BallPresenter::Seen& seen) {
  if (!seen.behind)
    return;
  if (seen.shown.scale != scale)
    TakeScale(seen.shown.scale, true);
  position = seen.shown.position;
  frame = seen.shown.frame;
  TakeBackBaskets(seen.unseenScores);
  TakeBackEffect(seen.unseenScoreSound);
}

// Where the grab puts the ball for a cursor at client point (x, y): centred under it. The window
// has no frame, so the client origin is the window's top-left corner.
Vector2 Ball::UnderCursor(int x, int y) const {
  return position + Vector2(x, y) - Vector2(width / 2, height / 2);
}

// Sets velocity from the last stretch of the drag, ending at releasePoint; the ball drops when
// that stretch is too short in time or length.
void Ball::Throw(const Vector2& releasePoint) {
  const int older = 1 - dragSampleIndex;
  const double stretchMs = dragClock.Elapsed() * kMillisecondsPerSecond - dragSampleTimes[older];
  if (!(stretchMs > kMinThrowMs))
    return;
  const Vector2 displacement = releasePoint - dragSamples[older];
  velocity = displacement;
  // Past both thresholds the release speed is above 0, so the assist can rescale it.
  if (!(Length(displacement) > Scaled(kMinThrowPixels)))
    return;
  const Vector2 release = displacement * Scale(kMillisecondsPerSecond / stretchMs);
  velocity = release;

  RECT backboard;
  DisplayScale hoop;
  if (!GetBackboardRect(&backboard, &hoop))
    return;
  const Vector2 ballCentre = position + Vector2(width / 2, height / 2);
  const Vector2 netCentre = NetCentre(backboard, hoop);
  if (HeadsForNet(netCentre - ballCentre, release))
    velocity = AssistedVelocity(ballCentre, netCentre, release, hoop.Factor(), scale.Factor());
}
