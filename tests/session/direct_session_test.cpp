// Sessions of the local network, without any online service: a host that
// listens on every interface at the stored port and a client of the stored
// address, over real UDP on loopback; and the checks of what the player types
// to reach them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/session/direct_address.h"
#include "tests/session/session_peer.h"

namespace rl::test {
namespace {

// Two places 6 units apart along x, enough for the host and one client.
const std::vector<SpawnPointAt> kPoints{{{0, 0.5f, 0}, 0}, {{6, 0.5f, 0}, 0}};

// Must run before enterPlayScene, since the session takes its address and port from these
// preferences.
void storeDirect(SessionPeer& peer, const std::string& address, int port) {
  write(prefsOf(*peer.game), kDirectAddress, address);
  write(prefsOf(*peer.game), kDirectPort, port);
}

std::string errorOf(SessionPeer& peer) { return read(prefsOf(*peer.game), kError); }
bool onMenu(SessionPeer& peer) { return peer.game->scenes().current() == kMenuSceneIndex; }

TEST(DirectSession, AClientOfTheHostsAddressRidesWithItAndIsSentBackWhenTheHostLeaves) {
  const uint16_t port = freeUdpPort();
  SessionPeer host("host", Medium{}, kPoints), client("client", Medium{}, kPoints);
  // A host listens and does not dial, so its stored address stays empty; only the port has to
  // agree with the client's.
  storeDirect(host, "", port);
  storeDirect(client, "127.0.0.1", port);
  host.enterPlayScene(kModeDirectHost);
  ASSERT_TRUE(host.net().isHost()) << errorOf(host);
  client.enterPlayScene(kModeDirectClient);
  // Two bikes on each side means that each game shows its own rider and the other one.
  ASSERT_TRUE(runUntil({&host, &client}, nullptr, [&] { return host.bikes().size() == 2 && client.bikes().size() == 2; }))
      << errorOf(client);

  // Destroying the host's relay ends the session from the host's side. The client must land on the
  // menu with an explanation, while the host left by its own choice and gets no error.
  host.game->findAll<NexoRelay>().front()->DestroyThis();
  ASSERT_TRUE(runUntil({&host, &client}, nullptr, [&] { return onMenu(client); }));
  EXPECT_EQ(errorOf(client), kHostClosedText);
  EXPECT_EQ(errorOf(host), "");
}

TEST(DirectSession, AClientWithNobodyAtTheAddressEndsOnTheMenuSayingWhere) {
  const uint16_t port = freeUdpPort();
  SessionPeer client("client", Medium{}, kPoints);
  storeDirect(client, "127.0.0.1", port);
  client.enterPlayScene(kModeDirectClient);
  // The connect gives up after the transport's timeout, in wall time.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The sleep lets real time pass between frames; the 15 s limit only keeps a client that never
  // gives up from hanging the test.
  while (!onMenu(client) && std::chrono::steady_clock::now() < giveUp) {
    client.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(onMenu(client));
  EXPECT_EQ(errorOf(client), std::string(kDirectJoinFailedText) + "127.0.0.1:" + std::to_string(port));
}

// An address with characters no host name has, a port above 65535, and the ports 0 and -5. Each
// must be refused before any connection is tried, which is why a single frame is enough to be back
// on the menu.
TEST(DirectSession, StoredValuesThatCannotBeUsedStartNothingAndExplain) {
  struct Stored {
    int mode;
    const char* address;
    int port;
    const char* explanation;
  } cases[] = {
      {kModeDirectClient, "127.0.0.1; rm -rf", 27015, kDirectJoinFailedText},
      {kModeDirectClient, "127.0.0.1", 70000, kDirectJoinFailedText},
      {kModeDirectHost, "", 0, kDirectHostFailedText},
      {kModeDirectHost, "", -5, kDirectHostFailedText},
  };
  for (const Stored& c : cases) {
    SessionPeer peer("peer", Medium{}, kPoints);
    storeDirect(peer, c.address, c.port);
    peer.enterPlayScene(c.mode);
    peer.frame();
    EXPECT_TRUE(onMenu(peer)) << c.address << " " << c.port;
    // rfind with position 0 matches only at the start, so the message must begin with the
    // explanation and may go on with details.
    EXPECT_EQ(errorOf(peer).rfind(c.explanation, 0), 0u) << errorOf(peer);
  }
}

TEST(DirectAddress, TypedCodesAddressesAndPortsAreCheckedBeforeUse) {
  // Spaces around a code are dropped and letters are made lower case. Empty, overlong, non-ASCII
  // or path-like input gives no code at all rather than a repaired one.
  EXPECT_EQ(lobbyCodeFromTyped("  3F2a9c  "), "3f2a9c");
  EXPECT_EQ(lobbyCodeFromTyped(""), std::nullopt);
  EXPECT_EQ(lobbyCodeFromTyped("abc/../x"), std::nullopt);
  EXPECT_EQ(lobbyCodeFromTyped(std::string(kMaxLobbyCodeLength + 1, 'a')), std::nullopt);
  EXPECT_EQ(lobbyCodeFromTyped("código"), std::nullopt);

  // Host names, IPv4 and IPv6 addresses all pass; a space is trimmed at the ends but refused in
  // the middle.
  EXPECT_EQ(hostAddressFromTyped(" 192.168.0.10 "), "192.168.0.10");
  EXPECT_EQ(hostAddressFromTyped("casa-do-ze.local"), "casa-do-ze.local");
  EXPECT_EQ(hostAddressFromTyped("::1"), "::1");
  EXPECT_EQ(hostAddressFromTyped("a b"), std::nullopt);
  EXPECT_EQ(hostAddressFromTyped(std::string(kMaxHostAddressLength + 1, 'a')), std::nullopt);

  // The range is 1 to 65535. The value 65536 would wrap to 0 in a uint16_t, so it must be refused
  // before narrowing. "000027015" is refused although its digits amount to a valid port, so the
  // value alone does not decide.
  struct PortCase {
    const char* typed;
    std::optional<uint16_t> port;
  } ports[] = {{"27015", 27015}, {" 1 ", 1}, {"65535", 65535}, {"65536", std::nullopt}, {"0", std::nullopt},
               {"-1", std::nullopt}, {"27015x", std::nullopt}, {"", std::nullopt}, {"000027015", std::nullopt}};
  for (const PortCase& c : ports) EXPECT_EQ(portFromTyped(c.typed), c.port) << c.typed;
}

}  // namespace
}  // namespace rl::test
