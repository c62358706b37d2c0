// Lobby listing at 10,000 lobbies: the game's query (every lobby, newest
// first, one page of 20) answered by the lobby service over HTTP, beside the
// same query run directly on the store. The ratio is what the service (HTTP,
// token check, rate limits, JSON) adds to the store's own work. Each runs on
// a SQLite file and on a throwaway PostgreSQL server; "first page" starts the
// listing, "deep page" resumes at the 5,000th lobby with a continuation token.
//
// Counters: items_per_second is queries per second from one client, one
// query at a time; p50_us and p99_us are the latencies of single queries.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include <curl/curl.h>
#include <pqxx/pqxx>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "server/app/service_host.h"
#include "server/auth/access_token.h"
#include "server/lobby/lobby_json.h"
#include "server/lobby/lobby_module.h"
#include "server/lobby/lobby_service.h"
#include "server/lobby/lobby_store.h"
#include "tests/server/throwaway_postgres.h"

namespace {

using namespace rl;
using Json = nlohmann::json;

constexpr int kLobbies = 10'000;
constexpr int kPage = 20;
const std::string kSeed(64, '5');

/// The lobbies every run lists, in a store of each kind, filled once per process.
struct Population {
  std::string location;  ///< SQLite path or PostgreSQL URI
  std::string whyNot;    ///< set when the store is not available
  lobby::QueryPosition middle;  ///< where the deep page resumes
};

lobby::Lobby lobbyAt(int i, int64_t now) {
  lobby::Lobby l;
  l.id = lobby::newLobbyId();
  l.name = "Sala " + std::to_string(i);
  l.hostId = "host" + std::to_string(i);
  l.maxPlayers = 5;
  l.createdAt = now - (kLobbies - i) * 1000;
  l.heartbeatAt = now + 86'400'000'000;  // heartbeating all through the run: always listed
  l.players = {{l.hostId, l.createdAt}};
  l.data = {{"START_KEY", "ABCD1234", lobby::Visibility::Member}, {"VERSION", "0.1.0", lobby::Visibility::Public}};
  return l;
}

void fill(Population& p) {
  auto store = lobby::openLobbyStore(p.location);
  const int64_t now = lobby::systemMicros();
  for (int i = 0; i < kLobbies; ++i) {
    const lobby::Lobby l = lobbyAt(i, now);
    store->create(l, 10);
    if (i % 3 == 0) store->join(l.id, "guest" + std::to_string(i), now, 10);
    if (i == kLobbies / 2) p.middle = {l.createdAt, l.id};
  }
}

Population& sqlitePopulation() {
  static Population p = [] {
    Population s;
    // Filling 10,000 lobbies one acknowledged transaction at a time: on tmpfs
    // the fsyncs are cheap and the file is the same SQLite file otherwise.
    const std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    s.location = (dir / ("rl-bench-lobbies-" + std::to_string(::getpid()) + ".sqlite")).string();
    fill(s);
    return s;
  }();
  static const struct RemoveAtExit {
    ~RemoveAtExit() {
      std::error_code ec;
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(p.location + suffix, ec);
    }
  } remover;
  return p;
}

Population& postgresPopulation() {
  static Population p = [] {
    Population s;
    test::ThrowawayPostgres* pg = test::sharedPostgres(s.whyNot);
    if (!pg) return s;
    s.location = pg->url();
    fill(s);
    // A server that has been running analyses its tables by itself (autovacuum);
    // a freshly filled one plans the listing as a scan and sort of every row.
    pqxx::connection c(s.location);
    pqxx::nontransaction(c).exec("ANALYZE");
    return s;
  }();
  return p;
}

Population& population(int64_t kind) { return kind == 0 ? sqlitePopulation() : postgresPopulation(); }
const char* kindName(int64_t kind) { return kind == 0 ? "sqlite" : "postgresql"; }

/// Times each iteration; reports p50 and p99 in microseconds.
class Latencies {
 public:
  template <class F>
  void time(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    samples_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  void report(benchmark::State& state) {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    state.counters["p50_us"] = samples_[samples_.size() / 2];
    state.counters["p99_us"] = samples_[std::min(samples_.size() - 1, samples_.size() * 99 / 100)];
    state.SetItemsProcessed(static_cast<int64_t>(samples_.size()));
  }

 private:
  std::vector<double> samples_;
};

lobby::LobbyQuery storeQuery(bool deep, const Population& p) {
  lobby::LobbyQuery q;
  q.filters = {{lobby::FilterField::AvailableSlots, lobby::FilterOp::Gt, -1}};
  q.newestFirst = true;
  q.count = kPage;
  q.heartbeatSince = lobby::systemMicros() - 30'000'000;
  if (deep) q.after = p.middle;
  return q;
}

void BM_StoreQuery(benchmark::State& state) {
  Population& p = population(state.range(0));
  if (!p.whyNot.empty()) return state.SkipWithError(p.whyNot.c_str());
  auto store = lobby::openLobbyStore(p.location);
  const bool deep = state.range(1) != 0;
  Latencies latencies;
  for (auto _ : state) {
    // The same page the service would fetch, including its heartbeat cutoff of now.
    latencies.time([&] {
      const lobby::QueryPage page = store->query(storeQuery(deep, p));
      if (page.lobbies.size() != kPage) state.SkipWithError("short page");
      benchmark::DoNotOptimize(page);
    });
  }
  latencies.report(state);
  state.SetLabel(std::string(kindName(state.range(0))) + (deep ? " deep page" : " first page"));
}

size_t discard(char*, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->assign("x");
  return size * count;
}

void BM_ServiceQuery(benchmark::State& state) {
  Population& p = population(state.range(0));
  if (!p.whyNot.empty()) return state.SkipWithError(p.whyNot.c_str());
  const bool deep = state.range(1) != 0;

  server::HostSettings settings;
  settings.port = 0;
  settings.keySeedHex = kSeed;
  server::ServiceHost host(settings, std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>()));
  auto module = std::make_shared<lobby::LobbyModule>();
  module->settings.store = p.location;
  module->settings.perPlayer = {1e9, 1e9};  // the bench measures the work, not the limits
  module->settings.perAddress = {1e9, 1e9};
  host.add(module);
  const std::string url = "http://127.0.0.1:" + std::to_string(host.start()) + "/v1/lobbies/query";

