#include "ball/FlightRecord.h"

void FlightRecord::Begin(const Vector2& position, int frame) {
  states[0] = {0, position, frame, kNoSound, false};
  count = 1;
}

void FlightRecord::Add(const State& state) {
  if (count < kMaxStates) {
    states[count++] = state;
    return;
  }
  State& last = states[count - 1];
  const int earlierSound = last.sound;
  const bool earlierScore = last.scored;
  last = state;
  if (last.sound == kNoSound)
    last.sound = earlierSound;
  last.scored = last.scored || earlierScore;
}

std::size_t FlightRecord::Count() const {
  return count;
}

const FlightRecord::State& FlightRecord::At(std::size_t index) const {
  return states[index];
}
