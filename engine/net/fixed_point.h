#pragma once
// The wire form of a replicated float whose readers need no more than a known
// precision: a range [min, max] and a step. The value travels as the unsigned
// code round((v − min) / step), in the fewest whole bytes (1 to 3) that hold
// every code of the range plus one more, the code of "not a number". A reader
// takes min + code × step, so it holds the writer's value to within step / 2.
// The top code is the last whole step at or below max (max itself when the
// range is a whole number of steps, as every declaration should be).
//
//   NetworkVariable<float> speed{this, 0.f, FixedPoint{-100, 100, 0.005f}};
//
// Writing: a value beyond the range travels as the nearest end of it; NaN and
// the infinities travel as the not-a-number code, which every reader refuses
// (like a non-finite raw float). Reading accepts only codes an encoder makes:
// the not-a-number code is refused as implausible, any code past it as malformed.
// A decoded value encodes to its own code again, so a server passing a value on
// sends the very code it took.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/net/byte_reader.h"
#include "engine/net/byte_writer.h"
#include "engine/net/drop_reason.h"

namespace rl {

class FixedPoint {
 public:
  /// Most codes a range may have: every code is then exact in a float.
  static constexpr uint32_t kMaxCodes = 1u << 23;

  /// min < max, step > 0, all finite, and at most kMaxCodes − 1 codes (a broken declaration asserts).
  FixedPoint(float min, float max, float step);

  float step() const { return step_; }
  /// Bytes of the wire form.
  size_t bytes() const { return bytes_; }
  /// Code of the top of the range; codes 0..maxCode() are values, maxCode() + 1 is not a number.
  uint32_t maxCode() const { return maxCode_; }
  uint32_t notANumberCode() const { return maxCode_ + 1; }

  /// The code a value travels as: clamped into the range, or notANumberCode() for NaN and infinities.
  uint32_t encode(float v) const;
  /// The value of a code from 0 to maxCode().
  float decode(uint32_t code) const;
  /// encode() then decode(): what a reader holds of `v` (NaN for NaN and infinities).
  float quantise(float v) const;

  void write(ByteWriter& w, float v) const;
  /// Reads one wire form into `v`; a form no reader takes leaves `v` alone and
  /// says why (ImplausibleValue for not a number, MalformedValue past it). A
  /// form cut short marks the reader failed.
  std::optional<DropReason> read(ByteReader& r, float& v) const;

 private:
  float min_, step_;
  uint32_t maxCode_;
  double span_;  // from min to the value of the top code
  size_t bytes_;
};

}  // namespace rl
