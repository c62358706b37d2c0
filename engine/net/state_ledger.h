#pragma once
// What latest state one peer is still owed. A value or pose that changes is owed
// from then on: it goes out in every state packet to the peer until the peer
// acknowledges a packet that carried that version of it. A later change owes the
// new version and forgets the old, so a peer is never sent anything older than
// what it has, and nothing is sent again once it has arrived.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>


namespace rl {

/// Variables and poses are owed apart: a variable's slot and a pose's behaviour are different numbers.
enum class StateEntryKind : uint8_t { Variable, Pose };

struct StateKey {
  uint32_t object = 0;
  StateEntryKind kind = StateEntryKind::Variable;
  uint16_t slot = 0;  // the variable's slot in its object, or the pose's behaviour
  auto operator<=>(const StateKey&) const = default;
};

class StateLedger {
 public:
  /// State packets remembered for acknowledgements; an ack of an older one is ignored.
  static constexpr size_t kPacketsRemembered = 64;

  /// The entry changed: its new version is owed.
  void owe(const StateKey& key);
  /// Owed entries in key order, so each object's entries are together.
  const std::map<StateKey, uint32_t>& owed() const { return owed_; }
  /// Stops owing an entry (its object is gone, or the value went out reliably).
  void forgive(const StateKey& key) { owed_.erase(key); }
  /// State packet `sequence` carried these entries, in their versions owed now.
  void sent(uint16_t sequence, const std::vector<StateKey>& keys);
  /// The peer took state packet `sequence`.
  void acknowledged(uint16_t sequence);

 private:
  struct Packet {
    uint16_t sequence;
    std::vector<std::pair<StateKey, uint32_t>> entries;
  };
  std::map<StateKey, uint32_t> owed_;  // version owed
  std::deque<Packet> inFlight_;        // oldest first
  uint32_t nextVersion_ = 1;
};

/// The packet numbers of one connection: those this end sends, and the newest of
/// the other end's, widened from 16 bits to a running count.
class PacketNumbers {
 public:
  /// Number of the next packet sent: 1, 2, ... 65535, 1, ...
  uint16_t next();
  /// The running count of a received number: the one nearest the newest received.
  int64_t widen(uint16_t received);
  /// A state packet was taken whole; it is acknowledged unless a newer one was.
  void taken(uint16_t received, int64_t widened);
  /// Newest state packet taken (0: none yet).
  uint16_t ack() const { return ack_; }
  /// A state packet was taken since the last ack sent.
  bool ackOwed() const { return ackOwed_; }
  void ackSent() { ackOwed_ = false; }

 private:
  uint16_t next_ = 0;
  bool anyReceived_ = false;
  int64_t newestReceived_ = 0;
  int64_t newestTaken_ = 0;
  uint16_t ack_ = 0;
  bool ackOwed_ = false;
};

}  // namespace rl
