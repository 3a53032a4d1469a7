// What kestrow.exe tells Windows about itself: the version information that Explorer's Properties,
// Task Manager and the installed-programs list show, and the application manifest, read back from
// the built file as the system reads them; and the libraries its header makes the loader load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include <objbase.h>

#include "tests/ProgramProcess.h"

namespace {

// The project version the build was made with, from CMakeLists.txt.
constexpr char kProjectVersion[] = KESTROW_PROJECT_VERSION;
constexpr LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD kUnicodeCodePage = 1200;
constexpr wchar_t kWindowsSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t kWindowsSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

struct Version {
  WORD major = 0;
  WORD minor = 0;
  WORD patch = 0;
};

Version ProjectVersion() {
  Version version;
  std::sscanf(kProjectVersion, "%hu.%hu.%hu", &version.major, &version.minor, &version.patch);
  return version;
}

// The version information block of kestrow.exe, as GetFileVersionInfo gives it; empty if none.
std::vector<BYTE> VersionInfo() {
  const std::wstring path = Wide(KestrowExePath());
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<BYTE> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
    return {};
  return block;
}

// A value of the block under its sub-block path; null if it is not there.
const void* QueryValue(std::vector<BYTE>& block, const std::wstring& subBlock, UINT* length) {
  void* value = nullptr;
  if (!VerQueryValueW(block.data(), subBlock.c_str(), &value, length))
    return nullptr;
  return value;
}

TEST(VersionInfoTest, FixedPartCarriesTheProjectVersionOfAnApplication) {
  std::vector<BYTE> block = VersionInfo();
  ASSERT_FALSE(block.empty());
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(QueryValue(block, L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const Version version = ProjectVersion();
  const DWORD high = MAKELONG(version.minor, version.major);
  const DWORD low = MAKELONG(0, version.patch);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);  // no debug or pre-release mark
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(VersionInfoTest, HasOneStringTableInUsEnglishAndUnicode) {
  std::vector<BYTE> block = VersionInfo();
  ASSERT_FALSE(block.empty());
  UINT length = 0;
  const auto* translations =
      static_cast<const WORD*>(QueryValue(block, L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translations, nullptr);
  ASSERT_EQ(length, 2 * sizeof(WORD));
  EXPECT_EQ(translations[0], kEnglishUs);
  EXPECT_EQ(translations[1], kUnicodeCodePage);
}

struct StringCase {
  const char* name;
  std::string value;
};

void PrintTo(const StringCase& c, std::ostream* os) {
  *os << c.name;
}

class VersionStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(VersionStringTest, ShowsWhatPropertiesShouldShow) {
  std::vector<BYTE> block = VersionInfo();
  ASSERT_FALSE(block.empty());
  UINT length = 0;
  const auto* value = static_cast<const wchar_t*>(
      QueryValue(block, L"\\StringFileInfo\\040904B0\\" + Wide(GetParam().name), &length));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::wstring(value), Wide(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(AllStrings,
                         VersionStringTest,
                         ::testing::Values(StringCase{"FileDescription", "Kestrow Basketball"},
                                           StringCase{"ProductName", "Kestrow Basketball"},
                                           StringCase{"CompanyName", "Kestrow"},
                                           StringCase{"FileVersion", kProjectVersion},
                                           StringCase{"ProductVersion", kProjectVersion},
                                           StringCase{
                                               "LegalCopyright",
                                               "Copyright (c) 2026 The Kestrow Basketball authors"},
                                           StringCase{"OriginalFilename", "kestrow.exe"},
                                           StringCase{"InternalName", "kestrow"}));

// kestrow.exe loaded as a file of resources, not to run.
class ExeResources {
 public:
  ExeResources()
      : module(LoadLibraryExW(Wide(KestrowExePath()).c_str(),
                              nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ExeResources() {
    if (module != nullptr)
      FreeLibrary(module);
  }
  ExeResources(const ExeResources&) = delete;
  ExeResources& operator=(const ExeResources&) = delete;

  // The languages the resource is there in.
  std::set<LANGID> Languages(LPCWSTR type, LPCWSTR name) const {
    std::set<LANGID> languages;
    if (module != nullptr)
      EnumResourceLanguagesW(module, type, name, AddLanguage,
                             reinterpret_cast<LONG_PTR>(&languages));
    return languages;
  }

 private:
  static BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::set<LANGID>*>(found)->insert(language);
    return TRUE;
  }

  HMODULE module;
};

TEST(ReleaseResourceTest, VersionAndManifestAreThereOnceInUsEnglish) {
  const ExeResources exe;
  const std::set<LANGID> english = {kEnglishUs};
  EXPECT_EQ(exe.Languages(MAKEINTRESOURCEW(16) /* RT_VERSION */, MAKEINTRESOURCEW(1)), english);
  EXPECT_EQ(exe.Languages(MAKEINTRESOURCEW(24) /* RT_MANIFEST */,
                          MAKEINTRESOURCEW(1) /* CREATEPROCESS_MANIFEST_RESOURCE_ID */),
            english);
}

// The activation context that the system makes from the program's manifest when it starts it.
class ManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = Wide(KestrowExePath());
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "the system reads the manifest";
  }
  void TearDown() override {
    if (context != INVALID_HANDLE_VALUE)
      ReleaseActCtx(context);
  }

  // What the context says of one class of information, in a buffer of its own.
  std::vector<BYTE> Query(ULONG infoClass) const {
    SIZE_T size = 0;
    QueryActCtxW(0, context, nullptr, infoClass, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !QueryActCtxW(0, context, nullptr, infoClass, buffer.data(), size, nullptr))
      return {};
    return buffer;
  }

  // A setting of the manifest's windowsSettings; empty if it has none.
  std::wstring Setting(const wchar_t* settingsNamespace, const wchar_t* name) const {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, settingsNamespace, name, value, 64, &written))
      return L"";
    return value;
  }

  HANDLE context = INVALID_HANDLE_VALUE;
};

TEST_F(ManifestTest, RunsAsInvokerWithoutUiAccess) {
  const std::vector<BYTE> buffer = Query(RunlevelInformationInActivationContext);
  ASSERT_GE(buffer.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
  const auto* runLevel =
      reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(buffer.data());
  EXPECT_EQ(runLevel->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(runLevel->UiAccess, 0u);
}

// The compatibility information as the system gives it since Windows 10 and as Wine does: each
// element also carries the highest version tested (the older headers lack it), so the elements
// are 8-byte aligned.
struct CompatibilityElement {
  GUID id;
  ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
  ULONGLONG maxVersionTested;
};
struct CompatibilityInformation {
  DWORD elementCount;
  CompatibilityElement elements[1];
};

TEST_F(ManifestTest, SupportsWindows7To11) {
  const std::vector<BYTE> buffer = Query(CompatibilityInformationInActivationContext);
  ASSERT_GE(buffer.size(), sizeof(DWORD));
  const auto* compatibility = reinterpret_cast<const CompatibilityInformation*>(buffer.data());
  ASSERT_GE(buffer.size(), offsetof(CompatibilityInformation, elements) +
                               compatibility->elementCount * sizeof(CompatibilityElement));
  std::set<std::wstring> systems;
  for (DWORD i = 0; i < compatibility->elementCount; ++i) {
    const CompatibilityElement& element = compatibility->elements[i];
    wchar_t id[40] = {};
    ASSERT_GT(StringFromGUID2(element.id, id, 40), 0);
    EXPECT_EQ(element.type, ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) << id;
    systems.insert(id);
  }
  const std::set<std::wstring> windows7To11 = {
      L"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // Windows 7
      L"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // Windows 8
      L"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // Windows 8.1
      L"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // Windows 10 and 11
  };
  EXPECT_EQ(systems, windows7To11);
}

TEST_F(ManifestTest, DeclaresThePerMonitorAwarenessSoTheSystemStretchesNothing) {
  EXPECT_EQ(Setting(kWindowsSettings2005, L"dpiAware"), L"true/pm");
  EXPECT_EQ(Setting(kWindowsSettings2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");
}

TEST_F(ManifestTest, BringsInNoOtherAssembly) {
  // A dependency such as version 6 of the common controls would change how the splash dialog and
  // the menu look and behave; the program's own manifest is the only assembly.
  const std::vector<BYTE> buffer = Query(ActivationContextDetailedInformation);
  ASSERT_GE(buffer.size(), sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION));
  const auto* detail =
      reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(buffer.data());
  EXPECT_EQ(detail->ulAssemblyCount, 1u);
}

// The headers of kestrow.exe as the file holds them.
class ExeImage {
 public:
  ExeImage() {
    std::ifstream in(KestrowExePath(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  const IMAGE_NT_HEADERS* Headers() const {
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER))
      return nullptr;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    if (dos->e_magic != IMAGE_DOS_SIGNATURE ||
        static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS) > bytes.size())
      return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes.data() + dos->e_lfanew);
    return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
  }

  // The names of the libraries in the import table, in capitals.
  std::set<std::string> ImportedLibraries() const {
    std::set<std::string> names;
    const IMAGE_NT_HEADERS* nt = Headers();
    if (nt == nullptr)
      return names;
    const DWORD tableRva =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (const char* entry = At(tableRva); entry != nullptr;
         entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      IMAGE_IMPORT_DESCRIPTOR descriptor;
      std::memcpy(&descriptor, entry, sizeof descriptor);
      const char* name = At(descriptor.Name);
      if (descriptor.Name == 0 || name == nullptr)
        break;
      std::string upper(name);
      std::transform(upper.begin(), upper.end(), upper.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      names.insert(upper);
    }
    return names;
  }

 private:
  // The file's bytes at a relative virtual address of the loaded image; null outside the sections.
  const char* At(DWORD rva) const {
    const IMAGE_NT_HEADERS* nt = Headers();
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
      const DWORD offset = rva - section->VirtualAddress;
      if (rva >= section->VirtualAddress && offset < section->SizeOfRawData &&
          section->PointerToRawData + offset < bytes.size())
        return bytes.data() + section->PointerToRawData + offset;
    }
    return nullptr;
  }

  std::vector<char> bytes;
};

TEST(ExeImageTest, ImportsOnlyTheLibrariesEveryProcessHas) {
  // Any other system library is looked up at run time in the system folder: one in the import
  // table would be searched for first in the program's own folder.
  const std::set<std::string> expected = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "MSVCRT.DLL"};
  EXPECT_EQ(ExeImage().ImportedLibraries(), expected);
}

TEST(ExeImageTest, CarriesNoLinkTime) {
  // So that two builds of one commit give the same bytes.
  const ExeImage exe;
  const IMAGE_NT_HEADERS* nt = exe.Headers();
  ASSERT_NE(nt, nullptr);
  EXPECT_EQ(nt->FileHeader.TimeDateStamp, 0u);
}

}  // namespace