  const auth::TokenIssuer issuer(auth::SigningKey::fromSeedHex(kSeed));
  Json request{{"filters", Json::array({{{"field", "availableSlots"}, {"op", "gt"}, {"value", "-1"}}})},
               {"order", "created-desc"},
               {"count", kPage}};
  if (deep) {
    const lobby::ContinuationTokens tokens(auth::SigningKey::fromSeedHex(kSeed).derive("lobby continuation tokens"));
    request["continuationToken"] = tokens.encode(p.middle, lobby::describeQuery({{lobby::FilterField::AvailableSlots, lobby::FilterOp::Gt, -1}}, true));
  }
  const std::string body = request.dump();
  const std::string auth = "Authorization: Bearer " + issuer.issue("bencher", {"lobby"}, std::chrono::hours(1));

  CURL* curl = curl_easy_init();  // one keep-alive connection, as a game client has
  curl_slist* headers = curl_slist_append(nullptr, auth.c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  std::string answer;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  Latencies latencies;
  for (auto _ : state) {
    latencies.time([&] {
      long status = 0;
      if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("request failed");
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      if (status != 200) state.SkipWithError("query refused");
    });
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  latencies.report(state);
  state.SetLabel(std::string(kindName(state.range(0))) + (deep ? " deep page" : " first page"));
  host.stop();
}

// Arguments: {store kind (0 SQLite, 1 PostgreSQL), deep page}.
BENCHMARK(BM_StoreQuery)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ServiceQuery)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

}  // namespace
