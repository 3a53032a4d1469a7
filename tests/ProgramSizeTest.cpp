// The size of kestrow.exe as built: the pictures of every scale step make most of it, and the
// program must stay small enough to download and start at once.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/ProgramProcess.h"

namespace {

constexpr ULONGLONG kLargestProgramBytes = 2500000;  // 2.5 MB

TEST(ProgramSizeTest, KestrowExeIsAtMostTwoAndAHalfMegabytes) {
  WIN32_FILE_ATTRIBUTE_DATA attributes = {};
  ASSERT_TRUE(GetFileAttributesExA(KestrowExePath().c_str(), GetFileExInfoStandard, &attributes));
  const ULONGLONG size =
      static_cast<ULONGLONG>(attributes.nFileSizeHigh) << 32 | attributes.nFileSizeLow;
  EXPECT_GT(size, 0u);
  EXPECT_LE(size, kLargestProgramBytes);
}

}  // namespace
