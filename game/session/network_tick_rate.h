#pragma once
// How often a session of the game sends: network ticks per second of real
// time, chosen by the host (a client takes its server's rate).
//
// 15 Hz: every tick's datagram costs 38 bytes of ENet, IPv4 and UDP headers
// beside its state, so the rate sets most of a small session's upload (half of
// it at 30 Hz). Remote copies play poses 2 ticks (133 ms) behind, interpolating
// (a bike's path between ticks is off a straight line by millimetres), and hold
// the other values between ticks.
namespace rl {

inline constexpr int kNetworkTickRate = 15;

}  // namespace rl
