// The PNG writer checked against zlib: chunk CRCs, the stored-block deflate
// stream and the pixels must all survive an independent decoder.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/png_writer.h"
#include "tests/render/png_reader.h"

namespace rl {
namespace {

// The values wrap at 256, and x, y and channel have different steps, so swapped channels or
// shifted rows change the pixels.
PixelImage gradient(int w, int h, int channels) {
  PixelImage img{w, h, channels, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) img.pixels.push_back(uint8_t(x * 7 + y * 13 + c * 101));
  return img;
}

struct PngCase {
  const char* what;
  int width, height, channels;
};

class RenderPng : public ::testing::TestWithParam<PngCase> {};

TEST_P(RenderPng, DecodesBackToTheSamePixelsWithValidChunks) {
  const PngCase& c = GetParam();
  PixelImage img = gradient(c.width, c.height, c.channels);
  std::vector<uint8_t> bytes = encodePNG(img);

  // The chunks are checked separately because decodePNG ignores CRC mismatches and would accept
  // image data split over several IDAT chunks.
  auto chunks = test::readChunks(bytes);
  ASSERT_TRUE(chunks);
  // This must be an ASSERT, as the lines below index three chunks.
  ASSERT_EQ(chunks->size(), 3u);
  EXPECT_EQ((*chunks)[0].type, "IHDR");
  EXPECT_EQ((*chunks)[1].type, "IDAT");
  EXPECT_EQ((*chunks)[2].type, "IEND");
  for (const auto& chunk : *chunks) EXPECT_TRUE(chunk.crcMatches) << chunk.type;

  auto back = test::decodePNG(bytes);
  ASSERT_TRUE(back) << "zlib could not inflate the image data";
  EXPECT_EQ(back->width, c.width);
  EXPECT_EQ(back->height, c.height);
  EXPECT_EQ(back->channels, c.channels);
  EXPECT_EQ(back->pixels, img.pixels);
}

// A stored block holds at most 65535 bytes, so the 120200 bytes of the 200 x 200 case need a
// second one.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RenderPng,
    ::testing::Values(PngCase{"one pixel", 1, 1, 3},
                      PngCase{"rgba", 5, 3, 4},
                      // 200 rows of 601 bytes: the data spans two stored blocks.
                      PngCase{"two deflate blocks", 200, 200, 3},
                      // 15 rows of 1 + 4368 bytes: exactly one full 65535-byte block.
                      PngCase{"block boundary", 1456, 15, 3}),
    [](const auto& info) {
      std::string n = info.param.what;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST(RenderPngChecksums, MatchZlib) {
  std::vector<uint8_t> data(100000);
  // i * 31 alone repeats every 256 bytes; adding i >> 8 makes neighbouring stretches differ.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 31 + (i >> 8));
  // zlib takes the starting value as an argument, 0 for CRC-32 and 1 for Adler-32, and those are
  // also the results expected for empty input below.
  EXPECT_EQ(rl::crc32(data), ::crc32(0, data.data(), uInt(data.size())));
  EXPECT_EQ(rl::adler32(data), ::adler32(1, data.data(), uInt(data.size())));
  EXPECT_EQ(rl::crc32({}), 0u);
  EXPECT_EQ(rl::adler32({}), 1u);
}

TEST(RenderPngFile, WritesAndFailsOnAnUnwritablePath) {
  auto path = std::filesystem::temp_directory_path() / "rl_png_writer_test.png";
  PixelImage img = gradient(4, 4, 3);
  ASSERT_TRUE(writePNG(path.string(), img));
  auto back = test::readPNG(path.string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, img.pixels);
  std::filesystem::remove(path);
  // The parent directory does not exist, so the file cannot be created, and writePNG must report
  // that through its return value.
  EXPECT_FALSE(writePNG("/nonexistent-dir/x.png", img));
}

}  // namespace
}  // namespace rl
