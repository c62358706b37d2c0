#pragma once
// A headless game run as a child process by a test: its standard output and
// error go to files in the test's folder, read while it runs; signals stop it
// (or freeze it, SIGSTOP) as an operator or the system would. A process still
// running when the object goes is killed.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {

class GameProcess {
 public:
  /// Runs the game with `args`, its preferences and logs in `folder` under `name`.
  GameProcess(const std::string& folder, const std::string& name, std::vector<std::string> args);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return pid_ > 0 || exitCode_.has_value(); }
  /// What it printed so far: its own report (stdout) and the engine's log (stderr).
  std::string output() const;
  std::string log() const;
  /// Lines of its report that start with `prefix`.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;
  /// Waits until the report holds `text` (true) or the process ended or `timeout` passed (false).
  bool waitFor(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(30));
  void signal(int number);
  /// Waits for the exit (up to `timeout`) and returns the exit status; nullopt when it did
  /// not exit by then or was ended by a signal.
  std::optional<int> exitCode(std::chrono::seconds timeout = std::chrono::seconds(30));
  /// The signal that ended it, once it has been reaped after dying of one.
  std::optional<int> endingSignal() const { return endingSignal_; }
  const std::string& name() const { return name_; }

 private:
  /// Collects the exit if it has happened; true once the process is gone.
  bool reap();

  std::string name_, out_, err_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_, endingSignal_;
};

}  // namespace rl::test
