// The scale the toy draws itself at on a monitor: one of the steps Windows offers, from 100 % to
// 500 %, taken from the monitor's dpi (96 dpi is 100 %). At scale s the toy is its 96-dpi self
// magnified: every length in pixels is s times its 96-dpi value.
//
// The rule, kept here alone: a whole-pixel length v becomes MulDiv(v, P, 100) at a step P up to
// 300 %, rounded half away from zero; above 300 % it is twice its length at half the step, since
// the pictures there are those of half the scale with every pixel doubled. The flight, which
// works in screen pixels, takes its pixel numbers (sizes, speeds, gravity, thresholds) times the
// factor P / 100. At 100 % both leave every number exactly as it is.
#pragma once

class DisplayScale {
 public:
  // 100 %.
  DisplayScale();

  // The step nearest to dpi / 96; of two as near, the lower. Below 100 % is 100 %.
  static DisplayScale FromDpi(int dpi);
  // The step itself, for a percentage that is one of the steps.
  static DisplayScale FromPercent(int percent);

  static constexpr int kStepCount = 12;
  static const int kSteps[kStepCount];  // percent, ascending
  static constexpr int kBaseDpi = 96;   // 100 %

  // A whole-pixel length, or a coordinate within a window, at this scale.
  int Length(int pixels) const;
  // P / 100, for the flight's pixel numbers.
  double Factor() const;

  // Whether this scale is half the scale doubled pixel for pixel (above 300 %).
  bool IsDoubled() const;
  // The step whose pictures this scale shows: itself, or half of it when doubled.
  int PictureStep() const;

  int percent;
};

bool operator==(const DisplayScale& a, const DisplayScale& b);
bool operator!=(const DisplayScale& a, const DisplayScale& b);
