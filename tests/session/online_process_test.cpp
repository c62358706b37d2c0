// Online sessions between real processes on loopback: `rodalivre-services
// all`, a dedicated or riding host (`rodalivre --headless --host`) and
// clients (`--headless --join`), driven by the ride scripts of the content
// folder. Everything is read from what the processes print and how they
// exit, as an operator would see it. Each case has services of its own, so
// the cases run side by side.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "game/content/content_path.h"
#include "game/session/nexo_relay.h"
#include "tests/net/free_port.h"
#include "tests/server/blocking_http.h"
#include "tests/server/service_process.h"
#include "tests/session/game_process.h"

namespace rl::test {
namespace {

using std::chrono::seconds;

/// Exit codes of a headless online peer.
constexpr int kStopped = 0, kNoSession = 6, kSessionEnded = 7;

std::string ride(const char* file) { return contentPath("rides").string() + "/" + file; }

// Counts whole lines equal to `line`; a line that merely begins with it does not count.
size_t count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

/// Polls `done` until it holds (true) or `timeout` passes (false).
template <class Done>
bool until(Done done, std::chrono::seconds timeout) {
  // The steady clock keeps the limit unaffected by changes to the system time. `done` is tried
  // before the deadline is looked at, so it runs at least once, and a slow call may end somewhat
  // past the deadline.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Starts fresh services for each case and launches games against them. host() returns once its
// lobby is listed, join() at once, and the cases then wait on the text each process prints.
class OnlineProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> args{"all", "--key-file", dir.path("signing.key"), "--store", dir.path("lobbies.sqlite"),
                                  "--relay-peer-timeout", "3"};
    // The virtual call is made here and not in a constructor, so that a derived fixture's override
    // is the one that runs.
    for (const std::string& a : extraServiceArgs()) args.push_back(a);
    services_ = std::make_unique<ServiceProcess>(args);
    if (!services_->running()) GTEST_SKIP() << "rodalivre-services did not start";
  }
  virtual std::vector<std::string> extraServiceArgs() const { return {}; }

  /// A headless game of this case's session, as the rider `name`.
  GameProcess& game(const std::string& name, std::vector<std::string> args) {
    // Adds what every online peer needs after the caller's own arguments. The name serves both as
    // the rider's name and as the name of the process's preferences and logs in the shared folder,
    // so two peers of one case must not have the same.
    for (const char* a : {"--headless", "--services"}) args.emplace_back(a);
    args.push_back(services_->url());
    args.push_back("--name");
    args.push_back(name);
    // Held by pointer so that the references handed out stay valid when the vector grows with
    // later peers.
    peers_.push_back(std::make_unique<GameProcess>(dir.path(""), name, std::move(args)));
    return *peers_.back();
  }
  /// A host whose lobby `lobby` is listed.
  GameProcess& host(const std::string& name, const std::string& lobby, std::vector<std::string> args = {}) {
    for (const char* a : {"--host", "--lobby-name"}) args.emplace_back(a);
    args.push_back(lobby);
    GameProcess& h = game(name, std::move(args));
    // Waiting here lets a client started next find the lobby. The check is not fatal, because a
    // function that returns a reference cannot use a fatal assertion, so the case goes on after a
    // failure.
    EXPECT_TRUE(h.waitFor("Hosting \"" + lobby + "\"")) << h.output() << h.log();
    return h;
  }
  GameProcess& join(const std::string& name, const std::string& lobby, std::vector<std::string> args = {}) {
    // Returns without waiting for the outcome, since several cases expect the join to fail.
    // `lobby` may be a lobby's name or its id.
    args.emplace_back("--join");
    args.push_back(lobby);
    return game(name, std::move(args));
  }
  /// A player looking for `lobby` after it should have gone: nothing listed by that name.
  void expectNotListed(const std::string& lobby) {
    // A real client is started for the question, under a name of its own, so a case that calls
    // this must not have another peer called Duda.
    GameProcess& late = join("Duda", lobby);
    EXPECT_EQ(late.exitCode(), kNoSession) << late.output();
    EXPECT_NE(late.output().find("No listed lobby is named \"" + lobby + "\""), std::string::npos) << late.output();
  }

