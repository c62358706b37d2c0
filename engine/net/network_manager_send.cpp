// What a peer sends at each network tick: the variables written since the last
// one, the poses of the objects it owns, and whatever events queued up meanwhile.
#include "engine/core/game.h"
#include "engine/net/message.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/network_transform.h"

namespace rl {

void NetworkManager::sendTick() {
  queueDirtyVariables();
  queueOwnedTransforms();
  flushOutboxes();
}

void NetworkManager::queueDirtyVariables() {
  std::vector<uint8_t> value, message;
  for (auto& [id, object] : spawned_) {
    // A client sends its own objects' changes to the server; the server sends
    // every change to everyone but the owner, who already has it.
    const bool sendsFromHere = isServer() || object->ownerClientId() == localClientId_;
    if (!sendsFromHere) continue;
    for (NetworkBehaviour* b : object->networkBehaviours()) {
      for (NetworkVariableBase* v : b->variables()) {
        if (!v->dirty()) continue;
        v->clearDirty();
        value.clear();
        message.clear();
        v->writeValue(value);
        if (!writeVariable(message, {id, b->behaviourIndex(), v->index(), value})) continue;
        if (isServer())
          broadcast(Delivery::Reliable, message, object->ownerClientId());
        else
          sendToServer(Delivery::Reliable, message);
      }
    }
  }
}

void NetworkManager::queueOwnedTransforms() {
  std::vector<uint8_t> message;
  for (auto& [id, object] : spawned_) {
    if (object->ownerClientId() != localClientId_) continue;
    for (NetworkBehaviour* b : object->networkBehaviours()) {
      auto* t = dynamic_cast<NetworkTransform*>(b);
      if (!t) continue;
      message.clear();
      writeTransform(message, {id, b->behaviourIndex(), tick_, t->currentState()});
      if (isServer())
        broadcast(Delivery::Unreliable, message);
      else
        sendToServer(Delivery::Unreliable, message);
    }
  }
}

void NetworkManager::flushOutboxes() {
  if (!transport_) return;
  for (auto& [id, peer] : clients_) peer.outbox.sendTo(*transport_, peer.connection);
  if (server_) server_->outbox.sendTo(*transport_, server_->connection);
  transport_->flush();
}

void NetworkManager::broadcast(Delivery delivery, const std::vector<uint8_t>& message, ClientId except) {
  for (auto& [id, peer] : clients_) {
    if (id == except) continue;
    peer.outbox.add(delivery, message);
    ++stats_.messagesSent;
  }
}

void NetworkManager::sendToServer(Delivery delivery, const std::vector<uint8_t>& message) {
  if (!server_) return;
  server_->outbox.add(delivery, message);
  ++stats_.messagesSent;
}

std::vector<uint8_t> NetworkManager::spawnMessage(const NetworkObject& object) const {
  std::vector<uint8_t> state, value;
  for (NetworkBehaviour* b : object.networkBehaviours()) {
    for (NetworkVariableBase* v : b->variables()) {
      value.clear();
      v->writeValue(value);
      appendStateEntry(state, {b->behaviourIndex(), v->index(), value});
    }
  }
  const Transform& t = object.transform();
  SpawnMessage m;
  m.objectId = object.networkObjectId();
  m.ownerClientId = object.ownerClientId();
  m.playerObject = object.isPlayerObject();
  m.destroyWithScene = object.destroyWithScene();
  m.templateId = object.templateId();
  m.pose = {t.localPosition(), t.localRotation()};
  m.state = state;
  std::vector<uint8_t> message;
  if (!writeSpawn(message, m))
    game().log().error(
        "net: \"{}\" has more state than one message carries; its spawn is not sent",
        object.gameObject().name());
  return message;
}

void NetworkManager::sendServerCall(NetworkBehaviour& behaviour, uint16_t call, std::vector<uint8_t> arguments) {
  NetworkObject* object = behaviour.networkObject();
  if (isServer()) {
    // The server is its own sender: a host's client or the server itself.
    if (auto refused = behaviour.serverCalls()[call]->invoke({localClientId_}, arguments))
      game().log().error("net: server call {} of \"{}\" refused its own arguments: {}", call,
                         behaviour.gameObject().name(), rl::describe(*refused));
    return;
  }
  if (!object || !object->isSpawned() || !server_) {
    game().log().error("net: server call {} of \"{}\" needs a spawned object and a connection", call,
                       behaviour.gameObject().name());
    return;
  }
  // Variables written before the call reach the server before it.
  queueDirtyVariables();
  std::vector<uint8_t> message;
  if (writeServerCall(message, {object->networkObjectId(), behaviour.behaviourIndex(), call, arguments}))
    sendToServer(Delivery::Reliable, message);
  else
    game().log().error("net: server call {} of \"{}\" has too many argument bytes", call,
                       behaviour.gameObject().name());
}

}  // namespace rl
