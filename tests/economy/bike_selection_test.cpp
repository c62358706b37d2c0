// Bike selection: browsing that stops at both ends, locked bikes that cannot
// be chosen, unlocks that are stored and open their link, and the stored
// choice that the play scene spawns.
#include "game/economy/select_moto.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/core/link_opener.h"
#include "engine/ui/button.h"
#include "game/economy/carregar_moto.h"
#include "game/economy/link.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

// Tests the bike menu against the stored preferences. The fixture builds two unlock panels and a
// choose button, and swaps the link launcher for one that only records addresses. start() then
// creates a screen with four bikes and steps a frame, so a preference meant to affect the opening
// bike has to be written before that call. The tests browse, unlock, choose and play, and compare
// the screen's state with what was stored; the last one also covers the garage display.
constexpr float kFrame = 1.f / 60;

struct SelectionScene : testing::Test {
  // Must stay the first member: the members below are initialised in declaration order, and prefs,
  // the panels and the choose button are all taken from it.
  Game game{GameConfig{.logToFile = false}};
  PreferenceStore& prefs = prefsOf(game);
  std::vector<std::string> opened;
  GameObject& panelA = game.create("Painel A");
  GameObject& panelB = game.create("Painel B");
  GameObject& choose = game.create("Escolher");
  Button& chooseButton = choose.addComponent<Button>();
  SelectMoto* screen = nullptr;

  SelectionScene() {
    game.log().setCapture(true);
    // Records the address and reports success, so the tests can see what would have been opened
    // without opening it.
    game.context().get<LinkOpener>().launch = [this](const std::string& a) {
      opened.push_back(a);
      return true;
    };
  }

  /// Bikes 0 and 1 free, 2 and 3 locked behind panels B and A.
  SelectMoto& start() {
    screen = &game.create("SelectMoto").addComponent<SelectMoto>();
    for (int i = 0; i < 4; ++i) {
      Bike bike;
      bike.bikeObj = Ref<GameObject>(&game.create("moto " + std::to_string(i)));
      bike.needToUnlock = i >= 2;
      // An index into SubscribePanels, filled below as A, B. Bike 2 gets 1, which is panel B, and
      // the others get 0, which is panel A. For bikes 0 and 1 the index has no effect, as they
      // need no unlock.
      bike.PanelSelected = i == 2 ? 1 : 0;
      screen->bikes.push_back(bike);
    }
    screen->SubscribePanels = {Ref<GameObject>(&panelA), Ref<GameObject>(&panelB)};
    screen->SelectBtn = Ref<GameObject>(&choose);
    // Stepped only after the bikes, panels and button are assigned, so the screen's first frame
    // already finds them all.
    game.frame(kFrame);
    return *screen;
  }
  bool shown(int i) const { return screen->bikes[i].bikeObj->activeSelf(); }
};

TEST_F(SelectionScene, BrowsingStopsAtBothEnds) {
  SelectMoto& s = start();
  EXPECT_EQ(s.SelectedIndexBike, 0);
  s.MoveIndex(-1);
  EXPECT_EQ(s.SelectedIndexBike, 0) << "no wrap before the first";
  EXPECT_EQ(read(prefs, kSelected), 0) << "still refreshed and stored";
  // Five steps from 0 over four bikes: three reach index 3 and the last two have nowhere to go.
  for (int i = 0; i < 5; ++i) s.MoveIndex(+1);
  EXPECT_EQ(s.SelectedIndexBike, 3) << "no wrap past the last";
  EXPECT_TRUE(shown(3));
  EXPECT_FALSE(shown(2));
  EXPECT_EQ(read(prefs, kSelected), 3);
  s.MoveIndex(+2);
  EXPECT_EQ(s.SelectedIndexBike, 3) << "a jump past the end stays put";
}

