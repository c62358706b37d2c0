// The turn signals, hazard lights and brake light of a real bike, and its
// signal icons: the blink rhythm, switching between modes, darkening.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/effects/lamp.h"
#include "game/effects/pisca_alerta_setas_system.h"
#include "game/effects/setas_config.h"
#include "tests/effects/content_bike.h"

namespace rl::test {
namespace {

// A lamp is lit when its emission keyword is on, whatever its emission colour; a missing material
// counts as dark.
bool isLit(const MaterialPtr& m) { return m && m->isKeywordEnabled(Material::kEmissionKeyword); }

// Drives the signal system of a real bike through its button methods and reads the result from
// lamp materials and icon colours. The lamps come with the bike, while the icons are made here.
class Signals : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(lights().setasConfig.size(), 2u) << "front and rear pairs";
    // The icons live in the bike's own game and are handed over before any signal is switched on;
    // the fixture keeps plain pointers to them.
    for (Image** icon : {&leftIcon, &rightIcon, &hazardIcon}) *icon = &bike.game.create("icon").addComponent<Image>();
    lights().SetaEsquerda = leftIcon;
    lights().SetaDireita = rightIcon;
    lights().PiscaAlerta = hazardIcon;
  }
  PiscaAlertaSetasSystem& lights() { return bike.component<PiscaAlertaSetasSystem>(); }

  /// Every left (or right) lamp of the bike lit; fails the test when the pairs disagree.
  bool side(bool left) {
    // Empty until the first pair is read, so that pair has nothing to disagree with; each later
    // one is compared with the pair before it.
    std::optional<bool> lit;
    for (const Ref<SetasConfig>& pair : lights().setasConfig) {
      const bool l = isLit(left ? pair->setaEsquerda : pair->setaDireita);
      EXPECT_TRUE(!lit || *lit == l) << "the front and rear lamps blink together";
      lit = l;
    }
    return lit.value_or(false);
  }
  bool leftLit() { return side(true); }
  bool rightLit() { return side(false); }
  bool brakeLit() { return isLit(lampMaterial(lights().TraseiraMesh.get(), lights().luzDeFreioIndex)); }

  /// Seconds of steps until `test` holds (stepping first), or -1 within `limit`.
  double secondsUntil(const std::function<bool()>& test, double limit = 2) {
    // With the default limit this is 100 steps of 0.02 s, and the small margin keeps rounding from
    // dropping the last one. Stepping comes before testing, so a condition that already holds
    // yields 0.02 and not 0.
    for (int i = 1; i * kStep <= limit + 1e-6; ++i) {
      bike.frame();
      if (test()) return i * kStep;
    }
    return -1;
  }

  ContentBike bike;
  Image *leftIcon = nullptr, *rightIcon = nullptr, *hazardIcon = nullptr;
};

TEST_F(Signals, ASignalStaysDarkForTheFirstStretchThenBlinksLitAndDarkEveryFourTenths) {
  lights().ActivateSetaEsquerda();
  EXPECT_TRUE(lights().left.value());
  // The tolerance is one step plus a little: 19, 20 or 21 steps (0.38 to 0.42 s) pass. Each later
  // wait starts at the frame where the previous change was seen, so every stretch is measured on
  // its own.
  EXPECT_NEAR(secondsUntil([&] { return leftLit(); }), 0.4, 0.021) << "dark for the first 0.4 s";
  EXPECT_EQ(leftIcon->color.g, PiscaAlertaSetasSystem::kSignalIconLit.g) << "the icon lights with the lamps";
  EXPECT_FALSE(rightLit());
  EXPECT_NEAR(secondsUntil([&] { return !leftLit(); }), 0.4, 0.021) << "lit for 0.4 s";
  EXPECT_EQ(leftIcon->color.g, 1);
  EXPECT_NEAR(secondsUntil([&] { return leftLit(); }), 0.4, 0.021) << "dark for 0.4 s";
}

TEST_F(Signals, PressingRightAfterLeftDarkensLeftAtOnceAndLightsRightAfterFourTenths) {
  lights().ActivateSetaEsquerda();
  // Waits for the lit phase, because a lamp in its dark phase could not show that the switch
  // darkens it.
  ASSERT_GT(secondsUntil([&] { return leftLit(); }), 0);
  lights().ActivateSetaDireita();
  EXPECT_FALSE(lights().left.value());
  EXPECT_FALSE(leftLit()) << "cleared by the change handler, before any frame";
  // The right signal begins with a full dark stretch of its own and does not carry on the left
  // one's rhythm.
  EXPECT_NEAR(secondsUntil([&] { return rightLit(); }), 0.4, 0.021);
  EXPECT_FALSE(leftLit());
}