  /// Allocations the relay service knows (live, or still awaiting their host), from its metrics.
  int relayAllocations() const {
    // The trailing space makes the prefix match this metric alone, not a longer name that begins
    // the same way, and leaves the number right behind it for stoi.
    const std::string metric = "rl_relay_allocations_registered ";
    std::istringstream lines(httpRequest("GET", services_->url() + "/metrics").body);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(metric, 0) == 0) return std::stoi(line.substr(metric.size()));
    // A missing metric gives -1, which cannot be mistaken for the 0 or 1 allocations the test
    // waits for.
    return -1;
  }

  // Declared first and so destroyed last, after the processes that keep files in it.
  TempDir dir;

 private:
  std::unique_ptr<ServiceProcess> services_;
  // Declared after the services, so games still running are killed first, while the services they
  // use are up.
  std::vector<std::unique_ptr<GameProcess>> peers_;
};

TEST_F(OnlineProcesses, RidersOfOneSessionSeeEachOtherRideAndChatAndGoBackToTheMenuWhenTheHostQuits) {
  // The host rides too, so it must meet the same expectations as the two clients; each peer is
  // checked against both of the others.
  GameProcess& bia = host("Bia", "Praia", {"--ride", ride("online_chat_host.json")});
  GameProcess& ana = join("Ana", "Praia", {"--ride", ride("online_chat_client.json")});
  GameProcess& caio = join("Caio", "Praia", {"--ride", ride("online_chat_client.json")});
  const std::vector<GameProcess*> everyone{&bia, &ana, &caio};
  for (GameProcess* client : {&ana, &caio})
    ASSERT_TRUE(client->waitFor("Joined \"Praia\"")) << client->output() << client->log() << bia.log();

  // Each line once on every peer, the sender's own included: "oi" twice in a
  // row is one change, "a" is one byte and shows nowhere, "é" is two bytes.
  const std::vector<std::string> chat{"Console: Ana: oi", "Console: Ana: é", "Console: Caio: oi", "Console: Caio: é",
                                      "Console: Bia: olá"};
  // waitFor searches the whole report, so the order in which the chat lines arrive does not
  // matter.
  for (GameProcess* p : everyone)
    for (const std::string& line : chat) EXPECT_TRUE(p->waitFor(line)) << p->name() << " lacks " << line << ":\n" << p->output();
  for (GameProcess* p : everyone)
    for (GameProcess* other : everyone)
      if (other != p)
        EXPECT_TRUE(p->waitFor("Remote bike of \"" + other->name() + "\" is moving")) << p->name() << ":\n" << p->output();

  // Plates above the others' bikes, turned to this peer's camera.
  const std::regex plate(R"re(Name plate of "(\w+)": ([0-9.]+) m above the bike, ([0-9.]+) degrees off)re");
  for (GameProcess* p : everyone) {
    // Waits for the first plate line only; the loop then checks as many as have been printed by
    // now. Each must be within 1 cm of 2.5 m above the bike and less than one degree off the
    // camera.
    ASSERT_TRUE(p->waitFor("Name plate of")) << p->output();
    for (const std::string& line : p->linesStartingWith("Name plate of")) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, plate)) << line;
      EXPECT_NEAR(std::stof(m[2]), 2.5f, 0.01f) << p->name() << ": " << line;
      EXPECT_LT(std::stof(m[3]), 1.f) << p->name() << ": " << line;
    }
  }

  // Only the host is signalled. The clients have to notice the end of the session and exit by
  // themselves, which their different exit code shows.
  bia.signal(SIGTERM);
  EXPECT_EQ(bia.exitCode(), kStopped) << bia.output() << bia.log();
  // The bare line, without the part about a held error that the clients print: stopping on request
  // is not reported as a failure.
  EXPECT_EQ(count(bia.linesStartingWith("Back on the menu"), "Back on the menu"), 1u) << bia.output();
  for (GameProcess* client : {&ana, &caio}) {
    EXPECT_EQ(client->exitCode(), kSessionEnded) << client->output();
    const std::vector<std::string> told = client->linesStartingWith("");
    EXPECT_EQ(count(told, std::string("Back on the menu; \"error\" held: ") + kHostClosedText), 1u) << client->output();
    EXPECT_EQ(count(told, std::string("Menu shows: ") + kHostClosedText), 1u) << client->output();
  }
  // Counted after every peer has exited, when the reports are complete, so a late repeat would
  // show.
  for (GameProcess* p : everyone) {
    const std::vector<std::string> shown = p->linesStartingWith("Console: ");
    for (const std::string& line : chat) EXPECT_EQ(count(shown, line), 1u) << p->name() << ": " << line;
    // The same number of lines as expected, each found once above, leaves no room for a message
    // that should have been suppressed.
    EXPECT_EQ(shown.size(), chat.size()) << p->name() << ":\n" << p->output();
  }
  expectNotListed("Praia");
}

