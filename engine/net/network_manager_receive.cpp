// What a peer does with what arrives: connections coming and going, and every
// message checked against the session before it touches an object. Nothing a
// peer sends is trusted: the sender is the connection, every index is looked up,
// every value must decode to exactly its bytes.
#include <bit>

#include "engine/core/game.h"
#include "engine/core/type_cast.h"
#include "engine/net/message.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/network_transform.h"
#include "engine/net/plausible_value.h"
#include "engine/net/wire_limits.h"

namespace rl {

/// What every packet brings whichever side takes it: its number, which stamps
/// the values it carries, the ack of this end's state packets, and object
/// blocks of latest state. A packet that carried state is acknowledged once taken, unless it
/// addressed an object not spawned here yet: then the values it carried stay
/// owed. A packet of nothing but an ack needs none.
class NetworkManager::PacketReceiver : public MessageHandler {
 public:
  PacketReceiver(NetworkManager& m, Peer& from, Delivery delivery)
      : m_(m), from_(from), delivery_(delivery), session_(m.session_) {}

  void onSequence(const SequenceMessage& msg) override {
    if (stamp_) return drop(DropReason::UnexpectedMessage);
    stamp_ = from_.numbers.widen(msg.sequence);
    sequence_ = msg.sequence;
    m_.acknowledged(from_, msg.ack);
  }

  void onState(const StateMessage& msg) override {
    carriedState_ = true;
    NetworkObject* object = addressedObject(msg.objectId);
    if (!object) return;
    ByteReader r(msg.block);
    for (uint16_t slot : readPresence(r))
      if (!takeVariableEntry(*object, slot, r)) return;  // the rest of the block cannot be framed
    for (uint16_t behaviour : readPresence(r))
      if (!takePoseEntry(*object, behaviour, r)) return;
    if (!r.finished()) drop(DropReason::MalformedBody);
  }

  /// After the whole packet: acknowledges it when it was a state packet taken whole.
  void finish() {
    if (m_.isRunning() && m_.session_ == session_ && delivery_ == Delivery::Unreliable && stamp_ &&
        carriedState_ && !addressedUnknownObject_)
      from_.numbers.taken(sequence_, *stamp_);
  }

 protected:
  /// The object a message about state addresses, if this side takes state for it from this peer; else drops.
  virtual NetworkObject* addressedObject(uint32_t objectId) = 0;
  /// A value or pose was taken (the server passes it on).
  virtual void tookValue(NetworkVariableBase&) {}
  virtual void tookPose(NetworkObject&, NetworkTransform&) {}

  /// Whether a value this packet carries is newer than the variable's; packets
  /// without a number (only hand-made ones) are taken as they come.
  bool isFresh(const NetworkVariableBase& v) const { return !stamp_ || v.isFresh(*stamp_); }
  void stampTaken(NetworkVariableBase& v) const {
    if (stamp_) v.setStamp(*stamp_);
  }
  /// Takes a value from a reliable Variable message.
  void takeValue(NetworkVariableBase& v, std::span<const uint8_t> bytes) {
    if (!isFresh(v)) return;  // a newer value came as latest state already
    if (auto refused = v.applyValue(bytes, true)) return drop(*refused);
    stampTaken(v);
    tookValue(v);
  }
  void takePose(NetworkObject& object, NetworkTransform& t, uint32_t tick, const TransformState& pose) {
    carriedState_ = true;
    if (!isPlausible(pose)) return drop(DropReason::ImplausibleValue);  // neither taken nor passed on
    if (t.newestTick() != 0 && tick <= t.newestTick()) return;     // overtaken by a newer pose
    t.receive(tick, pose);
    tookPose(object, t);
  }
  void drop(DropReason r) {
    if (r == DropReason::UnknownObject) addressedUnknownObject_ = true;
    m_.reportDrop(from_, r);
  }

  NetworkManager& m_;
  Peer& from_;

