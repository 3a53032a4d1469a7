// What the toy remembers for its user between runs: where the hoop stands (the backboard's
// top-left corner and the scale it was drawn at), the sound switch, the score and "Always on Top".
// They live under HKEY_CURRENT_USER\Software\Kestrow Basketball, one DWORD value each; the
// uninstaller removes the key.
//
// The store is read once, at start, and every value is checked on its own: one that is missing,
// of another type or size, or out of range gives its default, the value the toy has without any
// settings. Each value is written where the user changes it (the end of a backboard drag, the
// menu), the score when the toy ends, never in the frame path. A key that cannot be written costs
// the user only the memory: the toy plays on as it would without it.
#pragma once

#include <windows.h>

#include "window/DisplayScale.h"

class Settings {
 public:
  // The values stored, each checked; the defaults where there are none.
  static Settings Load();

  // Each writes its values and reports whether the key took them.
  static bool SaveHoop(POINT topLeft, DisplayScale scale);
  static bool SaveSound(bool on);
  static bool SaveScore(int score);
  static bool SaveAlwaysOnTop(bool on);

  // The highest score kept: far beyond any game, and low enough that baskets never overflow it.
  static constexpr int kMaxScore = 2000000000;
  // The screen coordinates a window can take.
  static constexpr int kMinCoordinate = -32768;
  static constexpr int kMaxCoordinate = 32767;

  bool hoopRemembered = false;  // a place is stored; the hoop's start place is checked elsewhere
  POINT hoopTopLeft = {};       // the backboard's top-left corner, screen pixels
  DisplayScale hoopScale;       // the scale the hoop was drawn at there
  bool soundOn = true;
  int score = 0;
  bool alwaysOnTop = false;
};

// Where the store asks the registry. Tests replace these to have a key that cannot be written;
// they default to the registry functions of the system folder's advapi32, and fail with
// ERROR_CALL_NOT_IMPLEMENTED where that library or a function is missing.
struct RegistryCalls {
  LSTATUS(WINAPI* openKey)(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* opened);
  LSTATUS(WINAPI* createKey)
  (HKEY key,
   LPCSTR subKey,
   DWORD reserved,
   LPSTR keyClass,
   DWORD options,
   REGSAM access,
   const SECURITY_ATTRIBUTES* security,
   HKEY* created,
   DWORD* disposition);
  LSTATUS(WINAPI* queryValue)
  (HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
  LSTATUS(WINAPI* setValue)
  (HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
  LSTATUS(WINAPI* closeKey)(HKEY key);
};
extern RegistryCalls registryCalls;

// The key, under HKEY_CURRENT_USER, and its values.
constexpr char kSettingsKey[] = "Software\\Kestrow Basketball";
constexpr char kHoopLeftValue[] = "HoopLeft";        // screen pixels, a signed 32-bit number
constexpr char kHoopTopValue[] = "HoopTop";          // screen pixels, a signed 32-bit number
constexpr char kHoopScaleValue[] = "HoopScale";      // percent, one of the scale steps
constexpr char kSoundValue[] = "Sound";              // 1 on, 0 off
constexpr char kScoreValue[] = "Score";              // even, 0 to Settings::kMaxScore
constexpr char kAlwaysOnTopValue[] = "AlwaysOnTop";  // 1 on, 0 off
