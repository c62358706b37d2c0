// libFuzzer target for everything that reads peer bytes: the packet decoder and,
// behind it, a server's and a client's handling of each message against a live
// session with spawned objects, state packets and their acknowledgements
// included. The first byte picks the side under attack and the delivery; the
// rest is one packet from the attacker. Objects 1 and 2 are spawned on both
// sides (on the server, 1 is the attacker's own); each has a pose (behaviour 0)
// and two behaviours with one variable of every type (slots 0-6 and 7-13).
//
// One server and one client are built once per process; each input starts a
// fresh session on them (a shutdown despawns everything the last input left),
// so no state carries over between inputs and a run costs a session, not a game.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/game.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/net/fixed_string.h"
#include "engine/net/in_memory_transport.h"
#include "engine/net/message.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/network_transform.h"
#include "engine/net/network_variable.h"
#include "engine/net/server_rpc.h"
#include "engine/net/wire_limits.h"

namespace rl {
namespace {

constexpr float kTick = 1.f / 30;

/// One variable of every replicated type and a server call, so every decoder runs.
class Target : public NetworkBehaviour {
 public:
  NetworkVariable<bool> flag{this, false};
  NetworkVariable<int32_t> count{this, 0};
  NetworkVariable<float> lean{this, 0.f};
  NetworkVariable<Vec3> offset{this, Vec3{}};
  NetworkVariable<Color> paint{this, Color::white()};
  NetworkVariable<FixedString32> name{this, FixedString32()};
  NetworkVariable<FixedString512> chat{this, FixedString512()};
  NetworkVariable<float> gauge{this, 0.f, FixedPoint{-10, 10, 0.01f}};
  ServerRpc<uint64_t, int32_t, int32_t, Vec3, Quat> call{this, [](RpcContext, uint64_t, int32_t, int32_t, Vec3, Quat) {}};
};

std::unique_ptr<Game> makeGame() {
  GameConfig config;
  config.logToFile = false;
  auto game = std::make_unique<Game>(config);
  game->log().setEcho(false);
  game->templates().add("target", [](Game& g) -> GameObject& {
    GameObject& root = g.create("target");
    root.addComponent<NetworkObject>();
    root.addComponent<NetworkTransform>();
    root.addComponent<Target>();
    g.create("child", &root.transform()).addComponent<Target>();
    return root;
  });
  return game;
}

NetworkManager& addManager(Game& game) {
  auto& net = game.create("net").addComponent<NetworkManager>();
  net.config.garbageLimit = 1 << 30;  // keep the attacker connected for the whole packet
  net.registerTemplate("target");
  return net;
}

void pump(Transport& t) {
  TransportEvent e;
  while (t.poll(e)) {
  }
}

/// One side under attack: its hub, game and manager live for the whole process.
struct Side {
  InMemoryHub hub;
  std::unique_ptr<Game> game = makeGame();
  NetworkManager& net = addManager(*game);

  /// Ends what the last input left (its objects go at the end of this frame)
  /// and gives the manager a fresh transport.
  void reset() {
    net.shutdown();
    game->frame(kTick);
    net.setTransport(std::make_unique<InMemoryTransport>(hub, "server"));
  }
};

/// The attacker is a client of a host that has spawned objects it owns and objects it does not.
void attackServer(std::span<const uint8_t> packet, Delivery delivery) {
  static Side side;
  side.reset();
  NetworkManager& net = side.net;
  net.startHost();
  InMemoryTransport attacker(side.hub, "server");
  attacker.connect();
  side.game->frame(kTick);
  const ClientId attackerId = net.connectedClients().back();
  for (ClientId owner : {attackerId, kServerClientId})
    net.instantiate("target").getComponent<NetworkObject>()->spawnWithOwnership(owner);
  side.game->frame(kTick);
  pump(attacker);
  attacker.send(1, delivery, packet);
  side.game->frame(kTick);
  side.game->frame(kTick);
  net.shutdown();
}

/// The attacker is the server of a welcomed client that holds two spawned copies.
void attackClient(std::span<const uint8_t> packet, Delivery delivery) {
  static Side side;
  side.reset();
  NetworkManager& net = side.net;
  InMemoryTransport attacker(side.hub, "server");
  attacker.listen();
  net.startClient();
  pump(attacker);

  std::vector<uint8_t> setup;
  writeSequence(setup, {1, 0});
  writeWelcome(setup, {wire::kProtocolVersion, 1, 30});
  for (uint32_t id : {1u, 2u}) {
    SpawnMessage spawn;
    spawn.objectId = id;
    spawn.ownerClientId = id == 1 ? 0 : 1;
    spawn.templateId = "target";
    writeSpawn(setup, spawn);
  }
  attacker.send(1, Delivery::Reliable, setup);
  attacker.send(1, delivery, packet);
  side.game->frame(kTick);
  side.game->frame(kTick);
  net.shutdown();
}

}  // namespace
}  // namespace rl

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::span<const uint8_t> packet(data + 1, size - 1);
  if (packet.size() > rl::wire::kMaxPacketSize) return 0;

  struct Ignore : rl::MessageHandler {
  } ignore;
  rl::decodePacket(packet, ignore);

  const auto delivery = (mode & 2) ? rl::Delivery::Unreliable : rl::Delivery::Reliable;
  if (mode & 1)
    rl::attackClient(packet, delivery);
  else
    rl::attackServer(packet, delivery);
  return 0;
}
