/*
 * Versions tie changes to acknowledgements: each change stamps its key anew, each packet records
 * the versions it carried, and an acknowledgement settles only those. Packet numbers are widened
 * separately to compare across the 16-bit wrap.
 */
#include "engine/net/state_ledger.h"

namespace rl {

void StateLedger::owe(const StateKey& key) { owed_[key] = nextVersion_++; }

void StateLedger::sent(uint16_t sequence, const std::vector<StateKey>& keys) {
  Packet packet{sequence, {}};
  packet.entries.reserve(keys.size());
  for (const StateKey& key : keys) {
    auto found = owed_.find(key);
    if (found != owed_.end()) packet.entries.emplace_back(key, found->second);
  }
  inFlight_.push_back(std::move(packet));
  if (inFlight_.size() > kPacketsRemembered) inFlight_.pop_front();
}

void StateLedger::acknowledged(uint16_t sequence) {
  for (auto packet = inFlight_.begin(); packet != inFlight_.end(); ++packet) {
    if (packet->sequence != sequence) continue;
    for (const auto& [key, version] : packet->entries) {
      auto found = owed_.find(key);
      // A key that changed after this packet left has a newer version and stays owed.
      if (found != owed_.end() && found->second == version) owed_.erase(found);
    }
    // Older packets carried nothing newer than this one.
    inFlight_.erase(inFlight_.begin(), packet + 1);
    return;
  }
}

uint16_t PacketNumbers::next() {
  // 0 is skipped because ack() returns it for none yet.
  if (++next_ == 0) next_ = 1;
  return next_;
}

int64_t PacketNumbers::widen(uint16_t received) {
  if (!anyReceived_) {
    anyReceived_ = true;
    newestReceived_ = received;
    return received;
  }
  // The signed difference picks the nearest count: after 65534, a received 1 gives 3, so 65537.
  const auto delta = static_cast<int16_t>(static_cast<uint16_t>(received - static_cast<uint16_t>(newestReceived_)));
  const int64_t widened = newestReceived_ + delta;
  if (widened > newestReceived_) newestReceived_ = widened;
  return widened;
}

void PacketNumbers::taken(uint16_t received, int64_t widened) {
  // An older or repeated packet neither moves the ack back nor owes another.
  if (ack_ != 0 && widened <= newestTaken_) return;
  newestTaken_ = widened;
  ack_ = received;
  ackOwed_ = true;
}

}  // namespace rl