 private:
  bool takeVariableEntry(NetworkObject& object, uint16_t slot, ByteReader& r) {
    NetworkVariableBase* v = object.variableAt(slot);
    if (!v) return drop(DropReason::UnknownVariable), false;
    const bool fresh = isFresh(*v);
    if (auto refused = v->readValue(r, fresh)) {
      drop(*refused);
      return r.ok();
    }
    if (fresh) {
      stampTaken(*v);
      tookValue(*v);
    }
    return true;
  }
  bool takePoseEntry(NetworkObject& object, uint16_t behaviour, ByteReader& r) {
    uint16_t tick;
    TransformState pose;
    readBlockPose(r, tick, pose);
    if (!r.ok()) return drop(DropReason::MalformedBody), false;
    auto* t = castTo<NetworkTransform>(object.networkBehaviour(behaviour));
    if (!t) return drop(DropReason::UnknownBehaviour), true;
    takePose(object, *t, widenTick(t->newestTick(), tick), pose);
    return true;
  }
  /// The owner's tick nearest the newest one taken, from its low 16 bits.
  static uint32_t widenTick(uint32_t newest, uint16_t low) {
    if (newest == 0) return low;
    const auto delta = static_cast<int16_t>(static_cast<uint16_t>(low - static_cast<uint16_t>(newest)));
    const int64_t widened = int64_t{newest} + delta;
    return widened > 0 ? static_cast<uint32_t>(widened) : 0;
  }

  Delivery delivery_;
  uint64_t session_;
  std::optional<int64_t> stamp_;
  uint16_t sequence_ = 0;
  bool carriedState_ = false;
  bool addressedUnknownObject_ = false;
};

/// Messages from one client, on the server.
class NetworkManager::ServerReceiver : public PacketReceiver {
 public:
  using PacketReceiver::PacketReceiver;

  void onVariable(const VariableMessage& msg) override {
    NetworkBehaviour* b = ownedBehaviour(msg.objectId, msg.behaviour);
    if (!b) return;
    if (msg.variable >= b->variables().size()) return drop(DropReason::UnknownVariable);
    takeValue(*b->variables()[msg.variable], msg.value);
  }

  void onServerCall(const ServerCallMessage& msg) override {
    NetworkBehaviour* b = ownedBehaviour(msg.objectId, msg.behaviour);
    if (!b) return;
    if (msg.call >= b->serverCalls().size()) return drop(DropReason::UnknownServerCall);
    if (auto refused = b->serverCalls()[msg.call]->invoke({from_.clientId}, msg.arguments)) drop(*refused);
  }

  void onTransform(const TransformMessage& msg) override {
    NetworkBehaviour* b = ownedBehaviour(msg.objectId, msg.behaviour);
    if (!b) return;
    auto* t = castTo<NetworkTransform>(b);
    if (!t) return drop(DropReason::UnknownBehaviour);
    takePose(*m_.spawnedObject(msg.objectId), *t, msg.tick, msg.pose);
  }

  void onWelcome(const WelcomeMessage&) override { drop(DropReason::UnexpectedMessage); }
  void onSpawn(const SpawnMessage&) override { drop(DropReason::UnexpectedMessage); }
  void onDespawn(const DespawnMessage&) override { drop(DropReason::UnexpectedMessage); }
  void onDropped(DropReason r) override { drop(r); }

 private:
  NetworkObject* addressedObject(uint32_t objectId) override {
    NetworkObject* object = m_.spawnedObject(objectId);
    if (!object) return drop(DropReason::UnknownObject), nullptr;
    if (object->ownerClientId() != from_.clientId) return drop(DropReason::NotOwner), nullptr;
    return object;
  }
  /// The addressed behaviour if it exists and the sender owns its object; else drops.
  NetworkBehaviour* ownedBehaviour(uint32_t objectId, uint16_t behaviour) {
    NetworkObject* object = addressedObject(objectId);
    if (!object) return nullptr;
    NetworkBehaviour* b = object->networkBehaviour(behaviour);
    if (!b) return drop(DropReason::UnknownBehaviour), nullptr;
    return b;
  }
  void tookValue(NetworkVariableBase& v) override { v.markDirty(); }  // passed on at the next tick
  void tookPose(NetworkObject& object, NetworkTransform& t) override {
    const StateKey key{object.networkObjectId(), StateEntryKind::Pose, t.behaviourIndex()};
    for (Peer* p : m_.recipients(object)) p->owed.owe(key);
  }
};

/// Messages from the server, on a client.
class NetworkManager::ClientReceiver : public PacketReceiver {
 public:
  using PacketReceiver::PacketReceiver;

