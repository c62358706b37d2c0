#pragma once
// Opening an address in the player's browser.
//
// Only http and https addresses are opened, and they are handed to the
// desktop's opener (xdg-open) as a single argument of a process started
// without a shell, so an address can never become a command. Anything else
// (file:, javascript:, a bare word, an address with control characters) is
// refused with a log line.
//
// One opener per game instance, in its context: game.context().get<LinkOpener>().
// Tests replace `launch` to see what would have been opened.
#include <functional>
#include <string>
#include <string_view>

namespace rl {

class Log;

/// An address the opener accepts: http:// or https:// (any letter case) followed
/// by a host, with no spaces or control characters, at most 2048 bytes.
bool isOpenableLink(std::string_view address);

class LinkOpener {
 public:
  /// Starts the desktop's opener on an accepted address; false when it could not start.
  using Launcher = std::function<bool(const std::string& address)>;

  LinkOpener();

  /// Opens `address` when it is accepted; true when the opener was started.
  bool open(std::string_view address, Log& log);

  Launcher launch;
  /// Called with an accepted address that the opener could not be started on
  /// (no opener installed, say), after its log line: the game tells the
  /// player, who would otherwise see nothing happen.
  std::function<void(const std::string& address)> onLaunchFailed;
};

}  // namespace rl
