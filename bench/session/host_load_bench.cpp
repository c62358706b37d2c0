// A dedicated host (`rodalivre --headless --host`) with 16 riders, each a
// headless client process whose own bike an autopilot rides through the city,
// all on loopback: the host's frame time and the bytes per second per remote
// bike on the host's socket, over the relay and over direct UDP.
//
// Compared runs do the same work: the same host and the same riders; only the
// transport differs. A direct host lets at most 8 peers in from one address,
// so each direct rider sends from a loopback address of its own (127.0.0.N+2;
// Linux routes all of 127.0.0.0/8 to lo) and the host's limit stays as it is.
// Both run with 16 riders and with 8. The host reports its load every few seconds (its frame
// times, and every byte its transport put on or took off the wire plus 28
// bytes of IPv4 and UDP header per datagram: acknowledgements, keep-alives and
// the relay's sealing included). The first report with every rider in is
// warm-up (riders still spawning); the next ones are averaged.
//
// Time column: the host's median frame time. Counters: its 99th percentile,
// wire bytes per second per remote bike and in total.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/free_port.h"
#include "tests/server/service_process.h"
#include "tests/session/game_process.h"

namespace rl::test {
namespace {

constexpr int kMeasuredWindows = 3;
constexpr const char* kWindowSeconds = "5";
constexpr const char* kLobby = "Carga";

struct Load {
  int remoteBikes = 0;
  double medianMs = 0, p99Ms = 0, wirePerSecond = 0, wirePerBike = 0;
};

std::vector<Load> loadsOf(const GameProcess& host) {
  static const std::regex line(
      R"re(Load over [0-9.]+ s: (\d+) remote bikes, frame time median ([0-9.]+) ms, 99th percentile ([0-9.]+) ms, wire ([0-9]+) B/s .*, ([0-9]+) B/s per remote bike)re");
  std::vector<Load> loads;
  for (const std::string& text : host.linesStartingWith("Load over")) {
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    loads.push_back({std::stoi(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5])});
  }
  return loads;
}

/// The reports with every rider in, warm-up dropped; empty until there are enough.
std::vector<Load> measuredLoads(const GameProcess& host, int riders) {
  std::vector<Load> full;
  for (const Load& l : loadsOf(host))
    if (l.remoteBikes == riders) full.push_back(l);
  if (full.size() < 1 + kMeasuredWindows) return {};
  return {full.begin() + 1, full.begin() + 1 + kMeasuredWindows};
}

enum class Medium { Relay, DirectUdp };

void hostWithRiders(benchmark::State& state, Medium medium, int riderCount) {
  for (auto _ : state) {
    TempDir dir;
    std::unique_ptr<ServiceProcess> services;
    std::vector<std::string> hostArgs{"--headless", "--host", "--load-every", kWindowSeconds, "--name", "Servidor"};
    std::vector<std::string> riderArgs{"--headless", "--bots", "1"};
    if (medium == Medium::Relay) {
      // One machine signs in all the riders: the per-address limits are lifted.
      services = std::make_unique<ServiceProcess>(std::vector<std::string>{
          "all", "--key-file", dir.path("signing.key"), "--store", dir.path("lobbies.sqlite"), "--signin-burst", "100",
          "--relay-address-burst", "100", "--address-burst", "1000"});
      if (!services->running()) return state.SkipWithError("rodalivre-services did not start");
      for (const std::string& a : {std::string("--services"), services->url()}) hostArgs.push_back(a), riderArgs.push_back(a);
      for (const std::string& a : {std::string("--lobby-name"), std::string(kLobby), std::string("--max-players"),
                                    std::to_string(riderCount + 1)})
        hostArgs.push_back(a);
      for (const char* a : {"--join", kLobby}) riderArgs.emplace_back(a);
    } else {
      const std::string port = std::to_string(freeUdpPort());
      for (const std::string& a : {std::string("--direct-port"), port}) hostArgs.push_back(a);
      for (const std::string& a : {std::string("--connect"), "127.0.0.1:" + port}) riderArgs.push_back(a);
    }
    GameProcess host(dir.path(""), "host", hostArgs);
    if (!host.waitFor("Hosting")) return state.SkipWithError(("the host did not start: " + host.output()).c_str());
    std::vector<std::unique_ptr<GameProcess>> riders;
    for (int i = 0; i < riderCount; ++i) {
      std::vector<std::string> args = riderArgs;
      for (const std::string& a : {std::string("--name"), "R" + std::to_string(i)}) args.push_back(a);
      if (medium == Medium::DirectUdp)
        for (const std::string& a : {std::string("--local-address"), "127.0.0." + std::to_string(i + 2)})
          args.push_back(a);
      riders.push_back(std::make_unique<GameProcess>(dir.path(""), "rider" + std::to_string(i), args));
    }
    std::vector<Load> loads;
    const int windows = (2 + kMeasuredWindows) * 2 + 6;  // waits, in windows, before giving up
    for (int i = 0; i < windows * 5 && (loads = measuredLoads(host, riderCount)).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::seconds(1));
    host.signal(SIGTERM);
    if (loads.empty()) return state.SkipWithError(("not every rider got in: " + host.output()).c_str());
    Load mean;
    for (const Load& l : loads) {
      mean.medianMs += l.medianMs / kMeasuredWindows;
      mean.p99Ms += l.p99Ms / kMeasuredWindows;
      mean.wirePerSecond += l.wirePerSecond / kMeasuredWindows;
      mean.wirePerBike += l.wirePerBike / kMeasuredWindows;
    }
    state.SetIterationTime(mean.medianMs / 1000);
    state.counters["frame_p99_ms"] = mean.p99Ms;
    state.counters["wire_B_per_s_per_bike"] = mean.wirePerBike;
    state.counters["wire_B_per_s"] = mean.wirePerSecond;
    state.counters["remote_bikes"] = riderCount;
  }
}

BENCHMARK_CAPTURE(hostWithRiders, relay_16, Medium::Relay, 16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostWithRiders, relay_8, Medium::Relay, 8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostWithRiders, direct_udp_16, Medium::DirectUdp, 16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostWithRiders, direct_udp_8, Medium::DirectUdp, 8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rl::test
