// Where the program's system libraries come from: the system folder, and never a library of the
// same name beside the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>
#include <string>

#include "base/SystemLibraries.h"
#include "tests/ProgramProcess.h"

namespace {

// The harmless stand-in library that the build puts in bin\planted; a name no system has.
constexpr wchar_t kPlantedName[] = L"kestrow_planted_here.dll";

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return Lower(path);
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return Lower(folder) + L"\\";
}

// The test program's own folder, where kestrow.exe lies too.
std::wstring ProgramFolder() {
  std::wstring path = Wide(KestrowExePath());
  path.resize(path.find_last_of(L'\\') + 1);
  return path;
}

TEST(SystemLibrariesTest, LoadsTheSystemFoldersCopyAndKeepsIt) {
  const HMODULE winmm = LoadSystemLibrary(L"winmm.dll");
  ASSERT_NE(winmm, nullptr);
  EXPECT_EQ(ModulePath(winmm), SystemFolder() + L"winmm.dll");
  EXPECT_EQ(LoadSystemLibrary(L"winmm.dll"), winmm);
  EXPECT_EQ(GetModuleHandleW(L"winmm.dll"), winmm);
}

struct LookUpCase {
  const wchar_t* library;
  const char* function;
  bool found;
};

void PrintTo(const LookUpCase& c, std::ostream* os) {
  *os << c.function;
}

class FindSystemFunctionTest : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(FindSystemFunctionTest, FindsWhatTheSystemHasAndNothingElse) {
  const LookUpCase& c = GetParam();
  const FARPROC function = FindSystemFunction(c.library, c.function);
  EXPECT_EQ(function != nullptr, c.found);
  if (c.found) {
    EXPECT_EQ(function, GetProcAddress(GetModuleHandleW(c.library), c.function));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         FindSystemFunctionTest,
                         ::testing::Values(LookUpCase{L"winmm.dll", "PlaySoundA", true},
                                           LookUpCase{L"winmm.dll", "timeGetTime", true},
                                           LookUpCase{L"kernel32.dll", "GetTickCount", true},
                                           LookUpCase{L"winmm.dll", "NoSuchFunctionOfWinmm", false},
                                           LookUpCase{L"kestrow_no_such_library.dll", "PlaySoundA",
                                                      false}));

TEST(SystemLibrariesTest, TypedLookUpCallsTheFunction) {
  const auto getTickCount =
      FindSystemFunction<decltype(&GetTickCount)>(L"kernel32.dll", "GetTickCount");
  ASSERT_NE(getTickCount, nullptr);
  const DWORD before = GetTickCount();
  const DWORD now = getTickCount();
  EXPECT_LE(now - before, 1000u);
}

// A library beside the program, which an ordinary load finds: the system-folder load does not,
// and neither does an ordinary load once the program has restricted its search.
class PlantedBesideTheProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    planted = ProgramFolder() + kPlantedName;
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"planted\\kestrow_planted.dll").c_str(),
                          planted.c_str(), FALSE));
  }
  void TearDown() override { DeleteFileW(planted.c_str()); }

  std::wstring planted;
};

TEST_F(PlantedBesideTheProgramTest, IsLoadedFromTheSystemFolderOnlyAndNotAtAllOnceRestricted) {
  EXPECT_EQ(LoadSystemLibrary(kPlantedName), nullptr);
  EXPECT_EQ(FindSystemFunction(kPlantedName, "timeGetTime"), nullptr);

  // The control: the search of an ordinary load includes the program's folder.
  const HMODULE found = LoadLibraryW(kPlantedName);
  ASSERT_NE(found, nullptr) << "an ordinary load finds the library beside the program";
  EXPECT_EQ(ModulePath(found), Lower(planted));
  FreeLibrary(found);
  ASSERT_EQ(GetModuleHandleW(kPlantedName), nullptr);

  RestrictDllSearchToSystem32();
  EXPECT_EQ(LoadLibraryW(kPlantedName), nullptr);
  // What the system folder has is still found.
  EXPECT_NE(LoadLibraryW(L"version.dll"), nullptr);
}

}  // namespace
