// What the toy remembers, in the real registry of the test's Wine prefix: every value read back
// as written, every bad value of every kind giving its own default and no other, and a key that
// cannot be written refusing quietly.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "settings/Settings.h"
#include "tests/ProgramProcess.h"
#include "tests/RefusingRegistry.h"

namespace {

// One stored value, as anything might have left it: its registry type and its bytes.
struct Stored {
  DWORD type;
  std::vector<BYTE> bytes;
};

// A negative number is stored as its 32-bit two's complement pattern, so Dword(-20) holds
// 0xFFFFFFEC. The bytes are copied into the vector, so they outlive the local variable.
Stored Dword(long value) {
  const DWORD data = static_cast<DWORD>(value);
  const BYTE* first = reinterpret_cast<const BYTE*>(&data);
  return {REG_DWORD, std::vector<BYTE>(first, first + sizeof data)};
}
// The low four of the eight bytes alone would read as the same small number, 1300 for Qword(1300),
// so only a check of type or size can turn it away.
Stored Qword(long long value) {
  const BYTE* first = reinterpret_cast<const BYTE*>(&value);
  return {REG_QWORD, std::vector<BYTE>(first, first + sizeof value)};
}
// The terminating null is counted, as REG_SZ data should have it: "1300" becomes five bytes.
Stored Text(const char* text) {
  return {REG_SZ, std::vector<BYTE>(text, text + strlen(text) + 1)};
}
// Type and bytes are independent here, so a case can claim REG_DWORD over two or eight bytes.
Stored Bytes(std::vector<BYTE> bytes, DWORD type = REG_BINARY) {
  return {type, std::move(bytes)};
}

// Writes with the Win32 calls directly, so what is stored need not be anything Settings would
// save. An existing key is opened with its other values intact, and a value of the same name is
// replaced. A failed ASSERT_EQ leaves only this helper; the calling test runs on.
void Store(const char* name, const Stored& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // EXPECT_EQ rather than ASSERT_EQ, so that the key is closed even when the write fails.
  EXPECT_EQ(RegSetValueExA(key, name, 0, value.type, value.bytes.data(),
                           static_cast<DWORD>(value.bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// A complete set of good values, none of them a default, so that a default shows where it comes.
void StoreGoodValues() {
  Store(kHoopLeftValue, Dword(1300));
  Store(kHoopTopValue, Dword(-20));
  Store(kHoopScaleValue, Dword(150));
  Store(kSoundValue, Dword(0));
  // The score must be even to count as good: 1235 is among the bad values below.
  Store(kScoreValue, Dword(1234));
  Store(kAlwaysOnTopValue, Dword(1));
}

// Forgets the settings on both sides of each test, so that no test reads what another stored, and
// puts back the registry calls a test may have replaced.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetSettings(); }
  void TearDown() override {
    registryCalls = saved;
    ForgetSettings();
  }
  // Copied when the fixture is constructed, before a test body can replace a call; googletest
  // makes a new fixture for each test.
  RegistryCalls saved = registryCalls;
};

// Position and scale are left unchecked, because hoopRemembered is false.
void ExpectDefaults(const Settings& read) {
  EXPECT_FALSE(read.hoopRemembered);
  EXPECT_TRUE(read.soundOn);
  EXPECT_EQ(read.score, 0);
  EXPECT_FALSE(read.alwaysOnTop);
}

TEST_F(SettingsTest, WithoutTheKeyEveryValueIsItsDefault) {
  ExpectDefaults(Settings::Load());
}

TEST_F(SettingsTest, WithAnEmptyKeyEveryValueIsItsDefault) {
  HKEY key = nullptr;
  // Creates the key and stores nothing in it, so here the values are missing, not the key.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ExpectDefaults(Settings::Load());
}

TEST_F(SettingsTest, WhatIsSavedIsReadBack) {
  // The negative x shows that the sign survives storage as an unsigned DWORD, and kMaxScore that
  // the upper limit itself is accepted.
  ASSERT_TRUE(Settings::SaveHoop({-700, 2400}, DisplayScale::FromPercent(250)));
  ASSERT_TRUE(Settings::SaveSound(false));
  ASSERT_TRUE(Settings::SaveScore(Settings::kMaxScore));
  ASSERT_TRUE(Settings::SaveAlwaysOnTop(true));
  const Settings read = Settings::Load();
  EXPECT_TRUE(read.hoopRemembered);
  EXPECT_EQ(read.hoopTopLeft.x, -700);
  EXPECT_EQ(read.hoopTopLeft.y, 2400);
  EXPECT_EQ(read.hoopScale.percent, 250);
  EXPECT_FALSE(read.soundOn);
  EXPECT_EQ(read.score, Settings::kMaxScore);
  EXPECT_TRUE(read.alwaysOnTop);

  // The second round reverses both switches and returns the score to 0, which shows that a save
  // replaces an earlier value. The hoop is not saved again, so its x must still be -700.
  ASSERT_TRUE(Settings::SaveSound(true));
  ASSERT_TRUE(Settings::SaveAlwaysOnTop(false));
  ASSERT_TRUE(Settings::SaveScore(0));
  const Settings again = Settings::Load();
  EXPECT_TRUE(again.soundOn);
  EXPECT_FALSE(again.alwaysOnTop);
  EXPECT_EQ(again.score, 0);
  EXPECT_EQ(again.hoopTopLeft.x, -700) << "each save writes only its own values";
}

TEST_F(SettingsTest, TheValuesAreDwordsUnderTheToysKey) {
  ASSERT_TRUE(Settings::SaveScore(42));
  HKEY key = nullptr;
  // Key and value names are spelled out here instead of taken from the constants. The save and
  // load tests would still pass if a constant changed, but this one would fail.
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kestrow Basketball", 0, KEY_QUERY_VALUE, &key),
      ERROR_SUCCESS);
  DWORD type = REG_NONE;
  DWORD value = 0;
  // On input the size of the buffer, on return the number of bytes stored.
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExA(key, "Score", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(size, sizeof(DWORD));
  EXPECT_EQ(value, 42u);
}

// One bad value among good ones: it gives its own default, and every other value is read as
// stored.
struct BadValueCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // The registry value that is overwritten with the bad data.
  const char* value;
  Stored stored;
};

class BadValueTest : public SettingsTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValueTest, GivesItsDefaultAndLeavesTheOthers) {
  const BadValueCase& c = GetParam();
  StoreGoodValues();
  // Replaces one of the good values just stored; the other five stay.
  Store(c.value, c.stored);
  const Settings read = Settings::Load();
  const std::string value = c.value;
  // The three hoop values stand or fall together: one bad scale, such as 130, makes the whole hoop
  // count as not remembered, even with a good left and top.
  const bool hoop = value == kHoopLeftValue || value == kHoopTopValue || value == kHoopScaleValue;
  EXPECT_EQ(read.hoopRemembered, !hoop);
  if (!hoop) {
    EXPECT_EQ(read.hoopTopLeft.x, 1300);
    EXPECT_EQ(read.hoopTopLeft.y, -20);
    EXPECT_EQ(read.hoopScale.percent, 150);
  }
  // The stored switches are the opposite of their defaults, so each comparison flips for the bad
  // value alone. With a score of 1235, sound is still off and always-on-top still on, while the
  // score falls to 0.
  EXPECT_EQ(read.soundOn, value == kSoundValue);
  EXPECT_EQ(read.score, value == kScoreValue ? 0 : 1234);
  EXPECT_EQ(read.alwaysOnTop, value != kAlwaysOnTopValue);
}

// The cases cover a wrong type, a wrong size under the right type, and a well-formed DWORD outside
// the accepted values. Adding 2 to kMaxScore keeps its parity, so only the range can rule that
// score out.
INSTANTIATE_TEST_SUITE_P(
    Values,
    BadValueTest,
    ::testing::Values(BadValueCase{"HoopLeftAsText", kHoopLeftValue, Text("1300")},
                      BadValueCase{"HoopLeftAsQword", kHoopLeftValue, Qword(1300)},
                      BadValueCase{"HoopLeftBeyondAnyScreen", kHoopLeftValue, Dword(40000)},
                      BadValueCase{"HoopTopFarAbove", kHoopTopValue, Dword(-2000000000)},
                      BadValueCase{"HoopTopTwoBytes", kHoopTopValue,
                                   Bytes({0x10, 0x00}, REG_DWORD)},
                      BadValueCase{"HoopScaleNotAStep", kHoopScaleValue, Dword(130)},
                      BadValueCase{"HoopScaleZero", kHoopScaleValue, Dword(0)},
                      BadValueCase{"HoopScaleAsBinary", kHoopScaleValue, Bytes({150, 0, 0, 0})},
                      BadValueCase{"SoundTwo", kSoundValue, Dword(2)},
                      BadValueCase{"SoundNegative", kSoundValue, Dword(-1)},
                      BadValueCase{"SoundAsText", kSoundValue, Text("0")},
                      BadValueCase{"SoundEightBytesAsDword", kSoundValue,
                                   Bytes({0, 0, 0, 0, 0, 0, 0, 0}, REG_DWORD)},
                      BadValueCase{"ScoreNegative", kScoreValue, Dword(-2)},
                      BadValueCase{"ScoreOdd", kScoreValue, Dword(1235)},
                      BadValueCase{"ScoreAbsurd", kScoreValue, Dword(Settings::kMaxScore + 2)},
                      BadValueCase{"ScoreEmptyBinary", kScoreValue, Bytes({})},
                      BadValueCase{"AlwaysOnTopSeven", kAlwaysOnTopValue, Dword(7)},
                      BadValueCase{"AlwaysOnTopAsExpandableText", kAlwaysOnTopValue,
                                   Bytes({'1', 0}, REG_EXPAND_SZ)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AScoreOverAHundredIsKeptWhole) {
  Store(kScoreValue, Dword(1002));
  EXPECT_EQ(Settings::Load().score, 1002);
}

TEST_F(SettingsTest, TheEdgesOfTheScreenCoordinatesAreKept) {
  // Both limits are inclusive. All three hoop values are stored, since the hoop is remembered only
  // as a set.
  Store(kHoopLeftValue, Dword(Settings::kMinCoordinate));
  Store(kHoopTopValue, Dword(Settings::kMaxCoordinate));
  Store(kHoopScaleValue, Dword(500));
  const Settings read = Settings::Load();
  ASSERT_TRUE(read.hoopRemembered);
  EXPECT_EQ(read.hoopTopLeft.x, Settings::kMinCoordinate);
  EXPECT_EQ(read.hoopTopLeft.y, Settings::kMaxCoordinate);
  EXPECT_EQ(read.hoopScale.percent, 500);
}

TEST_F(SettingsTest, AKeyThatCannotBeWrittenRefusesEverySaveAndKeepsNothing) {
  // Replaces only the creation of the key, which is enough to make all four saves return false.
  registryCalls.createKey = RefuseToCreate;
  EXPECT_FALSE(Settings::SaveHoop({10, 20}, DisplayScale()));
  EXPECT_FALSE(Settings::SaveSound(false));
  EXPECT_FALSE(Settings::SaveScore(8));
  EXPECT_FALSE(Settings::SaveAlwaysOnTop(true));
  // The original calls return before loading, so the defaults come from the real registry and show
  // that no refused save left anything behind.
  registryCalls = saved;
  ExpectDefaults(Settings::Load());
}

// Has the signature of RegSetValueExA, so it can take its place in registryCalls; it ignores its
// arguments and writes nothing.
LSTATUS WINAPI RefuseToSet(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD) {
  return ERROR_ACCESS_DENIED;
}

// Creating the key still works here, so the failure comes at the later step, and a save must
// report that too. TearDown puts the original call back.
TEST_F(SettingsTest, AValueThatCannotBeWrittenFailsTheSave) {
  registryCalls.setValue = RefuseToSet;
  EXPECT_FALSE(Settings::SaveHoop({10, 20}, DisplayScale()));
  EXPECT_FALSE(Settings::SaveScore(8));
}

}  // namespace
