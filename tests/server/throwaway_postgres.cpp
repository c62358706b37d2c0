/*
 * Creates a PostgreSQL cluster in a private folder and drives it with shell commands. start()
 * fills the object step by step, and an early return leaves the destructor to remove whatever
 * folder exists by then. The URL is set last and marks a server that came up: only then does the
 * destructor stop one before deleting the folder.
 */
#include "tests/server/throwaway_postgres.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include <pqxx/pqxx>

namespace rl::test {

namespace {

std::filesystem::path findPostgresBin() {
  const std::filesystem::path root = "/usr/lib/postgresql";
  std::error_code ec;
  std::filesystem::path best;
  // With the error_code a missing root gives an empty loop instead of an exception, and so an
  // empty path, which callers read as "not installed".
  for (const auto& version : std::filesystem::directory_iterator(root, ec))
    if (std::filesystem::exists(version.path() / "bin" / "pg_ctl")) best = std::max(best, version.path() / "bin");
  return best;
}

// Returns the raw status of std::system, good only for comparing with zero.
int run(const std::string& command) { return std::system(command.c_str()); }

/// The last lines of a log, for a failure message (the folder goes with the failed server).
std::string tail(const std::string& file) {
  // Keeps the last line that is not empty; a file that cannot be opened gives "(no output)".
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) last = line.empty() ? last : line;
  return last.empty() ? "(no output)" : last;
}

}  // namespace

std::unique_ptr<ThrowawayPostgres> ThrowawayPostgres::start(std::string& whyNot) {
  std::unique_ptr<ThrowawayPostgres> pg(new ThrowawayPostgres);
  pg->bin_ = findPostgresBin();
  if (pg->bin_.empty()) {
    whyNot = "PostgreSQL server binaries not found under /usr/lib/postgresql/*/bin (package postgresql)";
    return nullptr;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "rl-pg-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    whyNot = "cannot make a temporary folder";
    return nullptr;
  }
  pg->dir_ = dir;
  // mkdtemp makes the folder accessible to its owner alone, so it must change hands before initdb
  // runs as the other user.
  if (::geteuid() == 0) {
    const passwd* user = ::getpwnam("postgres");
    if (!user || ::chown(dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
      whyNot = "running as root without a usable postgres user";
      return nullptr;
    }
    pg->runAs_ = "runuser -u postgres -- ";
  }
  const std::string data = dir + "/data";
  if (run(pg->runAs_ + pg->bin_.string() + "/initdb --no-sync -A trust -U rl -D " + data + " >" + dir +
          "/setup.log 2>&1") != 0) {
    whyNot = "initdb failed: " + tail(dir + "/setup.log");
    return nullptr;
  }
  // Gives a port from 20000 to 39999: a draw of 45001 leaves 5001 and becomes 25001.
  pg->port_ = 20000 + static_cast<int>(std::random_device{}() % 20000);
  if (!pg->serve()) {
    whyNot = "pg_ctl start failed: " + tail(dir + "/server.log");
    return nullptr;
  }
  // A folder as host makes libpq connect through the socket file in it, whose name contains the
  // port. No password is needed because initdb set up trust authentication for the user rl.
  pg->url_ = "postgresql://rl@/postgres?host=" + dir + "&port=" + std::to_string(pg->port_);
  return pg;
}

// With -w, pg_ctl returns once the server is ready or 30 s have passed. Folder and port stay the
// same, so url() is valid again after halt() and serve().
bool ThrowawayPostgres::serve() {
  // Only a socket in the private folder: the port number names the socket file, no TCP port is taken.
  const std::string options = "-k " + dir_.string() + " -p " + std::to_string(port_) +
                              " -c listen_addresses= -c fsync=off -c synchronous_commit=off";
  return run(runAs_ + bin_.string() + "/pg_ctl -w -t 30 -D " + dir_.string() + "/data -l " + dir_.string() +
             "/server.log -o \"" + options + "\" start >/dev/null 2>&1") == 0;
}

void ThrowawayPostgres::halt() {
  run(runAs_ + bin_.string() + "/pg_ctl -w -D " + dir_.string() + "/data -m fast stop >/dev/null 2>&1");
}

ThrowawayPostgres::~ThrowawayPostgres() {
  // Immediate mode skips the orderly shutdown, as the data is deleted next.
  if (!url_.empty())
    run(runAs_ + bin_.string() + "/pg_ctl -w -D " + dir_.string() + "/data -m immediate stop >/dev/null 2>&1");
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void ThrowawayPostgres::dropTables() const {
  pqxx::connection c(url_);
  pqxx::work w(c);
  w.exec("DROP TABLE IF EXISTS lobby_data, lobby_players, lobbies");
  w.commit();
}

bool postgresInstalled() { return !findPostgresBin().empty(); }

ThrowawayPostgres* sharedPostgres(std::string& whyNot) {
  // The statics are initialised once, so a failed start is not tried again and later callers get
  // the same reason.
  static std::string reason;
  static std::unique_ptr<ThrowawayPostgres> server = ThrowawayPostgres::start(reason);
  whyNot = reason;
  return server.get();
}

}  // namespace rl::test
