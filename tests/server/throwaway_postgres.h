#pragma once
// A PostgreSQL server of the Debian package, started for one test process in
// a temporary folder and stopped (its folder removed) when the object goes.
//
// It listens only on a Unix socket in its private folder, so it can neither
// collide with another server's port nor be reached from outside. initdb and
// pg_ctl refuse to run as root; as root they run as the `postgres` user
// through runuser, with the folder handed to that user.
#include <filesystem>
#include <memory>
#include <string>

namespace rl::test {

class ThrowawayPostgres {
 public:
  /// Starts a server; null with `whyNot` set when the binaries are missing or
  /// the server does not come up.
  static std::unique_ptr<ThrowawayPostgres> start(std::string& whyNot);
  ~ThrowawayPostgres();

  /// A libpq URI for the server's "postgres" database.
  const std::string& url() const { return url_; }
  /// Drops every table, for a fresh store.
  void dropTables() const;
  /// Stops the server (its data stays) and starts it again: an outage of the store.
  void halt();
  bool serve();

 private:
  ThrowawayPostgres() = default;
  std::filesystem::path bin_, dir_;
  std::string runAs_;  ///< "runuser -u postgres -- " as root, else ""
  std::string url_;
  int port_ = 0;
};

/// The process's one server, started on first use; null when unavailable (see `whyNot`).
ThrowawayPostgres* sharedPostgres(std::string& whyNot);
/// Whether the Debian package's server binaries are installed. Tests skip
/// without them, and fail when they are there but the server does not start.
bool postgresInstalled();

}  // namespace rl::test
