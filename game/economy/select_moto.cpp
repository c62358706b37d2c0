/*
 * Keeps the bike screen and the preference store in step. start() loads the unlock flags and the
 * last index, then MoveIndex redraws the screen, and it does so again after each browse or unlock.
 * SelectedIndexBike is the shared state: browsing saves it under kSelected, while MotoSelect
 * copies it to kIdBike, a separate key.
 */
#include "game/economy/select_moto.h"

#include "engine/core/game.h"
#include "engine/core/link_opener.h"
#include "engine/ui/button.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

constexpr int kMenuFrameRate = 60;

}  // namespace

void SelectMoto::start() {
  PreferenceStore& prefs = prefsOf(game());
  // The flags are loaded before MoveIndex(0) below, which reads them to decide on the panel and
  // the select button.
  for (int i = 0; i < static_cast<int>(bikes.size()); ++i)
    bikes[i].isUnlocked = read(prefs, bikeUnlockedKey(i)) == kBikeIsUnlocked;
  SelectedIndexBike = read(prefs, kSelected);
  if (SelectedIndexBike < 0 || SelectedIndexBike >= static_cast<int>(bikes.size())) SelectedIndexBike = 0;
  MoveIndex(0);
  game().time().setTargetFrameRate(kMenuFrameRate);
}

void SelectMoto::show(int index, bool visible) {
  if (index < 0 || index >= static_cast<int>(bikes.size())) return;
  if (GameObject* model = bikes[index].bikeObj.get()) model->setActive(visible);
}

bool SelectMoto::shownBikeLocked() const {
  if (SelectedIndexBike < 0 || SelectedIndexBike >= static_cast<int>(bikes.size())) return false;
  const Bike& bike = bikes[SelectedIndexBike];
  return bike.needToUnlock && !bike.isUnlocked;
}

void SelectMoto::MoveIndex(int amount) {
  if (bikes.empty()) return;
  const int old = SelectedIndexBike;
  // A step that would leave the list is refused whole, not shortened: with 5 bikes at index 3, an
  // amount of 2 gives 5, so the index stays 3.
  int next = old + amount;
  if (next < 0 || next >= static_cast<int>(bikes.size())) next = old;
  SelectedIndexBike = next;
  game().log().info(std::to_string(old));
  // Hide first, then show: when old and next are the same bike, as on a refresh, the reverse order
  // would leave its model hidden.
  show(old, false);
  show(next, true);
  for (const Ref<GameObject>& panel : SubscribePanels)
    if (GameObject* p = panel.get()) p->setActive(false);
  // Reads SelectedIndexBike, so it has to come after the assignment above.
  const bool locked = shownBikeLocked();
  game().log().info(locked ? "True" : "False");
  const int panel = bikes[next].PanelSelected;
  if (locked && panel >= 0 && panel < static_cast<int>(SubscribePanels.size()))
    if (GameObject* p = SubscribePanels[panel].get()) p->setActive(true);
  if (GameObject* select = SelectBtn.get())
    if (Button* button = select->getComponent<Button>()) button->interactable = !locked;  // drawn greyed out
  write(prefsOf(game()), kSelected, next);
}

void SelectMoto::UnlockMoto(const std::string& link) {
  game().log().info("Unlocked!");
  if (SelectedIndexBike >= 0 && SelectedIndexBike < static_cast<int>(bikes.size())) {
    bikes[SelectedIndexBike].isUnlocked = true;
    write(prefsOf(game()), bikeUnlockedKey(SelectedIndexBike), kBikeIsUnlocked);
  }
  // Moving by zero redraws with the new flag, which closes the unlock panel and enables the select
  // button.
  MoveIndex(0);
  game().context().get<LinkOpener>().open(link, game().log());
}

void SelectMoto::MotoSelect() { write(prefsOf(game()), kIdBike, SelectedIndexBike); }

void SelectMoto::PlayGame() {
  write(prefsOf(game()), kMode, kModeSolo);
  game().scenes().load(kPlayScene);
}

}  // namespace rl
