#pragma once
// A `rodalivre-services` process started by a test, on a port of its own
// choosing (--port 0), stopped with SIGTERM when the object goes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace rl::test {

class ServiceProcess {
 public:
  /// Runs `rodalivre-services <args...> --port 0` and waits (up to 20 s) for
  /// the line that names its port. Fails the test (and stops the process)
  /// when it does not come.
  explicit ServiceProcess(std::vector<std::string> args);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  bool running() const { return pid_ > 0 && port_ > 0; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
  int terminate();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

/// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

}  // namespace rl::test
