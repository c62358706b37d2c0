#pragma once
// How each replicated value type crosses the wire, and when two values count as
// the same (an unchanged write sends nothing and raises no notification).
//
// A type T is serializable when NetCodec<T> provides
//   static void write(ByteWriter&, const T&);
//   static void read(ByteReader&, T& value);   // reads into an existing value; marks
//                                              // the reader failed on malformed bytes
//   static bool equal(const T&, const T&);
// Reading into an existing value lets a type keep fields that do not travel
// (ColorIndex keeps its index). Game types add their own specialisation.
#include <concepts>
#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/net/byte_reader.h"
#include "engine/net/byte_writer.h"

namespace rl {

template <class T>
struct NetCodec;

template <class T>
concept NetSerializable = requires(ByteWriter& w, ByteReader& r, const T& c, T& m) {
  NetCodec<T>::write(w, c);
  NetCodec<T>::read(r, m);
  { NetCodec<T>::equal(c, c) } -> std::convertible_to<bool>;
};

/// Equality by operator==, for codecs of plain value types.
template <class T>
struct EqualByValue {
  static bool equal(const T& a, const T& b) { return a == b; }
};

template <>
struct NetCodec<bool> : EqualByValue<bool> {
  static void write(ByteWriter& w, bool v) { w.u8(v ? 1 : 0); }
  static void read(ByteReader& r, bool& v) {
    const uint8_t b = r.u8();
    if (b > 1) r.fail();
    v = b == 1;
  }
};

template <>
struct NetCodec<uint8_t> : EqualByValue<uint8_t> {
  static void write(ByteWriter& w, uint8_t v) { w.u8(v); }
  static void read(ByteReader& r, uint8_t& v) { v = r.u8(); }
};

template <>
struct NetCodec<int32_t> : EqualByValue<int32_t> {
  static void write(ByteWriter& w, int32_t v) { w.i32(v); }
  static void read(ByteReader& r, int32_t& v) { v = r.i32(); }
};

template <>
struct NetCodec<uint32_t> : EqualByValue<uint32_t> {
  static void write(ByteWriter& w, uint32_t v) { w.u32(v); }
  static void read(ByteReader& r, uint32_t& v) { v = r.u32(); }
};

template <>
struct NetCodec<uint64_t> : EqualByValue<uint64_t> {
  static void write(ByteWriter& w, uint64_t v) { w.u64(v); }
  static void read(ByteReader& r, uint64_t& v) { v = r.u64(); }
};

// Floating-point values travel as their IEEE-754 bits, unchanged.
template <>
struct NetCodec<float> : EqualByValue<float> {
  static void write(ByteWriter& w, float v) { w.f32(v); }
  static void read(ByteReader& r, float& v) { v = r.f32(); }
};

template <>
struct NetCodec<Vec2> : EqualByValue<Vec2> {
  static void write(ByteWriter& w, Vec2 v) { w.f32(v.x), w.f32(v.y); }
  static void read(ByteReader& r, Vec2& v) { v.x = r.f32(), v.y = r.f32(); }
};

template <>
struct NetCodec<Vec3> : EqualByValue<Vec3> {
  static void write(ByteWriter& w, Vec3 v) { w.f32(v.x), w.f32(v.y), w.f32(v.z); }
  static void read(ByteReader& r, Vec3& v) { v.x = r.f32(), v.y = r.f32(), v.z = r.f32(); }
};

template <>
struct NetCodec<Quat> : EqualByValue<Quat> {
  static void write(ByteWriter& w, Quat q) { w.f32(q.x), w.f32(q.y), w.f32(q.z), w.f32(q.w); }
  static void read(ByteReader& r, Quat& q) {
    q.x = r.f32(), q.y = r.f32(), q.z = r.f32(), q.w = r.f32();
  }
};

template <>
struct NetCodec<Color> : EqualByValue<Color> {
  static void write(ByteWriter& w, Color c) { w.f32(c.r), w.f32(c.g), w.f32(c.b), w.f32(c.a); }
  static void read(ByteReader& r, Color& c) {
    c.r = r.f32(), c.g = r.f32(), c.b = r.f32(), c.a = r.f32();
  }
};

}  // namespace rl
