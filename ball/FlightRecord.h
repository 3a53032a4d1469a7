// What one flight step did, in the order it happened: where the ball was when the step began, and
// each sub-step's resulting state with its time within the step, the sound it made and whether
// it scored. The ball's presenter shows the flight from these states after the step.
#pragma once

#include <cstddef>

#include "ball/Vector2.h"

class FlightRecord {
 public:
  struct State {
    double atMs;       // milliseconds of flight since the step began
    Vector2 position;  // screen pixels, top-left corner of the window
    int frame;         // the picture of the strip shown there
    int sound;         // wave resource sounded there, or kNoSound
    bool scored;       // the score changed there
  };

  static constexpr int kNoSound = 0;
  // A step after a long pause may fly many sub-steps; only this many states are kept, the last
  // one standing for all those after it and carrying their sounds and score.
  static constexpr std::size_t kMaxStates = 10;

  // Forgets the last step; the new one begins at position with frame shown.
  void Begin(const Vector2& position, int frame);
  void Add(const State& state);

  std::size_t Count() const;
  const State& At(std::size_t index) const;

 private:
  State states[kMaxStates];
  std::size_t count = 0;
};
