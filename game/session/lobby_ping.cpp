/*
 * Reads a relay node from a row's lobby data, measures the round trip to it once and shows the
 * result. start() parses the node and starts the probe; update() polls until the probe answers or
 * gives up, and measuring_ then stops further polling.
 */
#include "game/session/lobby_ping.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/game.h"
#include "game/session/server_panel_manager.h"

namespace rl {

std::string relayNodeText(const std::string& host, uint16_t port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<RelayNodeAddress> relayNodeFromText(std::string_view text) {
  if (text.empty() || text.size() > kMaxRelayNodeText) return std::nullopt;
  // The last colon separates the port, because an IPv6 host has colons of its own.
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon + 1 >= text.size()) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::string_view digits = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // Requiring the conversion to reach the end refuses "80x", which would otherwise be read as 80.
  if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535 || host.empty())
    return std::nullopt;
  for (char c : host)
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.' && c != ':') return std::nullopt;
  return RelayNodeAddress{std::string(host), static_cast<uint16_t>(port)};
}

std::string pingText(double seconds) {
  // 0.0423 s gives 42.3 and shows "42 ms"; 0.0002 s gives 0.2, is raised to 1 and shows "1 ms".
  const long ms = std::lround(std::max(seconds * 1000.0, 1.0));
  return std::to_string(ms) + " ms";
}

void LobbyPing::start() {
  const ServerPanelManager* row = gameObject().getComponent<ServerPanelManager>();
  // The record is read only here, so it must be in the row's panel before start() runs; addRows
  // stores it right after creating the row.
  const std::string* node = row ? row->lobby.dataValue(kRelayNodeKey) : nullptr;
  const std::optional<RelayNodeAddress> address = node ? relayNodeFromText(*node) : std::nullopt;
  // The probe starts only when an address was parsed; a missing panel, value or valid node leads
  // to the unknown text.
  measuring_ = address && probe_.start(address->host, address->port);
  show(measuring_ ? kPingMeasuring : kPingUnknown);
}

void LobbyPing::update() {
  if (!measuring_) return;
  if (std::optional<double> roundTrip = probe_.poll()) {
    measuring_ = false;
    show(pingText(*roundTrip));
  } else if (probe_.gaveUp()) {
    measuring_ = false;
    show(kPingUnknown);
  }
}

void LobbyPing::show(const std::string& text) {
  if (Text* shown = label.get()) shown->text = text;
}

}  // namespace rl
