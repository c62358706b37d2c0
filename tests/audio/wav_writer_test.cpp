// WAV files: a header any player reads, the samples as written, and write
// failures reported instead of swallowed.
#include "engine/audio/wav_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace rl {
namespace {

// Assembles a little-endian value. The top byte is widened to uint32_t before its shift, since a
// byte of 0x80 or more shifted by 24 as an int would land in the sign bit. Indexing is unchecked,
// so callers must verify the size first.
uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST(WavWriter, WritesAStereoPcmFileWithItsSizes) {
  // The process id keeps test processes running at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("rl_wav_" + std::to_string(::getpid()) + ".wav");
  WavWriter wav;
  std::string error;
  ASSERT_TRUE(wav.open(path.string(), 44100, 2, error)) << error;
  const float first[] = {0.f, 1.f, -1.f, 0.5f};
  const float second[] = {2.f, -2.f};  // clamped to full scale
  ASSERT_TRUE(wav.write(first));
  ASSERT_TRUE(wav.write(second));
  EXPECT_EQ(wav.framesWritten(), 3u);
  ASSERT_TRUE(wav.close());

  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(path);
  // 6 samples of 2 bytes make the 12. Being an ASSERT, it ends the test before the reads below
  // could run past a short buffer.
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own first 8 bytes: 56 - 8 = 48.
  EXPECT_EQ(read32(b, 4), 36u + 12u);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(read16(b, 20), 1);       // PCM
  EXPECT_EQ(read16(b, 22), 2);       // channels
  EXPECT_EQ(read32(b, 24), 44100u);  // rate
  EXPECT_EQ(read32(b, 28), 44100u * 4);
  EXPECT_EQ(read16(b, 34), 16);
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(read32(b, 40), 12u);
  // Full scale is 32767 both ways, so -1 gives -32767, not -32768; 0.5 gives 16383.5, rounded to
  // 16384.
  const int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int16_t>(read16(b, 44 + 2 * i)), expected[i]) << i;
}

TEST(WavWriter, ReportsWhatCannotBeWritten) {
  WavWriter wav;
  std::string error;
  EXPECT_FALSE(wav.open("/nonexistent-folder/x.wav", 44100, 2, error));
  EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos);

  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  // Opening /dev/full succeeds; it is writing to it that fails, for lack of space.
  ASSERT_TRUE(wav.open("/dev/full", 44100, 2, error)) << error;
  std::vector<float> second(2 * 44100, 0.25f);
  bool written = wav.write(second) && wav.write(second);
  // Buffering may delay the failure until close, so an error from either write or from close
  // passes.
  EXPECT_FALSE(written && wav.close()) << "a full disk must not look like a finished file";
  EXPECT_FALSE(wav.error().empty());
}

}  // namespace
}  // namespace rl
