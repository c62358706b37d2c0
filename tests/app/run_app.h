#pragma once
// Runs the game executable as a child process, the way a player or a script
// does, and collects what it printed and how it exited. Every run gets its
// own preference file and log folder under a fresh temporary directory.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace rl::test {

struct AppRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

class AppSandbox {
 public:
  AppSandbox() {
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() / ("rodalivre-app-" + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
  }
  ~AppSandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  std::string prefsFlag() const { return "--prefs '" + file("prefs.sqlite").string() + "'"; }

  /// `environment` goes before the command (e.g. "env -u DISPLAY").
  AppRun run(const std::string& arguments, const std::string& environment = "") const {
    std::string command = environment + " XDG_STATE_HOME='" + dir_.string() + "' '" RODALIVRE_EXE "' " +
                          arguments + " 2>&1";
    AppRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> chunk;
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe)) result.output.append(chunk.data(), n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace rl::test
