// The chat console and the name plates with two riders over real UDP on
// loopback, each its own game in this process with the play screen's console:
// a line typed on one peer shows once on every peer, the sender's included,
// and every remote bike's plate floats above it turned to the camera.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/input_field.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/moto_controller.h"
#include "game/camera/moto_camera.h"
#include "game/content/screens/chat_console_screen.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/console.h"
#include "game/session/show_names.h"
#include "tests/bike/bike_peers.h"
#include "tests/net/free_port.h"

namespace rl::test {
namespace {

// Seconds of game time per frame, which makes 50 frames a second.
constexpr float kFrame = 0.02f;

/// A rider's game with the console of the play screen, and its bike once spawned.
struct ChatPeer : BikePeerGame {
  ChatPeer(const char* name, uint16_t port, const std::string& rider) : BikePeerGame(name, port) {
    // With an empty rider the preference is not written at all, which leaves the game to use its
    // default name.
    if (!rider.empty()) write(prefsOf(*game), kPlayerName, rider);
    Canvas& screen = createCanvas(*game, "Controles");
    console = addChatConsole(*game, screen.gameObject()).getComponent<Console>();
    names = &game->create("Nomes").addComponent<ShowNames>();
  }
  // The console's children are found by position, 2 for the input field and 0 for the list in
  // lines(), so a change in the order addChatConsole builds them breaks these helpers.
  InputField& input() const { return *console->gameObject().transform().child(2)->gameObject().getComponent<InputField>(); }
  // Goes the way a player's line does: the text is put in the field and MessageSend reads it from
  // there.
  void send(const std::string& text) {
    input().setText(text);
    console->MessageSend();
  }
  /// The console's lines, oldest first.
  std::vector<std::string> lines() const {
    // A line whose destruction was requested can still be a child of the list, so it is skipped to
    // count only what remains.
    std::vector<std::string> shown;
    Transform* list = console->gameObject().transform().child(0)->gameObject().getComponent<ScrollList>()->content();
    for (int i = 0; i < list->childCount(); ++i)
      if (!list->child(i)->gameObject().destroyRequested())
        shown.push_back(list->child(i)->gameObject().getComponent<Text>()->text);
    return shown;
  }
  Console* console = nullptr;
  ShowNames* names = nullptr;
};

class ChatOverLoopback : public ::testing::Test {
 protected:
  void frame() { frameBoth(host, client, kFrame); }
  // The default limit of 600 frames is 12 s of game time at 0.02 s each.
  template <class F>
  bool runUntil(F&& done, int frames = 600) {
    return frameBothUntil(host, client, kFrame, done, frames);
  }
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The order matters: the client's id is known only after it has been welcomed, and the host
  // needs that id to give it the second bike. The last wait ends when the client sees both bikes
  // and each game has found the one it owns, without which a rider cannot send.
  void SetUp() override {
    ASSERT_TRUE(host.net->startHost());
    ASSERT_TRUE(client.net->startClient());
    ASSERT_TRUE(runUntil([&] { return client.net->isConnectedClient(); })) << "client never welcomed";
    hostBike = spawnBike(*host.net, "bike0", kServerClientId, {0, 0.02f, 0});
    clientBike = spawnBike(*host.net, "bike1", client.net->localClientId(), {6, 0.02f, 3});
    ASSERT_TRUE(runUntil([&] {
      return client.net->spawnedObject(hostBike) && client.net->spawnedObject(clientBike) &&
             MotoController::Owner(*host.game) && MotoController::Owner(*client.game);
    }));
    runFrames(10);  // the names reach the other side
  }
  // Any name other than "host" selects the client, so a misspelt name in a case goes unnoticed.
  ChatPeer& peer(const std::string& who) { return who == "host" ? host : client; }

