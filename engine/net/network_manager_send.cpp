// What a peer sends at each network tick: the variables written since the last
// one (reliably, or owed as latest state when they stream), the poses of the
// objects it owns (owed as latest state), and whatever events queued up
// meanwhile; then to each peer its reliable packets and one state packet.
#include "engine/core/game.h"
#include "engine/core/type_cast.h"
#include "engine/net/message.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/network_transform.h"
#include "engine/net/plausible_value.h"
#include "engine/net/quantised_pose.h"
#include "engine/net/wire_limits.h"

namespace rl {

// The first two steps only mark keys as owed or fill outboxes; flushing last lets what changed
// this tick leave in this tick.
void NetworkManager::sendTick() {
  queueDirtyVariables();
  oweOwnedPoses();
  flushOutboxes();
}

// Empty on a client for an object it does not own. The pointers lead into clients_ and server_, so
// callers use them at once and do not keep them.
std::vector<NetworkManager::Peer*> NetworkManager::recipients(const NetworkObject& object) {
  // A client sends its own objects' changes to the server; the server sends
  // every change to everyone but the owner, who already has it.
  std::vector<Peer*> peers;
  if (isServer()) {
    for (auto& [id, peer] : clients_)
      if (id != object.ownerClientId()) peers.push_back(&peer);
  } else if (server_ && object.ownerClientId() == localClientId_) {
    peers.push_back(server_.get());
  }
  return peers;
}

// Each written variable goes one of two ways: a streaming one is only owed by key, and its value
// is read when a state packet is built; any other is written now into the outboxes. With
// allReliable everything takes the second way, including values still owed from earlier ticks.
void NetworkManager::queueDirtyVariables(bool allReliable) {
  std::vector<uint8_t> value, message;
  for (auto& [id, object] : spawned_) {
    const std::vector<Peer*> peers = recipients(*object);
    // A server with no recipients carries on, so dirty flags are still cleared; a client leaves
    // the flags of objects it does not own untouched.
    if (peers.empty() && !isServer()) continue;
    uint16_t slot = 0;
    for (NetworkBehaviour* b : object->networkBehaviours()) {
      // Nothing of a behaviour with no written variable is sent, unless everything owed goes reliably.
      if (!allReliable && !b->anyVariableDirty()) {
        // Slots count through all behaviours of the object, as variableAt() expects: skipping a
        // first behaviour with 3 variables makes the next one start at slot 3.
        slot = static_cast<uint16_t>(slot + b->variables().size());
        continue;
      }
      for (NetworkVariableBase* v : b->variables()) {
        const StateKey key{id, StateEntryKind::Variable, slot++};
        auto owedSomewhere = [&] {
          for (Peer* p : peers)
            if (p->owed.owed().contains(key)) return true;
          return false;
        };
        // A clean variable still goes out when allReliable is set and some peer is owed it, since
        // its last value was left to a state packet.
        if (!v->dirty() && !(allReliable && owedSomewhere())) continue;
        const bool wasDirty = v->dirty();
        v->clearDirty();
        // Every peer has, or is still owed, the form last sent.
        if (wasDirty && !v->takeNewWireForm() && !(allReliable && owedSomewhere())) continue;
        const bool streams = wasDirty && v->sendsAsLatestState(tick_, config.streamTicks) && !allReliable;
        // A reliable send settles the debt, so the next state packet does not carry the same
        // variable again.
        for (Peer* p : peers) streams ? p->owed.owe(key) : p->owed.forgive(key);
        if (streams) continue;
        value.clear();
        message.clear();
        v->writeValue(value);
        if (!writeVariable(message, {id, b->behaviourIndex(), v->index(), value})) continue;
        if (isServer())
          broadcast(message, object->ownerClientId());
        else
          sendToServer(message);
      }
    }
  }
}

// Pose keys hold the behaviour's index as their slot, not a position in the variable list as
// variable keys do.
void NetworkManager::oweOwnedPoses() {
  for (auto& [id, object] : spawned_) {
    if (object->ownerClientId() != localClientId_) continue;
    const std::vector<Peer*> peers = recipients(*object);
    for (NetworkTransform* t : object->networkTransforms()) {
      // A true answer also records the pose and tick as sent, so this is asked once per transform
      // and outside the peer loop; asked per peer, only the first would be owed the pose.
      if (!t->poseOwedAt(tick_)) continue;
      for (Peer* p : peers) p->owed.owe({id, StateEntryKind::Pose, t->behaviourIndex()});
    }
  }
}

// Each reliable packet opens with its own sequence number and the current ack; the state packet
// follows and takes the next number.
void NetworkManager::flushOutboxes() {
  if (!transport_) return;
  auto flush = [&](Peer& peer) {
    peer.outbox.sendTo(*transport_, peer.connection, [&](std::vector<uint8_t>& packet) {
      writeSequence(packet, {peer.numbers.next(), peer.numbers.ack()});
    });
    sendStatePacket(peer);
  };
  for (auto& [id, peer] : clients_) flush(peer);
  if (server_) flush(*server_);
  transport_->flush();
}

// Builds at most one unreliable packet, object by object, and sends it even without entries when
// an ack is owed. Entries that find no room stay owed for a later tick.
void NetworkManager::sendStatePacket(Peer& peer) {
  if (peer.owed.owed().empty() && !peer.numbers.ackOwed()) return;
  // Owed entries from where the last packet that ran out of room stopped, round the ring.
  std::vector<StateKey> keys;
  const auto& owed = peer.owed.owed();
  // With objects 3, 5 and 9 owed and resumeAt at 5, the order becomes 5, 9, 3, so objects late in
  // the order are not starved by those before them.
  const auto resume = owed.lower_bound({peer.resumeAt, StateEntryKind::Variable, 0});
  for (auto it = resume; it != owed.end(); ++it) keys.push_back(it->first);
  for (auto it = owed.begin(); it != resume; ++it) keys.push_back(it->first);
  // Back to the start of the ring unless the loop below runs out of room again.
  peer.resumeAt = 0;

  const uint16_t sequence = peer.numbers.next();
  std::vector<uint8_t> body, fullPoses, objectBody, objectFullPoses;
  std::vector<StateKey> carried, gone, objectKeys;
  StateBlockWriter block;
  // Room left for object blocks once the Sequence and State headers are in.
  const size_t room = wire::kUnreliablePacketTarget - wire::kSequenceMessageSize - wire::kMessageHeaderSize;
  size_t valueBytes = 0, poseBytes = 0;
  // Closes the object whose entries were just gathered: it joins the packet whole or not at all,
  // and the scratch buffers are emptied for the next one either way.
  auto endObject = [&](uint32_t object) {
    objectBody.clear();
    if (!block.empty()) block.appendTo(objectBody, object);
    // Read before the block is reset, which would lose the counts.
    const size_t objectValueBytes = block.valueBytes(), objectPoseBytes = block.poseBytes() + objectFullPoses.size();
    block = {};
    const size_t size = objectBody.size() + objectFullPoses.size();
    // The first object is accepted whatever its size; refused for being larger than the room, it
    // would be refused on every tick and hold up the rest.
    const bool fits = carried.empty() || body.size() + fullPoses.size() + size <= room;
    if (size == 0) gone.insert(gone.end(), objectKeys.begin(), objectKeys.end());  // nothing it can send now
    if (fits && size > 0) {
      body.insert(body.end(), objectBody.begin(), objectBody.end());
      fullPoses.insert(fullPoses.end(), objectFullPoses.begin(), objectFullPoses.end());
      carried.insert(carried.end(), objectKeys.begin(), objectKeys.end());
      valueBytes += objectValueBytes;
      poseBytes += objectPoseBytes;
      ++stats_.messagesSent;
    }
    objectFullPoses.clear();
    objectKeys.clear();
    return fits;
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    const StateKey& key = keys[i];
    if (writeOwedEntry(key, block, objectFullPoses))
      objectKeys.push_back(key);
    else
      gone.push_back(key);
    // Keys of one object stand next to each other, so a change of object id, or the end of the
    // list, closes the block.
    const bool lastOfObject = i + 1 == keys.size() || keys[i + 1].object != key.object;
    if (lastOfObject && !endObject(key.object)) {
      peer.resumeAt = key.object;
      break;
    }
  }
  // Done before the early return below, so keys that can no longer be written do not come back
  // every tick.
  for (const StateKey& key : gone) peer.owed.forgive(key);
  if (carried.empty() && !peer.numbers.ackOwed()) return;
  std::vector<uint8_t> packet;
  // Full poses are messages of their own, so they follow the State message instead of going into
  // its body; a packet with nothing else has no State message.
  if (fullPoses.empty()) {
    writeStatePacket(packet, {sequence, peer.numbers.ack()}, body);
  } else {
    writeSequence(packet, {sequence, peer.numbers.ack()});
    if (!body.empty()) writeState(packet, body);
    packet.insert(packet.end(), fullPoses.begin(), fullPoses.end());
  }
  transport_->send(peer.connection, Delivery::Unreliable, packet);
  ++stats_.statePacketsSent;
  stats_.statePacketBytes += packet.size();
  stats_.stateValueBytes += valueBytes;
  stats_.statePoseBytes += poseBytes;
  // Recorded under the number written in the packet's header, so an ack of that number can be
  // matched to these keys.
  peer.owed.sent(sequence, carried);
  peer.numbers.ackSent();
}

// Reads the value at the time of sending, so a key owed for several ticks carries the newest one.
// False means the key no longer names anything; true can still leave both buffers unchanged, for a
// pose that neither fits nor is plausible.
bool NetworkManager::writeOwedEntry(const StateKey& key, StateBlockWriter& block,
                                    std::vector<uint8_t>& fullPoses) const {
  NetworkObject* object = spawnedObject(key.object);
  if (!object) return false;
  if (key.kind == StateEntryKind::Variable) {
    NetworkVariableBase* v = object->variableAt(key.slot);
    if (!v) return false;
    std::vector<uint8_t> value;
    v->writeValue(value);
    block.variable(key.slot, value);
    return true;
  }
  auto* t = castTo<NetworkTransform>(object->networkBehaviour(key.slot));
  if (!t) return false;
  // The owner sends the pose it shows now; the server passes on the newest it took.
  const bool own = object->ownerClientId() == localClientId_;
  const uint32_t tick = own ? tick_ : t->newestTick();
  const TransformState pose = own ? t->currentState() : t->newestState();
  // The compact form keeps only the low 16 bits of the tick, so 70000 goes as 4464; the full form
  // carries the whole tick.
  if (quantised_pose::fits(pose))
    block.pose(key.slot, static_cast<uint16_t>(tick), pose);
  else if (isPlausible(pose))
    writeTransform(fullPoses, {key.object, key.slot, tick, pose});
  return true;
}

// Only fills outboxes; nothing leaves before flushOutboxes().
void NetworkManager::broadcast(const std::vector<uint8_t>& message, ClientId except) {
  for (auto& [id, peer] : clients_) {
    if (id == except) continue;
    peer.outbox.add(message);
    ++stats_.messagesSent;
  }
}

void NetworkManager::sendToServer(const std::vector<uint8_t>& message) {
  if (!server_) return;
  server_->outbox.add(message);
  ++stats_.messagesSent;
}

// Takes every variable, dirty or not, because the receiver builds its copy from the template and
// has no earlier values to build on.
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
  // Runs the call at once, inside this function, with nothing queued.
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
  queueDirtyVariables(true);
  std::vector<uint8_t> message;
  if (writeServerCall(message, {object->networkObjectId(), behaviour.behaviourIndex(), call, arguments}))
    sendToServer(message);
  else
    game().log().error("net: server call {} of \"{}\" has too many argument bytes", call,
                       behaviour.gameObject().name());
}

}  // namespace rl
