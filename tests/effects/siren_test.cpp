// The police bike's siren lamps and sounds, and its exhaust heat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/esquentar_escape.h"
#include "game/effects/lamp.h"
#include "game/effects/siren_controller.h"
#include "game/effects/siren_system.h"
#include "tests/effects/content_bike.h"

namespace rl::test {
namespace {

constexpr const char* kPoliceBike = "bike3";

class Siren : public ::testing::Test {
 protected:
  SirenSystem& siren() { return bike.component<SirenSystem>(); }
  // A missing material counts as dark, so an empty slot fails a check for light but passes a check
  // for darkness.
  bool lit(int slot) {
    const MaterialPtr m = lampMaterial(siren().sirenMesh.get(), slot);
    return m && m->isKeywordEnabled(Material::kEmissionKeyword);
  }
  bool first() { return lit(siren().siren1Index); }
  bool second() { return lit(siren().siren2Index); }
  int soundsPlaying() {
    int n = 0;
    // Each bool adds 0 or 1, so the sum is the number of sources playing.
    for (const Ref<AudioSource>& s : siren().sirenSounds) n += s->isPlaying();
    return n;
  }

  ContentBike bike{kPoliceBike};
};

TEST_F(Siren, TheLampsTakeTurnsEveryFourTenthsFirstLampFirstNeverBothAndOneSoundPlays) {
  ASSERT_GE(siren().sirenSounds.size(), 2u);
  siren().StartStopSiren();
  EXPECT_EQ(soundsPlaying(), 1);
  // Each step: 0.02 s. The first lamp lights at 0.4 s, then they swap every 0.4 s.
  struct Expect {
    int step;
    bool first, second;
  };
  int step = 0;
  // Steps are counted from the switch-on and bracket each swap by one step: 19 and 21 are 0.38 s
  // and 0.42 s, around the first lamp's 0.4 s; 39 and 41 surround 0.8 s. The swap step itself is
  // not pinned down, so rounding in the timer cannot fail the test.
  for (const Expect& e : {Expect{19, false, false}, Expect{21, true, false}, Expect{39, true, false},
                          Expect{41, false, true}, Expect{61, true, false}}) {
    // The step count carries over between rows: after the row for 19, the row for 21 runs only two
    // more frames. Every frame on the way is checked for both lamps being lit.
    for (; step < e.step; ++step) {
      bike.frame();
      EXPECT_FALSE(first() && second()) << "at step " << step;
    }
    EXPECT_EQ(first(), e.first) << "after " << e.step * kStep << " s";
    EXPECT_EQ(second(), e.second) << "after " << e.step * kStep << " s";
  }
}

TEST_F(Siren, SwitchingOffWhileALampIsLitDarkensBothAtOnceAndStopsEverySound) {
  siren().StartStopSiren();
  // 25 steps are 0.5 s, between the first lamp's start at 0.4 s and the swap at 0.8 s.
  bike.frame(25);
  ASSERT_TRUE(first());
  siren().StartStopSiren();
  // No frame runs after the switch-off, so the call itself has to darken the lamps; a change left
  // to the next update would fail here.
  EXPECT_FALSE(first());
  EXPECT_FALSE(second());
  EXPECT_EQ(soundsPlaying(), 0);
}

TEST_F(Siren, OnAndOffWithinFourTenthsLightsNothing) {
  siren().StartStopSiren();
  for (int i = 0; i < 15; ++i) {  // 0.3 s
    bike.frame();
    EXPECT_FALSE(first() || second()) << "at " << (i + 1) * kStep << " s";
  }
  siren().StartStopSiren();
  // One more second passes the 0.4 s mark of the cancelled start, which would fall five steps into
  // this loop. A timer left running by the switch-off would light a lamp here.
  for (int i = 0; i < 50; ++i) {
    bike.frame();
    EXPECT_FALSE(first() || second());
  }
  EXPECT_EQ(soundsPlaying(), 0);
}

TEST_F(Siren, TheRidersOwnSirenSoundTogglesOnItsKey) {
  auto& local = bike.component<SirenController>();
  ASSERT_TRUE(local.sirenAudioSource);
  ASSERT_TRUE(local.toggleKey);
  // The key is down for one frame and up for the next, which makes a single press and so a single
  // toggle.
  bike.game.input().setKey(*local.toggleKey, true);
  bike.frame();
  bike.game.input().setKey(*local.toggleKey, false);
  bike.frame();
  EXPECT_TRUE(local.isSirenOn);
  EXPECT_TRUE(local.sirenAudioSource->isPlaying());
  EXPECT_FALSE(first() || second()) << "no lamp: this siren is only a sound";
  local.ToggleSiren();
  // The second toggle pauses the source rather than stopping it.
  EXPECT_TRUE(local.sirenAudioSource->isPaused());
}

TEST(OtherBikes, HaveNoSiren) {
  for (const char* id : {"bike0", "bike1", "bike2"}) {
    ContentBike bike(id);
    EXPECT_EQ(bike.root->getComponent<SirenSystem>(), nullptr) << id;
  }
}

class ExhaustHeat : public ::testing::Test {
 protected:
  EsquentarEscape& heat() { return bike.component<EsquentarEscape>(); }
  MeshRenderer& pipe() { return *heat().escapamento->getComponent<MeshRenderer>(); }
  // Rounds to the nearest step, since the division may land just below a whole number and a plain
  // cast would drop a frame. For example, 15 - 0.1f gives 745 steps and 0.1f gives 5, together the
  // 750 steps of 15 s.
  void seconds(float s) { bike.frame(static_cast<int>(std::lround(s / kStep))); }
  // Holds the key for exactly one frame. The release is only seen by the next frame, so run at
  // least one before pressing again, or the two presses may merge into one.
  void pressHeatKey() {
    bike.game.input().setKey(heat().teclaAquecer, true);
    bike.frame();
    bike.game.input().setKey(heat().teclaAquecer, false);
  }

