// The lobby store contract, run on a SQLite file and on a throwaway PostgreSQL server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "server/lobby/lobby_store.h"
#include "tests/server/throwaway_postgres.h"

namespace rl::lobby {
namespace {

enum class Backend { Sqlite, Postgres };

class LobbyStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Sqlite) {
      file_ = std::filesystem::temp_directory_path() /
              ("rl-lobbies-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".sqlite");
      store_ = openLobbyStore(file_.string());
      return;
    }
    std::string whyNot;
    test::ThrowawayPostgres* pg = test::sharedPostgres(whyNot);
    if (!pg && !test::postgresInstalled()) GTEST_SKIP() << "PostgreSQL store not tested: " << whyNot;
    ASSERT_NE(pg, nullptr) << "PostgreSQL is installed but did not start: " << whyNot;
    pg->dropTables();
    store_ = openLobbyStore(pg->url());
  }
  void TearDown() override {
    store_.reset();
    if (!file_.empty())
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_.string() + suffix);
  }

  /// A lobby created at `t` (and heartbeating then) by `host`.
  Lobby make(const std::string& host, int64_t t, int maxPlayers = 4, bool isPrivate = false) {
    Lobby lobby;
    lobby.id = newLobbyId();
    lobby.name = "sala " + host;
    lobby.hostId = host;
    lobby.maxPlayers = maxPlayers;
    lobby.isPrivate = isPrivate;
    lobby.createdAt = lobby.heartbeatAt = t;
    lobby.players = {{host, t}};
    lobby.data = {{"START_KEY", "ABC123", Visibility::Member}, {"VERSION", "1.0", Visibility::Public}};
    EXPECT_EQ(store_->create(lobby, 100), CreateOutcome::Created);
    return lobby;
  }

  std::vector<std::string> ids(const LobbyQuery& query) {
    std::vector<std::string> out;
    for (const Lobby& l : store_->query(query).lobbies) out.push_back(l.id);
    return out;
  }

  std::unique_ptr<LobbyStore> store_;
  std::filesystem::path file_;
  static inline int counter_ = 0;
};

TEST_P(LobbyStoreTest, KeepsARecordWithItsHostAndDataInOrder) {
  const Lobby created = make("host", 1000);
  EXPECT_EQ(store_->find(created.id), created);
  EXPECT_EQ(store_->find(newLobbyId()), std::nullopt);
  EXPECT_EQ(store_->lobbiesOf("host"), std::vector<std::string>{created.id});
}

TEST_P(LobbyStoreTest, JoinRefusesMissingFullAndOverLimitAndIsIdempotent) {
  const Lobby lobby = make("host", 1000, /*maxPlayers=*/2);
  const Lobby other = make("someone", 1001);
  struct Step {
    const char* what;
    std::string lobbyId, player;
    int limit;
    JoinOutcome expected;
  };
  const Step steps[] = {
      {"no such lobby", newLobbyId(), "p1", 10, JoinOutcome::Missing},
      {"player at the lobby limit", lobby.id, "p1", 0, JoinOutcome::TooManyLobbies},
      {"takes the last slot", lobby.id, "p1", 10, JoinOutcome::Joined},
      {"joins again", lobby.id, "p1", 10, JoinOutcome::AlreadyMember},
      {"host joins its own", lobby.id, "host", 10, JoinOutcome::AlreadyMember},
      {"lobby is full", lobby.id, "p2", 10, JoinOutcome::Full},
      {"p1's second lobby within its limit", other.id, "p1", 2, JoinOutcome::Joined},
  };
  for (const Step& s : steps) EXPECT_EQ(store_->join(s.lobbyId, s.player, 2000, s.limit), s.expected) << s.what;
  const auto after = store_->find(lobby.id);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->players, (std::vector<LobbyPlayer>{{"host", 1000}, {"p1", 2000}}));
}

TEST_P(LobbyStoreTest, PlayersRacingForTheLastSlotGetItOnce) {
  const Lobby lobby = make("host", 1000, /*maxPlayers=*/3);
  ASSERT_EQ(store_->join(lobby.id, "early", 1001, 10), JoinOutcome::Joined);
  std::atomic<int> joined{0}, full{0};
  std::vector<std::thread> racers;
  for (int i = 0; i < 8; ++i)
    racers.emplace_back([&, i] {
      const JoinOutcome outcome = store_->join(lobby.id, "racer" + std::to_string(i), 1002, 10);
      if (outcome == JoinOutcome::Joined) ++joined;
      if (outcome == JoinOutcome::Full) ++full;
    });
  for (auto& t : racers) t.join();
  EXPECT_EQ(joined, 1);
  EXPECT_EQ(full, 7);
  EXPECT_EQ(store_->find(lobby.id)->players.size(), 3u);
}

