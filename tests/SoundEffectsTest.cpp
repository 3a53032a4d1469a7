// The sound effects: what reaches the player, the sound switch, and the guard that keeps every
// effect silent for 3.3 s after a basket sound starts, with the player and the clock scripted;
// and, through the real player, the start-up sound of the real program.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <cstdint>
#include <ios>
#include <vector>

#include "res/resource.h"
#include "sound/SoundEffects.h"
#include "tests/FakeDesktop.h"
#include "tests/FrontWindow.h"
#include "tests/ProgramProcess.h"
#include "tests/SoundRecording.h"
#include "window/FullScreen.h"

namespace {

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kGuardTicks = 33000000;  // 3.3 s

struct Played {
  UINT_PTR name;  // the resource name as passed: an integer resource is its identifier
  HMODULE module;
  DWORD flags;
};

// A scripted player and clock.
std::vector<Played> played;
LONGLONG counter = 0;
int versionCalls = 0;

BOOL WINAPI RecordPlay(LPCSTR sound, HMODULE module, DWORD flags) {
  played.push_back({reinterpret_cast<UINT_PTR>(sound), module, flags});
  return TRUE;
}

// A player that is asked to play but reports that it could not.
BOOL WINAPI RecordFailingPlay(LPCSTR sound, HMODULE module, DWORD flags) {
  RecordPlay(sound, module, flags);
  return FALSE;
}

// A Windows 9x system with the keyboard of a NEC PC-9800: were the clock decision taken under
// this fake, it would forbid the performance counter.
DWORD WINAPI Win9xVersion() {
  ++versionCalls;
  return 0x80000A04;
}
int WINAPI Pc98Keyboard(int which) {
  return which == 0 ? 7 : 13;
}
BOOL WINAPI FakeFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = kTicksPerSecond;
  return TRUE;
}
BOOL WINAPI FakeCounter(LARGE_INTEGER* count) {
  count->QuadPart = counter;
  return TRUE;
}
DWORD WINAPI FakeMilliseconds() {
  return static_cast<DWORD>(counter / (kTicksPerSecond / 1000));
}

const HINSTANCE kModule = GetModuleHandleA(nullptr);

class SoundEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedClock = clockCalls;
    savedPlayer = playSoundCall;
    savedGuardClock = soundGuardClock;
    clockCalls = {Win9xVersion, Pc98Keyboard, FakeFrequency, FakeCounter, FakeMilliseconds};
    playSoundCall = RecordPlay;
    played.clear();
    counter = 1000;
    versionCalls = 0;
    // The guard's stopwatch, on the scripted clock from here on.
    soundGuardClock = Stopwatch();
    soundEnabled = true;
    soundGuardOpen = true;
  }
  void TearDown() override {
    clockCalls = savedClock;
    playSoundCall = savedPlayer;
    soundGuardClock = savedGuardClock;
    soundEnabled = true;
    soundGuardOpen = true;
  }
  static void Advance(LONGLONG ticks) { counter += ticks; }
  // True when the effect reached the player.
  static bool Plays(int id) {
    const size_t before = played.size();
    PlayEffect(id, kModule);
    return played.size() > before;
  }

  ClockCalls savedClock;
  BOOL(WINAPI* savedPlayer)(LPCSTR, HMODULE, DWORD);
  Stopwatch savedGuardClock;
};

TEST_F(SoundEffectsTest, TheGuardClockTookTheClockDecisionBeforeTheProgramRan) {
  // Constructed during static initialisation on the real system, which allows the counter; a
  // stopwatch made now does not decide again.
  EXPECT_EQ(useHighResTimer, 1);
  EXPECT_EQ(versionCalls, 0);
}

TEST_F(SoundEffectsTest, PlaysTheWaveResourceOfTheGivenModuleAsynchronously) {
  const HINSTANCE otherModule = GetModuleHandleA("user32");
  PlayEffect(IDW_FLOOR, kModule);
  PlayEffect(IDW_RIM, otherModule);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].name, static_cast<UINT_PTR>(IDW_FLOOR));
  EXPECT_EQ(played[0].module, kModule);
  EXPECT_EQ(played[0].flags, static_cast<DWORD>(0x40005));
  EXPECT_EQ(played[0].flags, static_cast<DWORD>(SND_RESOURCE | SND_ASYNC));
  EXPECT_EQ(played[1].name, static_cast<UINT_PTR>(IDW_RIM));
  EXPECT_EQ(played[1].module, otherModule);
}

