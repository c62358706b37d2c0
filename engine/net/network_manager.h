#pragma once
// The session of one game instance: starts and stops it as host (server plus
// local client 0), server or client, moves every networked object's state over
// the transport, and raises the session's notifications on the main thread.
//
// One manager per game, as a behaviour on a scene object; the first one awake
// is the game's (NetworkManager::instance). It shuts the session down when its
// object is destroyed. Its transport is set before a start:
//
//   auto& net = game.create("MultiplayerObj").addComponent<NetworkManager>();
//   net.setTransport(std::make_unique<UdpTransport>());
//   net.registerTemplate("bike0");
//   net.startHost();
//
// Frame hooks: received packets are handled at the start of each frame (so
// change notifications and spawns happen before the fixed steps and updates);
// after the updates, each network tick due raises onNetworkTick and the changes
// collected until then are sent: towards each peer at most one state packet
// (unreliable: the poses and streaming values it is owed, and the ack of its
// newest state packet taken) and the reliable packets of everything else
// (docs/wire-format.md).
//
// Notifications, in the order they come:
//   start as host:   onServerStarted, onClientStarted, onClientConnected(0)
//   start as server: onServerStarted
//   start as client: onClientStarted, then onClientConnected(own id) once the server welcomes it
//   a client joins:  on the server, onClientConnected(id)
//   a client leaves: on the server, onClientDisconnected(id), then its objects despawn;
//                    the leaving client itself gets only onClientStopped(false)
//   server lost (host stopped, connection failed or timed out, protocol mismatch):
//                    on the client, onClientDisconnected(own id), then onClientStopped(false)
//   shutdown():      every copy despawns, then onClientStopped(wasHost) if it was a client,
//                    then onServerStopped(wasHost) if it was a server
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/net/client_id.h"
#include "engine/net/drop_reason.h"
#include "engine/net/log_budget.h"
#include "engine/net/outbox.h"
#include "engine/net/signal.h"
#include "engine/net/state_ledger.h"
#include "engine/net/transport.h"

namespace rl {

class Game;
class GameObject;
class NetworkBehaviour;
class NetworkObject;
class MessageHandler;
class NetworkTransform;
class StateBlockWriter;
struct SpawnMessage;

struct NetworkConfig {
  /// Network ticks per second of real time. A client takes its server's rate.
  int tickRate = 30;
  /// Messages from one peer that only a broken or hostile peer sends; at this
  /// many the peer is disconnected.
  int garbageLimit = 16;
  /// Ticks raised in one long frame at most; the rest of the backlog is dropped.
  int maxTicksPerFrame = 4;
  /// A variable sent again within this many ticks of its last send streams: its
  /// change travels as latest state instead of reliably.
  uint32_t streamTicks = 8;
};

struct NetworkStats {
  std::array<uint64_t, kDropReasonCount> drops{};
  uint64_t messagesSent = 0;      // counted once per destination
  uint64_t messagesReceived = 0;  // well-formed ones, before they are checked against objects
  // What state packets carried, as handed to the transport: where their bytes go.
  uint64_t statePacketsSent = 0;
  uint64_t statePacketBytes = 0;
  uint64_t stateValueBytes = 0;  // variables' values in their wire forms
  uint64_t statePoseBytes = 0;   // poses with their ticks (quantised or at full precision)

  uint64_t dropped(DropReason r) const { return drops[static_cast<size_t>(r)]; }
  uint64_t droppedTotal() const;
};

class NetworkManager : public Behaviour {
 public:
  /// The game's manager: the first one awake, while it lives; nullptr otherwise.
  static NetworkManager* instance(Game& game);

  NetworkConfig config;

  /// Takes the transport the next start uses; refused while a session runs.
  void setTransport(std::unique_ptr<Transport> transport);
  Transport* transport() const { return transport_.get(); }

  // ---- session ----------------------------------------------------------------------------------
  /// Each returns false, with an error line, when a session already runs, no
  /// transport is set or the transport cannot listen or connect.
  bool startHost();
  bool startServer();
  bool startClient();
  /// Ends the session; idempotent. Peers are told through the transport.
  void shutdown();