TEST_F(OnlineProcesses, JoiningAFullLobbyEndsOnTheMenuWithTheLobbyFullExplanation) {
  // The host takes the only place itself, so the lobby is full from the start and yet still
  // listed.
  GameProcess& bia = host("Bia", "Cheio", {"--max-players", "1"});
  GameProcess& ana = join("Ana", "Cheio");
  // Not kNoSession: the lobby was found in the listing, and it was the joining that failed.
  EXPECT_EQ(ana.exitCode(), kSessionEnded) << ana.output();
  EXPECT_NE(ana.output().find(std::string("\"error\" held: ") + kJoinFailedText + "cannot join: lobby is full"),
            std::string::npos)
      << ana.output();
  EXPECT_EQ(count(ana.linesStartingWith("Menu shows: "),
                  "Menu shows: O lobby que você está tentando entrar atingiu a capacidade maxima de jogadores, tente "
                  "entrar em outro lobby."),
            1u)
      << ana.output();
  EXPECT_EQ(ana.log().find("joining relay server: "), std::string::npos) << "no relay call for a full lobby";
  bia.signal(SIGINT);
  EXPECT_EQ(bia.exitCode(), kStopped) << bia.output();
}

TEST_F(OnlineProcesses, AHostMinimisedForFiveSecondsKeepsItsSession) {
  GameProcess& bia = host("Bia", "Curto", {"--ride", ride("online_minimised_5s.json")});
  GameProcess& ana = join("Ana", "Curto", {"--bots", "1"});
  ASSERT_TRUE(ana.waitFor("Joined \"Curto\"")) << ana.output();
  // Said 25 s into the host's ride, after the grace period that began when it was minimised at 11 s.
  for (GameProcess* p : {&bia, &ana}) EXPECT_TRUE(p->waitFor("Console: Bia: ainda aqui", seconds(45))) << p->output();
  // Read before the signal below, so that the host's own shutdown cannot add lines to the log
  // being checked.
  const std::string log = bia.log();
  EXPECT_NE(log.find("Focus: False"), std::string::npos);
  EXPECT_NE(log.find("Waiting for 10 seconds;"), std::string::npos);
  EXPECT_NE(log.find("Focus: True"), std::string::npos);
  EXPECT_EQ(log.find("Leaving"), std::string::npos) << log;
  bia.signal(SIGTERM);
  EXPECT_EQ(bia.exitCode(), kStopped) << bia.output();
}

TEST_F(OnlineProcesses, AHostMinimisedThroughTheGracePeriodDeletesItsLobbyAndLeaves) {
  GameProcess& bia = host("Bia", "Longo", {"--ride", ride("online_minimised_long.json")});
  GameProcess& ana = join("Ana", "Longo", {"--bots", "1"});
  ASSERT_TRUE(ana.waitFor("Joined \"Longo\"")) << ana.output();
  // No signal is sent: the host leaves on its own and reports an ended session, not a requested
  // stop. The longer limit leaves room for the ride up to the minimising and the 10 s of grace.
  EXPECT_EQ(bia.exitCode(seconds(45)), kSessionEnded) << bia.output();
  EXPECT_NE(bia.output().find("Back on the menu"), std::string::npos);
  const std::string log = bia.log();
  const size_t waiting = log.find("Waiting for 10 seconds;");
  ASSERT_NE(waiting, std::string::npos) << log;
  // Searched from the waiting line onwards, which proves that the leaving came after the wait
  // began.
  EXPECT_NE(log.find("Leaving", waiting), std::string::npos) << log;
  EXPECT_EQ(ana.exitCode(), kSessionEnded) << ana.output();
  EXPECT_NE(ana.output().find(std::string("Menu shows: ") + kHostClosedText), std::string::npos) << ana.output();
  expectNotListed("Longo");
}

