// Random throws on random desktops, where the corners between monitors are. Two or three
// monitors of different sizes, each beside, above or below another: meeting it along part of an
// edge or all of it, a little apart from it, or overlapping it, with taskbars at any edge; the
// ball thrown from anywhere in play, in any direction, up to 5000 pixels per second. Whatever the
// throw, the flight stays finite, the ball never stays out of the play areas, its path from step
// to step never crosses a part outside them, and it comes to rest within a bounded time where one
// pixel lower would leave the desktop.
//
// Every throw has a seed of its own, printed when it fails; KESTROW_PROPERTY_SEED=<seed> starts
// the run at that throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/BallFixture.h"
#include "tests/FakeDesktop.h"

namespace {

constexpr unsigned kFirstSeed = 20261218;
constexpr int kThrows = 3000;
constexpr int kBallSize = 50;
constexpr double kStepMs = 50;                            // as the frame loop steps
constexpr double kSubStepsMs[] = {20, 20, kStepMs - 40};  // the flight's sub-steps of a step
constexpr double kPathSamplesPerPixel = 4;                // along the path of a sub-step
constexpr double kMaxSpeed = 5000;                        // pixels per second
constexpr double kFullTurn = 6.283185307179586;           // radians
constexpr int kRestSteps = 600;                           // 30 s of flight to come to rest
constexpr int kMaxGap = 60;                               // pixels between two monitors set apart
constexpr int kMaxOverlap = 200;                          // pixels of one monitor over another
// A contact sets the ball back along its own edge only; at a corner between monitors the first
// bounce may leave it out along the other, and the second edge follows at the next step.
constexpr int kMaxStepsOutOfPlay = 2;

// The flight without a window: the ball's moves go nowhere, so thousands of flights take a moment.
class UnseenBall : public Ball {
 public:
  UnseenBall() : Ball(nullptr) {}
  void MoveTo(int, int, int) override {}
};

const int kSizes[][2] = {{640, 480},  {800, 600},   {1024, 768}, {1280, 1024},
                         {1366, 768}, {1920, 1080}, {1080, 1920}};
const int kTaskbarThicknesses[] = {30, 40, 48, 60};

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class RandomDesktop {
 public:
  explicit RandomDesktop(unsigned seed) : random(seed) {}

  int Between(int low, int high) {  // both included
    return std::uniform_int_distribution<int>(low, high)(random);
  }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  }

  // The primary at (0, 0); each further monitor by a side of an earlier one, facing part of that
  // side or all of it: against it and overlapping no other, a little apart from it and
  // overlapping no other, or over it.
  std::vector<Monitor> Monitors() {
    std::vector<RECT> bounds = {Sized(0, 0)};
    const int count = Between(2, 3);
    while (static_cast<int>(bounds.size()) < count) {
      const int placing = Between(0, 9);
      const int apart = placing < 6   ? 0
                        : placing < 8 ? Between(1, kMaxGap)
                                      : -Between(1, kMaxOverlap);
      const RECT next = Beside(bounds[Between(0, static_cast<int>(bounds.size()) - 1)], apart);
      bool free = true;
      for (const RECT& taken : bounds)
        free = free && !Overlap(next, taken);
      if (free || apart < 0)
        bounds.push_back(next);
    }
    std::vector<Monitor> monitors;
    for (const RECT& b : bounds) {
      Monitor monitor = {b, b};
      if (Between(0, 9) < 6)
        monitor = WithTaskbar(monitor, static_cast<Edge>(Between(0, 3)),
                              kTaskbarThicknesses[Between(0, 3)]);
      monitors.push_back(monitor);
    }
    return monitors;
  }

 private:
  RECT Sized(int left, int top) {
    const int* size = kSizes[Between(0, static_cast<int>(std::size(kSizes)) - 1)];
    return {left, top, left + size[0], top + size[1]};
  }

