/*
 * Turns float samples into 16-bit PCM behind a WAV header. The calls go open(), write() as often
 * as needed, then close(), which fills in the two size fields from samplesWritten_. The first
 * failure after opening stays in error_: from then on write() refuses and close() returns false,
 * though it still releases the file. Failures in open() are reported through its parameter
 * instead.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace rl {
namespace {

// These offsets must match the layout header() builds: 12 bytes of RIFF and WAVE, 24 of format
// block and a 4-byte data tag put the data size at 40.
constexpr long kDataSizeOffset = 40;
constexpr long kRiffSizeOffset = 4;
constexpr uint32_t kHeaderBytes = 44;

// Writes the low byte first whatever the host's byte order: 44100 (0xAC44) in four bytes becomes
// 44 AC 00 00.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> header(int sampleRate, int channels, uint32_t dataBytes) {
  std::vector<uint8_t> h;
  putTag(h, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence the 8: an empty recording stores
  // 36.
  putLittleEndian(h, kHeaderBytes - 8 + dataBytes, 4);
  putTag(h, "WAVE");
  putTag(h, "fmt ");
  putLittleEndian(h, 16, 4);  // PCM format block size
  putLittleEndian(h, 1, 2);   // PCM
  putLittleEndian(h, static_cast<uint32_t>(channels), 2);
  putLittleEndian(h, static_cast<uint32_t>(sampleRate), 4);
  putLittleEndian(h, static_cast<uint32_t>(sampleRate * channels * 2), 4);  // bytes per second
  putLittleEndian(h, static_cast<uint32_t>(channels * 2), 2);               // bytes per frame
  putLittleEndian(h, 16, 2);                                                 // bits per sample
  putTag(h, "data");
  putLittleEndian(h, dataBytes, 4);
  return h;
}

}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  return false;
}

bool WavWriter::open(const std::string& path, int sampleRate, int channels, std::string& error) {
  // Finishes a recording still open, so its sizes are patched before file_ is replaced.
  close();
  // At least one channel also keeps the division in framesWritten() valid.
  channels_ = std::clamp(channels, 1, 8);
  samplesWritten_ = 0;
  error_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> h = header(std::max(1, sampleRate), channels_, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool WavWriter::write(std::span<const float> interleaved) {
  if (!file_ || !error_.empty()) return false;
  // Full scale is symmetric: 1 becomes 32767, -1 becomes -32767, and 0.5 rounds to 16384.
  std::vector<int16_t> pcm(interleaved.size());
  for (size_t i = 0; i < interleaved.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(interleaved[i], -1.f, 1.f) * 32767.f));
  if (std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), file_) != pcm.size())
    return fail("sound recording");
  samplesWritten_ += pcm.size();
  return true;
}

bool WavWriter::close() {
  if (!file_) return error_.empty();
  // RIFF sizes are 32-bit: a recording past 4 GiB keeps the largest size it can name.
  uint64_t bytes = std::min<uint64_t>(samplesWritten_ * 2, 0xFFFFFFFFu - kHeaderBytes);
  std::vector<uint8_t> riff, data;
  // The cap above leaves room for the 36 added here, so the sum peaks at 0xFFFFFFF7 and cannot
  // wrap.
  putLittleEndian(riff, static_cast<uint32_t>(kHeaderBytes - 8 + bytes), 4);
  putLittleEndian(data, static_cast<uint32_t>(bytes), 4);
  bool ok = error_.empty() && std::fseek(file_, kRiffSizeOffset, SEEK_SET) == 0 &&
            std::fwrite(riff.data(), 1, 4, file_) == 4 &&
            std::fseek(file_, kDataSizeOffset, SEEK_SET) == 0 &&
            std::fwrite(data.data(), 1, 4, file_) == 4;
  if (!ok && error_.empty()) fail("sound recording");
  // Closing flushes buffered samples, so a full disk may show up only now.
  if (std::fclose(file_) != 0 && ok) ok = fail("sound recording");
  file_ = nullptr;
  return ok;
}

}  // namespace rl
