#include "ball/BallPresenter.h"

#include <algorithm>

#include "sound/SoundEffects.h"
#include "window/SpriteWindow.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

BallPresenter::BallPresenter(SpriteWindow* window)
    : window(window), shownX(0), shownY(0), shownFrame(0), shownOnce(false) {}

double BallPresenter::NowMs() const {
  return clock.Elapsed() * kMillisecondsPerSecond;
}

void BallPresenter::Add(const FlightRecord& record, double stepMs) {
  const std::vector<FlightRecord::State>& states = record.States();
  if (states.size() < 2)
    return;
  if (keys.empty())
    shownPosition = states.front().position;
  const double stepBeganMs = NowMs() - stepMs + kDelayMs;
  for (const FlightRecord::State& state : states) {
    // The step's clock and the presenter's are read a moment apart: never back in time.
    double showAtMs = stepBeganMs + state.atMs;
    if (!keys.empty())
      showAtMs = std::max(showAtMs, keys.back().showAtMs);
    keys.push_back({showAtMs, state});
  }
}

bool BallPresenter::HasNews(const Key& key) {
  return key.state.sound != FlightRecord::kNoSound || key.state.scored;
}

// The states whose time has come are passed, except that a state that sounds or scores is shown
// as it is, at the first refresh that reaches it, so that its picture comes with its news.
bool BallPresenter::ShowNow() {
  if (keys.empty())
    return false;
  const double now = NowMs();
  if (now < keys.front().showAtMs)
    return true;
  while (keys.size() > 1 && keys[1].showAtMs <= now) {
    keys.pop_front();
    if (HasNews(keys.front()))
      break;
  }
  Key& from = keys.front();
  if (HasNews(from) || keys.size() == 1) {
    Show(from.state.position, from.state.frame);
    if (from.state.scored)
      ShowScore();
    Sound(from.state.sound);
    from.state.sound = FlightRecord::kNoSound;
    from.state.scored = false;
    if (keys.size() == 1) {
      keys.clear();
      return false;
    }
    return true;
  }
  const Key& to = keys[1];
  const double span = to.showAtMs - from.showAtMs;
  const double share = span > 0 ? (now - from.showAtMs) / span : 1;
  const Vector2 along = from.state.position +
                        (to.state.position - from.state.position) * Vector2(share, share);
  Show(along, from.state.frame);
  return true;
}

// A picture that stands where the last one did moves nothing.
void BallPresenter::Show(const Vector2& position, int frame) {
  shownPosition = position;
  const int x = static_cast<int>(position.x);
  const int y = static_cast<int>(position.y);
  if (shownOnce && x == shownX && y == shownY && frame == shownFrame)
    return;
  shownOnce = true;
  shownX = x;
  shownY = y;
  shownFrame = frame;
  window->MoveTo(x, y, frame);
}

void BallPresenter::ShowScore() {
  InvalidateRect(GetParent(window->hwnd), nullptr, FALSE);
}

void BallPresenter::Sound(int sound) {
  if (sound != FlightRecord::kNoSound)
    PlayEffect(sound, window->instance);
}

void BallPresenter::Drop(Vector2* place) {
  if (keys.empty())
    return;
  *place = shownPosition;
  const bool scored = std::any_of(keys.begin(), keys.end(),
                                  [](const Key& key) { return key.state.scored; });
  if (scored)
    ShowScore();
  keys.clear();
}
