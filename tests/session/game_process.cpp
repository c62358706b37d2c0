/*
 * Runs the game as a child process with its output, errors, preferences and state kept in the
 * test's folder, and lets a test wait for text, send signals and learn how it ended. The child
 * writes to files that are read afresh on each request, so they can be examined during the run and
 * after it. Once the child has been collected, reap() sets pid_ to -1, so that no later call
 * signals or waits for a number the system may have given to another process.
 */
#include "tests/session/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace rl::test {
namespace {

// A file that cannot be opened reads as empty text.
std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

GameProcess::GameProcess(const std::string& folder, const std::string& name, std::vector<std::string> args)
    : name_(name), out_(folder + "/" + name + ".out"), err_(folder + "/" + name + ".err") {
  args.insert(args.begin(), RODALIVRE_EXE);
  args.push_back("--prefs");
  args.push_back(folder + "/" + name + ".prefs");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The log file goes to the test's folder, not the user's.
  std::vector<std::string> env{"XDG_STATE_HOME=" + folder + "/" + name + "-state"};
  // The inherited XDG_STATE_HOME is left out, so the child finds only the value set above.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("XDG_STATE_HOME=", 0) != 0) env.emplace_back(*e);
  // Built only when env is complete, because a growing vector may move its strings and leave these
  // pointers dangling.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, RODALIVRE_EXE, &actions, nullptr, argv.data(), envp.data()) != 0) {
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << RODALIVRE_EXE;
  }
  posix_spawn_file_actions_destroy(&actions);
}

// SIGKILL cannot be ignored, so the blocking wait that follows ends and leaves no zombie.
GameProcess::~GameProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

std::string GameProcess::output() const { return contentsOf(out_); }
std::string GameProcess::log() const { return contentsOf(err_); }

std::vector<std::string> GameProcess::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  std::istringstream lines(output());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

bool GameProcess::waitFor(const std::string& text, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (output().find(text) != std::string::npos) return true;
    // The child may have written the text and exited between the check above and this one, so the
    // finished file is read once more.
    if (reap()) return output().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void GameProcess::signal(int number) {
  if (pid_ > 0) ::kill(pid_, number);
}

// Gives no value when the child is still running at the timeout and also when a signal ended it.
std::optional<int> GameProcess::exitCode(std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return exitCode_;
}

// True when no child is left to wait for, which includes one that never started. With WNOHANG,
// waitpid returns 0 for a running child, so this never blocks.
bool GameProcess::reap() {
  if (pid_ <= 0) return true;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  pid_ = -1;
  if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) endingSignal_ = WTERMSIG(status);
  return true;
}

}  // namespace rl::test
