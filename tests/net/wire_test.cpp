// The wire's value forms: fixed texts, ColorIndex, plain values, and the
// bounds-checked reader they all rest on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/color_index.h"
#include "engine/net/fixed_string.h"
#include "engine/net/transform_state.h"

namespace rl {
namespace {

template <class T>
std::vector<uint8_t> encode(const T& value) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  NetCodec<T>::write(w, value);
  return out;
}

/// Decodes into `into`; true only when the bytes were exactly one valid record.
template <class T>
bool decode(const std::vector<uint8_t>& bytes, T& into) {
  ByteReader r(bytes);
  NetCodec<T>::read(r, into);
  return r.finished();
}

// "é" is two bytes, "€" three, "😀" four.
struct CutCase {
  const char* what;
  std::string input;
  std::string kept32;
};

TEST(NetFixedText, CutsAtTheLastWholeCharacterThatFits) {
  const std::string a29(29, 'a'), a28(28, 'a'), a27(27, 'a'), a26(26, 'a');
  const CutCase cases[] = {
      {"empty", "", ""},
      {"short ascii kept", "Roda Livre", "Roda Livre"},
      {"ascii exactly 29 bytes", a29, a29},
      {"ascii one byte over", a29 + "b", a29},
      {"2-byte char fits exactly", a27 + "é", a27 + "é"},
      {"2-byte char would end at byte 30", a28 + "é", a28},
      {"3-byte char would straddle the end", a27 + "€", a27},
      {"4-byte char fits exactly", "aaaaaaaaaaaaaaaaaaaaaaaaa😀", "aaaaaaaaaaaaaaaaaaaaaaaaa😀"},
      {"4-byte char would straddle by one", a26 + "😀", a26},
      {"4-byte char would straddle by three", a28 + "😀", a28},
      {"only 4-byte chars", "😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀"},
      {"mixed widths, 30 bytes", "João 🏍️ São Paulo ção", "João 🏍️ São Paulo çã"},
      {"stops before a stray continuation byte", "ab\x80" "cd", "ab"},
      {"stops before a truncated lead byte", "ab\xE2\x82", "ab"},
  };
  for (const CutCase& c : cases) {
    FixedString32 text(c.input);
    EXPECT_EQ(text.view(), c.kept32) << c.what;
    EXPECT_LE(text.size(), FixedString32::kCapacity) << c.what;
    EXPECT_TRUE(utf8::isValid(text.view())) << c.what;
  }
}

TEST(NetFixedText, CapacitiesAreLengthPlus29And509) {
  EXPECT_EQ(FixedString32::kCapacity, 29u);
  EXPECT_EQ(FixedString512::kCapacity, 509u);
  EXPECT_LE(sizeof(FixedString32), 32u);
  EXPECT_LE(sizeof(FixedString512), 512u);

  std::string euros;
  for (int i = 0; i < 200; ++i) euros += "€";  // 600 bytes
  FixedString512 long512(euros);
  EXPECT_EQ(long512.size(), 507u) << "169 whole three-byte characters";
  EXPECT_FALSE(FixedString512().assign(euros));
  EXPECT_TRUE(FixedString512().assign("fits"));
}

TEST(NetFixedText, WireFormIsLengthThenBytes) {
  EXPECT_EQ(encode(FixedString32("é!")), (std::vector<uint8_t>{3, 0, 0xC3, 0xA9, '!'}));
  FixedString512 back;
  EXPECT_TRUE(decode(encode(FixedString512("Olá, mundo")), back));
  EXPECT_EQ(back, "Olá, mundo");
}

TEST(NetFixedText, RejectsOversizedOrMalformedTextFromThePeer) {
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> oversized{30, 0};
  oversized.resize(2 + 30, 'a');
  const Bad cases[] = {
      {"length above capacity", oversized},
      {"length beyond the bytes present", {5, 0, 'a', 'b'}},
      {"missing length byte", {1}},
      {"invalid UTF-8", {2, 0, 0xC3, 0x28}},
      {"overlong encoding of '/'", {2, 0, 0xC0, 0xAF}},
      {"UTF-16 surrogate", {3, 0, 0xED, 0xA0, 0x80}},
      {"trailing byte after the text", {1, 0, 'a', 'b'}},
  };
  for (const Bad& c : cases) {
    FixedString32 text("keep");
    EXPECT_FALSE(decode(c.bytes, text)) << c.what;
  }
}

TEST(NetColorIndex, WireFormIsTwelveLittleEndianFloatBytes) {
  const ColorIndex c(1.0f, 0.5f, -2.0f, 7);
  const std::array<uint8_t, 12> expected{0x00, 0x00, 0x80, 0x3F,   // 1.0
                                         0x00, 0x00, 0x00, 0x3F,   // 0.5
                                         0x00, 0x00, 0x00, 0xC0};  // -2.0
  EXPECT_EQ(c.toWire(), expected);
  EXPECT_EQ(encode(c), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST(NetColorIndex, ReadingFillsTheColourAndKeepsTheReceiversIndex) {
  const ColorIndex sent(0.25f, 0.75f, 1.0f, 3);
  ColorIndex received(0, 0, 0, 11);
  const auto wire = sent.toWire();
  ASSERT_TRUE(received.readWire(wire));
  EXPECT_EQ(received.r, 0.25f);
  EXPECT_EQ(received.g, 0.75f);
  EXPECT_EQ(received.b, 1.0f);
  EXPECT_EQ(received.index, 11);

  ColorIndex untouched(9, 9, 9, 1);
  EXPECT_FALSE(untouched.readWire(std::span(wire).first(11)));
  EXPECT_EQ(untouched.r, 9);
}

TEST(NetColorIndex, EqualityIsByIndexAlone) {
  EXPECT_EQ(ColorIndex(1, 0, 0, 4), ColorIndex(0, 1, 0, 4));
  EXPECT_TRUE(ColorIndex(1, 0, 0, 4).equals(ColorIndex(0, 0, 1, 4)));
  EXPECT_NE(ColorIndex(1, 1, 1, 4), ColorIndex(1, 1, 1, 5));
  EXPECT_TRUE(NetCodec<ColorIndex>::equal(ColorIndex(1, 2, 3, 0), ColorIndex(4, 5, 6, 0)));
}

TEST(NetCodecs, PlainValuesRoundTripInTheirLittleEndianForm) {
  EXPECT_EQ(encode(int32_t{-2}), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(encode(true), (std::vector<uint8_t>{1}));
  EXPECT_EQ(encode(1.0f), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(encode(uint64_t{0x0102030405060708}),
            (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));

  Vec3 v;
  EXPECT_TRUE(decode(encode(Vec3(1, -2, 3.5f)), v));
  EXPECT_EQ(v, Vec3(1, -2, 3.5f));
  Color c;
  EXPECT_TRUE(decode(encode(Color(0.1f, 0.2f, 0.3f, 0.4f)), c));
  EXPECT_EQ(c, Color(0.1f, 0.2f, 0.3f, 0.4f));
  TransformState s, back;
  s.position = {4, 5, 6};
  s.rotation = Quat::fromEuler(10, 20, 30);
  EXPECT_EQ(encode(s).size(), 28u);
  EXPECT_TRUE(decode(encode(s), back));
  EXPECT_EQ(back, s);
}

TEST(NetCodecs, ShortOrOutOfRangeBytesAreRejected) {
  bool b = false;
  EXPECT_FALSE(decode(std::vector<uint8_t>{2}, b)) << "a bool is 0 or 1";
  float f = 0;
  EXPECT_FALSE(decode(std::vector<uint8_t>{0, 0, 0x80}, f));
  Vec3 v;
  EXPECT_FALSE(decode(std::vector<uint8_t>(11, 0), v));
  int32_t i = 0;
  EXPECT_FALSE(decode(std::vector<uint8_t>(5, 0), i)) << "nothing may follow a record";
}

TEST(NetByteReader, ReadsPastTheEndFailAndYieldZero) {
  const std::vector<uint8_t> bytes{1, 2, 3};
  ByteReader r(bytes);
  EXPECT_EQ(r.u16(), 0x0201);
  EXPECT_EQ(r.u16(), 0);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0) << "stays failed even though a byte is left";
  EXPECT_TRUE(r.bytes(1).empty());

  ByteReader huge(bytes);
  EXPECT_TRUE(huge.bytes(SIZE_MAX).empty()) << "a length from a peer never over-reads";
  EXPECT_FALSE(huge.ok());
}

}  // namespace
}  // namespace rl
