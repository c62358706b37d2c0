#include "engine/core/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cctype>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace rl {
namespace {

constexpr size_t kMaxLinkLength = 2048;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

/// Starts xdg-open on the address; it hands the address to the browser and
/// exits. It is reaped off the main thread, so a slow desktop never stalls a frame.
bool launchXdgOpen(const std::string& address) {
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

/// The address as a log line may show it: cut short, unprintable bytes as '?'.
std::string printable(std::string_view address) {
  std::string out(address.substr(0, 120));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool isOpenableLink(std::string_view address) {
  if (address.size() > kMaxLinkLength) return false;
  size_t schemeEnd = startsWithNoCase(address, "https://") ? 8 : startsWithNoCase(address, "http://") ? 7 : 0;
  if (schemeEnd == 0 || address.size() == schemeEnd) return false;
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f) return false;
  return address[schemeEnd] != '/';
}

LinkOpener::LinkOpener() : launch(launchXdgOpen) {}

bool LinkOpener::open(std::string_view address, Log& log) {
  if (!isOpenableLink(address)) {
    log.error("Link refused (only http and https addresses are opened): " + printable(address));
    return false;
  }
  std::string accepted(address);
  if (!launch || !launch(accepted)) {
    log.error("Link could not be opened (is xdg-open installed?): " + accepted);
    if (onLaunchFailed) onLaunchFailed(accepted);
    return false;
  }
  log.info("Link opened: " + accepted);
  return true;
}

}  // namespace rl