  // apart: pixels between the two, or over one another where negative.
  RECT Beside(const RECT& other, int apart) {
    RECT next = Sized(0, 0);
    const int width = next.right;
    const int height = next.bottom;
    const bool aligned = Between(0, 3) == 0;
    const long across = aligned ? other.top : Between(other.top - height + 1, other.bottom - 1);
    const long along = aligned ? other.left : Between(other.left - width + 1, other.right - 1);
    switch (Between(0, 3)) {
      case 0:  // right
        next.left = other.right + apart;
        next.top = across;
        break;
      case 1:  // left
        next.left = other.left - width - apart;
        next.top = across;
        break;
      case 2:  // below
        next.left = along;
        next.top = other.bottom + apart;
        break;
      default:  // above
        next.left = along;
        next.top = other.top - height - apart;
        break;
    }
    next.right = next.left + width;
    next.bottom = next.top + height;
    return next;
  }

  std::mt19937 random;
};

std::string Describe(const std::vector<Monitor>& monitors) {
  std::ostringstream text;
  for (const Monitor& m : monitors)
    text << " [" << m.bounds.left << ", " << m.bounds.top << ", " << m.bounds.right << ", "
         << m.bounds.bottom << " work " << m.workArea.left << ", " << m.workArea.top << ", "
         << m.workArea.right << ", " << m.workArea.bottom << "]";
  return text.str();
}

RECT WindowOf(const Ball& ball) {
  const int x = static_cast<int>(ball.position.x);
  const int y = static_cast<int>(ball.position.y);
  return {x, y, x + kBallSize, y + kBallSize};
}

RECT Lower(RECT rect) {
  OffsetRect(&rect, 0, 1);
  return rect;
}

RECT WindowAt(double x, double y) {
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  return {left, top, left + kBallSize, top + kBallSize};
}

// Whether the ball's window, moved in a straight line between two points, stays in play all the
// way: looked at every quarter pixel, and at both corners between two looks that differ along
// both axes.
bool PathInPlay(const Desktop& desktop, const Vector2& from, const Vector2& to) {
  const RECT start = WindowAt(from.x, from.y);
  const RECT end = WindowAt(to.x, to.y);
  RECT box;
  UnionRect(&box, &start, &end);
  if (desktop.InPlay(box))
    return true;
  const double length = std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y));
  const int samples = static_cast<int>(std::ceil(length * kPathSamplesPerPixel)) + 1;
  RECT last = start;
  for (int i = 1; i <= samples; ++i) {
    const double t = static_cast<double>(i) / samples;
    const RECT at = WindowAt(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    const RECT corner = {at.left, last.top, at.left + kBallSize, last.top + kBallSize};
    const RECT otherCorner = {last.left, at.top, last.left + kBallSize, at.top + kBallSize};
    if (!desktop.InPlay(at) || !desktop.InPlay(corner) || !desktop.InPlay(otherCorner))
      return false;
    last = at;
  }
  return true;
}

bool Finite(const Ball& ball) {
  return std::isfinite(ball.position.x) && std::isfinite(ball.position.y) &&
         std::isfinite(ball.velocity.x) && std::isfinite(ball.velocity.y);
}

unsigned FirstSeed() {
  const char* seed = std::getenv("KESTROW_PROPERTY_SEED");
  return seed != nullptr ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : kFirstSeed;
}

class BallDesktopPropertyTest : public BallFixture {
 protected:
  std::string FlyThrow(RandomDesktop& random, const std::vector<Monitor>& monitors);
  std::string FlyFrame(Ball& ball, bool inPlay);
};

