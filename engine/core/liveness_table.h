#pragma once
// Process-wide slots that tell whether an engine object still lives.
//
// Every Object takes a slot as it is made and gives it back as it is destroyed;
// giving it back raises the slot's generation. A Ref keeps the slot and the
// generation its object took, so "is it alive?" is one load from a dense table
// and a comparison: a bike's objects, made one after another, share a few cache
// lines of the table, where a separately allocated flag per object cost a cache
// miss per object reached. A Ref copies as plain data (no reference count).
// A slot is reused only with a new generation, and a slot whose generation has
// run out is never reused, so a Ref never sees a later object as its own.
#include <atomic>
#include <cstdint>

namespace rl {

class LivenessTable {
 public:
  struct Ticket {
    uint32_t slot = 0;
    uint32_t generation = 0;
  };

  /// A free slot and its generation, for an object being made.
  static Ticket take();
  /// The object holding `t` is gone: every ticket of this slot and generation reads dead.
  static void release(Ticket t);
  /// Whether the object that took `t` still lives. Only an object's own thread destroys it,
  /// so a load needs no ordering beyond the one that handed the ticket over.
  static bool holds(Ticket t) {
    return chunks_[t.slot >> kChunkBits].load(std::memory_order_relaxed)[t.slot & kChunkMask].load(
               std::memory_order_relaxed) == t.generation;
  }

 private:
  static constexpr uint32_t kChunkBits = 12;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr uint32_t kChunkMask = kChunkSize - 1;
  static constexpr uint32_t kMaxChunks = 1u << 16;  // 2^28 slots

  // Chunks are allocated as slots run out and never freed or moved, so a slot's
  // entry stays where a ticket's reader finds it.
  static std::atomic<std::atomic<uint32_t>*> chunks_[kMaxChunks];
};

}  // namespace rl
