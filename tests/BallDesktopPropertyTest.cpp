// Random throws on random desktops, where the corners between monitors are. Two or three
// monitors of different sizes, each beside, above or below another: meeting it along part of an
// edge or all of it, a little apart from it, or overlapping it, with taskbars at any edge; the
// ball thrown from anywhere in play, in any direction, up to 5000 pixels per second. And a table
// of desktops with the narrowest ways between monitors, thrown at up to 60,000 pixels per second:
// monitors that meet only at a corner, that sit a few pixels apart on a diagonal, and monitor
// strips thinner than the ball, each step as late as the frame loop's may be. Whatever the throw,
// the flight stays finite, the ball never stays out of the play areas, its path from step to step
// never crosses a part outside them, it never reaches a place in play that it could not roll to
// from where it was thrown, and it comes to rest within a bounded time where one pixel lower would
// leave the desktop.
//
// Every throw has a seed of its own, printed when it fails; KESTROW_PROPERTY_SEED=<seed> starts
// the run at that throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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
constexpr double kStepMs = 50;     // as the frame loop steps
constexpr double kSubStepMs = 20;  // the flight's sub-steps of a step: two, and the rest
// The frame loop steps a little late, by the machine's timing; a table row may step so.
constexpr double kMostLateMs = 2;
constexpr double kMaxSpeed = 5000;               // pixels per second, of a throw
constexpr double kFullTurn = 6.283185307179586;  // radians
constexpr int kRestSteps = 600;                  // 30 s of flight to come to rest
constexpr int kMaxGap = 60;                      // pixels between two monitors set apart
constexpr int kMaxOverlap = 200;                 // pixels of one monitor over another
// A contact sets the ball back along its own edge only; at a corner between monitors the first
// bounce may leave it out along the other, and the second edge follows at the next step.
constexpr int kMaxStepsOutOfPlay = 2;
constexpr double kSubStepSeconds = 0.02;
constexpr double kBounceFactor = 0.75;  // of the speed across an edge, kept at a bounce
constexpr double kGravityPerStep = 60;  // pixels per second gained in a step, at most

// The flight without a window: the ball's moves go nowhere, so thousands of flights take a moment.
class UnseenBall : public Ball {
 public:
  UnseenBall() : Ball(nullptr) {}
  void MoveTo(int, int, int) override {}
};

const int kSizes[][2] = {{640, 480},  {800, 600},   {1024, 768}, {1280, 1024},
                         {1366, 768}, {1920, 1080}, {1080, 1920}};
