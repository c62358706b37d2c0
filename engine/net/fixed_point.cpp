#include "engine/net/fixed_point.h"

#include <cassert>

namespace rl {

FixedPoint::FixedPoint(float min, float max, float step) : min_(min), step_(step) {
  assert(std::isfinite(min) && std::isfinite(max) && std::isfinite(step) && "a finite range and step");
  assert(min < max && step > 0 && "a range that is not empty and a positive step");
  // A range that is a whole number of steps but for the float rounding of the
  // step (2^-24 of it, times the steps) keeps its top.
  const double steps = (double{max} - min) / step;
  const double nearest = std::round(steps);
  const bool whole = std::fabs(steps - nearest) <= 1e-3 + steps * 1e-6;
  const double codes = whole ? nearest : std::floor(steps);
  assert(codes >= 1 && codes + 1 < kMaxCodes && "a range of 1 to kMaxCodes - 2 steps");
  assert(std::fmax(std::fabs(min), std::fabs(max)) / step < kMaxCodes / 2 && "steps a float tells apart");
  maxCode_ = static_cast<uint32_t>(codes);
  span_ = whole ? double{max} - min : codes * step;
  bytes_ = notANumberCode() < 0x100 ? 1 : notANumberCode() < 0x10000 ? 2 : 3;
}

uint32_t FixedPoint::encode(float v) const {
  if (!std::isfinite(v)) return notANumberCode();
  if (v <= min_) return 0;
  const double code = std::round((double{v} - min_) * maxCode_ / span_);
  return code >= maxCode_ ? maxCode_ : static_cast<uint32_t>(code);
}

float FixedPoint::decode(uint32_t code) const {
  // Scaled from the ends of the range, so the values of whole steps between
  // round-numbered ends come out as their own floats (0.51, not 0.50999999).
  return static_cast<float>(double{min_} + span_ * code / maxCode_);
}

float FixedPoint::quantise(float v) const {
  const uint32_t code = encode(v);
  return code == notANumberCode() ? NAN : decode(code);
}

void FixedPoint::write(ByteWriter& w, float v) const {
  const uint32_t code = encode(v);
  for (size_t i = 0; i < bytes_; ++i) w.u8(static_cast<uint8_t>(code >> (8 * i)));
}

std::optional<DropReason> FixedPoint::read(ByteReader& r, float& v) const {
  uint32_t code = 0;
  for (size_t i = 0; i < bytes_; ++i) code |= uint32_t{r.u8()} << (8 * i);
  if (!r.ok()) return DropReason::MalformedValue;
  if (code == notANumberCode()) return DropReason::ImplausibleValue;
  if (code > notANumberCode()) return DropReason::MalformedValue;
  v = decode(code);
  return std::nullopt;
}

}  // namespace rl
