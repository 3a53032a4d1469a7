// What one flight step did, in the order it happened: where the ball was when the step began, and
// each sub-step's resulting state with its time within the step, the sound it made and whether
// it scored. The ball's presenter shows the flight from these states after the step.
#pragma once

#include <cstddef>

#include "ball/Vector2.h"
#include "window/DisplayScale.h"

class FlightRecord {
 public:
  struct State {
    double atMs;         // milliseconds of flight since the step began
    Vector2 position;    // screen pixels, top-left corner of the window
    int frame;           // the picture of the strip shown there
    DisplayScale scale;  // the ball's size there
    int sound;           // wave resource sounded there, or kNoSound
    bool scored;         // the score changed there
  };

  static constexpr int kNoSound = 0;
  // A step after a long pause may fly many sub-steps. When this many states are kept, the oldest
  // one after the first that neither sounds nor scores gives way to the next: it is a place the
  // ball passed long before the step ended, which the line between its neighbours stands for. So
  // every sound and score of the step is kept, and its newest places, which are shown as they are.
  static constexpr std::size_t kMaxStates = 64;

  // Forgets the last step; the new one begins at the state.
  void Begin(const State& state);
  void Add(const State& state);

  std::size_t Count() const;
  const State& At(std::size_t index) const;

  static bool HasNews(const State& state);

 private:
  // Drops the oldest state after the first that has no news; false when there is none.
  bool GiveWay();

  State states[kMaxStates];
  std::size_t count = 0;
};
