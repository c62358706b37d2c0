// A process killed with SIGKILL in the middle of writing leaves a valid store
// holding every write that had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/prefs/preference_store.h"
#include "tests/prefs/prefs_test_support.h"

namespace rl {
namespace {

using test::CapturedLog;
using test::ScratchDir;

// A child process that writes forever and, after each write returns, reports
// its counter through a pipe. Killed (if still alive) when this goes out of scope.
class WritingChild {
 public:
  explicit WritingChild(const std::filesystem::path& path) {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      writeForever(path, fds[1]);
    }
    close(fds[1]);
    reports_ = fds[0];
  }
  ~WritingChild() {
    kill();
    if (reports_ >= 0) close(reports_);
  }

  /// The next acknowledged counter, or -1 once the child is gone.
  int nextAcknowledged() {
    int counter;
    // Writes of up to PIPE_BUF bytes are atomic: a report is whole or absent.
    return read(reports_, &counter, sizeof counter) == sizeof counter ? counter : -1;
  }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  // Each round continues where the last killed child stopped, so later rounds
  // also write over a file that was itself left by a kill.
  [[noreturn]] static void writeForever(const std::filesystem::path& path, int reports) {
    // Any diagnostic means a write may not have landed: die unacknowledged.
    PreferenceStore store(path, [](std::string_view) { _exit(2); });
    for (int i = store.getInt("last", -1) + 1;; ++i) {
      store.setInt("n" + std::to_string(i), i);
      store.setString("text", std::to_string(i));
      store.setFloat("half", i * 0.5f);
      store.setInt("last", i);
      if (write(reports, &i, sizeof i) != sizeof i) _exit(1);
    }
  }

  pid_t pid_ = -1;
  int reports_ = -1;
};

std::string integrityVerdict(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return verdict;
}

TEST(PrefsCrash, KilledWriterLeavesEveryAcknowledgedWrite) {
  ScratchDir dir;
  auto path = dir / "prefs.sqlite";
  int lastAcknowledged = -1;
  // Kill after different numbers of writes, so the kill lands at different
  // moments of a write.
  for (int writesBeforeKill : {1, 23, 64}) {
    SCOPED_TRACE("killed after " + std::to_string(writesBeforeKill) + " more writes");
    {
      WritingChild child(path);
      for (int seen = 0; seen < writesBeforeKill; ++seen) {
        int counter = child.nextAcknowledged();
        ASSERT_GE(counter, 0) << "the writer died on its own";
        lastAcknowledged = counter;
      }
      child.kill();
      // Reports already in the pipe were acknowledged too.
      for (int counter; (counter = child.nextAcknowledged()) >= 0;) lastAcknowledged = counter;
    }

    EXPECT_EQ(integrityVerdict(path), "ok");
    CapturedLog log;
    PreferenceStore store(path, log.sink());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();  // opened as is, not moved aside
    // The write after the last report may or may not have landed.
    int last = store.getInt("last", -1);
    EXPECT_TRUE(last == lastAcknowledged || last == lastAcknowledged + 1)
        << "last " << last << ", acknowledged " << lastAcknowledged;
    for (int i = 0; i <= lastAcknowledged; ++i)
      ASSERT_EQ(store.getInt("n" + std::to_string(i), -1), i) << "lost acknowledged write " << i;
    int text = std::stoi(store.getString("text", "-1"));
    EXPECT_GE(text, lastAcknowledged);
    EXPECT_GE(store.getFloat("half", -1), lastAcknowledged * 0.5f);
  }
}

}  // namespace
}  // namespace rl
