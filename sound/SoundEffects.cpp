#include "sound/SoundEffects.h"

#include <mmsystem.h>

#include "base/SystemLibraries.h"
#include "res/resource.h"
#include "window/FullScreen.h"

namespace {

// Longer than either basket sound, so neither is cut short by another effect.
constexpr double kGuardSeconds = 3.3;

// No SND_NODEFAULT: a missing sound gives the system's default sound rather than silence, and no
// SND_NOSTOP: a new effect ends the one still playing.
constexpr DWORD kPlayFlags = SND_RESOURCE | SND_ASYNC;

// The multimedia library's player, looked up in the system folder on the first effect. Without
// the library the toy plays silently, as it does when a sound is missing.
BOOL WINAPI RealPlaySound(LPCSTR sound, HMODULE module, DWORD flags) {
  static const auto playSound =
      FindSystemFunction<decltype(&PlaySoundA)>(kMultimediaLibrary, "PlaySoundA");
  return playSound != nullptr && playSound(sound, module, flags);
}

bool IsBasketSound(int id) {
  return id == IDW_BASKET_A || id == IDW_BASKET_B;
}

HWND effectsWindow = nullptr;  // where the effects come from; none at first

}  // namespace

bool soundEnabled = true;
bool soundGuardOpen = true;
// The first stopwatch of the process, constructed before WinMain runs: it takes the clock decision.
Stopwatch soundGuardClock;
BOOL(WINAPI* playSoundCall)(LPCSTR, HMODULE, DWORD) = RealPlaySound;

void PlayEffect(int id, HINSTANCE instance) {
  if (EffectSounds(id))
    StartEffect(id, instance);
}

bool EffectSounds(int id) {
  // Asked last and only for a sound that would play: it asks the system about the program in
  // front. A hushed basket sound does not close the guard, as it was never heard.
  if (!soundEnabled || !SoundGuardOpen() || BehindFullScreenProgram(effectsWindow))
    return false;
  if (IsBasketSound(id)) {
    soundGuardClock.Restart();
    soundGuardOpen = false;
  }
  return true;
}

void StartEffect(int id, HINSTANCE instance) {
  playSoundCall(MAKEINTRESOURCEA(id), instance, kPlayFlags);
}

void TakeBackEffect(int id) {
  if (IsBasketSound(id))
    soundGuardOpen = true;
}

void HearEffectsFrom(HWND window) {
  effectsWindow = window;
}

bool SoundGuardOpen() {
  if (!soundGuardOpen && soundGuardClock.Elapsed() >= kGuardSeconds)
    soundGuardOpen = true;
  return soundGuardOpen;
}

bool ToggleSound() {
  soundEnabled = !soundEnabled;
  return soundEnabled;
}

bool IsSoundEnabled() {
  return soundEnabled;
}
