#pragma once
// The game's log: informational and error lines.
//
// Each Log owns its own spdlog logger (never registered globally, so several
// games in one process keep separate logs). Lines go to standard error and,
// when enabled, are appended to $XDG_STATE_HOME/rodalivre/<name>.log (falling
// back to ~/.local/state/rodalivre/). Tests can capture the message texts.
// Safe to call from any thread.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace spdlog { class logger; }

namespace rl {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  struct Line {
    Level level;
    std::string text;
  };

  /// `name` names the logger and the log file. Without toFile only stderr is written.
  explicit Log(std::string name = "game", bool toFile = true);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view message);
  void warn(std::string_view message);
  void error(std::string_view message);
  template <class... A>
    requires(sizeof...(A) > 0)
  void info(fmt::format_string<A...> format, A&&... args) {
    info(std::string_view(fmt::format(format, std::forward<A>(args)...)));
  }
  template <class... A>
    requires(sizeof...(A) > 0)
  void warn(fmt::format_string<A...> format, A&&... args) {
    warn(std::string_view(fmt::format(format, std::forward<A>(args)...)));
  }
  template <class... A>
    requires(sizeof...(A) > 0)
  void error(fmt::format_string<A...> format, A&&... args) {
    error(std::string_view(fmt::format(format, std::forward<A>(args)...)));
  }

  /// While on, every message text is also kept in memory (off by default).
  void setCapture(bool capture);
  /// The captured message texts, oldest first.
  std::vector<std::string> captured() const;
  /// The captured lines with their levels.
  std::vector<Line> capturedLines() const;
  std::vector<std::string> capturedErrors() const;
  void clearCaptured();
  /// Turns the standard error copy on or off (tests that expect errors silence it).
  void setEcho(bool echo);

  /// The file being written, empty when none.
  const std::filesystem::path& filePath() const { return filePath_; }
  /// $XDG_STATE_HOME/rodalivre, or ~/.local/state/rodalivre without it.
  static std::filesystem::path defaultDirectory();

 private:
  void write(Level level, std::string_view message);

  std::shared_ptr<spdlog::logger> logger_;
  std::filesystem::path filePath_;
  mutable std::mutex mutex_;
  bool capture_ = false;
  std::vector<Line> captured_;
};

}  // namespace rl