struct GuardCase {
  int id;
  bool closesGuard;
};

class GuardClosingTest : public SoundEffectsTest,
                         public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardClosingTest, OnlyTheBasketSoundsCloseTheGuard) {
  const GuardCase& c = GetParam();
  EXPECT_TRUE(Plays(c.id));
  EXPECT_EQ(soundGuardOpen, !c.closesGuard);
  EXPECT_EQ(Plays(IDW_WALL), !c.closesGuard);
}

INSTANTIATE_TEST_SUITE_P(Identifiers,
                         GuardClosingTest,
                         ::testing::Values(GuardCase{IDW_FLOOR, false},
                                           GuardCase{IDW_WALL, false},
                                           GuardCase{111, false},
                                           GuardCase{IDW_BASKET_A, true},
                                           GuardCase{IDW_BASKET_B, true},
                                           GuardCase{IDW_RIM, false},
                                           GuardCase{0, false}));

TEST_F(SoundEffectsTest, ABasketSoundClosesTheGuardEvenWhenThePlayerFails) {
  playSoundCall = RecordFailingPlay;
  EXPECT_TRUE(Plays(IDW_BASKET_A));
  EXPECT_FALSE(soundGuardOpen);
  EXPECT_FALSE(Plays(IDW_FLOOR));
}

TEST_F(SoundEffectsTest, TheGuardOpensAgainAtExactlyThreePointThreeSeconds) {
  ASSERT_TRUE(Plays(IDW_BASKET_A));
  Advance(kGuardTicks - 1);
  EXPECT_FALSE(Plays(IDW_FLOOR));
  EXPECT_FALSE(soundGuardOpen);
  Advance(1);
  EXPECT_TRUE(Plays(IDW_FLOOR));
  EXPECT_TRUE(soundGuardOpen);
}

TEST_F(SoundEffectsTest, DroppedSoundsAreNotQueued) {
  ASSERT_TRUE(Plays(IDW_BASKET_A));
  EXPECT_FALSE(Plays(IDW_RIM));
  EXPECT_FALSE(Plays(IDW_WALL));
  Advance(kGuardTicks);
  EXPECT_TRUE(Plays(IDW_FLOOR));
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].name, static_cast<UINT_PTR>(IDW_FLOOR));
}

TEST_F(SoundEffectsTest, StartUpSoundSilencesEveryEffectForThreePointThreeSeconds) {
  ASSERT_TRUE(Plays(IDW_BASKET_B));  // as WinMain plays it, before the splash
  for (int early : {IDW_FLOOR, IDW_WALL, IDW_RIM, IDW_BASKET_A, IDW_BASKET_B}) {
    Advance(kTicksPerSecond / 2);
    EXPECT_FALSE(Plays(early)) << early;
  }
  // A basket dropped in the meantime did not restart the guard.
  Advance(kGuardTicks - 5 * kTicksPerSecond / 2);
  EXPECT_TRUE(Plays(IDW_FLOOR));
}

TEST_F(SoundEffectsTest, SoundSwitchedOffDropsEverythingAndLeavesTheGuardOpen) {
  EXPECT_FALSE(ToggleSound());
  EXPECT_FALSE(IsSoundEnabled());
  for (int id : {IDW_BASKET_A, IDW_BASKET_B, IDW_FLOOR, IDW_WALL, IDW_RIM})
    EXPECT_FALSE(Plays(id)) << id;
  EXPECT_TRUE(soundGuardOpen);

  EXPECT_TRUE(ToggleSound());
  EXPECT_TRUE(IsSoundEnabled());
  EXPECT_TRUE(Plays(IDW_FLOOR));  // at once: the baskets did not close the guard
}

TEST_F(SoundEffectsTest, SwitchingOffAndOnWhileTheGuardIsClosedLeavesItClosed) {
  ASSERT_TRUE(Plays(IDW_BASKET_A));
  Advance(kTicksPerSecond);
  ToggleSound();
  ToggleSound();
  EXPECT_FALSE(Plays(IDW_WALL));
  Advance(kGuardTicks - kTicksPerSecond);
  EXPECT_TRUE(Plays(IDW_WALL));
}