TEST_F(OnlineProcesses, TheRelayForgettingTheAllocationEndsTheHostsSessionWithTheHeartbeatText) {
  GameProcess& bia = host("Bia", "Parado");
  // Makes sure that the allocation was there to begin with; otherwise the 0 awaited below would
  // prove nothing.
  ASSERT_EQ(relayAllocations(), 1) << bia.output() << bia.log();
  // Frozen until the relay has ended the allocation (its peer timeout is 3 s
  // here), so the next heartbeat's join-code request fails however late it comes.
  bia.signal(SIGSTOP);
  // The result is kept and asserted only after SIGCONT, so the host is set running again whether
  // or not the relay forgot it.
  const bool forgotten = until([&] { return relayAllocations() == 0; }, seconds(30));
  bia.signal(SIGCONT);
  ASSERT_TRUE(forgotten) << "the relay kept the frozen host's allocation";
  // With no signal to stop it, the host must find out through its next heartbeat; 40 s leaves time
  // for that one to come round.
  EXPECT_EQ(bia.exitCode(seconds(40)), kSessionEnded)
      << "ended by signal " << bia.endingSignal().value_or(0) << "\n" << bia.output() << bia.log();
  EXPECT_NE(bia.output().find(std::string("\"error\" held: ") + kHeartbeatFailedText), std::string::npos)
      << bia.output();
  EXPECT_NE(bia.output().find(std::string("Menu shows: ") + kHeartbeatFailedText), std::string::npos) << bia.output();
  expectNotListed("Parado");
}

TEST_F(OnlineProcesses, JoiningALobbyNobodyListsEndsAtOnce) {
  // The services are new and nobody hosts, so the listing is empty, and the client must give up
  // within exitCode's default 30 s.
  expectNotListed("Ninguem");
}

TEST(LocalNetworkProcesses, AHostAndAClientRideTogetherWithoutAnyOnlineService) {
  // No fixture here, so no services are started. The folder comes before both processes and
  // outlives them.
  TempDir dir;
  const std::string port = std::to_string(freeUdpPort());
  GameProcess bia(dir.path(""), "Bia", {"--headless", "--host", "--direct-port", port, "--name", "Bia", "--ride",
                                        ride("online_chat_host.json")});
  // The client is started only after the host reports its port, so its first attempt meets a
  // listening host.
  ASSERT_TRUE(bia.waitFor("Hosting on the local network at port " + port)) << bia.output() << bia.log();
  GameProcess ana(dir.path(""), "Ana", {"--headless", "--connect", "127.0.0.1:" + port, "--name", "Ana", "--ride",
                                        ride("online_chat_client.json")});
  ASSERT_TRUE(ana.waitFor("Joined 127.0.0.1:" + port)) << ana.output() << ana.log();
  for (GameProcess* p : {&bia, &ana})
    for (const char* line : {"Console: Ana: é", "Console: Bia: olá"}) EXPECT_TRUE(p->waitFor(line)) << p->output();
  EXPECT_TRUE(bia.waitFor("Remote bike of \"Ana\" is moving")) << bia.output();
  EXPECT_TRUE(ana.waitFor("Remote bike of \"Bia\" is moving")) << ana.output();
  bia.signal(SIGTERM);
  EXPECT_EQ(bia.exitCode(), kStopped) << bia.output();
  EXPECT_EQ(ana.exitCode(), kSessionEnded) << ana.output();
  EXPECT_NE(ana.output().find(std::string("Menu shows: ") + kHostClosedText), std::string::npos) << ana.output();
}

/// A listing one lobby a page.
class OnlineProcessesPagedListing : public OnlineProcesses {
  // Picked up by the base SetUp, so these cases run against services whose first page holds a
  // single lobby.
  std::vector<std::string> extraServiceArgs() const override { return {"--page-size", "1"}; }
};

TEST_F(OnlineProcessesPagedListing, AClientFindsItsLobbyOnALaterPageByNameOrById) {
  // Hosted first, so the newer Nova takes the first page and Velha is found only by asking for the
  // next.
  GameProcess& older = host("Bia", "Velha");
  host("Caio", "Nova");
  GameProcess& byName = join("Ana", "Velha");
  EXPECT_TRUE(byName.waitFor("Joined \"Velha\"")) << byName.output();
  const std::string hosting = older.linesStartingWith("Hosting").at(0);  // Hosting "Velha": lobby ID for 5 players
  // Takes the text between "lobby " and " for". With an id X7 the line has "lobby " at 17 and "
  // for" at 25, so the id starts at 17 + 6 = 23 and is 25 - 17 - 6 = 2 long. The lobby's own name
  // must contain neither piece.
  const std::string id = hosting.substr(hosting.find("lobby ") + 6, hosting.find(" for") - hosting.find("lobby ") - 6);
  GameProcess& byId = join("Duda", id);
  EXPECT_TRUE(byId.waitFor("Joined \"Velha\": lobby " + id)) << byId.output();
}

}  // namespace
}  // namespace rl::test
