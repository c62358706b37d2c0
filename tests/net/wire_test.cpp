// The wire's value forms: fixed texts, ColorIndex, plain values, and the
// bounds-checked reader they all rest on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/color_index.h"
#include "engine/net/fixed_string.h"
#include "engine/net/quantised_pose.h"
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
  // finished() asks for two things: no read failed and no byte is left over. A valid record with
  // something after it is therefore refused too.
  return r.finished();
}

// "é" is two bytes, "€" three, "😀" four.
struct CutCase {
  const char* what;
  std::string input;
  // What must remain in a FixedString32, which holds 29 bytes.
  std::string kept32;
};

TEST(NetFixedText, CutsAtTheLastWholeCharacterThatFits) {
  const std::string a29(29, 'a'), a28(28, 'a'), a27(27, 'a'), a26(26, 'a');
  // The limit counts bytes, and a character that does not fit goes whole: 28 letters and "é" make
  // 30 bytes, so 28 remain. The mixed text is also 30 bytes, and loses just its final "o".
  // Malformed input is cut at the first bad byte, even when there is room. The stray byte's
  // literal is split in two because "\x80cd" would read on as one longer hex escape.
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
    // Holds for malformed input as well, so whatever is stored can be sent and will pass the
    // reader's own check.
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
  // 509 / 3 is 169 with 2 bytes over, too few for another "€", so those two stay unused.
  EXPECT_EQ(long512.size(), 507u) << "169 whole three-byte characters";
  // assign tells whether the whole text fitted, where the constructor cuts without a word.
  EXPECT_FALSE(FixedString512().assign(euros));
  EXPECT_TRUE(FixedString512().assign("fits"));
}