// The real program, heard through the test run's recording of everything played.

constexpr double kStartUpSoundSeconds = 72064 / 22050.0;
constexpr double kLengthTolerance = 0.05;  // seconds; the device works in periods
constexpr int kLoudEnough = 1000;          // of 32767: far above any rounding noise
constexpr DWORD kSoundTimeoutMs = 15000;

HRESULT WINAPI AcceptsNotifications(int* state) {
  *state = 5;  // QUNS_ACCEPTS_NOTIFICATIONS
  return S_OK;
}

// The effects come from a window on the first of two monitors; a full-screen program may be in
// front on either.
class HushedEffectsTest : public SoundEffectsTest {
 protected:
  void SetUp() override {
    SoundEffectsTest::SetUp();
    savedState = notificationStateCall;
    notificationStateCall = AcceptsNotifications;
    source = CreateWindowExA(0, "STATIC", "ball", WS_POPUP | WS_VISIBLE, 300, 500, 50, 50, nullptr,
                             nullptr, nullptr, nullptr);
    HearEffectsFrom(source);
  }
  void TearDown() override {
    HearEffectsFrom(nullptr);
    DestroyWindow(source);
    notificationStateCall = savedState;
    SoundEffectsTest::TearDown();
  }
  HRESULT(WINAPI* savedState)(int*) = nullptr;
  FakeDesktop desktop{{Screen(0, 0, 800, 600), Screen(800, 0, 640, 480)}};
  HWND source = nullptr;
};

TEST_F(HushedEffectsTest, AFullScreenProgramOverTheWindowHushesEveryEffectUntilItCloses) {
  {
    const FrontWindow program({0, 0, 800, 600});
    for (const int id : {IDW_FLOOR, IDW_WALL, IDW_RIM, IDW_BASKET_A})
      EXPECT_FALSE(Plays(id)) << id;
    EXPECT_TRUE(soundGuardOpen) << "a basket no one heard leaves the guard open";
  }
  EXPECT_TRUE(Plays(IDW_FLOOR));
}

TEST_F(HushedEffectsTest, AFullScreenProgramOnTheOtherMonitorLetsTheEffectsPlay) {
  const FrontWindow program({800, 0, 1440, 480});
  EXPECT_TRUE(Plays(IDW_FLOOR));
  // The window flies over to it.
  SetWindowPos(source, nullptr, 1000, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_FALSE(Plays(IDW_WALL));
}

TEST_F(HushedEffectsTest, AMaximisedWindowHushesNothing) {
  const FrontWindow program;
  EXPECT_TRUE(Plays(IDW_FLOOR));
}

TEST_F(HushedEffectsTest, UntilAWindowIsGivenNothingHushesTheEffects) {
  HearEffectsFrom(nullptr);
  const FrontWindow program({0, 0, 800, 600});
  EXPECT_TRUE(Plays(IDW_FLOOR));
}

TEST(StartUpSoundTest, PlaysInFullWhileTheSplashIsUp) {
  const SoundRecording recording;
  ASSERT_TRUE(recording.Available())
      << "KESTROW_SOUND_RECORDING names no recording; run the tests through tools/run-tests";
  const std::streamoff before = recording.Bytes();

  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_NE(program.WaitForWindowOfClass("#32770", kSoundTimeoutMs), nullptr);
  recording.WaitForSoundToEnd(before);
  // Heard in full while the picture was up: nothing else of the toy exists yet.
  EXPECT_NE(program.Splash(), nullptr);
  EXPECT_EQ(program.FindWindowOfClass("backboard"), nullptr);

  const std::vector<int16_t> samples = recording.SamplesSince(before);
  const double seconds = static_cast<double>(samples.size()) / SoundRecording::kRate;
  EXPECT_NEAR(seconds, kStartUpSoundSeconds, kLengthTolerance);
  EXPECT_GT(SoundRecording::Loudest(samples), kLoudEnough);

  ASSERT_TRUE(program.WaitForToy(kSoundTimeoutMs));
  PostMessageA(program.FindWindowOfClass("Kestrow Basketball"), WM_KEYDOWN, VK_ESCAPE, 1);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kSoundTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
