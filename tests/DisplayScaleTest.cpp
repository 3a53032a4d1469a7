// The scale steps, the nearest step to a dpi and the lengths at a step.
#include <gtest/gtest.h>

#include "window/DisplayScale.h"

namespace {

// A dpi and the step expected for it. The percentage of a dpi is dpi * 100 / 96, so 168 dpi is
// exactly 175 %, while 107 dpi is about 111.5 % and has to be brought to a step.
struct DpiCase {
  int dpi;
  int percent;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// DpiCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DpiCase& c, std::ostream* os) {
  *os << c.dpi << " dpi";
}

class NearestStepTest : public ::testing::TestWithParam<DpiCase> {};

// The distance is measured in percent: 130 dpi (135.4 %) lies 10.4 above 125 and 14.6 below 150,
// so it takes 125. At 264 dpi, 275 % lies 25 from both 250 and 300, and the lower wins.
TEST_P(NearestStepTest, TakesTheNearestStepAndOfTwoAsNearTheLower) {
  EXPECT_EQ(DisplayScale::FromDpi(GetParam().dpi).percent, GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Dpis,
                         NearestStepTest,
                         ::testing::Values(
                             // Each of the steps Windows offers.
                             DpiCase{96, 100},
                             DpiCase{120, 125},
                             DpiCase{144, 150},
                             DpiCase{168, 175},
                             DpiCase{192, 200},
                             DpiCase{216, 225},
                             DpiCase{240, 250},
                             DpiCase{288, 300},
                             DpiCase{336, 350},
                             DpiCase{384, 400},
                             DpiCase{432, 450},
                             DpiCase{480, 500},
                             // Custom scales: 110 dpi is 114.6 %, nearer 125 than 100; 130 dpi is
                             // 135.4 %, 133 dpi 138.5 %.
                             DpiCase{110, 125},
                             DpiCase{107, 100},
                             DpiCase{130, 125},
                             DpiCase{133, 150},
                             // Halfway between two steps: 112.5 % and 275 %.
                             DpiCase{108, 100},
                             DpiCase{264, 250},
                             // Below the first step and beyond the last, and no dpi at all.
                             DpiCase{72, 100},
                             DpiCase{0, 100},
                             DpiCase{-96, 100},
                             DpiCase{600, 500},
                             DpiCase{100000, 500}));

// A length in pixels at 100 % and the whole number of pixels expected at the step. Lengths may be
// negative.
struct LengthCase {
  int percent;
  int pixels;
  int scaled;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.pixels << " px at " << c.percent << " %";
}

class LengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthTest, IsTheLengthTimesTheStepRoundedHalfAwayFromZero) {
  EXPECT_EQ(DisplayScale::FromPercent(GetParam().percent).Length(GetParam().pixels),
            GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Lengths,
                         LengthTest,
                         ::testing::Values(LengthCase{100, 187, 187},
                                           LengthCase{100, -40, -40},
                                           LengthCase{100, 0, 0},
                                           LengthCase{125, 187, 234},
                                           LengthCase{125, 50, 63},
                                           LengthCase{125, -40, -50},
                                           LengthCase{125, -2, -3},
                                           LengthCase{125, 1, 1},
                                           LengthCase{150, 187, 281},
                                           LengthCase{150, 83, 125},
                                           LengthCase{150, -1, -2},
                                           LengthCase{175, 134, 235},
                                           LengthCase{200, 49, 98},
                                           LengthCase{225, 35, 79},
                                           LengthCase{250, 401, 1003},
                                           LengthCase{300, 187, 561},
                                           // Above 300 %: twice the length at half the step.
                                           LengthCase{350, 187, 654},
                                           LengthCase{350, 1, 4},
                                           LengthCase{400, 187, 748},
                                           LengthCase{450, 50, 226},
                                           LengthCase{500, 187, 936},
                                           LengthCase{500, -40, -200}));

// A default-constructed scale must be the 100 % step, without any call to FromDpi or FromPercent.
TEST(DisplayScaleTest, AtOneHundredPercentEveryLengthAndFactorIsUnchanged) {
  const DisplayScale scale;
  EXPECT_EQ(scale.percent, 100);
  EXPECT_EQ(scale.Factor(), 1.0);
  // Negative lengths and zero are covered too; ASSERT_EQ stops at the first mismatch instead of
  // reporting up to 2001 of them.
  for (int pixels = -1000; pixels <= 1000; ++pixels)
    ASSERT_EQ(scale.Length(pixels), pixels);
}

// These quotients are exact in binary floating point, so comparing with EXPECT_EQ needs no
// tolerance.
TEST(DisplayScaleTest, TheFactorIsTheStepOverOneHundred) {
  EXPECT_EQ(DisplayScale::FromPercent(125).Factor(), 1.25);
  EXPECT_EQ(DisplayScale::FromPercent(150).Factor(), 1.5);
  EXPECT_EQ(DisplayScale::FromPercent(350).Factor(), 3.5);
}

// The limit is exclusive: 300 keeps its own pictures, while 350 uses those of 175, doubled.
// Halving loses nothing, since 350, 400, 450 and 500 are even.
TEST(DisplayScaleTest, AboveThreeHundredPercentThePicturesAreHalfTheStepDoubled) {
  for (const int step : DisplayScale::kSteps) {
    const DisplayScale scale = DisplayScale::FromPercent(step);
    EXPECT_EQ(scale.IsDoubled(), step > 300) << step;
    EXPECT_EQ(scale.PictureStep(), step > 300 ? step / 2 : step) << step;
  }
}

}  // namespace
