// The engine sound: the owner publishes three flags from its buttons, and
// every copy plays the same source from them, the writer included.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "game/bike/controls/mobile_button_handler.h"
#include "game/bike/local_player.h"
#include "game/effects/sounds/audio_system.h"
#include "tests/net/session_fixture.h"

namespace rl {
namespace {

using test::Medium;
using test::Peer;
using test::Session;

// The released sound runs 0.5 s, then the engine idles.
constexpr float kReleasedSeconds = 0.5f;

void registerSoundBike(Peer& peer) {
  peer.game->templates().add("sound_bike", [](Game& g) -> GameObject& {
    GameObject& root = g.create("sound_bike");
    root.addComponent<NetworkObject>();
    AudioSystem& engine = root.addComponent<AudioSystem>();
    GameObject& motor = g.create("Motor", &root.transform());
    auto source = [&](ClipPtr clip, bool loop) {
      AudioSource& s = motor.addComponent<AudioSource>();
      s.setClip(std::move(clip));
      s.setLoop(loop);
      return Ref<AudioSource>(&s);
    };
    engine.acelerando = source(synthSilence("acelerando", 1), true);
    engine.reduzindo = source(synthSilence("reduzindo", kReleasedSeconds), false);
    engine.parado = source(synthSilence("parado", 1), true);
    engine.corte = source(synthSilence("corte", 1), true);
    return root;
  });
  peer.net->registerTemplate("sound_bike");
}

/// A button the test holds and releases by hand (its own update is off, so
/// no key or finger changes what the test set).
MobileButtonHandler& handButton(Game& game, const char* name) {
  MobileButtonHandler& b = game.create(name).addComponent<MobileButtonHandler>();
  b.setEnabled(false);
  b.buttonPressed = 0;
  return b;
}

/// Which of the four engine sources play, as "acelerando,parado" and so on.
std::string playing(const AudioSystem& e) {
  std::string s;
  auto add = [&](const Ref<AudioSource>& src, const char* name) {
    if (src && src->isPlaying()) s += (s.empty() ? "" : ",") + std::string(name);
  };
  add(e.acelerando, "acelerando");
  add(e.reduzindo, "reduzindo");
  add(e.parado, "parado");
  add(e.corte, "corte");
  return s;
}

// Over the in-memory hub and over real UDP on loopback.
struct EngineSoundSession : testing::TestWithParam<Medium> {
  Session session{GetParam()};
  Peer& host = session.host();
  Peer& rider = session.add("rider");
  MobileButtonHandler& throttle = handButton(*rider.game, "Acelerar");
  MobileButtonHandler& revCut = handButton(*rider.game, "Corte");
  MobileButtonHandler& wheelieThrottle = handButton(*rider.game, "Acelerar + grau");
  uint32_t id = 0;

  void SetUp() override {
    registerSoundBike(host);
    registerSoundBike(rider);
    EXPECT_TRUE(rider.net->startClient());
    ASSERT_TRUE(session.runUntil([&] { return rider.net->isConnectedClient(); }));
    id = host.spawn("sound_bike", rider.net->localClientId());
    ASSERT_TRUE(session.runUntil([&] { return engineOf(rider) != nullptr; }));
    AudioSystem& owner = *engineOf(rider);
    owner.forwardBtn = Ref<MobileButtonHandler>(&throttle);
    owner.corteBtn = Ref<MobileButtonHandler>(&revCut);
    owner.wheelieBtn = Ref<MobileButtonHandler>(&wheelieThrottle);
    session.settle();
  }

  AudioSystem* engineOf(Peer& p) {
    NetworkObject* o = p.net->spawnedObject(id);
    return o ? o->gameObject().getComponent<AudioSystem>() : nullptr;
  }
  /// What the owner's copy plays and what the host's remote copy plays.
  std::pair<std::string, std::string> heard() { return {playing(*engineOf(rider)), playing(*engineOf(host))}; }
  void hold(MobileButtonHandler& b) { b.buttonPressed = 1; }
  void release(MobileButtonHandler& b) { b.buttonPressed = 0; }
};

using Heard = std::pair<std::string, std::string>;

TEST_P(EngineSoundSession, IdleAccelerateReleaseAndBackToIdleOnEveryCopy) {
  EXPECT_EQ(heard(), Heard("parado", "parado"));

  hold(throttle);
  session.settle();
  EXPECT_EQ(heard(), Heard("acelerando", "acelerando")) << "the idle flag drops once the engine pulls";
  EXPECT_TRUE(engineOf(host)->isFPressed.value());

  // The released sound starts the frame the throttle is let go, on the owner,
  // and the frame the flag arrives on the other copy.
  release(throttle);
  rider.game->frame(Session::kFrame);
  EXPECT_EQ(playing(*engineOf(rider)), "reduzindo");
  ASSERT_TRUE(session.runUntil([&] { return playing(*engineOf(host)) == "reduzindo"; }, 10));

  session.runUntil([&] { return heard() == Heard("parado", "parado"); }, 120);
  EXPECT_EQ(heard(), Heard("parado", "parado")) << "idle once the released sound has run out";
}

TEST_P(EngineSoundSession, TheWheelieThrottleAcceleratesToo) {
  hold(wheelieThrottle);
  session.settle();
  EXPECT_EQ(heard(), Heard("acelerando", "acelerando"));
}

TEST_P(EngineSoundSession, RevCutOverThrottleSilencesTheRestAndGivesItBack) {
  hold(throttle);
  hold(revCut);
  session.settle();
  EXPECT_EQ(heard(), Heard("corte", "corte"));

  release(revCut);
  session.settle();
  EXPECT_EQ(heard(), Heard("acelerando", "acelerando")) << "throttle still held: back to pulling";
}

TEST_P(EngineSoundSession, OnlyChangedFlagsAreSent) {
  std::vector<bool> seen;
  engineOf(host)->isFPressed.onValueChanged.connect([&](bool, bool now) { seen.push_back(now); });
  hold(throttle);
  session.settle();
  session.settle();  // held on: nothing new
  release(throttle);
  session.settle();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_P(EngineSoundSession, ACopyWithoutButtonsOnlyFollows) {
  // The host's remote copy has no buttons and writes nothing: its flags are the owner's.
  EXPECT_FALSE(engineOf(host)->forwardBtn);
  hold(throttle);
  session.settle();
  EXPECT_TRUE(engineOf(host)->isFPressed.value());
  EXPECT_TRUE(host.errors().empty()) << "a remote copy never tries to write a flag";
}

TEST_P(EngineSoundSession, ABotsEngineIgnoresThePlayersButtons) {
  // The same bike ridden by a bot on this device: owned here, but not the player's.
  engineOf(rider)->gameObject().addComponent<BotRider>();
  hold(throttle);
  session.settle();
  EXPECT_FALSE(engineOf(rider)->isFPressed.value());
  EXPECT_EQ(heard(), Heard("parado", "parado")) << "it keeps idling on both copies";
}

INSTANTIATE_TEST_SUITE_P(Sounds, EngineSoundSession, testing::Values(Medium::InMemory, Medium::Udp), test::mediumName);

}  // namespace
}  // namespace rl
