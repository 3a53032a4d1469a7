#include "window/DisplayScale.h"

#include <windows.h>

namespace {

constexpr int kHundred = 100;
constexpr int kLargestDrawnStep = 300;  // above it the pictures are half the step doubled
constexpr int kDoubling = 2;

}  // namespace

const int DisplayScale::kSteps[kStepCount] = {100, 125, 150, 175, 200, 225,
                                              250, 300, 350, 400, 450, 500};

DisplayScale::DisplayScale() : percent(kHundred) {}

// Compared in units of 1/96 percent, so no rounding decides the nearest step.
DisplayScale DisplayScale::FromDpi(int dpi) {
  const long long wanted = static_cast<long long>(dpi) * kHundred;
  int nearest = kSteps[0];
  long long nearestDistance = -1;
  for (const int step : kSteps) {
    const long long scaled = static_cast<long long>(step) * kBaseDpi;
    const long long distance = scaled > wanted ? scaled - wanted : wanted - scaled;
    if (nearestDistance < 0 || distance < nearestDistance) {
      nearest = step;
      nearestDistance = distance;
    }
  }
  return FromPercent(nearest);
}

DisplayScale DisplayScale::FromPercent(int percent) {
  DisplayScale scale;
  scale.percent = percent;
  return scale;
}

int DisplayScale::Length(int pixels) const {
  if (IsDoubled())
    return kDoubling * MulDiv(pixels, PictureStep(), kHundred);
  return MulDiv(pixels, percent, kHundred);
}

double DisplayScale::Factor() const {
  return percent / static_cast<double>(kHundred);
}

bool DisplayScale::IsDoubled() const {
  return percent > kLargestDrawnStep;
}

int DisplayScale::PictureStep() const {
  return IsDoubled() ? percent / kDoubling : percent;
}

bool operator==(const DisplayScale& a, const DisplayScale& b) {
  return a.percent == b.percent;
}

bool operator!=(const DisplayScale& a, const DisplayScale& b) {
  return !(a == b);
}