// Flies one frame loop step as its sub-steps, one step each, so that the path of each is a
// straight line: a contact ends the frame's flight, as it ends a step, the rest of its time
// dropped. Each sub-step that meets no edge, starting in play, must stay in play all the way.
// Returns an empty string, or where the ball crossed a part outside the play areas.
std::string BallDesktopPropertyTest::FlyFrame(Ball& ball, bool inPlay) {
  const Desktop& desktop = TheDesktop();
  double flownMs = 0;
  for (const double subStepMs : kSubStepsMs) {
    const Vector2 before = ball.position;
    AdvanceClock(subStepMs);
    flownMs += subStepMs;
    if (ball.Step() != Ball::kNoContact) {
      AdvanceClock(kStepMs - flownMs);
      ball.physicsClock.Restart();
      return "";
    }
    if (inPlay && desktop.InPlay(WindowOf(ball)) && !PathInPlay(desktop, before, ball.position))
      return "crossed a part outside the play areas from (" + std::to_string(before.x) + ", " +
             std::to_string(before.y) + ") to (" + std::to_string(ball.position.x) + ", " +
             std::to_string(ball.position.y) + ")";
    inPlay = desktop.InPlay(WindowOf(ball));
  }
  return "";
}

// Flies one throw; an empty string when every property held, else what broke and when.
std::string BallDesktopPropertyTest::FlyThrow(RandomDesktop& random,
                                              const std::vector<Monitor>& monitors) {
  const Desktop& desktop = TheDesktop();
  const RECT area = desktop.PlayArea(random.Between(0, static_cast<int>(monitors.size()) - 1));
  UnseenBall ball;
  ball.position = Vector2(random.Uniform(area.left, area.right - kBallSize),
                          random.Uniform(area.top, area.bottom - kBallSize));
  const double angle = random.Uniform(0, kFullTurn);
  const double speed = random.Uniform(0, kMaxSpeed);
  ball.velocity = Vector2(speed * std::cos(angle), speed * std::sin(angle));
  std::ostringstream start;
  start << "from (" << ball.position.x << ", " << ball.position.y << ") at (" << ball.velocity.x
        << ", " << ball.velocity.y << "): ";

  int stepsOut = 0;
  for (int step = 1; step <= kRestSteps; ++step) {
    const Vector2 before = ball.position;
    const std::string when = start.str() + "at step " + std::to_string(step) + ", ";
    const std::string crossed = FlyFrame(ball, stepsOut == 0);
    if (!crossed.empty())
      return when + crossed;
    if (!Finite(ball))
      return when + "not finite";
    stepsOut = desktop.InPlay(WindowOf(ball)) ? 0 : stepsOut + 1;
    if (stepsOut > kMaxStepsOutOfPlay)
      return when + "out of play since " + std::to_string(stepsOut) + " steps";
    const bool still = before.x == ball.position.x && before.y == ball.position.y &&
                       ball.velocity.x == 0 && ball.velocity.y == 0;
    if (still)
      return stepsOut == 0 && ball.position.y == ball.FloorY() &&
                     !desktop.InPlay(Lower(WindowOf(ball)))
                 ? ""
                 : when + "still off the floor at (" + std::to_string(ball.position.x) + ", " +
                       std::to_string(ball.position.y) + ")";
  }
  return start.str() + "not at rest after " + std::to_string(kRestSteps) + " steps, at (" +
         std::to_string(ball.position.x) + ", " + std::to_string(ball.position.y) + ") moving (" +
         std::to_string(ball.velocity.x) + ", " + std::to_string(ball.velocity.y) + ")";
}

TEST_F(BallDesktopPropertyTest, EveryThrowStaysInPlayAndComesToRestOnAFloor) {
  const unsigned firstSeed = FirstSeed();
  int failures = 0;
  for (int i = 0; i < kThrows && failures < 5; ++i) {
    const unsigned seed = firstSeed + i;
    RandomDesktop random(seed);
    const std::vector<Monitor> monitors = random.Monitors();
    FakeDesktop fake(monitors);
    const std::string broken = FlyThrow(random, monitors);
    if (!broken.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ":" << Describe(monitors) << "; " << broken;
    }
  }
}

}  // namespace
