/*
 * Keeps the user's settings as DWORD values under one key of HKEY_CURRENT_USER. Load begins with a
 * default Settings and replaces only what reads back valid, so a missing key or a bad value leaves
 * defaults standing. The Save functions pass their values to WriteValues, which opens the key,
 * writes and closes it again. Registry access goes through the registryCalls table, whose entries
 * find their functions in advapi32 when first called.
 */
#include "settings/Settings.h"

#include "base/SystemLibraries.h"

namespace {

constexpr wchar_t kRegistryLibrary[] = L"advapi32.dll";

// The registry functions of the system folder's advapi32, looked up on first use.
LSTATUS WINAPI RealOpenKey(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* opened) {
  // The static is set once, so a lookup that fails is not tried again. The caller then gets an
  // error code like that of any failed call.
  static const auto open =
      FindSystemFunction<decltype(&RegOpenKeyExA)>(kRegistryLibrary, "RegOpenKeyExA");
  return open != nullptr ? open(key, subKey, options, access, opened) : ERROR_CALL_NOT_IMPLEMENTED;
}

LSTATUS WINAPI RealCreateKey(HKEY key,
                             LPCSTR subKey,
                             DWORD reserved,
                             LPSTR keyClass,
                             DWORD options,
                             REGSAM access,
                             const SECURITY_ATTRIBUTES* security,
                             HKEY* created,
                             DWORD* disposition) {
  static const auto create =
      FindSystemFunction<decltype(&RegCreateKeyExA)>(kRegistryLibrary, "RegCreateKeyExA");
  return create != nullptr
             ? create(key, subKey, reserved, keyClass, options, access,
                      const_cast<SECURITY_ATTRIBUTES*>(security), created, disposition)
             : ERROR_CALL_NOT_IMPLEMENTED;
}

LSTATUS WINAPI
RealQueryValue(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
  static const auto query =
      FindSystemFunction<decltype(&RegQueryValueExA)>(kRegistryLibrary, "RegQueryValueExA");
  return query != nullptr ? query(key, name, reserved, type, data, size)
                          : ERROR_CALL_NOT_IMPLEMENTED;
}

LSTATUS WINAPI
RealSetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  static const auto set =
      FindSystemFunction<decltype(&RegSetValueExA)>(kRegistryLibrary, "RegSetValueExA");
  return set != nullptr ? set(key, name, reserved, type, data, size) : ERROR_CALL_NOT_IMPLEMENTED;
}

LSTATUS WINAPI RealCloseKey(HKEY key) {
  static const auto close =
      FindSystemFunction<decltype(&RegCloseKey)>(kRegistryLibrary, "RegCloseKey");
  return close != nullptr ? close(key) : ERROR_CALL_NOT_IMPLEMENTED;
}

// An open key, closed on every path.
class OpenKey {
 public:
  explicit OpenKey(HKEY key) : key(key) {}
  // Closes without a test, so an OpenKey may be made only from a handle that was opened
  // successfully. Copying is deleted because two copies would close the same key twice.
  ~OpenKey() { registryCalls.closeKey(key); }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY key;
};

