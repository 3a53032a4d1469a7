#include "ball/BallPresenter.h"

#include <algorithm>

#include "sound/SoundEffects.h"
#include "window/SpriteWindow.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

BallPresenter::BallPresenter(SpriteWindow* window)
    : window(window),
      keys(),
      firstKey(0),
      keyCount(0),
      shownX(0),
      shownY(0),
      shownFrame(0),
      shownOnce(false) {}

BallPresenter::Key& BallPresenter::KeyAt(std::size_t index) {
  return keys[(firstKey + index) % kMaxKeys];
}

void BallPresenter::PushKey(const Key& key) {
  if (keyCount == kMaxKeys)
    PopKey();
  keys[(firstKey + keyCount) % kMaxKeys] = key;
  ++keyCount;
}

void BallPresenter::PopKey() {
  firstKey = (firstKey + 1) % kMaxKeys;
  --keyCount;
}

double BallPresenter::NowMs() const {
  return clock.Elapsed() * kMillisecondsPerSecond;
}

void BallPresenter::Add(const FlightRecord& record, double stepMs) {
  if (record.Count() < 2)
    return;
  if (keyCount == 0)
    shownPosition = record.At(0).position;
  const double stepBeganMs = NowMs() - stepMs + kDelayMs;
  for (std::size_t i = 0; i < record.Count(); ++i) {
    const FlightRecord::State& state = record.At(i);
    // The step's clock and the presenter's are read a moment apart: never back in time.
    double showAtMs = stepBeganMs + state.atMs;
    if (keyCount > 0)
      showAtMs = std::max(showAtMs, KeyAt(keyCount - 1).showAtMs);
    PushKey({showAtMs, state});
  }
}

bool BallPresenter::HasNews(const Key& key) {
  return key.state.sound != FlightRecord::kNoSound || key.state.scored;
}

// The states whose time has come are passed, except that a state that sounds or scores is shown
// as it is, at the first refresh that reaches it, so that its picture comes with its news.
bool BallPresenter::ShowNow() {
  if (keyCount == 0)
    return false;
  const double now = NowMs();
  if (now < KeyAt(0).showAtMs)
    return true;
  while (keyCount > 1 && KeyAt(1).showAtMs <= now) {
    PopKey();
    if (HasNews(KeyAt(0)))
      break;
  }
  Key& from = KeyAt(0);
  if (HasNews(from) || keyCount == 1) {
    Show(from.state.position, from.state.frame);
    if (from.state.scored)
      ShowScore();
    Sound(from.state.sound);
    from.state.sound = FlightRecord::kNoSound;
    from.state.scored = false;
    if (keyCount == 1) {
      keyCount = 0;
      return false;
    }
    return true;
  }
  const Key& to = KeyAt(1);
  const double span = to.showAtMs - from.showAtMs;
  const double share = span > 0 ? (now - from.showAtMs) / span : 1;
  const Vector2 along =
      from.state.position + (to.state.position - from.state.position) * Vector2(share, share);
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

bool BallPresenter::Shift(const Vector2& by) {
  if (keyCount == 0)
    return false;
  for (std::size_t i = 0; i < keyCount; ++i)
    KeyAt(i).state.position = KeyAt(i).state.position + by;
  shownOnce = false;  // the window, resized, stands where the flight is, not where it is shown
  Show(shownPosition + by, KeyAt(0).state.frame);
  return true;
}

void BallPresenter::Drop(Vector2* place) {
  if (keyCount == 0)
    return;
  *place = shownPosition;
  bool scored = false;
  for (std::size_t i = 0; i < keyCount; ++i)
    scored = scored || KeyAt(i).state.scored;
  if (scored)
    ShowScore();
  keyCount = 0;
}
