// What the test run heard: every sound played is recorded as 16-bit mono samples at 22050 Hz,
// appended to the file that KESTROW_SOUND_RECORDING names (see tools/alsa-record.conf).
#pragma once

#include <cstdint>
#include <ios>
#include <string>
#include <vector>

class SoundRecording {
 public:
  static constexpr double kRate = 22050;  // samples per second

  SoundRecording();

  // False when the run records nothing (the tests were not started by tools/run-tests).
  bool Available() const { return !path.empty(); }

  std::streamoff Bytes() const;
  std::vector<int16_t> SamplesSince(std::streamoff offset) const;
  // Waits until something has been recorded after offset and nothing more came for a while.
  void WaitForSoundToEnd(std::streamoff offset) const;

  // The largest magnitude among the samples; 0 for none.
  static int Loudest(const std::vector<int16_t>& samples);

 private:
  std::string path;  // the recording as a Windows path (the Unix root is drive Z:)
};
