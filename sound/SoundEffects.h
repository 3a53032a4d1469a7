// The toy's sound effects: wave resources of the program's own module, started asynchronously
// and never waited for, behind an on/off switch and a guard that lets a long basket sound finish.
#pragma once

#include <windows.h>

#include "base/Stopwatch.h"

// Starts the wave resource id unless sound is off, the guard is closed or the effects' window is
// behind a full-screen program; a basket sound closes the guard for a while. Callers never learn
// whether anything played.
void PlayEffect(int id, HINSTANCE instance);

// The effects come from window (the ball) from now on: while a full-screen program in front takes
// the place where it is, the toy keeps quiet. Until a window is given, nothing hushes them.
void HearEffectsFrom(HWND window);

// PlayEffect's two halves, for an effect heard with a picture shown a moment later. EffectSounds
// answers whether the effect sounds, as PlayEffect would decide now, closing the guard for a
// basket sound that sounds; StartEffect then starts it.
bool EffectSounds(int id);
void StartEffect(int id, HINSTANCE instance);

// An effect that EffectSounds let sound was never started after all: a basket sound reopens the
// guard that it closed, which was open before it.
void TakeBackEffect(int id);

// True when effects may play; reopens the guard once its time is up.
bool SoundGuardOpen();

// Flips the sound switch and returns its new state.
bool ToggleSound();
bool IsSoundEnabled();

extern bool soundEnabled;          // the switch behind the menu's "Sound" item
extern bool soundGuardOpen;        // false while a basket sound may still be playing
extern Stopwatch soundGuardClock;  // restarted whenever a basket sound starts

// The player. Tests replace it to hear what the program plays; it defaults to PlaySoundA of the
// system folder's multimedia library, and plays nothing where that is missing.
extern BOOL(WINAPI* playSoundCall)(LPCSTR sound, HMODULE module, DWORD flags);