  bool isRunning() const { return role_ != Role::Offline; }
  bool isServer() const { return role_ == Role::Server || role_ == Role::Host; }
  bool isClient() const { return role_ == Role::Client || role_ == Role::Host; }
  bool isHost() const { return role_ == Role::Host; }
  /// A client whose server has welcomed it (a host always is).
  bool isConnectedClient() const { return isHost() || (role_ == Role::Client && localClientId_ != kNoClientId); }
  /// 0 on a host or server; a client's own id once welcomed, kNoClientId before.
  ClientId localClientId() const { return localClientId_; }
  /// On a server, the connected clients in id order (with 0 on a host).
  std::vector<ClientId> connectedClients() const;
  /// On a server: cuts a client off as if it had left (its objects despawn),
  /// with a log line giving the reason, once the message being handled is done.
  /// The host's own client and unknown ids are ignored; the first reason given stands.
  void disconnectClient(ClientId client, std::string reason);
  int tickRate() const { return tickRate_; }
  /// Network ticks raised since the session started.
  uint32_t tick() const { return tick_; }

  // ---- objects ----------------------------------------------------------------------------------
  /// Declares a template of game.templates() as networked; every peer registers the same ids.
  void registerTemplate(std::string templateId);
  bool isTemplateRegistered(std::string_view templateId) const;
  /// A template the server spawns for every client as it connects (the host's
  /// own client included) as that client's player object, kept across scene loads.
  void setPlayerTemplate(std::string templateId);
  /// Builds a registered template whose root carries a NetworkObject, ready to
  /// spawn. An unregistered template is built anyway, with an error line.
  GameObject& instantiate(std::string_view templateId, Vec3 position = {}, Quat rotation = Quat::identity());

  NetworkObject* spawnedObject(uint32_t networkObjectId) const;
  /// Every spawned object of this peer, by id.
  std::vector<NetworkObject*> spawnedObjects() const;
  NetworkObject* playerObject(ClientId client) const;

  // ---- notifications (main thread) ---------------------------------------------------------------
  Signal<> onServerStarted;
  Signal<bool> onServerStopped;  // true when the server was a host
  Signal<> onClientStarted;
  Signal<bool> onClientStopped;  // true when the client was a host's
  Signal<ClientId> onClientConnected;
  Signal<ClientId> onClientDisconnected;
  Signal<> onNetworkTick;

  const NetworkStats& stats() const { return stats_; }

  void awake() override;
  void onDestroy() override;
  ~NetworkManager() override;

 private:
  friend class NetworkObject;
  friend class NetworkBehaviour;
  friend class NetworkSystem;
  class PacketReceiver;
  class ServerReceiver;
  class ClientReceiver;

  enum class Role { Offline, Server, Host, Client };

  /// The other end of one connection: on a server one per client, on a client its server.
  struct Peer {
    ClientId clientId = kServerClientId;
    ConnectionId connection = 0;
    Outbox outbox;          // reliable messages for the next send
    StateLedger owed;       // latest state the peer has not acknowledged yet
    PacketNumbers numbers;  // of the packets each way
    uint32_t resumeAt = 0;  // object a state packet that ran out of room stopped before
    int garbage = 0;         // drops that count towards disconnecting
    uint64_t stale = 0;      // drops an honest peer can cause
    bool disconnect = false; // acted on after the current packet
    std::string disconnectReason;  // empty: the garbage limit was reached
    LogBudget dropLines{8, 10};  // lines about this peer's drops
  };

  bool beginSession(Role role);
  /// Despawns every local copy and forgets the session, without notifications.
  void endSession();
  /// One line per connection the shutdown ends.
  void logSessionEnd();

  // Frame hooks (network_system.cpp calls them).
  void receive();
  void interpolateTransforms(double seconds);
  void runTicks(double seconds);

