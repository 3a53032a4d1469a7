// Shows the ball's flight on the screen a little behind the flight itself: at each refresh the
// ball window stands where the flight took the ball that long before, on the straight line
// between the two recorded sub-step states around that moment. A sub-step's sound is played, and
// a basket's new score shown, at the refresh whose picture shows that sub-step's state.
#pragma once

#include <cstddef>

#include "ball/FlightRecord.h"
#include "ball/Vector2.h"
#include "base/Stopwatch.h"

class SpriteWindow;

class BallPresenter {
 public:
  // The ball window it moves; the window's instance has the sounds, its owner shows the score.
  explicit BallPresenter(SpriteWindow* window);

  // The states of a step that flew stepMs of flight and ended now; the first state is where the
  // ball was when the step began, the window's place unless pictures are still to come.
  void Add(const FlightRecord& record, double stepMs);

  // Shows the picture due now; true while more are to come.
  bool ShowNow();

  // The ball changed size about its centre: the pictures still to come, and the one shown, move by
  // the change of its top-left corner. False, moving nothing, where no pictures are to come.
  bool Shift(const Vector2& by);

  // Forgets the pictures still to come, as a grab takes the ball wherever it is shown: where
  // some were still to come, *place becomes where the window shows the ball, with its fractions.
  // A score already counted is shown at once; the sounds not yet reached are dropped.
  void Drop(Vector2* place);

  // How far the pictures lag behind the flight: longer than the time between two steps, so that
  // the next step's states arrive before the pictures run out.
  static constexpr double kDelayMs = 64;

 private:
  struct Key {
    double showAtMs;  // clock reading at which the picture shows this state
    FlightRecord::State state;
  };

  // The keys still to be passed, oldest first, in a ring; when it is full the oldest goes.
  static constexpr std::size_t kMaxKeys = 4 * FlightRecord::kMaxStates;
  Key& KeyAt(std::size_t index);
  void PushKey(const Key& key);
  void PopKey();

  double NowMs() const;
  void Show(const Vector2& position, int frame);
  void ShowScore();
  void Sound(int sound);
  static bool HasNews(const Key& key);

  SpriteWindow* window;
  Stopwatch clock;
  Key keys[kMaxKeys];  // still to be passed, the first one already reached
  std::size_t firstKey;
  std::size_t keyCount;
  Vector2 shownPosition;
  int shownX;
  int shownY;
  int shownFrame;
  bool shownOnce;  // a picture has been shown; shownX, shownY and shownFrame hold it
};
