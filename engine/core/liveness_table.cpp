#include "engine/core/liveness_table.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace rl {
namespace {

struct FreeSlots {
  std::mutex mutex;
  std::vector<uint32_t> slots;  // given back, taken again newest first
  uint32_t made = 0;            // slots handed out so far
};

FreeSlots& freeSlots() {
  static FreeSlots* slots = new FreeSlots;  // never destroyed: objects may outlive static destruction
  return *slots;
}

}  // namespace

std::atomic<std::atomic<uint32_t>*> LivenessTable::chunks_[kMaxChunks];

LivenessTable::Ticket LivenessTable::take() {
  FreeSlots& free = freeSlots();
  std::lock_guard lock(free.mutex);
  uint32_t slot;
  if (!free.slots.empty()) {
    slot = free.slots.back();
    free.slots.pop_back();
  } else {
    if (free.made == kMaxChunks * kChunkSize) std::abort();  // 2^28 objects alive at once
    slot = free.made++;
    if ((slot & kChunkMask) == 0) {
      auto* chunk = new std::atomic<uint32_t>[kChunkSize];
      for (uint32_t i = 0; i < kChunkSize; ++i) chunk[i].store(1, std::memory_order_relaxed);
      chunks_[slot >> kChunkBits].store(chunk, std::memory_order_release);
    }
  }
  const uint32_t generation =
      chunks_[slot >> kChunkBits].load(std::memory_order_relaxed)[slot & kChunkMask].load(std::memory_order_relaxed);
  return {slot, generation};
}

void LivenessTable::release(Ticket t) {
  FreeSlots& free = freeSlots();
  std::lock_guard lock(free.mutex);
  std::atomic<uint32_t>& entry = chunks_[t.slot >> kChunkBits].load(std::memory_order_relaxed)[t.slot & kChunkMask];
  const uint32_t next = t.generation + 1;
  entry.store(next, std::memory_order_relaxed);
  // A slot whose generation reaches the last value stays retired: no generation is handed out twice.
  if (next != std::numeric_limits<uint32_t>::max()) free.slots.push_back(t.slot);
}

}  // namespace rl
