#pragma once
// Streams 16-bit PCM into a RIFF/WAVE file: the header is written first with
// placeholder sizes and patched by close(), so a long recording never sits in
// memory. Samples are floats at full scale 1, clamped on the way out.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace rl {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  /// Creates (or truncates) `path`. False, with the reason in `error`, when it
  /// cannot be written.
  bool open(const std::string& path, int sampleRate, int channels, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  /// Appends interleaved samples (a whole number of frames). False once a
  /// write has failed (a full disk, say); the reason is in error().
  bool write(std::span<const float> interleaved);
  /// Patches the sizes and closes; false when the file could not be finished.
  bool close();
  const std::string& error() const { return error_; }
  uint64_t framesWritten() const { return samplesWritten_ / static_cast<uint64_t>(channels_); }

 private:
  bool fail(const std::string& what);

  std::FILE* file_ = nullptr;
  int channels_ = 1;
  uint64_t samplesWritten_ = 0;
  std::string error_;
};

}  // namespace rl