TEST(NetFixedText, WireFormIsLengthThenBytes) {
  // The length is two bytes, low byte first, and counts bytes, not characters: "é" takes two and
  // "!" one, so 3.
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
  // One byte above the capacity, with all 30 bytes present, so only the capacity check can refuse
  // it and not a short read.
  std::vector<uint8_t> oversized{30, 0};
  oversized.resize(2 + 30, 'a');
  // The three bad encodings fail for different reasons: 0x28 is no continuation byte, 0xC0 0xAF
  // spells "/" in two bytes where one is the rule, and 0xED 0xA0 0x80 is U+D800, half of a
  // surrogate pair.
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
  // Only r, g and b travel, four bytes each. The index, 7 here, is not among them.
  const std::array<uint8_t, 12> expected{0x00, 0x00, 0x80, 0x3F,   // 1.0
                                         0x00, 0x00, 0x00, 0x3F,   // 0.5
                                         0x00, 0x00, 0x00, 0xC0};  // -2.0
  EXPECT_EQ(c.toWire(), expected);
  EXPECT_EQ(encode(c), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST(NetColorIndex, ReadingFillsTheColourAndKeepsTheReceiversIndex) {
  const ColorIndex sent(0.25f, 0.75f, 1.0f, 3);
  // An index unlike the sender's, to show that reading leaves it alone.
  ColorIndex received(0, 0, 0, 11);
  const auto wire = sent.toWire();
  ASSERT_TRUE(received.readWire(wire));
  EXPECT_EQ(received.r, 0.25f);
  EXPECT_EQ(received.g, 0.75f);
  EXPECT_EQ(received.b, 1.0f);
  EXPECT_EQ(received.index, 11);

  ColorIndex untouched(9, 9, 9, 1);
  // One byte short of twelve. The read is refused as a whole, before red is touched, although its
  // own four bytes are there.
  EXPECT_FALSE(untouched.readWire(std::span(wire).first(11)));
  EXPECT_EQ(untouched.r, 9);
}

TEST(NetColorIndex, EqualityIsByIndexAlone) {
  EXPECT_EQ(ColorIndex(1, 0, 0, 4), ColorIndex(0, 1, 0, 4));
  EXPECT_TRUE(ColorIndex(1, 0, 0, 4).equals(ColorIndex(0, 0, 1, 4)));
  EXPECT_NE(ColorIndex(1, 1, 1, 4), ColorIndex(1, 1, 1, 5));
  // The codec's equality follows the same rule, so a caller that compares with it sees no
  // difference when only the colour has changed.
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
  // Seven floats of four bytes: three for the position and four for the rotation.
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
  // An int32 takes four of these five bytes and reads without trouble; the one left over makes
  // decode fail.
  EXPECT_FALSE(decode(std::vector<uint8_t>(5, 0), i)) << "nothing may follow a record";
}

TEST(NetVarints, EachValueHasOneShortForm) {
  struct Case {
    uint32_t value;
    std::vector<uint8_t> bytes;
  };
  // Seven bits per byte, lowest group first, with the top bit set while more follow. 300 is 2 *
  // 128 + 44: 44 is 0x2C, sent as 0xAC, then 0x02. UINT32_MAX fills four groups with 28 bits and
  // leaves four for the last byte, hence 0x0F.
  const Case cases[] = {{0, {0}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}},
                        {UINT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    ByteWriter(out).varU32(c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
    ByteReader r(c.bytes);
    EXPECT_EQ(r.varU32(), c.value);
    EXPECT_TRUE(r.finished()) << c.value;
  }
  // Each value has a single accepted spelling, so a longer one is an error even when it would
  // decode. In the fifth byte only the low four bits have room in 32, and a sixth byte is too
  // many.
  const std::vector<uint8_t> bad[] = {
      {0x80},                          // cut short
      {0x80, 0x00},                    // a needless zero byte: 0 has the one-byte form
      {0xFF, 0xFF, 0xFF, 0xFF, 0x1F},  // bits beyond the 32nd
      {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
  };
  for (const auto& bytes : bad) {
    ByteReader r(bytes);
    r.varU32();
    EXPECT_FALSE(r.ok());
  }
}

TEST(NetQuantisedPose, ThirteenBytesWithinHalfAMillimetreAndAFifthOfADegree) {
  const TransformState poses[] = {
      {{0, 0, 0}, Quat::identity()},
      {{1.2345f, -0.5f, 250.0006f}, Quat::fromEuler(10, 20, 30)},
      {{-8000.25f, 12.f, 7999.9996f}, Quat::fromEuler(0, 359, 0)},
      {{3, 0.3f, -4}, Quat::fromEuler(89, 45, 178)},
      {{0, 0, 0}, Quat(0, 0, 0, -1)},            // the same rotation as the identity
      {{0, 0, 0}, Quat(0.5f, 0.5f, 0.5f, 0.5f)},  // four equal components
      {{0, 0, 0}, Quat(0.7071f, 0, 0, 0.7071f)},  // two equal largest
      {{0, 0, 0}, Quat(0, 1.2f, 0, 0)},           // not quite unit: sent normalised
  };
  for (const TransformState& pose : poses) {
    ASSERT_TRUE(quantised_pose::fits(pose));
    std::vector<uint8_t> out;
    ByteWriter w(out);
    quantised_pose::write(w, pose);
    ASSERT_EQ(out.size(), quantised_pose::kSize);
    ByteReader r(out);
    const TransformState back = quantised_pose::read(r);
    ASSERT_TRUE(r.finished());
    // Half a millimetre of rounding plus a share that grows with the distance, because floats get
    // coarser: near 8000 neighbouring values lie about 0.0005 apart. There the extra allowance is
    // 0.008.
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(back.position[axis], pose.position[axis], 0.0005f + 1e-6f * std::fabs(pose.position[axis]));
    // Compared by angle and not by component, since q and -q are the same rotation and may come
    // back as either. The input is normalised first because one pose has length 1.2.
    EXPECT_LT(angleBetween(back.rotation, pose.rotation.normalized()), 0.2f);
    const Quat q = back.rotation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.f, 1e-5f) << "decodes to a unit rotation";
  }
}

TEST(NetQuantisedPose, PosesOutsideTheCellOrNotFiniteDoNotFit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 8400 is too far out while the 8000.25 above still fits. A zero quaternion has no direction to
  // normalise, and a single NaN anywhere is enough to refuse the pose.
  const TransformState misfits[] = {
      {{8400, 0, 0}, Quat::identity()},
      {{0, -9000, 0}, Quat::identity()},
      {{nan, 0, 0}, Quat::identity()},
      {{0, 0, 0}, Quat(0, 0, 0, 0)},
      {{0, 0, 0}, Quat(nan, 0, 0, 1)},
  };
  for (const TransformState& pose : misfits) EXPECT_FALSE(quantised_pose::fits(pose));
}

TEST(NetQuantisedPose, FormsNoEncoderMakesAreRefused) {
  auto form = [](uint32_t rotation) {
    // Nine zero bytes stand for the position, and the writer appends the four of the rotation to
    // make thirteen.
    std::vector<uint8_t> out(9, 0);
    ByteWriter(out).u32(rotation);
    return out;
  };
  // The top two bits tell which component was left out, here w. The other three take ten bits
  // each, offset by 511, so 511 means zero and 0 to 1022 covers -511 to 511.
  const uint32_t identity = 3u << 30 | 511u << 20 | 511u << 10 | 511u;
  // 1023 would be +512, one step past the range. In the second form all three sit at the limit; as
  // no component but the largest can exceed 1/√2, their squares would add up to 1.5, more than a
  // unit quaternion has.
  const std::vector<uint8_t> bad[] = {
      form(3u << 30 | 1023u << 20 | 511u << 10 | 511u),  // a component past 511
      form(3u << 30 | 1022u << 20 | 1022u << 10 | 0u),    // three smallest longer than a unit quaternion allows
      std::vector<uint8_t>(12, 0),                        // cut short
  };
  const std::vector<uint8_t> identityForm = form(identity);
  // The control case: the same layout with a valid rotation is accepted, so the bad forms fail for
  // their rotation or length and not for how they were built.
  ByteReader good(identityForm);
  EXPECT_EQ(quantised_pose::read(good).rotation, Quat::identity());
  EXPECT_TRUE(good.finished());
  for (const auto& bytes : bad) {
    ByteReader r(bytes);
    quantised_pose::read(r);
    EXPECT_FALSE(r.ok());
  }
}

TEST(NetByteReader, ReadsPastTheEndFailAndYieldZero) {
  const std::vector<uint8_t> bytes{1, 2, 3};
  ByteReader r(bytes);
  EXPECT_EQ(r.u16(), 0x0201);
  // Two bytes wanted and one left: the result is 0, not the remaining 3.
  EXPECT_EQ(r.u16(), 0);
  EXPECT_FALSE(r.ok());
  // Failure is sticky, so a caller can read a whole record and check ok() once at the end.
  EXPECT_EQ(r.u8(), 0) << "stays failed even though a byte is left";
  EXPECT_TRUE(r.bytes(1).empty());

  ByteReader huge(bytes);
  // The largest length there is gets refused outright, not shortened to the three bytes present.
  EXPECT_TRUE(huge.bytes(SIZE_MAX).empty()) << "a length from a peer never over-reads";
  EXPECT_FALSE(huge.ok());
}

}  // namespace
}  // namespace rl