const int kTaskbarThicknesses[] = {30, 40, 48, 60};
constexpr int kLongestStrip = 2000;  // pixels along the side of a monitor strip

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
      if (OverlapsNone(next, bounds) || apart < 0)
        bounds.push_back(next);
    }
    return WithTaskbars(bounds);
  }

  // The primary at (0, 0) and one or two more, each at a corner of an earlier monitor and
  // diagonally beyond it, overlapping no other: meeting it at that corner alone, or apart by 1 to
  // kMaxGap pixels along each axis.
  std::vector<Monitor> AtCorners(bool apart) {
    std::vector<RECT> bounds = {Sized(0, 0)};
    const int count = Between(2, 3);
    while (static_cast<int>(bounds.size()) < count) {
      const RECT other = bounds[Between(0, static_cast<int>(bounds.size()) - 1)];
      const RECT next =
          AtCorner(other, apart ? Between(1, kMaxGap) : 0, apart ? Between(1, kMaxGap) : 0);
      if (OverlapsNone(next, bounds))
        bounds.push_back(next);
    }
    return WithTaskbars(bounds);
  }

  // The primary and a monitor strip thinner than the ball, by a side of it, facing part of that
  // side or all of it, against it or a little apart; sometimes a third monitor beside either.
  std::vector<Monitor> WithAThinStrip() {
    std::vector<RECT> bounds = {Sized(0, 0)};
    while (bounds.size() < 2) {
      const int thin = Between(1, kBallSize - 1);
      const int along = Between(kBallSize, kLongestStrip);
      const bool upright = Between(0, 1) == 0;
      const RECT strip = {0, 0, upright ? thin : along, upright ? along : thin};
      const RECT next = Beside(bounds[0], Between(0, 3) == 0 ? Between(1, kMaxGap) : 0, strip);
      if (OverlapsNone(next, bounds))
        bounds.push_back(next);
    }
    while (Between(0, 1) == 0 && bounds.size() < 3) {
      const RECT next = Beside(bounds[Between(0, 1)], 0, Sized(0, 0));
      if (OverlapsNone(next, bounds))
        bounds.push_back(next);
    }
    std::vector<Monitor> monitors = WithTaskbars({bounds[0]});
    for (size_t i = 1; i < bounds.size(); ++i)
      monitors.push_back({bounds[i], bounds[i]});
    return monitors;
  }

 private:
  // A taskbar at any edge of most of the monitors.
  std::vector<Monitor> WithTaskbars(const std::vector<RECT>& bounds) {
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

  static bool OverlapsNone(const RECT& next, const std::vector<RECT>& bounds) {
    for (const RECT& taken : bounds)
      if (Overlap(next, taken))
        return false;
    return true;
  }

  RECT Sized(int left, int top) {
    const int* size = kSizes[Between(0, static_cast<int>(std::size(kSizes)) - 1)];
    return {left, top, left + size[0], top + size[1]};
  }

  // apart: pixels between the two, or over one another where negative.
  RECT Beside(const RECT& other, int apart) { return Beside(other, apart, Sized(0, 0)); }

  // The same for a monitor of next's size; next stands at (0, 0).
  RECT Beside(const RECT& other, int apart, RECT next) {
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

  // A monitor diagonally beyond a corner of the other, apartX and apartY pixels from it.
  RECT AtCorner(const RECT& other, int apartX, int apartY) {
    RECT next = Sized(0, 0);
    const int width = next.right;
    const int height = next.bottom;
    next.left = Between(0, 1) == 0 ? other.right + apartX : other.left - width - apartX;
    next.top = Between(0, 1) == 0 ? other.bottom + apartY : other.top - height - apartY;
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

// Where along a straight move from a to b (0 at a, 1 at b) the coordinate passes a whole pixel.
void PixelCrossings(double a, double b, std::vector<double>* crossings) {
  if (a == b)
    return;
  for (double pixel = std::ceil(std::min(a, b)); pixel <= std::max(a, b); ++pixel)
    crossings->push_back((pixel - a) / (b - a));
}

// Whether the ball's window, moved in a straight line between two points, stays in play all the
// way. The window stands at the truncated position, so it moves only where the path passes a
// whole pixel along either axis: looked at between each two such crossings and at the end, it is
// seen at every place it takes. Where it moves along both axes at once it passes one of the two
// corners between, and both must be in play.
bool PathInPlay(const Desktop& desktop, const Vector2& from, const Vector2& to) {
  const RECT start = WindowAt(from.x, from.y);
  const RECT end = WindowAt(to.x, to.y);
  RECT box;
  UnionRect(&box, &start, &end);
  if (desktop.InPlay(box))
    return true;
  std::vector<double> crossings = {0, 1};
  PixelCrossings(from.x, to.x, &crossings);
  PixelCrossings(from.y, to.y, &crossings);
  std::sort(crossings.begin(), crossings.end());
  std::vector<double> looks;
  for (size_t i = 1; i < crossings.size(); ++i)
    if (crossings[i - 1] < crossings[i])
      looks.push_back((crossings[i - 1] + crossings[i]) / 2);
  looks.push_back(1);
  RECT last = start;
  for (const double t : looks) {
    const RECT at = WindowAt(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    const RECT corner = {at.left, last.top, at.left + kBallSize, last.top + kBallSize};
    const RECT otherCorner = {last.left, at.top, last.left + kBallSize, at.top + kBallSize};
    if (!desktop.InPlay(at) || !desktop.InPlay(corner) || !desktop.InPlay(otherCorner))
      return false;
    last = at;
  }
  return true;
}

// The places where the play areas hold the ball, and which of them join: two held places join
// when the ball can go from one to the other through held places a pixel at a time. The ball's
// window starts or ends at a pixel column only at each edge of an area and at that edge less the
// ball's size less one, so those columns and the same rows cut the plane into cells in each of
// which every place is held or none is. Cells that share a side and are both held join.
class HeldPlaces {
 public:
  explicit HeldPlaces(const Desktop& desktop) {
    for (int i = 0; i < desktop.count; ++i) {
      const RECT area = desktop.PlayArea(i);
      for (const long x : {area.left, area.right})
        xs.insert(xs.end(), {x, x - (kBallSize - 1)});
      for (const long y : {area.top, area.bottom})
        ys.insert(ys.end(), {y, y - (kBallSize - 1)});
    }
    for (std::vector<long>* cuts : {&xs, &ys}) {
      std::sort(cuts->begin(), cuts->end());
      cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    columns = static_cast<int>(xs.size()) - 1;
    rows = static_cast<int>(ys.size()) - 1;
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column)
        regions.push_back(desktop.InPlay(WindowAt(xs[column], ys[row])) ? kUnlabelled : kNotHeld);
    for (int cell = 0; cell < columns * rows; ++cell)
      if (regions[cell] == kUnlabelled)
        Label(cell, cell);
  }

  // Which joined places the ball's window belongs to; kNotHeld where it is not held.
  int RegionOf(const RECT& window) const {
    const int column = CellAlong(xs, window.left);
    const int row = CellAlong(ys, window.top);
    if (column < 0 || column >= columns || row < 0 || row >= rows)
      return kNotHeld;
    return regions[row * columns + column];
  }

  static constexpr int kNotHeld = -1;

 private:
  static constexpr int kUnlabelled = -2;

  static int CellAlong(const std::vector<long>& cuts, long at) {
    return static_cast<int>(std::upper_bound(cuts.begin(), cuts.end(), at) - cuts.begin()) - 1;
  }

  void Label(int first, int region) {
    std::vector<int> todo = {first};
    regions[first] = region;
    while (!todo.empty()) {
      const int cell = todo.back();
      todo.pop_back();
      const int column = cell % columns;
      const int row = cell / columns;
      const int sides[][2] = {
          {column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
      for (const auto& side : sides) {
        if (side[0] < 0 || side[0] >= columns || side[1] < 0 || side[1] >= rows)
          continue;
        const int next = side[1] * columns + side[0];
        if (regions[next] == kUnlabelled) {
          regions[next] = region;
          todo.push_back(next);
        }
      }
    }
  }

  std::vector<long> xs;
  std::vector<long> ys;
  int columns = 0;
  int rows = 0;
  std::vector<int> regions;  // of each cell, row by row
};

// How many steps in a row the ball may stay out of the play areas, thrown at speed (pixels per
// second). Past the end of the desktop along an edge, the ball meets the floor and the ceiling of
// its play area before its walls; while it crosses the area from one to the other within a
// sub-step, it meets one of them at every step, each contact ending the step, and meets the wall
// that brings it back only once the bounces have taken enough of its speed.
int StepsOutOfPlayAllowed(double speed, const Desktop& desktop) {
  long room = LONG_MAX;
  for (int i = 0; i < desktop.count; ++i) {
    const RECT area = desktop.PlayArea(i);
    const long across = std::min(area.right - area.left, area.bottom - area.top) - kBallSize;
    if (across >= 0)
      room = std::min(room, across);
  }
  int steps = kMaxStepsOutOfPlay;
  for (double across = speed; across * kSubStepSeconds > room;
       across = across * kBounceFactor + kGravityPerStep)
    ++steps;
  return steps;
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
  std::string FlyThrow(RandomDesktop& random,
                       const std::vector<Monitor>& monitors,
                       double maxSpeed,
                       double mostLateMs);
  std::string FlyFrame(Ball& ball, double stepMs, bool inPlay, const HeldPlaces& places, int home);
  void ThrowOnDesktops(std::vector<Monitor> (*layout)(RandomDesktop&),
                       double maxSpeed,
                       double mostLateMs);
};

std::string Where(const Vector2& at) {
  return "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
}

// Flies one frame loop step of stepMs as its sub-steps, one step each, so that the path of each is
// a straight line: a contact ends the frame's flight, as it ends a step, the rest of its time
// dropped. Each sub-step that meets no edge, starting in play, must stay in play all the way,
// and wherever a sub-step leaves the ball in play, it must be among the places joined to home.
// Returns an empty string, or where the ball crossed a part outside the play areas.
std::string BallDesktopPropertyTest::FlyFrame(Ball& ball,
                                              double stepMs,
                                              bool inPlay,
                                              const HeldPlaces& places,
                                              int home) {
  const Desktop& desktop = TheDesktop();
  double flownMs = 0;
  for (const double subStepMs : {kSubStepMs, kSubStepMs, stepMs - 2 * kSubStepMs}) {
    const Vector2 before = ball.position;
    AdvanceClock(subStepMs);
    flownMs += subStepMs;
    const bool contact = ball.Step() != Ball::kNoContact;
    const int region = places.RegionOf(WindowOf(ball));
    if (region != HeldPlaces::kNotHeld && region != home)
      return "reached " + Where(ball.position) + " from " + Where(before) +
             ", a place it cannot roll to from where it was thrown";
    if (contact) {
      AdvanceClock(stepMs - flownMs);
      ball.physicsClock.Restart();
      return "";
    }
    if (inPlay && desktop.InPlay(WindowOf(ball)) && !PathInPlay(desktop, before, ball.position))
      return "crossed a part outside the play areas from " + Where(before) + " to " +
             Where(ball.position);
    inPlay = desktop.InPlay(WindowOf(ball));
  }
  return "";
}

// Flies one throw, from a place in a play area with room for the ball, at up to maxSpeed pixels
// per second, each step up to mostLateMs late; an empty string when every property held, else
// what broke and when.
std::string BallDesktopPropertyTest::FlyThrow(RandomDesktop& random,
                                              const std::vector<Monitor>& monitors,
                                              double maxSpeed,
                                              double mostLateMs) {
  const Desktop& desktop = TheDesktop();
  RECT area;
  do
    area = desktop.PlayArea(random.Between(0, static_cast<int>(monitors.size()) - 1));
  while (area.right - area.left < kBallSize || area.bottom - area.top < kBallSize);
  UnseenBall ball;
  ball.position = Vector2(random.Uniform(area.left, area.right - kBallSize),
                          random.Uniform(area.top, area.bottom - kBallSize));
  const double angle = random.Uniform(0, kFullTurn);
  const double speed = random.Uniform(0, maxSpeed);
  ball.velocity = Vector2(speed * std::cos(angle), speed * std::sin(angle));
  std::ostringstream start;
  start << "from (" << ball.position.x << ", " << ball.position.y << ") at (" << ball.velocity.x
        << ", " << ball.velocity.y << "): ";
  const HeldPlaces places(desktop);
  const int home = places.RegionOf(WindowOf(ball));
  const int mostStepsOut = StepsOutOfPlayAllowed(speed, desktop);

  int stepsOut = 0;
  for (int step = 1; step <= kRestSteps; ++step) {
    const Vector2 before = ball.position;
    const std::string when = start.str() + "at step " + std::to_string(step) + ", ";
    const double stepMs = kStepMs + (mostLateMs > 0 ? random.Uniform(0, mostLateMs) : 0);
    const std::string crossed = FlyFrame(ball, stepMs, stepsOut == 0, places, home);
    if (!crossed.empty())
      return when + crossed;
    if (!Finite(ball))
      return when + "not finite";
    stepsOut = desktop.InPlay(WindowOf(ball)) ? 0 : stepsOut + 1;
    if (stepsOut > mostStepsOut)
      return when + "out of play since " + std::to_string(stepsOut) + " steps";
    const bool still = before.x == ball.position.x && before.y == ball.position.y &&
                       ball.velocity.x == 0 && ball.velocity.y == 0;
    if (still)
      return stepsOut == 0 && ball.position.y == ball.FloorY() &&
                     !desktop.InPlay(Lower(WindowOf(ball)))
                 ? ""
                 : when + "still off the floor at " + Where(ball.position);
  }
  return start.str() + "not at rest after " + std::to_string(kRestSteps) + " steps, at " +
         Where(ball.position) + " moving " + Where(ball.velocity);
}

// kThrows throws, each on a desktop laid out by layout from the throw's seed; stops at the fifth
// failure.
void BallDesktopPropertyTest::ThrowOnDesktops(std::vector<Monitor> (*layout)(RandomDesktop&),
                                              double maxSpeed,
                                              double mostLateMs) {
  const unsigned firstSeed = FirstSeed();
  int failures = 0;
  for (int i = 0; i < kThrows && failures < 5; ++i) {
    const unsigned seed = firstSeed + i;
    RandomDesktop random(seed);
    const std::vector<Monitor> monitors = layout(random);
    FakeDesktop fake(monitors);
    const std::string broken = FlyThrow(random, monitors, maxSpeed, mostLateMs);
    if (!broken.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ":" << Describe(monitors) << "; " << broken;
    }
  }
}

TEST_F(BallDesktopPropertyTest, EveryThrowStaysInPlayAndComesToRestOnAFloor) {
  ThrowOnDesktops([](RandomDesktop& random) { return random.Monitors(); }, kMaxSpeed, 0);
}

struct NarrowWayCase {
  const char* name;
  std::vector<Monitor> (*layout)(RandomDesktop& random);
  double maxSpeed;  // pixels per second, of a throw
};

class BallNarrowWayPropertyTest : public BallDesktopPropertyTest,
                                  public ::testing::WithParamInterface<NarrowWayCase> {};

// Past a corner, a gap or a strip of another monitor the ball stays where it can roll to from its
// throw, never lost off the desktop, however hard it is thrown.
TEST_P(BallNarrowWayPropertyTest, EveryThrowStaysInPlayAndComesToRestOnAFloor) {
  ThrowOnDesktops(GetParam().layout, GetParam().maxSpeed, kMostLateMs);
}

std::vector<Monitor> MeetingAtCorners(RandomDesktop& random) {
  return random.AtCorners(false);
}
std::vector<Monitor> ApartOnDiagonals(RandomDesktop& random) {
  return random.AtCorners(true);
}
std::vector<Monitor> WithAThinStrip(RandomDesktop& random) {
  return random.WithAThinStrip();
}

INSTANTIATE_TEST_SUITE_P(
    NarrowWays,
    BallNarrowWayPropertyTest,
    ::testing::Values(NarrowWayCase{"MeetingAtACorner", MeetingAtCorners, 6000},
                      NarrowWayCase{"MeetingAtACornerThrownHard", MeetingAtCorners, 60000},
                      NarrowWayCase{"ApartOnADiagonal", ApartOnDiagonals, 6000},
                      NarrowWayCase{"ApartOnADiagonalThrownHard", ApartOnDiagonals, 60000},
                      NarrowWayCase{"AThinStrip", WithAThinStrip, 6000},
                      NarrowWayCase{"AThinStripThrownHard", WithAThinStrip, 60000}),
    [](const ::testing::TestParamInfo<NarrowWayCase>& info) { return info.param.name; });

}  // namespace
