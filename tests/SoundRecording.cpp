/*
 * Measures a growing sound recording by byte offsets. A caller notes the current size before a
 * sound starts, waits for growth past that offset to stop, then reads the samples added since.
 * Each measurement opens the file afresh and so sees what was appended; the path is the only state
 * kept.
 */
#include "tests/SoundRecording.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

constexpr DWORD kSoundTimeoutMs = 15000;
constexpr DWORD kQuietMs = 1000;  // no growth for this long: the sound has ended
constexpr DWORD kPollMs = 50;

}  // namespace

SoundRecording::SoundRecording() {
  char unixPath[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("KESTROW_SOUND_RECORDING", unixPath, MAX_PATH);
  // Zero means unset or empty, and MAX_PATH or more that the buffer was too small; either way path
  // stays empty.
  if (length == 0 || length >= MAX_PATH)
    return;
  path = std::string("Z:") + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
}

std::streamoff SoundRecording::Bytes() const {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::streamoff>(in.tellg()) : 0;
}

std::vector<int16_t> SoundRecording::SamplesSince(std::streamoff offset) const {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  if (size <= offset)
    return {};
  // Halving drops an odd last byte: 101 new bytes give 50 samples.
  std::vector<int16_t> samples(static_cast<size_t>((size - offset) / 2));
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * 2));
  return samples;
}

void SoundRecording::WaitForSoundToEnd(std::streamoff offset) const {
  const DWORD start = GetTickCount();
  std::streamoff last = offset;
  DWORD lastGrowth = start;
  // Unsigned subtraction stays correct when the tick count wraps to zero.
  while (GetTickCount() - start < kSoundTimeoutMs) {
    Sleep(kPollMs);
    const std::streamoff now = Bytes();
    if (now != last) {
      last = now;
      lastGrowth = GetTickCount();
    } else if (last > offset && GetTickCount() - lastGrowth >= kQuietMs) {
      return;
    }
  }
}

int SoundRecording::Loudest(const std::vector<int16_t>& samples) {
  int loudest = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
  for (const int16_t sample : samples)
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  return loudest;
}
