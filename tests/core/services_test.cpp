// Log, task queue and random draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

/// Points $XDG_STATE_HOME at a fresh folder for one test.
struct TempStateHome {
  // The process id keeps test processes that run at the same time out of each other's folders.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rl-core-log-" + std::to_string(::getpid()));
  std::string previous;
  // Tells a variable that was unset from one set to empty text, so that the destructor can restore
  // either state.
  bool hadPrevious = false;
  TempStateHome() {
    std::filesystem::remove_all(dir);
    if (const char* p = std::getenv("XDG_STATE_HOME")) {
      previous = p;
      hadPrevious = true;
    }
    ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
  }
  ~TempStateHome() {
    if (hadPrevious) ::setenv("XDG_STATE_HOME", previous.c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(dir);
  }
};

// Yields empty text if the file cannot be opened, so a missing log fails the text checks that
// follow.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Log, WritesLinesToAFileUnderTheStateHome) {
  TempStateHome home;
  {
    // The inner block ends the log's life before the file is read, so the checks do not depend on
    // when lines are flushed.
    Log log("peer", true);
    log.setEcho(false);
    EXPECT_EQ(log.filePath(), home.dir / "rodalivre" / "peer.log");
    log.info("Conectado");
    log.error("Falha: {} de {}", 1, 3);
  }
  const std::string text = readFile(home.dir / "rodalivre" / "peer.log");
  EXPECT_NE(text.find("[info] Conectado"), std::string::npos) << text;
  EXPECT_NE(text.find("[error] Falha: 1 de 3"), std::string::npos) << text;
}

TEST(Log, FallsBackToTheHomeStateFolderWithoutXdgStateHome) {
  // Needed although the variable is removed right after: its destructor puts the earlier value
  // back for later tests.
  TempStateHome home;
  ::unsetenv("XDG_STATE_HOME");
  const char* h = std::getenv("HOME");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Log::defaultDirectory(), std::filesystem::path(h) / ".local/state/rodalivre");
}

TEST(Log, CapturesTextsWithLevelsWhileAsked) {
  Log log("capture", false);
  log.setEcho(false);
  log.info("before capture");
  log.setCapture(true);
  log.info("one");
  log.warn("two");
  log.error("three {}", "!");
  // The line logged before setCapture(true) must be absent, and the texts come without their
  // level.
  EXPECT_EQ(log.captured(), (std::vector<std::string>{"one", "two", "three !"}));
  EXPECT_EQ(log.capturedErrors(), std::vector<std::string>{"three !"});
  EXPECT_EQ(log.capturedLines()[1].level, Log::Level::Warning);
  log.clearCaptured();
  EXPECT_TRUE(log.captured().empty());
}

TEST(Log, TwoLogsOfTheSameNameCoexistAndAcceptLinesFromManyThreads) {
  Log a("same", false), b("same", false);
  a.setEcho(false);
  b.setEcho(false);
  a.setCapture(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&a] {
      for (int i = 0; i < 100; ++i) a.info("line");
    });
  for (auto& t : threads) t.join();
  // Four threads with 100 lines each; a lost line would lower the count. All are joined before it
  // is read.
  EXPECT_EQ(a.captured().size(), 400u);
}

TEST(TaskQueue, RunsPostsFromAnyThreadInOrderOnDrain) {
  TaskQueue q;
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) q.post([&ran, i] { ran.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(q.pending(), 100u);
  q.drain();
  ASSERT_EQ(ran.size(), 100u);
  // The posted numbers rise from 0 to 99, so a sorted list means that the tasks ran in the order
  // of posting.
  EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
}

TEST(TaskQueue, TasksPostedWhileDrainingWaitForTheNextDrain) {
  TaskQueue q;
  int runs = 0;
  // Posts itself again on each run. If drain also took tasks added while it runs, the first drain
  // would never return.
  std::function<void()> again = [&] {
    ++runs;
    q.post(again);
  };
  q.post(again);
  q.drain();
  EXPECT_EQ(runs, 1);
  q.drain();
  EXPECT_EQ(runs, 2);
}

TEST(Future, ThenRunsOnCompletionOrAtOnce) {
  Promise<int> p;
  int seen = 0;
  p.future().then([&](const Future<int>& f) { seen = f.get(); });
  EXPECT_EQ(seen, 0);
  p.complete(9);
  EXPECT_EQ(seen, 9);
  int late = 0;
  // The promise is already complete here, so the callback must run inside then() itself.
  p.future().then([&](const Future<int>& f) { late = f.get(); });
  EXPECT_EQ(late, 9);
}

TEST(Random, IntegerDrawsExcludeTheUpperBound) {
  Random r(3);
  std::set<int> seen;
  // With only four possible values, 1000 draws make it practically certain that each one turns up.
  for (int i = 0; i < 1000; ++i) {
    int v = r.range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
  EXPECT_EQ(r.range(5, 5), 5) << "an empty range yields its start";
  EXPECT_EQ(r.range(5, 6), 5);
}

TEST(Random, FloatDrawsStayWithinBothBounds) {
  Random r(3);
  // Start at the opposite ends, so that the draws pull lo down and hi up.
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float w = r.range(-3.f, 3.f);
    ASSERT_GE(w, -3.f);
    ASSERT_LE(w, 3.f);
  }
  // Evenly spread draws would put about 100 of the 100000 below 0.001 and as many above 0.999, so
  // both ends of the range must be reached closely.
  EXPECT_LT(lo, 1e-3f);
  EXPECT_GT(hi, 1 - 1e-3f);
  EXPECT_EQ(r.range(2.f, 2.f), 2.f);
}

}  // namespace
}  // namespace rl::test