  void onWelcome(const WelcomeMessage& msg) override {
    if (m_.localClientId_ != kNoClientId) return drop(DropReason::UnexpectedMessage);
    if (msg.protocolVersion != wire::kProtocolVersion || msg.clientId == kServerClientId ||
        msg.clientId == kNoClientId || msg.tickRate == 0) {
      drop(DropReason::WrongProtocol);
      from_.disconnect = true;  // nothing else from this server can be understood
      return;
    }
    m_.localClientId_ = msg.clientId;
    m_.tickRate_ = msg.tickRate;
    m_.onClientConnected(msg.clientId);
  }

  void onSpawn(const SpawnMessage& msg) override {
    if (!welcomed() || !m_.applySpawn(msg, from_)) return;
    // The values it starts with are as new as this packet.
    if (NetworkObject* object = m_.spawnedObject(msg.objectId))
      for (NetworkVariableBase* v : object->variables()) stampTaken(*v);
  }

  void onDespawn(const DespawnMessage& msg) override {
    if (!welcomed()) return;
    NetworkObject* object = m_.spawnedObject(msg.objectId);
    if (!object) return drop(DropReason::UnknownObject);
    m_.forgetObject(*object);
    m_.game().destroy(object->gameObject());
  }

  void onVariable(const VariableMessage& msg) override {
    NetworkBehaviour* b = remoteBehaviour(msg.objectId, msg.behaviour);
    if (!b) return;
    if (msg.variable >= b->variables().size()) return drop(DropReason::UnknownVariable);
    takeValue(*b->variables()[msg.variable], msg.value);
  }

  void onTransform(const TransformMessage& msg) override {
    NetworkBehaviour* b = remoteBehaviour(msg.objectId, msg.behaviour);
    if (!b) return;
    auto* t = castTo<NetworkTransform>(b);
    if (!t) return drop(DropReason::UnknownBehaviour);
    takePose(*m_.spawnedObject(msg.objectId), *t, msg.tick, msg.pose);
  }

  void onServerCall(const ServerCallMessage&) override { drop(DropReason::UnexpectedMessage); }
  void onDropped(DropReason r) override { drop(r); }

