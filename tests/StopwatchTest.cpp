// The stopwatch under a controlled clock: the once-per-process clock decision, the fallback to
// the millisecond clock, and the conversions of both clocks to seconds.
#include <gtest/gtest.h>

#include "base/Stopwatch.h"

namespace {

// A scripted system: what it reports and how often it was asked.
struct FakeSystem {
  DWORD version = 0x23F00206;  // NT family: top bit clear
  int keyboardType = 4;
  int keyboardSubtype = 0;
  bool frequencyWorks = true;
  LONGLONG frequency = 1000000;
  LONGLONG counter = 0;
  DWORD milliseconds = 0;
  int versionCalls = 0;
  int keyboardCalls = 0;
  int frequencyCalls = 0;
};
// Shared by the fake clock functions below, which have plain system call signatures and so can't
// be handed any state of their own. SetUp resets it, so scripted values and call counts don't leak
// between tests.
FakeSystem fake;

DWORD WINAPI FakeGetVersion() {
  ++fake.versionCalls;
  return fake.version;
}
// Type and subtype queries share one counter, so a decision that needs both shows up as two calls.
int WINAPI FakeGetKeyboardType(int which) {
  ++fake.keyboardCalls;
  return which == 0 ? fake.keyboardType : fake.keyboardSubtype;
}
BOOL WINAPI FakeQueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  ++fake.frequencyCalls;
  frequency->QuadPart = fake.frequencyWorks ? fake.frequency : 0;
  return fake.frequencyWorks;
}
BOOL WINAPI FakeQueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = fake.counter;
  return TRUE;
}
DWORD WINAPI FakeTimeGetTime() {
  return fake.milliseconds;
}

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = clockCalls;
    savedDecision = useHighResTimer;
    clockCalls = {FakeGetVersion, FakeGetKeyboardType, FakeQueryPerformanceFrequency,
                  FakeQueryPerformanceCounter, FakeTimeGetTime};
    fake = FakeSystem();
    // Minus one stands for "not decided yet", so the first Stopwatch built in the test body
    // decides from the fake system, not from an earlier test's outcome.
    useHighResTimer = -1;
  }
  // The decision outlives any one stopwatch, so it is put back along with the calls; otherwise a
  // later test on the real clock would run with a choice made from scripted answers.
  void TearDown() override {
    clockCalls = saved;
    useHighResTimer = savedDecision;
  }
  ClockCalls saved;
  int savedDecision;
};

// An expectedDecision of 1 means the performance counter and 0 the millisecond clock. The test
// also uses it as the expected number of frequency queries.
struct DecisionCase {
  const char* system;
  DWORD version;
  int keyboardType;
  int keyboardSubtype;
  int expectedDecision;
  int expectedKeyboardCalls;
};

class ClockDecisionTest : public StopwatchTest,
                          public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(ClockDecisionTest, FirstStopwatchDecidesOnce) {
  const DecisionCase& c = GetParam();
  fake.version = c.version;
  fake.keyboardType = c.keyboardType;
  fake.keyboardSubtype = c.keyboardSubtype;
  Stopwatch first;
  EXPECT_EQ(useHighResTimer, c.expectedDecision);
  EXPECT_EQ(fake.keyboardCalls, c.expectedKeyboardCalls);
  EXPECT_EQ(fake.frequencyCalls, c.expectedDecision);  // never asked when the counter is banned
  EXPECT_EQ(first.frequency != 0, c.expectedDecision == 1);

  // The second stopwatch must reuse the stored decision, so the version and keyboard counts stay
  // where the first one left them.
  Stopwatch second;
  EXPECT_EQ(fake.versionCalls, 1);
  EXPECT_EQ(fake.keyboardCalls, c.expectedKeyboardCalls);
}

// The counter is ruled out only by a version with its top bit set, keyboard type 7 and subtype 13
// together. The Nt row has that same keyboard but makes no keyboard call, and type 4 ends the
// check after one call.
INSTANTIATE_TEST_SUITE_P(
    Systems,
    ClockDecisionTest,
    ::testing::Values(DecisionCase{"Nt", 0x23F00206, 7, 13, 1, 0},
                      DecisionCase{"Win9xPc98", 0xC0000A04, 7, 13, 0, 2},
                      DecisionCase{"Win9xJapaneseOtherSubtype", 0xC0000A04, 7, 12, 1, 2},
                      DecisionCase{"Win9xOtherKeyboard", 0xC0000A04, 4, 13, 1, 1}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return info.param.system; });

