#include "ball/BallPresenter.h"

#include <algorithm>

#include "sound/SoundEffects.h"
#include "window/SpriteWindow.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
// The pictures' lead over the steps: the lag aims this far beyond the longest recent interval.
constexpr double kLeadMs = 13;
constexpr double kPeakFallPerMs = 0.01;  // the longest interval forgets 10 ms a second
// A step whose flight begins within this of the last state added goes on from it; later, the
// flight started afresh (from a rest) and its pictures start a new run.
constexpr double kSameMomentMs = 5;
// The pictures' clock runs at 1 + (lag - aim) / kEasingMs times the flight's, within these.
constexpr double kEasingMs = 100;
constexpr double kSlowestRate = 0.75;
constexpr double kFastestRate = 1.25;
// A longer time between two pictures (the loop was held up) is not made up by a leap: the
// pictures go on from where they were, by at most two refreshes of a 50 Hz display.
constexpr double kLongestPictureGapMs = 40;

}  // namespace

BallPresenter::BallPresenter(SpriteWindow* window)
    : window(window),
      keys(),
      firstKey(0),
      keyCount(0),
      running(false),
      lastKeyMs(0),
      lastAddMs(0),
      peakIntervalMs(0),
      targetDelayMs(kDelayMs),
      playheadMs(0),
      lastPictureMs(0),
      shown(),
      picture(),
      pictureShown(false) {}

BallPresenter::Key& BallPresenter::KeyAt(std::size_t index) {
  return keys[(firstKey + index) % kMaxKeys];
}

const BallPresenter::Key& BallPresenter::KeyAt(std::size_t index) const {
  return keys[(firstKey + index) % kMaxKeys];
}

// The step's clock and the presenter's are read a moment apart: never back in time.
void BallPresenter::PushKey(double atMs, const FlightRecord::State& state) {
  if (running)
    atMs = std::max(atMs, lastKeyMs);
  if (keyCount == kMaxKeys)
    PopKey();
  keys[(firstKey + keyCount) % kMaxKeys] = {atMs, state};
  ++keyCount;
  lastKeyMs = atMs;
  running = true;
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
  const double now = NowMs();
  const double beganMs = now - stepMs;
  const bool continues = running && beganMs - lastKeyMs < kSameMomentMs;
  FollowStepInterval(now, continues);
  if (keyCount == 0) {
    if (continues)
      lastPictureMs = now;  // the pictures stood at the last state until now
    else
      StartRun(now, record.At(0));
  }
  for (std::size_t i = 0; i < record.Count(); ++i)
    PushKey(beganMs + record.At(i).atMs, record.At(i));
}

void BallPresenter::AddBetweenSteps(const FlightRecord::State& state) {
  PushKey(lastKeyMs, state);
}

// Only a step that goes on from the last one measures an interval; a fresh flight lets the
// longest interval fall by the time since.
void BallPresenter::FollowStepInterval(double now, bool continues) {
  const double sinceLastMs = now - lastAddMs;
  lastAddMs = now;
  peakIntervalMs =
      std::max(peakIntervalMs - kPeakFallPerMs * sinceLastMs, continues ? sinceLastMs : 0.0);
  targetDelayMs = std::clamp(peakIntervalMs + kLeadMs, kDelayMs, kLongestDelayMs);
}

// A new run of pictures starts where the window stands, the flight's first state, and lags by
// the aim from the start.
void BallPresenter::StartRun(double now, const FlightRecord::State& first) {
  running = false;
  playheadMs = now - targetDelayMs;
  lastPictureMs = now;
  shown = first;
  // The window may stand anywhere the ball was put: the first picture moves it.
  pictureShown = false;
}

bool BallPresenter::PicturesDue() const {
  return keyCount > 0;
}

// The playhead follows the clock at a rate that brings the lag to its aim; it never passes the
// newest state, nor lags more than the longest delay.
void BallPresenter::AdvancePlayhead(double now) {
  const double lagMs = lastPictureMs - playheadMs;
  const double rate =
      std::clamp(1 + (lagMs - targetDelayMs) / kEasingMs, kSlowestRate, kFastestRate);
  const double sinceMs = std::min(now - lastPictureMs, kLongestPictureGapMs);
  lastPictureMs = now;
  playheadMs = std::max(playheadMs + sinceMs * rate, now - kLongestDelayMs);
  playheadMs = std::min(playheadMs, KeyAt(keyCount - 1).atMs);
}

// The states the playhead has passed are passed, except that a state that sounds or scores is
// shown as it is, at the first refresh that reaches it, so that its picture comes with its news.
bool BallPresenter::ShowNow() {
  if (keyCount == 0)
    return false;
  AdvancePlayhead(NowMs());
  if (playheadMs < KeyAt(0).atMs)
    return true;
  while (keyCount > 1 && KeyAt(1).atMs <= playheadMs) {
    PopKey();
    if (FlightRecord::HasNews(KeyAt(0).state))
      break;
  }
  Key& from = KeyAt(0);
  if (FlightRecord::HasNews(from.state) || keyCount == 1)
    return ShowKey(&from);
  ShowBetween(from, KeyAt(1));
  return true;
}

// Shows the key as it is, with its sound and score; true while more keys are to come.
bool BallPresenter::ShowKey(Key* key) {
  Show(key->state);
  if (key->state.scored)
    ShowScore();
  if (key->state.sound != FlightRecord::kNoSound)
    StartEffect(key->state.sound, window->instance);
  key->state.sound = FlightRecord::kNoSound;
  key->state.scored = false;
  if (keyCount > 1)
    return true;
  keyCount = 0;
  return false;
}

// The place on the line between the two keys at the playhead, with the earlier key's picture.
void BallPresenter::ShowBetween(const Key& from, const Key& to) {
  FlightRecord::State between = from.state;
  const double span = to.atMs - from.atMs;
  if (span > 0 && from.state.scale == to.state.scale) {
    const double share = (playheadMs - from.atMs) / span;
    between.position =
        from.state.position + (to.state.position - from.state.position) * Vector2(share, share);
  }
  Show(between);
}

// A picture that stands where the last one did, turned and sized alike, moves nothing.
void BallPresenter::Show(const FlightRecord::State& state) {
  shown = state;
  const Picture next = {static_cast<int>(state.position.x), static_cast<int>(state.position.y),
                        state.frame, state.scale};
  if (pictureShown && next.x == picture.x && next.y == picture.y && next.frame == picture.frame &&
      next.scale == picture.scale)
    return;
  picture = next;
  pictureShown = true;
  window->ShowPicture(next.x, next.y, next.frame, next.scale);
}

void BallPresenter::ShowScore() {
  InvalidateRect(GetParent(window->hwnd), nullptr, FALSE);
}

BallPresenter::Seen BallPresenter::Drop() {
  Seen seen = {keyCount > 0, shown, 0, FlightRecord::kNoSound};
  for (std::size_t i = 0; i < keyCount; ++i) {
    const FlightRecord::State& state = KeyAt(i).state;
    if (!state.scored)
      continue;
    ++seen.unseenScores;
    if (state.sound != FlightRecord::kNoSound)
      seen.unseenScoreSound = state.sound;
  }
  keyCount = 0;
  running = false;
  return seen;
}
