/*
 * Writes a pose as three 24-bit axes and one 32-bit rotation word, and reads it back. Callers ask
 * fits first, since write checks nothing itself. The rotation word holds the index of the largest
 * component in its top two bits, then the other three in x to w order, so read has to take them
 * off from the low end backwards.
 */
#include "engine/net/quantised_pose.h"

#include <algorithm>
#include <cmath>

namespace rl::quantised_pose {
namespace {

constexpr int kComponentBits = 10;
constexpr int kComponentMax = (1 << (kComponentBits - 1)) - 1;  // 511: values -511..511, stored +511
constexpr float kSmallestBound = 0.70710678f;                  // no component but the largest exceeds 1/sqrt(2)
constexpr float kMillimetres = 1000.f;
constexpr int32_t kAxisLimit = (1 << 23) - 1;

void writeAxis(ByteWriter& w, float metres) {
  const auto mm = static_cast<int32_t>(std::lround(metres * kMillimetres));
  // Keeps the low 24 bits of the two's complement: -1 mm goes out as 0xFFFFFF, and readAxis shifts
  // it up and back down to get -1 again.
  const auto bits = static_cast<uint32_t>(mm) & 0xFFFFFF;
  w.u8(static_cast<uint8_t>(bits)), w.u8(static_cast<uint8_t>(bits >> 8)), w.u8(static_cast<uint8_t>(bits >> 16));
}

float readAxis(ByteReader& r) {
  uint32_t bits = r.u8();
  bits |= uint32_t{r.u8()} << 8;
  bits |= uint32_t{r.u8()} << 16;
  const int32_t mm = static_cast<int32_t>(bits << 8) >> 8;  // sign-extend 24 bits
  return static_cast<float>(mm) / kMillimetres;
}

uint32_t quantiseComponent(float c) {
  // A component of 0.5 gives 361 and is stored as 872; read turns that into about 0.4995.
  const long q = std::lround(c / kSmallestBound * kComponentMax);
  return static_cast<uint32_t>(std::clamp<long>(q, -kComponentMax, kComponentMax) + kComponentMax);
}

}  // namespace

bool fits(const TransformState& pose) {
  const Vec3 p = pose.position;
  for (float axis : {p.x, p.y, p.z})
    if (!std::isfinite(axis) || std::fabs(axis) > kCellHalfExtent) return false;
  const Quat q = pose.rotation;
  const float norm2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // write normalises the rotation, which a quaternion near zero length would not survive.
  return std::isfinite(norm2) && norm2 > 0.5f && norm2 < 2.f;
}

void write(ByteWriter& w, const TransformState& pose) {
  writeAxis(w, pose.position.x);
  writeAxis(w, pose.position.y);
  writeAxis(w, pose.position.z);
  const Quat n = pose.rotation.normalized();
  float c[4] = {n.x, n.y, n.z, n.w};
  int largest = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  // q and -q are the same rotation: send the one whose largest component is positive.
  const float sign = c[largest] < 0 ? -1.f : 1.f;
  uint32_t packed = static_cast<uint32_t>(largest);
  for (int i = 0; i < 4; ++i)
    if (i != largest) packed = (packed << kComponentBits) | quantiseComponent(sign * c[i]);
  w.u32(packed);
}

TransformState read(ByteReader& r) {
  TransformState pose;
  pose.position.x = readAxis(r);
  pose.position.y = readAxis(r);
  pose.position.z = readAxis(r);
  const uint32_t packed = r.u32();
  const int largest = static_cast<int>(packed >> (3 * kComponentBits));
  float c[4] = {};
  float sum = 0;
  for (int i = 3, shift = 0; i >= 0; --i) {
    if (i == largest) continue;
    const uint32_t q = (packed >> shift) & ((1u << kComponentBits) - 1);
    shift += kComponentBits;
    // Ten bits reach 1023 but the encoder stops at 1022, so that one code marks a malformed form.
    if (q > 2 * kComponentMax) r.fail();
    c[i] = (static_cast<float>(q) - kComponentMax) / kComponentMax * kSmallestBound;
    sum += c[i] * c[i];
  }
  // The largest of four unit components is at least 1/2, so the others hold at most 3/4.
  if (sum > 0.76f) r.fail();
  // Short input, a bad code and an overlong sum all end here, before the square root.
  if (!r.ok()) return {};
  c[largest] = std::sqrt(std::max(0.f, 1.f - sum));
  pose.rotation = Quat(c[0], c[1], c[2], c[3]).normalized();
  return pose;
}

}  // namespace rl::quantised_pose
