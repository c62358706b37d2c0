// Lights, siren and tricks as both peers of a two-peer ride see them: the
// owner presses the real on-screen buttons, the remote copy shows what was
// published, each in its own game, over UDP on loopback.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "game/effects/lamp.h"
#include "game/effects/pisca_alerta_setas_system.h"
#include "game/effects/setas_config.h"
#include "game/effects/siren_system.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/moto_procedural_ik_handler.h"
#include "game/rider/tricks/trick.h"
#include "game/rider/tricks/tricks_controller.h"
#include "tests/effects/two_peer_ride.h"

namespace rl::test {
namespace {

constexpr float kFrame = TwoPeerRide::kFrame;
/// How long a published value may take to reach the other game.
constexpr int kReplicationFrames = 30;

// A null material reads as dark, so the helpers below need no check for a missing lamp.
bool isLit(const Material* m) { return m && m->isKeywordEnabled(Material::kEmissionKeyword); }

// Finds the component on the bike or its children. The result is dereferenced unchecked, so T must
// exist on that bike; SirenSystem, for one, is only asked for on bike 3.
template <class T>
T& on(MotoController* bike) {
  return *bike->gameObject().getComponentInChildren<T>(true);
}

// One lit left lamp in any pair is enough; the pairs are not compared with each other.
bool leftLit(MotoController* bike) {
  bool lit = false;
  for (const Ref<SetasConfig>& pair : on<PiscaAlertaSetasSystem>(bike).setasConfig) lit |= isLit(pair->setaEsquerda.get());
  return lit;
}
bool brakeLit(MotoController* bike) {
  auto& lights = on<PiscaAlertaSetasSystem>(bike);
  return isLit(lampMaterial(lights.TraseiraMesh.get(), lights.luzDeFreioIndex).get());
}
// Lamp 1 picks siren1Index and any other number picks siren2Index.
bool sirenLit(MotoController* bike, int lamp) {
  auto& siren = on<SirenSystem>(bike);
  return isLit(lampMaterial(siren.sirenMesh.get(), lamp == 1 ? siren.siren1Index : siren.siren2Index).get());
}

/// Times (seconds from the first sample) at which a per-frame reading changed.
struct Toggles {
  std::vector<double> at;
  // The first sample only sets the starting state and is never a change. Readings of dark, dark,
  // lit at 0, 1/60 and 2/60 s record the single time 2/60.
  void sample(double t, bool value) {
    if (started && value != last) at.push_back(t);
    started = true;
    last = value;
  }
  bool started = false, last = false;
};

// Five toggles give at least four gaps to measure. The tolerance of 0.03 s is just under two
// frames, as a change is only noticed at the frame that samples it. A failed ASSERT leaves this
// helper but not the test that called it.
void expectRhythm(const Toggles& t, const char* copy) {
  ASSERT_GE(t.at.size(), 5u) << copy;
  for (size_t i = 1; i < t.at.size(); ++i)
    EXPECT_NEAR(t.at[i] - t.at[i - 1], 0.4, 0.03) << copy << ", toggle " << i;
}

// Checks before it steps, so 0 means the condition already held and a positive result is the
// number of frames run. It returns -1 when the condition never held, which is why callers compare
// with 0 instead of testing the result as a bool.
int frameUntil(TwoPeerRide& ride, const std::function<bool()>& done, int limit = kReplicationFrames) {
  for (int i = 0; i <= limit; ++i) {
    if (done()) return i;
    ride.frame();
  }
  return -1;
}

TEST(TwoPeers, ATrickChosenByTheOwnerPosesOnTheRemoteCopyAsTheNoseRisesAndEndsWithTheCrash) {
  TwoPeerRide ride(0);
  ASSERT_TRUE(ride.ready());
  MotoController *owner = ride.owner(), *remote = ride.remote();
  ride.click("Manobra 0");
  // Active holds the index of the chosen trick, or -1 for none. Waiting on the remote value shows
  // that the choice was replicated.
  ASSERT_GE(frameUntil(ride, [&] { return on<TricksController>(remote).Active.value() == 0; }), 0);
  Trick& remoteTrick = *on<TricksController>(remote).tricks.at(0);
  EXPECT_TRUE(remoteTrick.gameObject().activeSelf());
  EXPECT_FALSE(remoteTrick.onTrick) << "nose down: the rider rides normally";

  ride.press("Acelerar");
  // The throttle stays pressed for the rest of the test; two seconds of it build up speed before
  // the wheelie button goes down.
  ride.frame(120);
  ride.press("Grau");
  float fullest = 0, angleAtFull = 0;
  bool posingSuspended = false;
  for (int i = 0; i < 240; ++i) {
    ride.frame();
    // The strict comparison stops updating once progress peaks, so angleAtFull is the wheelie
    // angle of the first frame that reached the fullest pose, not of a later one.
    if (remoteTrick.progress > fullest) {
      fullest = remoteTrick.progress;
      angleAtFull = on<MotoStatus>(remote).wheelieAngle;
    }
    // Both conditions must hold in the same frame: while the trick poses the rider, the procedural
    // handler has to be off. One such frame is enough.
    posingSuspended |= remoteTrick.onTrick && !on<MotoProceduralIKHandler>(remote).enabled();
  }
  EXPECT_EQ(fullest, 1) << "the remote copy reached the full pose";
  EXPECT_GE(angleAtFull, remoteTrick.endAngle) << "from its own view of the nose";
  EXPECT_TRUE(posingSuspended);
  // The crash below needs a trick in progress, otherwise the checks that it ended would pass
  // without proving anything.
  ASSERT_TRUE(remoteTrick.onTrick) << "still on the wheelie";

  // Only the crash flag is written. Active is left alone, so its return to -1 has to follow from
  // the crash.
  on<MotoStatus>(owner).dislodged.setValue(true);  // the owner's crash verdict
  ASSERT_GE(frameUntil(ride, [&] { return on<TricksController>(remote).Active.value() == -1; }), 0)
      << "the crash ends the trick mode for everyone";
  EXPECT_FALSE(remoteTrick.gameObject().activeSelf());
  EXPECT_FALSE(remoteTrick.onTrick);
  EXPECT_TRUE(on<MotoProceduralIKHandler>(remote).enabled());
  EXPECT_TRUE(on<MotoStatus>(remote).dislodged.value());
}

TEST(TwoPeers, TheSignalsBlinkOnBothCopiesEveryFourTenthsAndGoDarkOnBothWhenSwitchedOff) {
  TwoPeerRide ride(0);
  ASSERT_TRUE(ride.ready());
  ride.click("Seta esquerda");
  Toggles owner, remote;
  // Lamps that change every 0.4 s toggle about seven times in 3 s, which leaves room for the five
  // that expectRhythm asks for even if the remote copy starts late.
  for (int i = 0; i < 180; ++i) {  // 3 s
    ride.frame();
    owner.sample(i * kFrame, leftLit(ride.owner()));
    remote.sample(i * kFrame, leftLit(ride.remote()));
  }
  expectRhythm(owner, "owner");
  expectRhythm(remote, "remote");
  // expectRhythm cannot end this test, so emptiness is checked again before front() is read.
  ASSERT_FALSE(owner.at.empty());
  ASSERT_FALSE(remote.at.empty());
  EXPECT_NEAR(owner.at.front(), 0.4, 0.05) << "dark for the first 0.4 s";
  EXPECT_NEAR(remote.at.front(), owner.at.front(), 0.25) << "the remote copy starts when the flag arrives";

  ride.click("Seta esquerda");
  // Gives the switch-off time to reach the peer; the remote lamps may still blink until then. The
  // second that follows is longer than two blink phases, so a blinker still running would show.
  ride.frame(kReplicationFrames);
  for (int i = 0; i < 60; ++i) {
    ride.frame();
    EXPECT_FALSE(leftLit(ride.owner()) || leftLit(ride.remote())) << "at " << i * kFrame << " s after";
  }
}

TEST(TwoPeers, TheBrakeLightFollowsTheBrakeButtonOnBothCopies) {
  TwoPeerRide ride(0);
  ASSERT_TRUE(ride.ready());
  EXPECT_FALSE(brakeLit(ride.owner()) || brakeLit(ride.remote()));
  ride.press("Freio");
  ride.frame();
  // The owner's lamp gets one frame to light, while the remote copy is given the replication
  // allowance.
  EXPECT_TRUE(brakeLit(ride.owner())) << "at the next frame's publication";
  EXPECT_GE(frameUntil(ride, [&] { return brakeLit(ride.remote()); }), 0);
  ride.frame(30);
  EXPECT_TRUE(brakeLit(ride.owner()) && brakeLit(ride.remote())) << "lit while held";
  ride.release("Freio");
  ride.frame();
  EXPECT_FALSE(brakeLit(ride.owner()));
  EXPECT_GE(frameUntil(ride, [&] { return !brakeLit(ride.remote()); }), 0);
}

TEST(TwoPeers, ThePoliceSirenLampsTakeTurnsOnBothCopies) {
  TwoPeerRide ride(3);
  ASSERT_TRUE(ride.ready());
  ride.click("Sirene");
  // The siren already runs on the owner while the flag travels, so the first toggle has no fixed
  // time here. Only the gaps between toggles are checked.
  ASSERT_GE(frameUntil(ride, [&] { return on<SirenSystem>(ride.remote()).sirenActive.value(); }), 0);
  Toggles owner, remote;
  for (int i = 0; i < 180; ++i) {
    ride.frame();
    for (MotoController* copy : {ride.owner(), ride.remote()})
      EXPECT_FALSE(sirenLit(copy, 1) && sirenLit(copy, 2)) << "one lamp at a time";
    // Following lamp 1 is enough for the rhythm: it goes on at one swap and off at the next, so it
    // changes every 0.4 s.
    owner.sample(i * kFrame, sirenLit(ride.owner(), 1));
    remote.sample(i * kFrame, sirenLit(ride.remote(), 1));
  }
  expectRhythm(owner, "owner");
  expectRhythm(remote, "remote");
  EXPECT_TRUE(sirenLit(ride.remote(), 1) != sirenLit(ride.remote(), 2)) << "after the first swap one is always lit";
}

TEST(TwoPeers, AHostileOwnerWritingTrickIndicesOutsideTheListCrashesNobody) {
  TwoPeerRide ride(0);
  ASSERT_TRUE(ride.ready());
  ride.hostGame().log().clearCaptured();
  ride.peerGame().log().clearCaptured();
  auto& ownerTricks = on<TricksController>(ride.owner());
  auto& remoteTricks = on<TricksController>(ride.remote());
  // The values cover both signs, both ends of the int range and repeats. -1 is left out because it
  // is the valid value for no trick.
  for (int bad : {99, -2, 4, 2147483647, -2147483647, 99, 5, 17, 99, 1000}) {
    ownerTricks.Active.setValue(bad);
    ride.frame(3);
  }
  // Waits for the last value written, so the checks below see the state after the whole series.
  ASSERT_GE(frameUntil(ride, [&] { return remoteTricks.Active.value() == 1000; }), 0) << "the values do arrive";
  EXPECT_EQ(remoteTricks.shownTrick(), nullptr);
  EXPECT_EQ(ownerTricks.shownTrick(), nullptr);
  // Ten bad values are written, yet at most four lines may be logged. The logs were cleared above,
  // so earlier warnings do not count.
  int warnings = 0;
  for (const std::string& line : ride.peerGame().log().captured()) warnings += line.find("has no trick") != std::string::npos;
  EXPECT_GE(warnings, 1) << "the remote copy says why it shows nothing";
  EXPECT_LE(warnings, 4) << "within its log budget";

  ownerTricks.Active.setValue(2);
  EXPECT_GE(frameUntil(ride, [&] { return remoteTricks.shownTrick() == remoteTricks.tricks.at(2).get(); }), 0)
      << "a good choice afterwards shows on the remote copy";
  ride.frame(30);
  EXPECT_TRUE(ride.owner() && ride.remote()) << "both bikes still there";
}

TEST(TwoPeers, APlayerWhoJoinsLaterSeesTheChosenTrickTheBlinkingHazardAndTheSiren) {
  // Runs on the host's bike before the peer connects, so the peer never sees these changes happen
  // and has to learn the state on joining.
  TwoPeerRide ride(3, [](MotoController& bike) {
    on<TricksController>(&bike).Active.setValue(1);
    on<PiscaAlertaSetasSystem>(&bike).ActivatePiscaAlerta();
    on<SirenSystem>(&bike).StartStopSiren();
  });
  ASSERT_TRUE(ride.ready());
  MotoController* remote = ride.remote();
  // There is no waiting here: the frames run while joining must already have brought the trick
  // across.
  EXPECT_EQ(on<TricksController>(remote).shownTrick(), on<TricksController>(remote).tricks.at(1).get());
  Toggles hazard, siren;
  // Two seconds hold four or five changes, depending on where in the cycle sampling starts, so
  // three are asked for.
  for (int i = 0; i < 120; ++i) {
    ride.frame();
    hazard.sample(i * kFrame, leftLit(remote));
    siren.sample(i * kFrame, sirenLit(remote, 1));
  }
  EXPECT_GE(hazard.at.size(), 3u) << "the hazard lights blink on the new copy";
  EXPECT_GE(siren.at.size(), 3u) << "and its siren lamps take turns";
}

}  // namespace
}  // namespace rl::test