  // Declared before the two peers, whose initialisers read it; below them it would be used before
  // it had a value.
  uint16_t port = freeUdpPort();
  ChatPeer host{"host", port, ""};  // never named: "Guest"
  ChatPeer client{"client", port, "Ana"};
  uint32_t hostBike = 0, clientBike = 0;
};

struct ChatCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> sends;  // who, text
  std::vector<std::string> shown;                           // on every peer, in order
};

class ChatRules : public ChatOverLoopback, public ::testing::WithParamInterface<ChatCase> {};

TEST_P(ChatRules, EveryPeerShowsTheSameLinesOnce) {
  // The 15 frames after each send let a line reach both peers before the next one, so the order is
  // the same everywhere. The 20 at the end leave time for a late duplicate to show up.
  for (const auto& [who, text] : GetParam().sends) {
    peer(who).send(text);
    runFrames(15);
  }
  runFrames(20);
  EXPECT_EQ(host.lines(), GetParam().shown) << "on the host";
  EXPECT_EQ(client.lines(), GetParam().shown) << "on the client";
}

// Length is counted in bytes: "k" is one byte and is ignored, while "ok" and the single letter
// "é", two bytes in UTF-8, are shown. Sending "bora" twice in a row leaves one line.
INSTANTIATE_TEST_SUITE_P(
    Console, ChatRules,
    ::testing::Values(
        ChatCase{"FromBothRiders", {{"host", "oi"}, {"client", "tudo bem?"}}, {"Guest: oi", "Ana: tudo bem?"}},
        ChatCase{"ARepeatedTextOnce", {{"client", "bora"}, {"client", "bora"}}, {"Ana: bora"}},
        ChatCase{"OneByteOrNothingIgnored", {{"client", "k"}, {"host", ""}, {"host", "ok"}}, {"Guest: ok"}},
        ChatCase{"ATwoByteAccentedLetterShown", {{"client", "é"}}, {"Ana: é"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatOverLoopback, TheInputIsClearedAfterASendAndKeptWithoutALocalBike) {
  client.send("valeu");
  EXPECT_EQ(client.input().text(), "");
  host.game->destroy(host.net->spawnedObject(hostBike)->gameObject());
  // The destroyed bike is gone only after some frames, and until then the host would still have
  // something to send with.
  runUntil([&] { return !MotoController::Owner(*host.game); });
  host.send("sumiu");
  EXPECT_EQ(host.input().text(), "sumiu") << "nothing to send it with: the text stays";
}

TEST_F(ChatOverLoopback, ConsoleKeepsOnlyTheNewestLines) {
  // Numbering from 0 with 15 lines too many pushes out exactly 0 to 14. With a limit of 50, for
  // example, 65 lines are added and 15 to 64 stay.
  for (int i = 0; i < kConsoleLines + 15; ++i) host.console->MessageAppend("linha " + std::to_string(i));
  host.game->frame(kFrame);
  const std::vector<std::string> kept = host.lines();
  ASSERT_EQ(kept.size(), static_cast<size_t>(kConsoleLines));
  EXPECT_EQ(kept.front(), "linha 15");
  EXPECT_EQ(kept.back(), "linha " + std::to_string(kConsoleLines + 14));
}

// The first child of the plate is the part that gets placed and turned, so position and rotation
// are read from it.
Transform& plateBody(MotoController& bike) { return *bike.NamePlate->transform().child(0); }

TEST_F(ChatOverLoopback, ARemotePlateFloatsAboveItsBikeTurnedAwayFromTheCamera) {
  GameObject& camera = host.game->create("Main Camera");
  camera.transform().setPosition({-10, 8, -20});
  camera.addComponent<MotoCamera>();
  runFrames(5);
  MotoController& remote = *host.net->spawnedObject(clientBike)->gameObject().getComponent<MotoController>();
  // Called by hand after the last frame, so that plate, bike and camera are compared at the same
  // moment.
  host.names->lateUpdate();  // measured against the poses it saw
  Transform& body = plateBody(remote);
  const Vec3 expected = remote.transform().position() + Vec3{0, kNamePlateHeight, 0};
  EXPECT_NEAR(distance(body.position(), expected), 0, 1e-3f);
  // The direction from the camera to the plate. The plate's forward axis must match it, which
  // means that forward points away from the viewer.
  const Vec3 away = (body.position() - camera.transform().position()).normalized();
  EXPECT_NEAR(distance(body.forward(), away), 0, 1e-3f) << "its forward axis runs from the camera to it";
  // A right axis with no vertical part lies level, so the plate may pitch towards the camera but
  // does not tilt sideways.
  EXPECT_NEAR(body.right().y, 0, 1e-3f) << "world up is its up: no roll";
}

TEST_F(ChatOverLoopback, WithoutTheLocalBikePlatesArePlacedButKeepTheirRotation) {
  // A camera is present here as well, so the missing local bike is the only reason for the plate
  // not to turn.
  host.game->create("Main Camera").addComponent<MotoCamera>().transform().setPosition({-10, 8, -20});
  host.game->destroy(host.net->spawnedObject(hostBike)->gameObject());
  ASSERT_TRUE(runUntil([&] { return !MotoController::Owner(*host.game); }));
  MotoController& remote = *host.net->spawnedObject(clientBike)->gameObject().getComponent<MotoController>();
  Transform& body = plateBody(remote);
  // An angle set by hand that facing the camera would overwrite, so finding it unchanged proves
  // that the rotation was left alone.
  const Quat turned = Quat::fromEuler(0, 77, 0);
  body.setRotation(turned);
  host.names->lateUpdate();
  // The position is still updated without a local bike; only the turning depends on it.
  EXPECT_NEAR(distance(body.position(), remote.transform().position() + Vec3{0, kNamePlateHeight, 0}), 0, 1e-3f);
  EXPECT_NEAR(distance(body.forward(), turned * Vec3::forward()), 0, 1e-4f);
}

}  // namespace
}  // namespace rl::test
