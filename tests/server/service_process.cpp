/*
 * Runs the services binary as a child process, learns its port from what it prints, and stops it
 * on request or on destruction; scratch folders are made and removed here too. The constructor
 * spawns the child with its stdout on a pipe and reads until the port line is complete. A positive
 * pid_ means there is a child still to be waited for, so a test may call terminate() and the
 * destructor may call it again.
 */
#include "tests/server/service_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

extern char** environ;

namespace rl::test {

ServiceProcess::ServiceProcess(std::vector<std::string> args) {
  args.insert(args.begin(), RL_SERVICES_BIN);
  args.push_back("--port");
  args.push_back("0");
  // The pointers refer into the strings of args, so args must not change from here until the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int spawned = posix_spawn(&pid_, RL_SERVICES_BIN, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << RL_SERVICES_BIN;
    return;
  }
  // Read until the line naming the port, or give up after 20 s.
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::string marker = "listening on port ";
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    // Waiting at most 100 ms at a time keeps the deadline checked while the child is silent.
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, n);
    const size_t at = text.find(marker);
    // One read may end inside the number, as in "port 41" and then "873\n", so the port counts
    // only once its newline has arrived.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      port_ = std::atoi(text.c_str() + at + marker.size());
      break;
    }
  }
  ::close(out[0]);
  if (port_ <= 0) {
    ADD_FAILURE() << "rodalivre-services did not report its port";
    terminate();
  }
}

int ServiceProcess::terminate() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServiceProcess::~ServiceProcess() { terminate(); }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rl-services-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place. After a failure dir_ stays empty and the
  // destructor removes nothing.
  dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace rl::test
