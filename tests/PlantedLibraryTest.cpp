// A winmm.dll planted beside kestrow.exe, as when both land in a Downloads folder, with Wine told
// to prefer a library beside the program over its own, as Windows' loader does for a library that
// is not one of its known ones. The stand-in leaves a marker file when it is loaded. A small
// program that imports the library the ordinary way loads it (the control, without which the test
// could pass by not looking); kestrow.exe does not, and still plays its start-up sound. And where
// the system has no such library at all, the toy plays silently and its ball still flies.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/ProgramProcess.h"
#include "tests/SoundRecording.h"

namespace {

// Wine's load order for the programs of one name, which it reads when such a program starts.
constexpr char kAppDefaults[] = "Software\\Wine\\AppDefaults\\";
constexpr char kPreferNative[] = "native,builtin";
constexpr char kDisabled[] = "";
constexpr const char* kPrograms[] = {"kestrow.exe", "multimedia_importer.exe"};
constexpr char kMarkerVariable[] = "KESTROW_PLANTED_MARKER";
constexpr DWORD kTimeoutMs = 15000;
constexpr int kLoudEnough = 1000;   // of 32767: far above any rounding noise
constexpr DWORD kSilenceMs = 4000;  // longer than the start-up sound
constexpr DWORD kPollMs = 20;

std::string Folder(const std::string& path) {
  return path.substr(0, path.find_last_of('\\') + 1);
}

// Sets the load order of winmm.dll for the program: "native,builtin", or "" for none at all.
bool SetWinmmLoadOrder(const char* program, const char* order) {
  const std::string key = std::string(kAppDefaults) + program + "\\DllOverrides";
  HKEY overrides = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &overrides, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG set =
      RegSetValueExA(overrides, "winmm", 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                     static_cast<DWORD>(strlen(order) + 1));
  RegCloseKey(overrides);
  return set == ERROR_SUCCESS;
}

void ForgetOverrides(const char* program) {
  RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(kAppDefaults) + program).c_str());
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A Downloads folder of the test's own: kestrow.exe, the control program and the planted
// winmm.dll side by side; the programs started from here prefer the planted library.
class PlantedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = Folder(KestrowExePath());
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "kestrow-planted-" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(KestrowExePath().c_str(), (folder + "kestrow.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((bin + "planted\\multimedia_importer.exe").c_str(),
                          (folder + "multimedia_importer.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((bin + "planted\\kestrow_planted.dll").c_str(),
                          (folder + "winmm.dll").c_str(), FALSE));
    marker = folder + "loaded.marker";

    for (const char* program : kPrograms)
      ASSERT_TRUE(SetWinmmLoadOrder(program, kPreferNative));
    SetEnvironmentVariableA(kMarkerVariable, marker.c_str());
  }

  void TearDown() override {
    for (const char* program : kPrograms)
      ForgetOverrides(program);
    SetEnvironmentVariableA(kMarkerVariable, nullptr);
    for (const char* name :
         {"kestrow.exe", "multimedia_importer.exe", "winmm.dll", "loaded.marker"})
      DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());
  }

  std::string folder;
  std::string marker;
};

TEST_F(PlantedLibraryTest, AProgramThatImportsTheLibraryLoadsThePlantedOne) {
  ProgramProcess control;
  ASSERT_TRUE(control.Start(folder + "multimedia_importer.exe"));
  DWORD exitCode = 1;
  ASSERT_TRUE(control.WaitForExit(kTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(Exists(marker)) << "the planted library was loaded, and left its marker";
}

TEST_F(PlantedLibraryTest, TheToyLoadsOnlyTheSystemsLibraryAndPlaysItsSound) {
  const SoundRecording recording;
  ASSERT_TRUE(recording.Available())
      << "KESTROW_SOUND_RECORDING names no recording; run the tests through tools/run-tests";
  const std::streamoff before = recording.Bytes();

  ProgramProcess program;
  ASSERT_TRUE(program.Start(folder + "kestrow.exe"));
  ASSERT_NE(program.WaitForWindowOfClass("#32770", kTimeoutMs), nullptr);
  recording.WaitForSoundToEnd(before);
  EXPECT_GT(SoundRecording::Loudest(recording.SamplesSince(before)), kLoudEnough)
      << "the start-up sound played through the system's library";

  ASSERT_TRUE(program.WaitForToy(kTimeoutMs));
  EXPECT_FALSE(Exists(marker)) << "the planted library was loaded";
  PostMessageA(program.FindWindowOfClass("Kestrow Basketball"), WM_KEYDOWN, VK_ESCAPE, 1);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// The system without the multimedia library: Wine told to load none for kestrow.exe.
class WithoutTheLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetWinmmLoadOrder("kestrow.exe", kDisabled)); }
  void TearDown() override { ForgetOverrides("kestrow.exe"); }
};

RECT BallRect(const ProgramProcess& program) {
  RECT rect = {};
  GetWindowRect(program.FindWindowOfClass("basketball"), &rect);
  return rect;
}

bool BallMovesWithin(const ProgramProcess& program, DWORD timeoutMs) {
  const RECT start = BallRect(program);
  const DWORD began = GetTickCount();
  while (GetTickCount() - began < timeoutMs) {
    const RECT now = BallRect(program);
    if (!EqualRect(&start, &now))
      return true;
    Sleep(kPollMs);
  }
  return false;
}

TEST_F(WithoutTheLibraryTest, TheToyPlaysSilentlyAndItsBallStillFlies) {
  const SoundRecording recording;
  ASSERT_TRUE(recording.Available())
      << "KESTROW_SOUND_RECORDING names no recording; run the tests through tools/run-tests";
  const std::streamoff before = recording.Bytes();

  ProgramProcess program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForToy(kTimeoutMs));
  // The ball falls from where it starts: the frame loop steps it without a fine timer.
  EXPECT_TRUE(BallMovesWithin(program, kTimeoutMs));
  Sleep(kSilenceMs);
  EXPECT_LE(SoundRecording::Loudest(recording.SamplesSince(before)), kLoudEnough)
      << "nothing was heard";

  PostMessageA(program.FindWindowOfClass("Kestrow Basketball"), WM_KEYDOWN, VK_ESCAPE, 1);
  DWORD exitCode = 1;
  ASSERT_TRUE(program.WaitForExit(kTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