  // Sending (network_manager_send.cpp).
  void sendTick();
  /// Sends each changed variable: as latest state when it streams, else reliably.
  /// With `allReliable` every change goes reliably, and so does every value still
  /// owed as latest state, so that whatever follows arrives after them.
  void queueDirtyVariables(bool allReliable = false);
  /// Owes every peer the pose of each transform this peer owns that moved since
  /// (or has not been owed for NetworkTransform::kRefreshTicks).
  void oweOwnedPoses();
  /// Sends each peer its reliable packets, then its state packet.
  void flushOutboxes();
  /// One state packet of what `peer` is owed (and the ack it is owed), if either.
  void sendStatePacket(Peer& peer);
  /// Adds an owed entry's current value to its object's block, or a full-precision
  /// pose message to `fullPoses`; false when the entry no longer exists.
  bool writeOwedEntry(const StateKey& key, StateBlockWriter& block, std::vector<uint8_t>& fullPoses) const;
  /// The peers that changes of `object` made here go to.
  std::vector<Peer*> recipients(const NetworkObject& object);
  void broadcast(const std::vector<uint8_t>& message, ClientId except = kNoClientId);
  void sendToServer(const std::vector<uint8_t>& message);
  /// `peer` took this peer's state packet `ack` (0: none yet).
  void acknowledged(Peer& peer, uint16_t ack);
  std::vector<uint8_t> spawnMessage(const NetworkObject& object) const;

  // Receiving (network_manager_receive.cpp).
  void handle(const TransportEvent& event);
  void decodeAndCount(std::span<const uint8_t> packet, MessageHandler& handler);
  void clientJoined(ConnectionId connection);
  void clientLeft(ClientId client, std::string_view reason);
  void serverLost(std::string_view reason);
  void reportDrop(Peer& peer, DropReason reason);
  void disconnectMisbehavingPeers();
  /// A flood of refused connection attempts leaves a line now and then, with its count.
  void reportRefusedAttempts();
  std::string describe(const Peer& peer) const;
  /// Whether a line about a peer's drops may be written now, and how many were held back before it.
  std::optional<uint64_t> admitDropLine(Peer& peer);
  bool applySpawn(const SpawnMessage& m, Peer& from);
  bool applyState(NetworkObject& object, const SpawnMessage& m, Peer& from);

  // Object lifecycle (used by NetworkObject and NetworkBehaviour).
  bool spawnObject(NetworkObject& object, ClientId owner, bool playerObject, bool destroyWithScene);
  void despawnObject(NetworkObject& object);
  void forgetObject(NetworkObject& object);
  void objectDestroyed(NetworkObject& object);
  void sendServerCall(NetworkBehaviour& behaviour, uint16_t call, std::vector<uint8_t> arguments);
  void spawnPlayerObject(ClientId client);

  std::unique_ptr<Transport> transport_;
  Role role_ = Role::Offline;
  uint64_t session_ = 0;  // counts starts, so work of an ended session can tell
  ClientId localClientId_ = kNoClientId;
  int tickRate_ = 30;
  uint32_t tick_ = 0;
  double tickClock_ = 0;  // real seconds not yet turned into ticks

  std::map<ClientId, Peer> clients_;  // server side
  std::unordered_map<ConnectionId, ClientId> clientByConnection_;
  ClientId nextClientId_ = 1;
  std::unique_ptr<Peer> server_;  // client side, once connected
  LogBudget sessionDropLines_{40, 10};  // lines about drops from all peers together: reconnects start afresh per peer
  uint64_t refusedReported_ = 0;  // the transport's refused attempts already in a log line
  LogBudget refusalLines_{1, 10};

  std::set<std::string, std::less<>> templates_;
  std::string playerTemplate_;
  std::map<uint32_t, NetworkObject*> spawned_;  // entries leave in NetworkObject::onDestroy at the latest
  std::map<ClientId, NetworkObject*> playerObjects_;
  uint32_t nextObjectId_ = 1;
  NetworkStats stats_;
};

}  // namespace rl
