/*
 * Builds a whole PNG in memory and optionally writes it to disk. encodePNG puts out the signature
 * and then three chunks, each framed by putChunk with its length and CRC. The pixels go through
 * zlibStored, which only splits them into blocks and adds a checksum.
 */
#include "engine/render/png_writer.h"

#include <array>
#include <cassert>
#include <fstream>

namespace rl {

namespace {

// Entry n is the CRC remainder of the single byte n, worked out bit by bit at compile time, which
// lets crc32 take a whole byte per step.
constexpr std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// A stored deflate block carries at most 65535 bytes.
constexpr size_t kMaxStoredBlock = 65535;

// PNG stores integers high byte first: 13 goes out as 0, 0, 0, 13.
void putBig32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void putChunk(std::vector<uint8_t>& out, const char type[4], std::span<const uint8_t> data) {
  putBig32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so its start is noted after the
  // length is written.
  size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBig32(out, crc32(std::span(out).subspan(typeAt)));
}

// Scanlines, each led by filter type 0 (none), as one zlib stream of stored blocks.
std::vector<uint8_t> zlibStored(const PixelImage& img) {
  std::vector<uint8_t> raw;
  size_t row = size_t(img.width) * img.channels;
  raw.reserve((row + 1) * img.height);
  for (int y = 0; y < img.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), img.pixels.begin() + y * row, img.pixels.begin() + (y + 1) * row);
  }
  std::vector<uint8_t> z = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  size_t at = 0;
  // The body runs at least once because the stream needs a final block even without data. 70000
  // raw bytes make a block of 65535 with flag 0 and one of 4465 with flag 1.
  do {
    size_t n = std::min(kMaxStoredBlock, raw.size() - at);
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE = 00 (stored)
    // The length and its complement go low byte first, unlike the PNG integers: 5 becomes 05 00 FA
    // FF.
    z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
  } while (at < raw.size());
  // The checksum is taken over the raw scanlines with their filter bytes, not over the block
  // headers.
  putBig32(z, adler32(raw));
  return z;
}

}  // namespace

// Inverting on entry and exit lets a result be passed back in as `crc` to continue over the next
// piece of data.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  crc = ~crc;
  for (uint8_t b : bytes) crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// The low half sums the bytes and the high half sums those sums, which makes the order count. The
// single byte 97 gives 98 in both halves.
uint32_t adler32(std::span<const uint8_t> bytes, uint32_t adler) {
  constexpr uint32_t kMod = 65521;
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  for (uint8_t v : bytes) {
    a = (a + v) % kMod;
    b = (b + a) % kMod;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> encodePNG(const PixelImage& img) {
  assert(img.channels == 3 || img.channels == 4);
  assert(img.pixels.size() == size_t(img.width) * img.height * img.channels);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putBig32(header, img.width);
  putBig32(header, img.height);
  // Bit depth 8, colour type 6 for RGBA or 2 for RGB, then the standard compression and filter
  // methods and no interlacing.
  header.insert(header.end(), {8, uint8_t(img.channels == 4 ? 6 : 2), 0, 0, 0});
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", zlibStored(img));
  putChunk(out, "IEND", {});
  return out;
}

bool writePNG(const std::string& path, const PixelImage& image) {
  std::vector<uint8_t> bytes = encodePNG(image);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers both opening
  // and writing.
  return static_cast<bool>(f);
}

}  // namespace rl
