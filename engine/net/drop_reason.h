#pragma once
// Why a received message was thrown away. Every drop is counted per reason and
// logged; drops that only a broken or hostile peer causes also count towards
// disconnecting that peer.
#include <cstddef>
#include <string_view>

namespace rl {

enum class DropReason {
  TruncatedHeader,      // fewer bytes left than a message header
  LengthBeyondPayload,  // a header announces more body than the packet holds
  UnknownMessageType,
  MalformedBody,        // body too short, too long, or with a field out of range
  UnexpectedMessage,    // a message this side never receives from that peer
  UnknownObject,        // no spawned object with that id (may be a despawn race)
  DuplicateObject,      // spawn of an id that is already spawned
  UnknownTemplate,      // spawn of a template this peer has not registered
  UnknownBehaviour,     // behaviour index beyond the object's networked behaviours
  UnknownVariable,      // variable index beyond the behaviour's variables
  UnknownServerCall,    // server-call index beyond the behaviour's server calls
  MalformedValue,       // a value that does not decode to exactly its bytes (oversized text, ...)
  ImplausibleValue,     // a pose or value with a float that is not finite or far out of range
  NotOwner,             // a write or server call from a peer that does not own the object
  WrongProtocol,        // a server speaking another protocol version
};

inline constexpr size_t kDropReasonCount = static_cast<size_t>(DropReason::WrongProtocol) + 1;

std::string_view describe(DropReason reason);

/// False for drops an honest peer can cause: by timing (state racing a spawn or a
/// despawn) or by a glitch of its own simulation (a pose gone non-finite).
bool countsAsGarbage(DropReason reason);

}  // namespace rl