// A DWORD value as a signed number, when it is one: of the type REG_DWORD and four bytes long.
// Anything longer does not fit the buffer and is refused with it.
bool ReadDword(HKEY key, const char* name, long* value) {
  DWORD type = REG_NONE;
  DWORD data[2] = {};
  // In: the room in the buffer, 8 bytes. Out: the bytes stored, which must be 4, so a shorter
  // value is refused too.
  DWORD size = sizeof data;
  if (registryCalls.queryValue(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(DWORD))
    return false;
  *value = static_cast<LONG>(data[0]);
  return true;
}

// Both bounds are allowed values. On failure the caller's number is left untouched.
bool ReadNumber(HKEY key, const char* name, long low, long high, long* value) {
  long read = 0;
  if (!ReadDword(key, name, &read) || read < low || read > high)
    return false;
  *value = read;
  return true;
}

// 1 or 0; any other number is not a switch, and the default stays.
bool ReadSwitch(HKEY key, const char* name, bool fallback) {
  long read = 0;
  return ReadNumber(key, name, 0, 1, &read) ? read == 1 : fallback;
}

// Baskets add two points and Reset Score sets none, so a score is even.
int ReadScore(HKEY key, int fallback) {
  // An odd or out-of-range number gives the fallback: 8 is taken, 7 is not.
  long read = 0;
  if (!ReadNumber(key, kScoreValue, 0, Settings::kMaxScore, &read) || read % 2 != 0)
    return fallback;
  return static_cast<int>(read);
}

bool IsScaleStep(long percent) {
  for (const int step : DisplayScale::kSteps)
    if (step == percent)
      return true;
  return false;
}

// The hoop's place counts only whole: both coordinates a window can take, and a scale step.
void ReadHoop(HKEY key, Settings* settings) {
  long left = 0;
  long top = 0;
  long percent = 0;
  // Nothing is stored until all three reads have passed, so a bad scale cannot leave a new corner
  // paired with the default scale.
  if (!ReadNumber(key, kHoopLeftValue, Settings::kMinCoordinate, Settings::kMaxCoordinate, &left) ||
      !ReadNumber(key, kHoopTopValue, Settings::kMinCoordinate, Settings::kMaxCoordinate, &top) ||
      !ReadDword(key, kHoopScaleValue, &percent) || !IsScaleStep(percent))
    return;
  settings->hoopRemembered = true;
  settings->hoopTopLeft = {left, top};
  settings->hoopScale = DisplayScale::FromPercent(static_cast<int>(percent));
}

struct NamedValue {
  const char* name;
  LONG value;
};

// Writes every value into the key, made if it is not there yet; true when all were taken.
template <size_t count>
bool WriteValues(const NamedValue (&values)[count]) {
  HKEY key = nullptr;
  if (registryCalls.createKey(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const OpenKey open(key);
  bool written = true;
  for (const NamedValue& value : values) {
    // The bits are kept, not the sign: -100 is written as 0xFFFFFF9C, and the cast to LONG in
    // ReadDword turns it back into -100. A hoop on a monitor left of the primary one needs this.
    const DWORD data = static_cast<DWORD>(value.value);
    // The write stands before "&& written" so that one failure does not skip the values after it;
    // the result still stays false.
    written =
        registryCalls.setValue(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                               sizeof data) == ERROR_SUCCESS &&
        written;
  }
  return written;
}

}  // namespace

// OpenKey closes through this table as well, so closeKey must suit the handles that openKey and
// createKey give out.
RegistryCalls registryCalls = {RealOpenKey, RealCreateKey, RealQueryValue, RealSetValue,
                               RealCloseKey};

Settings Settings::Load() {
  Settings settings;
  HKEY key = nullptr;
  // Asks only for the right to read values, and does not create the key.
  if (registryCalls.openKey(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return settings;
  const OpenKey open(key);
  ReadHoop(key, &settings);
  // The default already in settings is passed as the fallback, so each value fails on its own
  // without affecting the others.
  settings.soundOn = ReadSwitch(key, kSoundValue, settings.soundOn);
  settings.score = ReadScore(key, settings.score);
  settings.alwaysOnTop = ReadSwitch(key, kAlwaysOnTopValue, settings.alwaysOnTop);
  return settings;
}

bool Settings::SaveHoop(POINT topLeft, DisplayScale scale) {
  // The corner is stored with its scale because HoopPlace::Restore needs both to find the
  // backboard's centre.
  return WriteValues(
      {{kHoopLeftValue, topLeft.x}, {kHoopTopValue, topLeft.y}, {kHoopScaleValue, scale.percent}});
}

bool Settings::SaveSound(bool on) {
  return WriteValues({{kSoundValue, on ? 1 : 0}});
}

bool Settings::SaveScore(int score) {
  return WriteValues({{kScoreValue, score}});
}

bool Settings::SaveAlwaysOnTop(bool on) {
  return WriteValues({{kAlwaysOnTopValue, on ? 1 : 0}});
}
