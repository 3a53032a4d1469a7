#include "ball/Ball.h"

#include "res/resource.h"

namespace {
constexpr int kBallSize = 50;  // pixels, one frame of the strip
constexpr int kBallFrames = 7;
}  // namespace

Ball::Ball(Window* owner)
    : SpriteWindow("basketball", kBallSize, kBallSize, IDC_POINTING_HAND, IDB_BALL, kBallFrames,
                   owner, false) {}

Ball::~Ball() = default;

int Ball::Step() {
  return 0;
}
