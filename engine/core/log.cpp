/*
 * Sends messages to standard error and, if asked, to a file, and can keep copies in memory. The
 * constructor builds the sinks and the logger; info, warn and error then pass through write(),
 * which stores the line while capture is on and hands it to the logger. The mutex guards only the
 * capture flag and the stored lines, as the sinks do their own locking.
 */
#include "engine/core/log.h"

#include <cstdlib>
#include <system_error>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace rl {

namespace {
spdlog::level::level_enum toSpdlog(Log::Level level) {
  switch (level) {
    case Log::Level::Info: return spdlog::level::info;
    case Log::Level::Warning: return spdlog::level::warn;
    case Log::Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}
}  // namespace

std::filesystem::path Log::defaultDirectory() {
  // An empty variable counts as unset. With neither variable set, the path is relative to the
  // working directory.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::filesystem::path(state) / "rodalivre";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "state" / "rodalivre";
}

Log::Log(std::string name, bool toFile) {
  std::vector<spdlog::sink_ptr> sinks;
  // Must stay the first sink, because setEcho() finds it by position.
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  std::string fileProblem;
  if (toFile) {
    std::filesystem::path dir = defaultDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Opening the file throws on failure, also when the directory could not be made, which is why
    // ec goes unread. filePath_ then stays empty.
    try {
      auto path = dir / (name + ".log");
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string()));
      filePath_ = path;
    } catch (const std::exception& e) {
      fileProblem = e.what();
    }
  }
  // Constructed directly, not through spdlog's registry: no global name to clash.
  logger_ = std::make_shared<spdlog::logger>(std::move(name), sinks.begin(), sinks.end());
  logger_->set_pattern("%Y-%m-%d %H:%M:%S.%e [%n] [%l] %v");
  logger_->set_level(spdlog::level::info);
  logger_->flush_on(spdlog::level::info);
  // Reported this late because error() needs logger_.
  if (!fileProblem.empty()) error("Log file unavailable, logging to stderr only: " + fileProblem);
}

Log::~Log() = default;

void Log::info(std::string_view message) { write(Level::Info, message); }
void Log::warn(std::string_view message) { write(Level::Warning, message); }
void Log::error(std::string_view message) { write(Level::Error, message); }

void Log::write(Level level, std::string_view message) {
  {
    std::lock_guard lock(mutex_);
    if (capture_) captured_.push_back({level, std::string(message)});
  }
  // Runs after the lock is released, so slow output does not block readers of the captured lines;
  // two threads' lines may be captured in one order and printed in the other.
  logger_->log(toSpdlog(level), message);
}

void Log::setCapture(bool capture) {
  std::lock_guard lock(mutex_);
  capture_ = capture;
}

std::vector<Log::Line> Log::capturedLines() const {
  std::lock_guard lock(mutex_);
  return captured_;
}

std::vector<std::string> Log::captured() const {
  std::vector<std::string> texts;
  // capturedLines() locks and returns a copy, so locking mutex_ here as well would deadlock.
  for (auto& line : capturedLines()) texts.push_back(line.text);
  return texts;
}

std::vector<std::string> Log::capturedErrors() const {
  std::vector<std::string> texts;
  for (auto& line : capturedLines())
    if (line.level == Level::Error) texts.push_back(line.text);
  return texts;
}

void Log::clearCaptured() {
  std::lock_guard lock(mutex_);
  captured_.clear();
}

void Log::setEcho(bool echo) {
  // The stderr sink is the first one; the file copy is unaffected.
  logger_->sinks().front()->set_level(echo ? spdlog::level::trace : spdlog::level::off);
}

}  // namespace rl