TEST_P(LobbyStoreTest, RemovingPlayersAndLobbies) {
  const Lobby lobby = make("host", 1000);
  ASSERT_EQ(store_->join(lobby.id, "p1", 1001, 10), JoinOutcome::Joined);
  EXPECT_FALSE(store_->removePlayer(lobby.id, "stranger"));
  EXPECT_TRUE(store_->removePlayer(lobby.id, "p1"));
  EXPECT_FALSE(store_->removePlayer(lobby.id, "p1"));
  EXPECT_EQ(store_->find(lobby.id)->players.size(), 1u);
  EXPECT_TRUE(store_->lobbiesOf("p1").empty());
  // The freed slot is counted again by the filters.
  LobbyQuery q;
  q.filters = {{FilterField::AvailableSlots, FilterOp::Eq, 3}};
  EXPECT_EQ(ids(q), std::vector<std::string>{lobby.id});

  EXPECT_TRUE(store_->remove(lobby.id));
  EXPECT_FALSE(store_->remove(lobby.id));
  EXPECT_FALSE(store_->heartbeat(lobby.id, 5000));
  EXPECT_TRUE(store_->lobbiesOf("host").empty());
  EXPECT_EQ(store_->counts().lobbies, 0);
}

TEST_P(LobbyStoreTest, QueryFiltersOrdersAndHidesPrivateAndSilentLobbies) {
  const Lobby a = make("a", 1000, 2);
  const Lobby b = make("b", 2000, 4);
  make("private", 3000, 4, /*isPrivate=*/true);
  const Lobby silent = make("silent", 4000, 4);
  const Lobby c = make("c", 5000, 8);
  ASSERT_EQ(store_->join(a.id, "p", 5001, 10), JoinOutcome::Joined);  // a is now full
  ASSERT_TRUE(store_->heartbeat(a.id, 6000));
  ASSERT_TRUE(store_->heartbeat(b.id, 6000));
  ASSERT_TRUE(store_->heartbeat(c.id, 6000));

  struct Case {
    const char* what;
    std::vector<Filter> filters;
    bool newestFirst;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"every listed lobby, full ones too", {{FilterField::AvailableSlots, FilterOp::Gt, -1}}, true, {c.id, b.id, a.id}},
      {"oldest first", {}, false, {a.id, b.id, c.id}},
      {"only with a free slot", {{FilterField::AvailableSlots, FilterOp::Gt, 0}}, true, {c.id, b.id}},
      {"two filters", {{FilterField::MaxPlayers, FilterOp::Ge, 4}, {FilterField::Players, FilterOp::Lt, 2}}, true,
       {c.id, b.id}},
      {"nothing matches", {{FilterField::MaxPlayers, FilterOp::Gt, 100}}, true, {}},
  };
  for (const Case& k : cases) {
    LobbyQuery q;
    q.filters = k.filters;
    q.newestFirst = k.newestFirst;
    q.heartbeatSince = 5500;  // "silent" last beat at 4000
    EXPECT_EQ(ids(q), k.expected) << k.what;
  }
  LobbyQuery all;
  all.heartbeatSince = 0;
  EXPECT_EQ(ids(all), (std::vector<std::string>{c.id, silent.id, b.id, a.id}));
  // Results are whole records; hiding member data is the service's job.
  EXPECT_EQ(store_->query(all).lobbies.back(), *store_->find(a.id));
}