 private:
  bool welcomed() {
    if (m_.localClientId_ != kNoClientId) return true;
    drop(DropReason::UnexpectedMessage);
    return false;
  }
  /// An object this client does not own (the server never echoes an owner's own
  /// values back); else drops. Unreliable state can overtake the welcome and the
  /// spawns: for an object not known yet it is expected traffic, dropped without
  /// counting against the server.
  NetworkObject* addressedObject(uint32_t objectId) override {
    if (m_.localClientId_ == kNoClientId) return drop(DropReason::UnknownObject), nullptr;
    NetworkObject* object = m_.spawnedObject(objectId);
    if (!object) return drop(DropReason::UnknownObject), nullptr;
    if (object->ownerClientId() == m_.localClientId_) return drop(DropReason::NotOwner), nullptr;
    return object;
  }
  /// The addressed behaviour of an object this client takes state for; else drops.
  NetworkBehaviour* remoteBehaviour(uint32_t objectId, uint16_t behaviour) {
    NetworkObject* object = addressedObject(objectId);
    if (!object) return nullptr;
    NetworkBehaviour* b = object->networkBehaviour(behaviour);
    if (!b) return drop(DropReason::UnknownBehaviour), nullptr;
    return b;
  }
};

void NetworkManager::acknowledged(Peer& peer, uint16_t ack) {
  if (ack != 0) peer.owed.acknowledged(ack);
}

// ---- transport events -------------------------------------------------------------------------

void NetworkManager::disconnectClient(ClientId client, std::string reason) {
  auto found = clients_.find(client);
  if (!isServer() || found == clients_.end() || found->second.disconnect) return;  // the first reason stands
  found->second.disconnect = true;
  found->second.disconnectReason = std::move(reason);
}

void NetworkManager::receive() {
  if (!isRunning() || !transport_) return;
  disconnectMisbehavingPeers();  // cut off outside a packet's handling
  TransportEvent event;
  while (isRunning() && transport_->poll(event)) {
    handle(event);
    disconnectMisbehavingPeers();
  }
  if (isRunning()) reportRefusedAttempts();
}

void NetworkManager::reportRefusedAttempts() {
  if (!isServer()) return;
  const uint64_t refused = transport_->refusedAttempts();
  if (refused <= refusedReported_ || !refusalLines_.admit(game().time().realTime())) return;
  game().log().warn("net: refused {} connection attempts (unverified source, too many from one address or no free "
                    "slot); {} since the transport started",
                    refused - refusedReported_, refused);
  refusedReported_ = refused;
}

void NetworkManager::handle(const TransportEvent& event) {
  using Kind = TransportEvent::Kind;
  if (isServer()) {
    auto found = clientByConnection_.find(event.connection);
    if (event.kind == Kind::Connected) return clientJoined(event.connection);
    if (found == clientByConnection_.end()) return;
    if (event.kind == Kind::Disconnected) return clientLeft(found->second, "connection closed or timed out");
    Peer& peer = clients_.at(found->second);
    ServerReceiver receiver(*this, peer, event.delivery);
    decodeAndCount(event.payload, receiver);
    receiver.finish();
    return;
  }
  if (event.kind == Kind::Connected) {
    if (server_) return;  // a client has exactly one connection
    server_ = std::make_unique<Peer>();
    server_->connection = event.connection;
    return;
  }
  if (event.kind == Kind::Disconnected) return serverLost("connection closed, refused or timed out");
  if (!server_ || event.connection != server_->connection) return;
  ClientReceiver receiver(*this, *server_, event.delivery);
  decodeAndCount(event.payload, receiver);
  receiver.finish();
}

void NetworkManager::decodeAndCount(std::span<const uint8_t> packet, MessageHandler& handler) {
  // Counts every message the decoder hands over, and passes on none once the
  // session that received the packet has ended (a handler may shut it down).
  struct Gate : MessageHandler {
    NetworkManager& m;
    MessageHandler& inner;
    uint64_t session;
    Gate(NetworkManager& manager, MessageHandler& i) : m(manager), inner(i), session(manager.session_) {}
    bool open() {
      if (!m.isRunning() || m.session_ != session) return false;
      ++m.stats_.messagesReceived;
      return true;
    }
    void onWelcome(const WelcomeMessage& msg) override { if (open()) inner.onWelcome(msg); }
    void onSpawn(const SpawnMessage& msg) override { if (open()) inner.onSpawn(msg); }
    void onDespawn(const DespawnMessage& msg) override { if (open()) inner.onDespawn(msg); }
    void onVariable(const VariableMessage& msg) override { if (open()) inner.onVariable(msg); }
    void onServerCall(const ServerCallMessage& msg) override { if (open()) inner.onServerCall(msg); }
    void onTransform(const TransformMessage& msg) override { if (open()) inner.onTransform(msg); }
    void onSequence(const SequenceMessage& msg) override { if (open()) inner.onSequence(msg); }
    void onState(const StateMessage& msg) override { if (open()) inner.onState(msg); }
    void onDropped(DropReason r) override {
      if (m.isRunning() && m.session_ == session) inner.onDropped(r);
    }
  } gate(*this, handler);
  decodePacket(packet, gate);
}

void NetworkManager::clientJoined(ConnectionId connection) {
  const ClientId id = nextClientId_++;
  Peer& peer = clients_[id];
  peer.clientId = id;
  peer.connection = connection;
  clientByConnection_[connection] = id;
  game().log().info("net: client {} connected from {}", id, transport_->describeConnection(connection));

  // The welcome first, then every object with its current state.
  std::vector<uint8_t> message;
  writeWelcome(message, {wire::kProtocolVersion, id, static_cast<uint16_t>(tickRate_)});
  peer.outbox.add(message);
  for (auto& [objectId, object] : spawned_) peer.outbox.add(spawnMessage(*object));
  stats_.messagesSent += 1 + spawned_.size();

  onClientConnected(id);
  if (isRunning()) spawnPlayerObject(id);
}

void NetworkManager::clientLeft(ClientId client, std::string_view reason) {
  const ConnectionId connection = clients_.at(client).connection;
  game().log().info("net: client {} ({}) disconnected: {}", client, transport_->describeConnection(connection), reason);
  clientByConnection_.erase(connection);
  clients_.erase(client);
  onClientDisconnected(client);
  // Whatever the client owned leaves with it.
  std::vector<NetworkObject*> owned;
  for (auto& [id, object] : spawned_)
    if (object->ownerClientId() == client) owned.push_back(object);
  for (NetworkObject* object : owned) despawnObject(*object);
}

void NetworkManager::serverLost(std::string_view reason) {
  game().log().info("net: disconnected from the server as client {}: {}", localClientId_, reason);
  onClientDisconnected(localClientId_);
  if (!isRunning()) return;  // a handler shut down already
  endSession();
  onClientStopped(false);
}

// ---- misbehaving peers ------------------------------------------------------------------------

std::string NetworkManager::describe(const Peer& peer) const {
  return isServer() ? "client " + std::to_string(peer.clientId) : std::string("the server");
}

std::optional<uint64_t> NetworkManager::admitDropLine(Peer& peer) {
  const double now = game().time().realTime();
  const std::optional<uint64_t> held = peer.dropLines.admit(now);
  if (!held) return std::nullopt;
  if (!sessionDropLines_.admit(now)) return std::nullopt;
  return held;
}

void NetworkManager::reportDrop(Peer& peer, DropReason reason) {
  ++stats_.drops[static_cast<size_t>(reason)];
  const bool garbage = countsAsGarbage(reason);
  if (garbage && ++peer.garbage >= config.garbageLimit) peer.disconnect = true;
  if (!garbage) {
    // Can happen to honest peers (a spawn or despawn race, a glitch of their
    // own simulation); said now and then, not every time.
    if (std::has_single_bit(++peer.stale))
      game().log().info("net: ignored a message from {}: {} ({} so far)", describe(peer), rl::describe(reason),
                        peer.stale);
    return;
  }
  const std::optional<uint64_t> held = admitDropLine(peer);
  if (!held) return;
  const std::string heldBack = *held ? fmt::format("; {} similar lines not logged", *held) : std::string();
  game().log().error("net: dropped a message from {}: {} ({} from this peer{})", describe(peer), rl::describe(reason),
                     peer.garbage, heldBack);
}

void NetworkManager::disconnectMisbehavingPeers() {
  if (server_ && server_->disconnect) {
    transport_->disconnect(server_->connection);
    serverLost("the server sent too many malformed messages");
    return;
  }
  std::vector<ClientId> misbehaving;
  for (auto& [id, peer] : clients_)
    if (peer.disconnect) misbehaving.push_back(id);
  for (ClientId id : misbehaving) {
    const Peer& peer = clients_.at(id);
    const ConnectionId connection = peer.connection;
    std::string reason = peer.disconnectReason.empty()
                             ? fmt::format("too many malformed messages ({} dropped)", peer.garbage)
                             : peer.disconnectReason;
    clientLeft(id, reason);  // described while the transport still knows the connection
    transport_->disconnect(connection);
  }
}

// ---- spawns on a client -------------------------------------------------------------------------

bool NetworkManager::applySpawn(const SpawnMessage& m, Peer& from) {
  if (m.objectId == 0 || spawnedObject(m.objectId)) return reportDrop(from, DropReason::DuplicateObject), false;
  if (!isTemplateRegistered(m.templateId) || !game().templates().has(m.templateId))
    return reportDrop(from, DropReason::UnknownTemplate), false;
  if (!isPlausible(m.pose)) return reportDrop(from, DropReason::ImplausibleValue), false;

  GameObject& root = game().templates().instantiate(m.templateId, m.pose.position, m.pose.rotation);
  NetworkObject* object = root.getComponent<NetworkObject>();
  if (!object) {
    game().log().error("net: template \"{}\" has no NetworkObject on its root", m.templateId);
    game().destroy(root);
    return false;
  }
  object->setTemplateId(std::string(m.templateId));
  object->collectBehaviours();
  if (!applyState(*object, m, from)) {
    game().destroy(root);
    return false;
  }
  object->markSpawned(m.objectId, m.ownerClientId, m.playerObject, m.destroyWithScene);
  spawned_[m.objectId] = object;
  if (m.playerObject) playerObjects_[m.ownerClientId] = object;
  object->raiseNetworkSpawn();
  return true;
}

bool NetworkManager::applyState(NetworkObject& object, const SpawnMessage& m, Peer& from) {
  std::optional<DropReason> failure;
  forEachStateEntry(m.state, [&](const StateEntry& e) {
    if (failure) return;
    NetworkBehaviour* b = object.networkBehaviour(e.behaviour);
    if (!b) failure = DropReason::UnknownBehaviour;
    else if (e.variable >= b->variables().size()) failure = DropReason::UnknownVariable;
    // Values from a spawn are the state the copy starts with: no notifications.
    else if (auto refused = b->variables()[e.variable]->applyValue(e.value, false)) failure = refused;
  });
  if (failure) reportDrop(from, *failure);
  return !failure;
}

}  // namespace rl
