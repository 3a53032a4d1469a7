// Loading of the system libraries that Windows does not map into every process (the multimedia,
// compositor, scaling and picture-decoding libraries). They are looked up in the system folder
// alone, never in the program's own folder or the current one, so that a library of the same name
// that lands beside the exe is never loaded.
#pragma once

#include <windows.h>

// The multimedia library: the sound player, the millisecond clock and the fine timer.
constexpr wchar_t kMultimediaLibrary[] = L"winmm.dll";

// Makes the system folder the only place the process itself loads libraries from. The first thing
// the program does. Where the call that does so is missing (Windows 7 without its update), at least
// the current folder is dropped from the search.
void RestrictDllSearchToSystem32();

// The library of that name from the system folder, loaded and kept for the whole process;
// nullptr if there is none.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The named function of a system library, or nullptr where the library or the function is missing.
// Safe during static initialisation.
FARPROC FindSystemFunction(const wchar_t* library, const char* function);

// The same, typed: FindSystemFunction<decltype(&PlaySoundA)>(kMultimediaLibrary, "PlaySoundA").
template <typename Function>
Function FindSystemFunction(const wchar_t* library, const char* function) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(FindSystemFunction(library, function)));
}
