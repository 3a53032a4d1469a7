// The real kestrow.exe and the real registry of the test's prefix: the toy starts as its user left
// it, keeps its score when it ends and when the session ends, and starts as on a first run from
// values that are bad in any way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/Settings.h"
#include "tests/ProgramProcess.h"
#include "tests/SoundRecording.h"
#include "tests/TestWindows.h"

namespace {

constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;
// Applies to each message sent to each window, not to the end of the session as a whole.
constexpr DWORD kSessionTimeoutMs = 10000;
constexpr DWORD kListenMs = 1500;  // the start-up sound has begun by then, if it plays
constexpr int kLoudEnough = 1000;  // of 32767: far above any rounding noise

const char* const kChain[] = {"Kestrow Basketball", "backboard", "bballscoreb", "basketball",
                              "bballnet"};

// Creates the key if it does not exist yet. The assertion leaves only this helper, not the calling
// test.
void StoreDword(const char* name, long value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // A negative value keeps its bit pattern: -4 is stored as 0xFFFFFFFC.
  const DWORD data = static_cast<DWORD>(value);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
}

// Type and bytes are passed separately so that they can disagree, such as a REG_DWORD of two bytes
// or of none.
void StoreRaw(const char* name, DWORD type, const std::string& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                 static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

bool Topmost(HWND hwnd) {
  return (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Whether the program played anything loud since the offset of the recording.
bool HeardSince(const SoundRecording& recording, std::streamoff offset) {
  return SoundRecording::Loudest(recording.SamplesSince(offset)) > kLoudEnough;
}

void Quit(ProgramProcess& program) {
  PostMessageA(program.FindWindowOfClass("Kestrow Basketball"), WM_KEYDOWN, VK_ESCAPE, 1);
  // Starts at 1 so that a zero can only have come from the program that ended.
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// As the system does at sign-out: every window is asked, then told.
void EndSession(const ProgramProcess& program, bool tell) {
  for (const UINT message : {UINT{WM_QUERYENDSESSION}, UINT{WM_ENDSESSION}}) {
    // With tell false the function stops after the first pass, as when a sign-out is asked about
    // but does not follow.
    if (message == WM_ENDSESSION && !tell)
      return;
    for (const HWND hwnd : program.TopLevelWindows()) {
      // Starts at 0, so a window that does not answer within the time limit fails the expectation
      // just like one that refuses.
      DWORD_PTR answer = 0;
      // The third argument is true only for WM_ENDSESSION, where it says that the session really
      // is ending. The timeout keeps a hung program from hanging the test.
      SendMessageTimeoutA(hwnd, message, message == WM_ENDSESSION, ENDSESSION_LOGOFF,
                          SMTO_ABORTIFHUNG, kSessionTimeoutMs, &answer);
      if (message == WM_QUERYENDSESSION) {
        EXPECT_NE(answer, 0u) << "the toy lets the session end";
      }
    }
  }
}

class SettingsProgramTest : public ::testing::Test {
 protected:
  // The values live in the real registry and outlast a test, so they are cleared on both sides:
  // before, for a known start, and after, so that nothing leaks into the next test.
  void SetUp() override { ForgetSettings(); }
  void TearDown() override { ForgetSettings(); }
  SoundRecording recording;
};

TEST_F(SettingsProgramTest, StartsWhereItsUserLeftItWithTheSwitchesAsLeft) {
  ASSERT_TRUE(recording.Available()) << "run the tests through tools/run-tests";
  StoreDword(kHoopLeftValue, 300);
  StoreDword(kHoopTopValue, 200);
  StoreDword(kHoopScaleValue, 100);
  StoreDword(kSoundValue, 0);
  // A score above 99 shows that the whole number is kept, not just the two digits the scoreboard
  // displays.
  StoreDword(kScoreValue, 1002);
  StoreDword(kAlwaysOnTopValue, 1);
  // Taken before the program starts, so that only sound from this run is judged.
  const std::streamoff before = recording.Bytes();
  ProgramProcess program;
  ASSERT_TRUE(program.Start(KestrowExePath(), Remembered::kAsLeft));
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  // Silence can only be shown by waiting until the start-up sound would have begun.
  Sleep(kListenMs);
  EXPECT_FALSE(HeardSince(recording, before)) << "sound was left off, the start-up sound too";

  const POINT app = WindowCorner(program.FindWindowOfClass("Kestrow Basketball"));
  const POINT board = WindowCorner(program.FindWindowOfClass("backboard"));
  const POINT net = WindowCorner(program.FindWindowOfClass("bballnet"));
  const POINT scoreboard = WindowCorner(program.FindWindowOfClass("bballscoreb"));
  EXPECT_EQ(app.x, 300);
  EXPECT_EQ(app.y, 200);
  EXPECT_EQ(board.x, 300);
  EXPECT_EQ(board.y, 200);
  // The other windows keep fixed distances from the stored place (300, 200): the net is 50 right
  // and 102 down, the scoreboard (187 - 49) / 2 = 69 right and 40 up.
  EXPECT_EQ(net.x, 350);
  EXPECT_EQ(net.y, 302);
  EXPECT_EQ(scoreboard.x, 369);
  EXPECT_EQ(scoreboard.y, 160);
  for (const char* name : kChain)
    EXPECT_TRUE(Topmost(program.FindWindowOfClass(name))) << name;

  // The settings are loaded only after the process has ended, because the score is written on its
  // way out.
  Quit(program);
  const Settings after = Settings::Load();
  EXPECT_EQ(after.score, 1002) << "the score it started with, kept at the end";
  EXPECT_TRUE(after.hoopRemembered);
  EXPECT_FALSE(after.soundOn);
  EXPECT_TRUE(after.alwaysOnTop);
}

TEST_F(SettingsProgramTest, AskedWhetherTheSessionMayEndItKeepsItsScoreThere) {
  StoreDword(kScoreValue, 1002);
  ProgramProcess program;
  ASSERT_TRUE(program.Start(KestrowExePath(), Remembered::kAsLeft));
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  // Replaces the stored score while the toy is running. Reading 1002 afterwards proves that the
  // toy wrote it in answer to the question, and not that the first value was simply still there.
  StoreDword(kScoreValue, 40);  // what the toy writes, and only that, is read back
  EndSession(program, false);
  EXPECT_EQ(Settings::Load().score, 1002);
  EXPECT_TRUE(program.Running()) << "asking ends nothing";
  Quit(program);
}

TEST_F(SettingsProgramTest, TheSessionsEndKeepsTheScoreAndEndsTheToyWithZero) {
  StoreDword(kScoreValue, 1002);
  ProgramProcess program;
  ASSERT_TRUE(program.Start(KestrowExePath(), Remembered::kAsLeft));
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  // As above, the different value makes sure that the 1002 read at the end was written by the toy.
  // No key is pressed here: the session's end alone has to finish the process.
  StoreDword(kScoreValue, 40);
  EndSession(program, true);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(Settings::Load().score, 1002);
}

// Every value stored badly at once, each in its own way.
struct BadStoreCase {
  const char* name;
  // A plain function pointer, which the lambdas below can become because they capture nothing. It
  // is called inside the test, after SetUp has cleared the registry.
  void (*store)();
};

// The length is given because the text contains null bytes, which would otherwise cut it short.
// Read as a little-endian number it is 0x012C, or 300, so only the type or size it is stored with
// is wrong.
const std::string kFourBytes("\x2C\x01\x00\x00", 4);

const BadStoreCase kBadStores[] = {
    {"EveryValueAsText",
     [] {
       // With its terminating null the text takes four bytes, the size of a DWORD, so only the
       // type gives it away.
       for (const char* name : {kHoopLeftValue, kHoopTopValue, kHoopScaleValue, kSoundValue,
                                kScoreValue, kAlwaysOnTopValue})
         StoreRaw(name, REG_SZ, std::string("300") + '\0');
     }},
    {"EveryNumberOutOfRange",
     [] {
       StoreDword(kHoopLeftValue, 99999);
       // This value is in range by itself, yet the test expects the top at 150: a place with one
       // bad part is dropped as a whole.
       StoreDword(kHoopTopValue, 200);
       StoreDword(kHoopScaleValue, 130);
       StoreDword(kSoundValue, 2);
       StoreDword(kScoreValue, -4);
       StoreDword(kAlwaysOnTopValue, 3);
     }},
    {"EveryValueOfTheWrongSize",
     [] {
       StoreRaw(kHoopLeftValue, REG_DWORD, std::string("\x2C\x01", 2));
       StoreRaw(kHoopTopValue, REG_QWORD, kFourBytes + kFourBytes);
       StoreRaw(kHoopScaleValue, REG_BINARY, kFourBytes);
       StoreRaw(kSoundValue, REG_DWORD, std::string());
       StoreRaw(kScoreValue, REG_DWORD, kFourBytes + kFourBytes);
       StoreRaw(kAlwaysOnTopValue, REG_BINARY, std::string("\x01", 1));
     }},
    {"APlaceFarOffEveryMonitorAndAnAbsurdScore",
     [] {
       // These numbers have the right type and size and must be rejected for what they mean. The
       // two switches are not stored at all, so they take their first-run state.
       StoreDword(kHoopLeftValue, -30000);
       StoreDword(kHoopTopValue, 30000);
       StoreDword(kHoopScaleValue, 100);
       StoreDword(kScoreValue, 2100000000);
     }},
};

class BadStoreTest : public SettingsProgramTest,
                     public ::testing::WithParamInterface<BadStoreCase> {};

TEST_P(BadStoreTest, TheToyStartsAsOnItsFirstRun) {
  ASSERT_TRUE(recording.Available()) << "run the tests through tools/run-tests";
  // Must come after SetUp, which clears the registry, and before the program starts and reads it.
  GetParam().store();
  const std::streamoff before = recording.Bytes();
  ProgramProcess program;
  ASSERT_TRUE(program.Start(KestrowExePath(), Remembered::kAsLeft));
  ASSERT_TRUE(program.WaitForToy(kStartTimeoutMs));
  Sleep(kListenMs);
  EXPECT_TRUE(HeardSince(recording, before)) << "sound on, the start-up sound heard";
  const POINT board = WindowCorner(program.FindWindowOfClass("backboard"));
  // The place on a first run, the same for every bad store. None of the stored places matches it,
  // so a value taken over by mistake would show.
  EXPECT_EQ(board.x, 100);
  EXPECT_EQ(board.y, 150);
  EXPECT_EQ(WindowCorner(program.FindWindowOfClass("Kestrow Basketball")).x, 100);
  for (const char* name : kChain)
    EXPECT_FALSE(Topmost(program.FindWindowOfClass(name))) << name;
  Quit(program);
  EXPECT_EQ(Settings::Load().score, 0) << "it played from 00";
}

INSTANTIATE_TEST_SUITE_P(Stores,
                         BadStoreTest,
                         ::testing::ValuesIn(kBadStores),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
