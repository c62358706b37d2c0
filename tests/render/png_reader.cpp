/*
 * Takes a PNG apart and rebuilds its pixels, leaving the CRC and inflate work to zlib. Data runs
 * from readPNG, which loads the file, to decodePNG, which has readChunks split the stream and then
 * joins, inflates and unpacks the image data. A CRC mismatch is only recorded on its chunk and
 * does not stop decoding.
 */
#include "tests/render/png_reader.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace rl::test {

namespace {
// The top byte is widened first because shifting a promoted int by 24 could overflow its sign bit.
uint32_t big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}  // namespace

std::optional<std::vector<PngChunk>> readChunks(const std::vector<uint8_t>& b) {
  if (b.size() < 8 || !std::equal(b.begin(), b.begin() + 8, kSignature)) return std::nullopt;
  std::vector<PngChunk> chunks;
  size_t at = 8;
  // Twelve bytes are the length, type and CRC fields, the size of an empty chunk.
  while (at + 12 <= b.size()) {
    uint32_t length = big32(&b[at]);
    if (at + 12 + length > b.size()) return std::nullopt;
    PngChunk c;
    c.type.assign(b.begin() + at + 4, b.begin() + at + 8);
    c.data.assign(b.begin() + at + 8, b.begin() + at + 8 + length);
    // The CRC covers type and data but not the length field.
    uLong crc = ::crc32(0, &b[at + 4], 4 + length);
    c.crcMatches = crc == big32(&b[at + 8 + length]);
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  return chunks;
}

std::optional<PixelImage> decodePNG(const std::vector<uint8_t>& bytes) {
  auto chunks = readChunks(bytes);
  if (!chunks || chunks->empty() || chunks->front().type != "IHDR") return std::nullopt;
  const auto& h = chunks->front().data;
  PixelImage img;
  img.width = int(big32(&h[0]));
  img.height = int(big32(&h[4]));
  img.channels = h[9] == 6 ? 4 : 3;
  std::vector<uint8_t> compressed;
  for (const PngChunk& c : *chunks)
    if (c.type == "IDAT") compressed.insert(compressed.end(), c.data.begin(), c.data.end());
  size_t row = size_t(img.width) * img.channels;
  // Each row carries a leading filter byte: 5 RGBA pixels take 21 bytes.
  std::vector<uint8_t> raw((row + 1) * img.height);
  uLongf rawSize = raw.size();
  // rawSize goes in as capacity and comes back as the size written, so a short stream is caught
  // too.
  if (uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()) != Z_OK ||
      rawSize != raw.size())
    return std::nullopt;
  for (int y = 0; y < img.height; ++y) {
    if (raw[y * (row + 1)] != 0) return std::nullopt;  // only unfiltered rows are expected
    img.pixels.insert(img.pixels.end(), raw.begin() + y * (row + 1) + 1,
                      raw.begin() + (y + 1) * (row + 1));
  }
  return img;
}

std::optional<PixelImage> readPNG(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return decodePNG(bytes);
}

}  // namespace rl::test