TEST_F(StopwatchTest, FailingFrequencyQueryFallsBackForThatStopwatchOnly) {
  fake.frequencyWorks = false;
  Stopwatch fallback;
  EXPECT_EQ(fallback.frequency, 0);
  EXPECT_EQ(useHighResTimer, 1);

  fake.frequencyWorks = true;
  Stopwatch counter;
  EXPECT_EQ(counter.frequency, fake.frequency);

  // The two clocks advance by different amounts, 250 ms against 500000 ticks at 1000000 per
  // second, so each result shows which clock its stopwatch reads.
  fake.milliseconds += 250;
  fake.counter += fake.frequency / 2;
  EXPECT_DOUBLE_EQ(fallback.Elapsed(), 250 * 0.001);
  EXPECT_DOUBLE_EQ(counter.Elapsed(), 0.5);
}

TEST_F(StopwatchTest, CounterElapsedIsTicksOverFrequencyFromTheLastRestart) {
  fake.counter = 1000;
  Stopwatch watch;
  EXPECT_EQ(watch.startCount, 1000);
  fake.counter = 1000 + 1500000;
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 1.5);
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 1.5);  // reading does not restart
  watch.Restart();
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 0.0);
  // Restart moved the start to 1501000, so only these 20000 ticks count: 20000 / 1000000 = 0.02.
  fake.counter += 20000;
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 0.02);
}

TEST_F(StopwatchTest, MillisecondClockMovesInWholeMillisecondsTimesTheFactor) {
  fake.version = 0xC0000A04;
  fake.keyboardType = 7;
  fake.keyboardSubtype = 13;
  fake.milliseconds = 5000;
  Stopwatch watch;
  EXPECT_EQ(watch.frequency, 0);
  EXPECT_EQ(watch.startCount, 5000);
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 0.0);
  fake.milliseconds = 5123;
  // A multiplication by 0.001, which is not always the same double as a division by 1000.
  EXPECT_EQ(watch.Elapsed(), 123 * 0.001);
}

class MillisecondReadingTest : public StopwatchTest, public ::testing::WithParamInterface<DWORD> {};

// Readings where the product with 0.001 and the quotient by 1000 are different doubles.
TEST_P(MillisecondReadingTest, IsTheReadingTimesTheFactorNotDividedByAThousand) {
  const DWORD milliseconds = GetParam();
  // Guards the premise: if both formulas gave the same double, the exact comparison below could
  // not tell them apart.
  ASSERT_NE(milliseconds * 0.001, milliseconds / 1000.0);
  fake.frequencyWorks = false;
  fake.milliseconds = 40000;
  Stopwatch watch;
  fake.milliseconds += milliseconds;
  EXPECT_EQ(watch.Elapsed(), milliseconds * 0.001);
}

INSTANTIATE_TEST_SUITE_P(Readings, MillisecondReadingTest, ::testing::Values(9u, 13u));

TEST_F(StopwatchTest, MillisecondClockMeasuresAcrossItsWrap) {
  fake.frequencyWorks = false;
  fake.milliseconds = 0xFFFFFF00u;
  Stopwatch watch;
  EXPECT_EQ(watch.startCount, 0xFFFFFF00ll);  // widened without sign
  fake.milliseconds = 0x00000100u;
  // From 0xFFFFFF00 to 0x00000100 is 0x200, or 512 ms, when subtracted modulo 2^32. A plain 64-bit
  // difference with the widened start would be negative.
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 0x200 * 0.001);
}

// Runs without the fixture, so no fake clock is installed. The limits are loose because Sleep and
// the clock are coarse: 25 ms is accepted for a 30 ms sleep.
TEST(RealStopwatchTest, MeasuresRealTimeFromTheLastRestart) {
  Stopwatch watch;
  const double atStart = watch.Elapsed();
  EXPECT_GE(atStart, 0.0);
  EXPECT_LT(atStart, 0.5);
  Sleep(30);
  EXPECT_GE(watch.Elapsed(), 0.025);
  watch.Restart();
  EXPECT_LT(watch.Elapsed(), 0.025);
}

}  // namespace
