/*
 * Turns a drop reason into log text and decides whether it counts against the peer that caused it.
 * Both functions depend on the reason alone and keep no state.
 */
#include "engine/net/drop_reason.h"

namespace rl {

std::string_view describe(DropReason reason) {
  switch (reason) {
    case DropReason::TruncatedHeader: return "truncated header";
    case DropReason::LengthBeyondPayload: return "length beyond payload";
    case DropReason::UnknownMessageType: return "unknown message type";
    case DropReason::MalformedBody: return "malformed body";
    case DropReason::UnexpectedMessage: return "unexpected message";
    case DropReason::UnknownObject: return "unknown object id (not spawned yet, or despawned)";
    case DropReason::DuplicateObject: return "duplicate object id";
    case DropReason::UnknownTemplate: return "unknown template";
    case DropReason::UnknownBehaviour: return "unknown behaviour index";
    case DropReason::UnknownVariable: return "unknown variable index";
    case DropReason::UnknownServerCall: return "unknown server call index";
    case DropReason::MalformedValue: return "malformed value";
    case DropReason::ImplausibleValue: return "value not finite or out of range";
    case DropReason::NotOwner: return "sender does not own the object";
    case DropReason::WrongProtocol: return "wrong protocol version";
  }
  // Reached only by a value outside the enumerators; with no default case above, compilers can
  // warn when a new reason has no text.
  return "unknown reason";
}

// Lists the exceptions, so a newly added reason counts as garbage unless it is excluded here.
bool countsAsGarbage(DropReason reason) {
  return reason != DropReason::UnknownObject && reason != DropReason::ImplausibleValue;
}

}  // namespace rl