TEST_F(Signals, HazardWhileASignalIsOnTakesOverAndBlinksBothSides) {
  lights().ActivateSetaEsquerda();
  ASSERT_GT(secondsUntil([&] { return leftLit(); }), 0);
  lights().ActivatePiscaAlerta();
  EXPECT_FALSE(lights().left.value());
  EXPECT_TRUE(lights().piscaAlerta.value());
  EXPECT_FALSE(leftLit());
  // Both sides must be lit in the same frame, so two signals blinking out of step would not pass.
  EXPECT_NEAR(secondsUntil([&] { return leftLit() && rightLit(); }), 0.4, 0.021);
  EXPECT_EQ(hazardIcon->color.r, 1);
  EXPECT_EQ(hazardIcon->color.g, 0) << "the hazard icon is red";
  EXPECT_GT(leftIcon->color.r, 1) << "both signal icons amber";
  EXPECT_GT(rightIcon->color.r, 1);
}

TEST_F(Signals, PressingTheLitButtonAgainSwitchesItOffAndDarkensLampsAndIcons) {
  lights().ActivatePiscaAlerta();
  ASSERT_GT(secondsUntil([&] { return leftLit() && rightLit(); }), 0);
  lights().ActivatePiscaAlerta();
  EXPECT_FALSE(lights().piscaAlerta.value());
  EXPECT_FALSE(leftLit());
  EXPECT_FALSE(rightLit());
  for (Image* icon : {leftIcon, rightIcon, hazardIcon}) EXPECT_EQ(icon->color.g, 1) << "icons back to white";
  // The limit of 1.5 s spans more than three stretches of 0.4 s, so a blink still running would
  // show itself. The helper's -1 is the expected result here.
  EXPECT_LT(secondsUntil([&] { return leftLit() || rightLit(); }, 1.5), 0) << "and they stay dark";
}

TEST_F(Signals, TheButtonsDoNothingWhileTheRiderIsDown) {
  // The rider is down before either button is pressed, with a frame in between; neither mode may
  // then switch on.
  bike.status->dislodged.setValue(true);
  bike.frame();
  lights().ActivateSetaEsquerda();
  lights().ActivatePiscaAlerta();
  EXPECT_FALSE(lights().left.value());
  EXPECT_FALSE(lights().piscaAlerta.value());
}

TEST_F(Signals, TheBrakeLightFollowsItsPublishedState) {
  EXPECT_FALSE(brakeLit());
  // The red is already set in the material while the lamp is dark, so lighting it takes only the
  // keyword.
  EXPECT_EQ(lampMaterial(lights().TraseiraMesh.get(), lights().luzDeFreioIndex)->getColor(Material::kEmissionColor).r, 1);
  // No frame runs between setting the value and checking the lamp: the change itself has to switch
  // the light.
  lights().luzDeFreio.setValue(true);
  EXPECT_TRUE(brakeLit());
  lights().luzDeFreio.setValue(false);
  EXPECT_FALSE(brakeLit());
}

TEST(SignalLamps, EveryBikeHasSignalPairsAndABrakeLightThatLightVisibly) {
  for (const char* id : {"bike0", "bike1", "bike2", "bike3"}) {
    ContentBike bike(id);
    auto& lights = bike.component<PiscaAlertaSetasSystem>();
    EXPECT_GE(lights.setasConfig.size(), 2u) << id;
    EXPECT_NE(lights.luzDeFreioIndex, -1) << id;
    for (const Ref<SetasConfig>& pair : lights.setasConfig) {
      ASSERT_TRUE(pair->setaEsquerda && pair->setaDireita) << id;
      // Lit by hand instead of through the blink, to check the colour alone: full red with green
      // at 150/255, about 0.588.
      pair->setaEsquerda->enableKeyword(Material::kEmissionKeyword);
      const Color drawn = pair->setaEsquerda->drawnEmission();
      EXPECT_EQ(drawn.r, 1) << id << ": a lit signal is saturated amber";
      EXPECT_NEAR(drawn.g, 150.f / 255, 1e-3) << id;
    }
  }
}

}  // namespace
}  // namespace rl::test