  ContentBike bike{"bike0"};
};

TEST_F(ExhaustHeat, HalfHotAfterFifteenSecondsAndColdAgainFifteenSecondsAfterStopping) {
  ASSERT_NE(heat().teclaAquecer, Key::Space) << "Space is the wheelie";
  pressHeatKey();  // heating starts after this frame's physics step
  ASSERT_TRUE(heat().aquecendo);
  seconds(15);
  // Half heat after 15 s means that full heat takes 30 s.
  EXPECT_NEAR(heat().nivelCalorAtual, 0.5f, 1e-4);
  const Color half = pipe().materials().front()->color();
  const Color cold = heat().materialNormal->color(), hot = heat().materialAquecido->color();
  EXPECT_NEAR(half.r, (cold.r + hot.r) / 2, 1e-3) << "the pipe shows the colour half way";
  EXPECT_NEAR(half.b, (cold.b + hot.b) / 2, 1e-3);

  heat().PararAquecimento();
  // Cooling runs at the heating rate, so 0.5 also needs 15 s to fade. With 0.1 s to go, about 0.1
  // / 30 = 0.0033 of heat is left, which is enough to tell from zero.
  seconds(15 - 0.1f);
  EXPECT_GT(heat().nivelCalorAtual, 0) << "still cooling just before";
  seconds(0.1f);
  EXPECT_NEAR(heat().nivelCalorAtual, 0, 1e-5);
  EXPECT_NEAR(pipe().materials().front()->color().r, cold.r, 1e-3);
}

TEST_F(ExhaustHeat, TheKeyTogglesHeatingAndSaysSo) {
  pressHeatKey();
  EXPECT_TRUE(heat().aquecendo);
  seconds(2);
  pressHeatKey();
  EXPECT_FALSE(heat().aquecendo);
  // Stopping clears the heating time, and the next start counts from zero again.
  EXPECT_EQ(heat().tempoPressionado, 0);
  const std::vector<std::string> lines = bike.game.log().captured();
  // The search compares whole lines, so the logged text must match exactly, accents and dots
  // included.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Botão pressionado. Iniciando aquecimento..."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Botão pressionado. Parando aquecimento..."), lines.end());
}

TEST_F(ExhaustHeat, StaysWithinFullHeatAndRestartsFromColdAfterAStop) {
  heat().IniciarAquecimento();
  seconds(40);
  // 40 s is 10 s more than full heat needs; exact equality with 1 shows that the level is capped.
  EXPECT_EQ(heat().nivelCalorAtual, 1);
  heat().PararAquecimento();
  seconds(6);
  // 6 s of cooling takes off 6 / 30 = 0.2 of the full level.
  ASSERT_NEAR(heat().nivelCalorAtual, 0.8f, 1e-3);
  heat().IniciarAquecimento();
  bike.frame();
  // The level drops from 0.8 to about 0.02 / 30 = 0.0007 in one frame: heat left over from before
  // the stop is not added to the new heating.
  EXPECT_NEAR(heat().nivelCalorAtual, kStep / heat().duracaoAquecimento, 1e-6) << "the level comes from the heating time alone";
}

TEST_F(ExhaustHeat, OneMaterialIsRecolouredInPlaceInsteadOfANewOnePerStep) {
  heat().IniciarAquecimento();
  bike.frame();
  const Material* shown = pipe().materials().front().get();
  // The pipe must show a material of its own. Recolouring materialNormal itself would change the
  // cold colour that the blend starts from.
  ASSERT_NE(shown, heat().materialNormal.get());
  const float before = shown->color().g;
  seconds(3);
  EXPECT_EQ(pipe().materials().front().get(), shown);
  EXPECT_NE(shown->color().g, before) << "the same material, a new colour";
}

}  // namespace
}  // namespace rl::test
