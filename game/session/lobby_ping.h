#pragma once
// The ping column of the lobby list: the round trip from this player to the
// relay node of a listed session, measured once when its row appears.
//
// A relay host publishes its node beside "VERSION", as the public lobby data
// "RELAY" = "address:port" ("[address]:port" for IPv6). Like everything in a
// listed lobby it is another player's text: it is read only when it is short,
// numeric and in range, and otherwise the row shows no ping.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/net/relay_probe.h"
#include "engine/ui/text.h"

namespace rl {

inline constexpr const char* kRelayNodeKey = "RELAY";
/// Longest "RELAY" value read, in bytes (a bracketed IPv6 address and a port fit).
inline constexpr size_t kMaxRelayNodeText = 64;
/// What the ping column shows while measuring, and when there is nothing to show.
inline constexpr const char* kPingMeasuring = "...";
inline constexpr const char* kPingUnknown = "—";

struct RelayNodeAddress {
  std::string host;
  uint16_t port = 0;
};

std::string relayNodeText(const std::string& host, uint16_t port);
/// The node a "RELAY" value names; nothing when it is not one.
std::optional<RelayNodeAddress> relayNodeFromText(std::string_view text);
/// "42 ms" for a round trip in seconds (rounded to whole milliseconds, at least 1).
std::string pingText(double seconds);

/// On a lobby row (beside its ServerPanelManager): measures and shows the ping.
class LobbyPing : public Behaviour {
 public:
  Ref<Text> label;

  void start() override;
  void update() override;

 private:
  void show(const std::string& text);

  RelayProbe probe_;
  bool measuring_ = false;
};

}  // namespace rl
