#include "ball/FlightRecord.h"

void FlightRecord::Begin(const State& state) {
  states[0] = state;
  states[0].atMs = 0;
  count = 1;
}

// Should every kept state but the first sound or score (no flight comes near: a step ends at its
// first contact and scores at most once), the newer state takes the last one's place and keeps the
// last one's sound where it has none of its own.
void FlightRecord::Add(const State& state) {
  if (count < kMaxStates || GiveWay()) {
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

bool FlightRecord::GiveWay() {
  for (std::size_t i = 1; i < count; ++i) {
    if (!HasNews(states[i])) {
      for (std::size_t j = i + 1; j < count; ++j)
        states[j - 1] = states[j];
      --count;
      return true;
    }
  }
  return false;
}

bool FlightRecord::HasNews(const State& state) {
  return state.sound != kNoSound || state.scored;
}

std::size_t FlightRecord::Count() const {
  return count;
}

const FlightRecord::State& FlightRecord::At(std::size_t index) const {
  return states[index];
}
