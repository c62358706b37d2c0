/*
 * Runs a peer's network session: it opens the transport, gives out object ids, keeps the tables of
 * spawned and player objects, and turns frame time into network ticks. One manager per game is
 * registered in the game's context. Each start goes through beginSession(), which resets the
 * counters, and shutdown() sends what is pending before endSession() closes the transport and
 * destroys the copies. On the server, spawnObject() and forgetObject() change the tables and
 * broadcast the matching message, so the clients' copies follow the server's.
 */
#include "engine/net/network_manager.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/net/message.h"
#include "engine/net/network_object.h"
#include "engine/net/network_system.h"
#include "engine/net/network_transform.h"

namespace rl {
namespace {

/// The game's class-wide reference to its manager.
struct ManagerSlot {
  Ref<NetworkManager> manager;
};

}  // namespace

uint64_t NetworkStats::droppedTotal() const {
  uint64_t total = 0;
  for (uint64_t n : drops) total += n;
  return total;
}

NetworkManager* NetworkManager::instance(Game& game) {
  ManagerSlot* slot = game.context().find<ManagerSlot>();
  return slot ? slot->manager.get() : nullptr;
}

void NetworkManager::awake() {
  ManagerSlot& slot = game().context().get<ManagerSlot>();
  // A second manager stays on its object but is not registered, so instance() keeps returning the
  // first.
  if (slot.manager) {
    game().log().error("net: a second NetworkManager on \"{}\" is ignored; the game already has one",
                       gameObject().name());
    return;
  }
  slot.manager = this;
  if (!game().system<NetworkSystem>()) game().addSystem(std::make_unique<NetworkSystem>(game()));
}

void NetworkManager::onDestroy() { shutdown(); }

NetworkManager::~NetworkManager() {
  // Reached without onDestroy() only when the object never woke; nothing runs then.
  if (transport_) transport_->close();
}

void NetworkManager::setTransport(std::unique_ptr<Transport> transport) {
  if (isRunning()) {
    game().log().error("net: the transport cannot change while a session runs");
    return;
  }
  transport_ = std::move(transport);
}

// ---- session --------------------------------------------------------------------------------------

bool NetworkManager::beginSession(Role role) {
  if (isRunning()) {
    game().log().error("net: cannot start, a session is already running");
    return false;
  }
  if (!transport_) {
    game().log().error("net: cannot start without a transport");
    return false;
  }
  const bool server = role != Role::Client;
  if (!(server ? transport_->listen() : transport_->connect())) {
    game().log().error(server ? "net: the transport cannot listen" : "net: the transport cannot connect");
    return false;
  }
  // Set only once the transport is open, so a failed start leaves the peer offline and free to try
  // again.
  role_ = role;
  ++session_;
  localClientId_ = server ? kServerClientId : kNoClientId;
  tickRate_ = config.tickRate > 0 ? config.tickRate : 30;
  tick_ = 0;
  tickClock_ = 0;
  nextClientId_ = 1;
  nextObjectId_ = 1;  // every copy of the last session is gone
  refusedReported_ = transport_->refusedAttempts();
  return true;
}

bool NetworkManager::startHost() {
  if (!beginSession(Role::Host)) return false;
  // The hooks run before the player object is made, so one that sets the player template is still
  // in time.
  onServerStarted();
  onClientStarted();
  onClientConnected(kServerClientId);
  spawnPlayerObject(kServerClientId);
  return true;
}

bool NetworkManager::startServer() {
  if (!beginSession(Role::Server)) return false;
  onServerStarted();
  return true;
}

bool NetworkManager::startClient() {
  if (!beginSession(Role::Client)) return false;
  onClientStarted();
  return true;
}

void NetworkManager::shutdown() {
  if (!isRunning()) return;
  // Read now, because endSession() resets the role that these answers come from.
  const bool wasServer = isServer(), wasClient = isClient(), wasHost = isHost();
  // What was written before the stop still leaves, ahead of the transport's goodbye.
  queueDirtyVariables(true);
  flushOutboxes();
  // Has to come before endSession(), which clears the client list and the local id named in the
  // log.
  logSessionEnd();
  endSession();
  if (wasClient) onClientStopped(wasHost);
  if (wasServer) onServerStopped(wasHost);
}

void NetworkManager::logSessionEnd() {
  for (auto& [id, peer] : clients_)
    game().log().info("net: client {} ({}) disconnected: the server shut down", id,
                      transport_->describeConnection(peer.connection));
  if (server_) game().log().info("net: disconnected from the server as client {}: this client left", localClientId_);
}

void NetworkManager::endSession() {
  if (transport_) transport_->close();
  role_ = Role::Offline;
  clients_.clear();
  clientByConnection_.clear();
  server_.reset();
  // Networked objects belong to the session: every copy goes with it.
  std::map<uint32_t, NetworkObject*> spawned;
  // The table is emptied before anything is destroyed: an object that reports back through
  // objectDestroyed() is then no longer found, so it sends no Despawn and cannot disturb this
  // loop.
  spawned.swap(spawned_);
  for (auto& [id, object] : spawned) {
    object->markDespawned();
    game().destroy(object->gameObject());
  }
  playerObjects_.clear();
  localClientId_ = kNoClientId;
}

std::vector<ClientId> NetworkManager::connectedClients() const {
  std::vector<ClientId> ids;
  // The host has no entry of its own in clients_, so its id is added separately.
  if (isHost()) ids.push_back(kServerClientId);
  for (auto& [id, peer] : clients_) ids.push_back(id);
  return ids;
}

// ---- templates and objects ------------------------------------------------------------------------

void NetworkManager::registerTemplate(std::string templateId) { templates_.insert(std::move(templateId)); }

bool NetworkManager::isTemplateRegistered(std::string_view templateId) const {
  return templates_.find(templateId) != templates_.end();
}

void NetworkManager::setPlayerTemplate(std::string templateId) {
  registerTemplate(templateId);
  playerTemplate_ = std::move(templateId);
}

GameObject& NetworkManager::instantiate(std::string_view templateId, Vec3 position, Quat rotation) {
  if (!isTemplateRegistered(templateId))
    game().log().error("net: template \"{}\" is not registered as networked", templateId);
  GameObject& root = game().templates().instantiate(templateId, position, rotation);
  if (auto* object = root.getComponent<NetworkObject>())
    object->setTemplateId(std::string(templateId));
  else
    game().log().error("net: template \"{}\" has no NetworkObject on its root", templateId);
  return root;
}

NetworkObject* NetworkManager::spawnedObject(uint32_t networkObjectId) const {
  auto found = spawned_.find(networkObjectId);
  return found == spawned_.end() ? nullptr : found->second;
}

std::vector<NetworkObject*> NetworkManager::spawnedObjects() const {
  std::vector<NetworkObject*> objects;
  for (auto& [id, object] : spawned_) objects.push_back(object);
  return objects;
}

NetworkObject* NetworkManager::playerObject(ClientId client) const {
  auto found = playerObjects_.find(client);
  return found == playerObjects_.end() ? nullptr : found->second;
}

void NetworkManager::spawnPlayerObject(ClientId client) {
  if (playerTemplate_.empty()) return;
  GameObject& root = instantiate(playerTemplate_);
  if (auto* object = root.getComponent<NetworkObject>()) object->spawnAsPlayerObject(client, false);
}

bool NetworkManager::spawnObject(NetworkObject& object, ClientId owner, bool playerObject, bool destroyWithScene) {
  const std::string& name = object.gameObject().name();
  // Every check comes before the first change, so a refused spawn uses up no id and leaves the
  // tables alone.
  if (!isServer()) {
    game().log().error("net: only the server spawns (\"{}\")", name);
    return false;
  }
  if (object.isSpawned()) {
    game().log().error("net: \"{}\" is already spawned", name);
    return false;
  }
  if (!isTemplateRegistered(object.templateId())) {
    game().log().error("net: \"{}\" cannot spawn: it was not built from a registered template", name);
    return false;
  }
  const bool ownerConnected = owner == kServerClientId || clients_.contains(owner);
  if (!ownerConnected) {
    game().log().error("net: \"{}\" cannot spawn for client {}: no such client", name, owner);
    return false;
  }
  if (playerObject && this->playerObject(owner)) {
    game().log().error("net: client {} already has a player object", owner);
    return false;
  }
  const uint32_t id = nextObjectId_++;
  object.collectBehaviours();
  object.markSpawned(id, owner, playerObject, destroyWithScene);
  // The spawn carries every current value; earlier writes need not go out again.
  for (NetworkBehaviour* b : object.networkBehaviours())
    for (NetworkVariableBase* v : b->variables()) v->clearDirty();
  spawned_[id] = &object;
  if (playerObject) playerObjects_[owner] = &object;
  broadcast(spawnMessage(object));
  // Raised last, so whatever a hook sends comes after the Spawn that clients need first, and a
  // variable it writes is marked after the clearing above and still goes out.
  object.raiseNetworkSpawn();
  return true;
}

void NetworkManager::despawnObject(NetworkObject& object) {
  if (!isServer()) {
    game().log().error("net: only the server despawns (\"{}\")", object.gameObject().name());
    return;
  }
  if (!object.isSpawned()) return;
  // Forgetting first means that the destruction below finds no entry in objectDestroyed() and
  // sends no second Despawn.
  forgetObject(object);
  game().destroy(object.gameObject());
}

// Comparing the pointer as well as looking up the id lets an object that never spawned, or was
// already forgotten, pass without effect.
void NetworkManager::objectDestroyed(NetworkObject& object) {
  // Destroyed by the game or a scene load rather than despawned: on the server
  // that is a despawn for everyone, on a client only this copy is gone.
  if (spawnedObject(object.networkObjectId()) == &object) forgetObject(object);
}

void NetworkManager::forgetObject(NetworkObject& object) {
  const uint32_t id = object.networkObjectId();
  if (isServer()) {
    std::vector<uint8_t> message;
    writeDespawn(message, {id});
    broadcast(message);
  }
  spawned_.erase(id);
  if (object.isPlayerObject()) playerObjects_.erase(object.ownerClientId());
  object.markDespawned();
}

// ---- ticks ----------------------------------------------------------------------------------------

void NetworkManager::runTicks(double seconds) {
  if (!isRunning()) return;
  // Time short of a whole tick stays in the clock. At 30 ticks a second, a frame of 0.05 s is 1.5
  // periods: one tick runs and about 0.0167 s waits for the next frame.
  tickClock_ += seconds;
  const double period = 1.0 / tickRate_;
  // The small addend makes up for rounding: 2.9999999999 periods count as 3 ticks, not 2.
  int due = static_cast<int>(std::floor(tickClock_ / period + 1e-9));
  if (due == 0) return;
  tickClock_ -= due * period;
  if (due > config.maxTicksPerFrame) {
    // After a long stall the surplus ticks and the remainder are thrown away, so the peer does not
    // spend the coming frames catching up. With a cap of 5, 12 due ticks become 5.
    due = config.maxTicksPerFrame;
    tickClock_ = 0;
  }
  // A tick hook may call shutdown(), so the session is checked before each tick and again before
  // the one send that covers them all.
  for (int i = 0; i < due && isRunning(); ++i) {
    ++tick_;
    onNetworkTick();
  }
  if (isRunning()) sendTick();
}

void NetworkManager::interpolateTransforms(double seconds) {
  if (!isRunning()) return;
  for (auto& [id, object] : spawned_) {
    // The owner moves its own copy; only the copies of others are interpolated, and they advance
    // by frame time, not by ticks.
    if (object->isOwner()) continue;
    for (NetworkTransform* t : object->networkTransforms()) t->advance(seconds, tickRate_);
  }
}

}  // namespace rl
