#include "ball/FlightRecord.h"

void FlightRecord::Begin(const Vector2& position, int frame) {
  states.clear();
  states.push_back({0, position, frame, kNoSound, false});
}

void FlightRecord::Add(const State& state) {
  if (states.size() < kMaxStates) {
    states.push_back(state);
    return;
  }
  State& last = states.back();
  const int earlierSound = last.sound;
  const bool earlierScore = last.scored;
  last = state;
  if (last.sound == kNoSound)
    last.sound = earlierSound;
  last.scored = last.scored || earlierScore;
}

const std::vector<FlightRecord::State>& FlightRecord::States() const {
  return states;
}