TEST_P(LobbyStoreTest, PagingFromAPositionNeitherRepeatsNorSkipsWhileLobbiesComeAndGo) {
  // Lobbies with equal creation times are ordered by id, so ties cannot split a page badly.
  std::vector<Lobby> initial;
  for (int i = 0; i < 60; ++i) initial.push_back(make("h" + std::to_string(i), 1000 + i / 3));
  std::set<std::string> deleted, seen;
  LobbyQuery q;
  q.count = 7;
  int64_t clock = 5000;
  for (int page = 0; page < 100; ++page) {
    const QueryPage got = store_->query(q);
    if (got.lobbies.empty()) break;
    for (const Lobby& l : got.lobbies) EXPECT_TRUE(seen.insert(l.id).second) << "repeated " << l.id;
    q.after = QueryPosition{got.lobbies.back().createdAt, got.lobbies.back().id};
    make("new" + std::to_string(page), ++clock);  // newer than everything: lands before the position
    const Lobby& victim = initial[(page * 13) % initial.size()];
    if (store_->remove(victim.id)) deleted.insert(victim.id);
  }
  for (const Lobby& l : initial)
    if (!deleted.count(l.id)) EXPECT_TRUE(seen.count(l.id)) << "skipped " << l.id;
}

TEST_P(LobbyStoreTest, UpdateChangesFieldsAndDataKeepingOrder) {
  const Lobby lobby = make("host", 1000, 4);
  ASSERT_EQ(store_->join(lobby.id, "p1", 1001, 10), JoinOutcome::Joined);
  LobbyChange change;
  change.name = "nova";
  change.maxPlayers = 1;  // below the two players: kept at two
  change.isPrivate = true;
  change.data = {{"VERSION", DataEntry{"VERSION", "2.0", Visibility::Member}},
                 {"START_KEY", std::nullopt},
                 {"MAP", DataEntry{"MAP", "city", Visibility::Public}}};
  const auto after = store_->update(lobby.id, change);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->name, "nova");
  EXPECT_EQ(after->maxPlayers, 2);
  EXPECT_TRUE(after->isPrivate);
  EXPECT_EQ(after->data, (std::vector<DataEntry>{{"VERSION", "2.0", Visibility::Member}, {"MAP", "city", Visibility::Public}}));
  EXPECT_EQ(store_->update(newLobbyId(), change), std::nullopt);
}

TEST_P(LobbyStoreTest, StaleLobbiesAreRemovedAndCountsFollow) {
  const Lobby old = make("old", 1000);
  const Lobby fresh = make("fresh", 1000);
  ASSERT_EQ(store_->join(fresh.id, "p", 1001, 10), JoinOutcome::Joined);
  ASSERT_TRUE(store_->heartbeat(fresh.id, 9000));
  EXPECT_EQ(store_->counts().lobbies, 2);
  EXPECT_EQ(store_->counts().players, 3);
  EXPECT_EQ(store_->removeStale(5000), 1);
  EXPECT_EQ(store_->find(old.id), std::nullopt);
  EXPECT_TRUE(store_->lobbiesOf("old").empty());
  EXPECT_EQ(store_->counts().players, 2);
  EXPECT_TRUE(store_->reachable());
}

TEST_P(LobbyStoreTest, CreateRefusesAHostAtItsLobbyLimit) {
  Lobby first = make("host", 1000);
  Lobby second = first;
  second.id = newLobbyId();
  EXPECT_EQ(store_->create(second, 1), CreateOutcome::TooManyLobbies);
  EXPECT_EQ(store_->find(second.id), std::nullopt);
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "File" : "Server";
}
INSTANTIATE_TEST_SUITE_P(Sqlite, LobbyStoreTest, ::testing::Values(Backend::Sqlite), backendName);
INSTANTIATE_TEST_SUITE_P(Postgres, LobbyStoreTest, ::testing::Values(Backend::Postgres), backendName);

TEST(SqliteLobbyStore, AcknowledgedWritesAreInTheFileWhenItIsOpenedAgain) {
  const auto file = std::filesystem::temp_directory_path() / ("rl-reopen-" + std::to_string(::getpid()) + ".sqlite");
  Lobby lobby;
  lobby.id = newLobbyId();
  lobby.name = "x";
  lobby.hostId = "h";
  lobby.maxPlayers = 2;
  lobby.players = {{"h", 0}};
  {
    auto store = openLobbyStore(file.string());
    ASSERT_EQ(store->create(lobby, 10), CreateOutcome::Created);
    ASSERT_EQ(store->join(lobby.id, "p", 5, 10), JoinOutcome::Joined);
  }
  auto again = openLobbyStore(file.string());
  ASSERT_TRUE(again->find(lobby.id));
  EXPECT_EQ(again->find(lobby.id)->players.size(), 2u);
  again.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

}  // namespace
}  // namespace rl::lobby
