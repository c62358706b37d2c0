#pragma once
// The pose that owner-authoritative transform replication carries: position and
// rotation relative to the parent (the world pose for a root object). Scale is
// authored, not replicated.
#include "engine/net/net_codec.h"

namespace rl {

struct TransformState {
  Vec3 position;
  Quat rotation;
  bool operator==(const TransformState&) const = default;
};

template <>
struct NetCodec<TransformState> : EqualByValue<TransformState> {
  static void write(ByteWriter& w, const TransformState& s) {
    NetCodec<Vec3>::write(w, s.position);
    NetCodec<Quat>::write(w, s.rotation);
  }
  static void read(ByteReader& r, TransformState& s) {
    NetCodec<Vec3>::read(r, s.position);
    NetCodec<Quat>::read(r, s.rotation);
  }
};

}  // namespace rl
