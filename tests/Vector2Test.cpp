// The vector type: component-wise arithmetic, operand order and distance.
#include <gtest/gtest.h>

#include <type_traits>

#include "ball/Vector2.h"

namespace {

TEST(Vector2Test, DefaultVectorsAreZeroAlsoInAnArray) {
  // Elements of an array are default-constructed one by one, so a component left unset could show
  // as garbage in either of them.
  const Vector2 samples[2];
  for (const Vector2& v : samples) {
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, 0.0);
  }
}

struct OperationCase {
  const char* name;
  char op;
  Vector2 a;
  Vector2 b;
  Vector2 expected;
};

class Vector2OperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Vector2OperationTest, GivesTheComponentsAndLeavesTheOperands) {
  const OperationCase& c = GetParam();
  // Working on copies lets the last four checks compare the operands with the untouched case
  // values.
  const Vector2 a = c.a;
  const Vector2 b = c.b;
  // Any sign other than '+' and '-' multiplies.
  const Vector2 result = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
  EXPECT_DOUBLE_EQ(result.x, c.expected.x);
  EXPECT_DOUBLE_EQ(result.y, c.expected.y);
  // Operands must be exactly unchanged, while the results above may differ by a few rounding
  // steps, as 600 * 0.02 can.
  EXPECT_EQ(a.x, c.a.x);
  EXPECT_EQ(a.y, c.a.y);
  EXPECT_EQ(b.x, c.b.x);
  EXPECT_EQ(b.y, c.b.y);
}

// The numbers tell mistakes apart: swapped operands would turn (3, 4) into (-3, -4), and a dot
// product of (3, -4) and (2, 0.5) would be the single number 4, not (6, -2).
INSTANTIATE_TEST_SUITE_P(
    Operations,
    Vector2OperationTest,
    ::testing::Values(OperationCase{"Sum", '+', Vector2(1.5, -2), Vector2(3, 7.25),
                                    Vector2(4.5, 5.25)},
                      OperationCase{"DifferenceLeftOperandFirst", '-', Vector2(5, 7), Vector2(2, 3),
                                    Vector2(3, 4)},
                      OperationCase{"VelocityTimesTimeStep", '*', Vector2(600, 0),
                                    Vector2(0.02, 0.02), Vector2(12, 0)},
                      OperationCase{"GravityTimesTimeStep", '*', Vector2(0, 1200),
                                    Vector2(0.02, 0.02), Vector2(0, 24)},
                      OperationCase{"ProductIsPerComponent", '*', Vector2(3, -4), Vector2(2, 0.5),
                                    Vector2(6, -2)}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

// The second pair differs by 266.5 and 285, whose squares add up to 152247.25, with a root of
// about 390.189.
TEST(Vector2Test, DistanceIsEuclideanAndSymmetric) {
  EXPECT_DOUBLE_EQ(Distance(Vector2(0, 0), Vector2(3, 4)), 5.0);
  const Vector2 a(325, 625);
  const Vector2 b(591.5, 340);
  EXPECT_DOUBLE_EQ(Distance(a, b), Distance(b, a));
  EXPECT_NEAR(Distance(a, b), 390.19, 0.01);
}

// Deleting a derived object through a Vector2 pointer is defined only with a virtual destructor.
TEST(Vector2Test, HasAVirtualDestructor) {
  EXPECT_TRUE(std::has_virtual_destructor<Vector2>::value);
}

}  // namespace