TEST_F(SelectionScene, ALockedBikeShowsItsPanelAndCannotBeChosen) {
  struct Case {
    const char* what;
    int bike;
    int storedUnlock;
    bool locked;
    GameObject* panel;
  } cases[] = {
      {"free bike", 1, 0, false, nullptr},
      {"free bike whatever is stored", 1, 7, false, nullptr},
      {"locked bike, its own panel", 2, 0, true, &panelB},
      {"another locked bike shares panel A", 3, 0, true, &panelA},
      {"2 counts as locked", 3, 2, true, &panelA},
      {"1 is unlocked", 3, 1, false, nullptr},
  };
  for (const Case& c : cases) {
    // Both values go in before start(), which opens on the stored bike. Writing the unlock in each
    // round also keeps the three cases for bike 3 from inheriting one another's value.
    write(prefs, bikeUnlockedKey(c.bike), c.storedUnlock);
    write(prefs, kSelected, c.bike);
    SelectMoto& s = start();
    EXPECT_EQ(s.SelectedIndexBike, c.bike) << c.what;
    EXPECT_EQ(s.shownBikeLocked(), c.locked) << c.what;
    EXPECT_EQ(chooseButton.interactable, !c.locked) << c.what;
    EXPECT_EQ(panelA.activeSelf(), c.panel == &panelA) << c.what;
    EXPECT_EQ(panelB.activeSelf(), c.panel == &panelB) << c.what;
    // Removes this round's screen, and steps a frame, before the next one is built, so that two
    // screens never drive the same panels and button.
    game.destroy(s.gameObject());
    game.frame(kFrame);
  }
}

TEST_F(SelectionScene, UnlockIsStoredAndOpensOnlyWebLinks) {
  // Opens the screen on bike 2, which is locked and belongs to panel B.
  write(prefs, kSelected, 2);
  SelectMoto& s = start();
  GameObject& button = game.create("Desbloquear");
  // The link is given no reference to the screen or to a bike; the unlock applies to the bike
  // being shown.
  Link& link = button.addComponent<Link>();
  link.LinkToOpen = "https://example.com/rodalivre";
  link.UnlockMoto();
  EXPECT_FALSE(s.shownBikeLocked());
  EXPECT_EQ(read(prefs, bikeUnlockedKey(2)), kBikeIsUnlocked);
  EXPECT_FALSE(panelB.activeSelf());
  EXPECT_TRUE(chooseButton.interactable);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/rodalivre"});

  // Bike 3 is locked too, so the second unlock has a stored change of its own to prove.
  s.MoveIndex(+1);
  link.LinkToOpen = "file:///etc/passwd";
  link.UnlockMoto();
  EXPECT_EQ(read(prefs, bikeUnlockedKey(3)), kBikeIsUnlocked) << "the unlock holds though the link is refused";
  EXPECT_EQ(opened.size(), 1u) << "only http and https are handed to the desktop";
}

TEST_F(SelectionScene, ChoosingStoresTheBikeAndPlayingUsesTheStoredOne) {
  SelectMoto& s = start();
  s.MoveIndex(+1);
  s.MotoSelect();
  EXPECT_EQ(read(prefs, kIdBike), 1);
  s.MoveIndex(+1);  // shown but not chosen
  // Two keys are in play: browsing has moved kSelected on to 2, while kIdBike still holds the 1
  // stored by MotoSelect.
  s.PlayGame();
  EXPECT_EQ(read(prefs, kMode), kModeSolo);
  EXPECT_EQ(read(prefs, kIdBike), 1) << "playing does not choose the bike shown";
}

TEST_F(SelectionScene, AStaleStoredIndexFallsBackToTheFirstBike) {
  write(prefs, kSelected, 99);
  EXPECT_EQ(start().SelectedIndexBike, 0);

  for (int stored : {-1, 0, 2, 99}) {
    write(prefs, kIdBike, stored);
    GameObject& display = game.create("Garagem");
    CarregarMoto& garage = display.addComponent<CarregarMoto>();
    std::vector<GameObject*> models;
    for (int i = 0; i < 3; ++i) {
      models.push_back(&game.create("modelo " + std::to_string(i), &display.transform()));
      garage.bike.emplace_back(models.back());
    }
    game.frame(kFrame);
    // The garage gets three models, so 0 to 2 are valid. Of the stored values tried, 2 is kept, 0
    // is the first model anyway, and -1 and 99 fall back to 0.
    int expected = stored == 2 ? 2 : 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(models[i]->activeSelf(), i == expected) << "stored " << stored;
    game.destroy(display);
    game.frame(kFrame);
  }
}

}  // namespace
}  // namespace rl
