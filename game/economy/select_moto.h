#pragma once
// SelectMoto: the bike selection screen of the menu. The player browses the
// bikes (stopping at both ends), unlocks a bike that needs it through its
// panel's link, chooses the bike shown, and starts a solo game.
//
// The position in `bikes` is the bike's index everywhere: the chosen index is
// what the player spawner spawns, so this list and the playable bike
// templates are in the same order. A stored "Selected" outside the list (a
// list that shrank, a hand-edited store) falls back to bike 0.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;

/// One bike of the selection screen.
struct Bike {
  /// The model shown while this bike is selected.
  Ref<GameObject> bikeObj;
  /// Must be unlocked before it can be chosen.
  bool needToUnlock = false;
  /// Loaded from the store at start: "bikeUnlocked<index>" equals 1.
  bool isUnlocked = false;
  /// Index in SelectMoto::SubscribePanels of the panel shown while locked.
  int PanelSelected = 0;
};

class SelectMoto : public Behaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  std::vector<Bike> bikes;
  /// Unlock offers for locked bikes; several bikes may share one.
  std::vector<Ref<GameObject>> SubscribePanels;
  /// The object with the button that chooses the shown bike.
  Ref<GameObject> SelectBtn;

  // ---- state ----------------------------------------------------------------------------------------
  int SelectedIndexBike = 0;

  /// Browses by `amount` bikes; 0 refreshes the screen. Never past either end.
  void MoveIndex(int amount);
  /// Unlocks the shown bike (stored) and opens `link`; the unlock holds even if the link cannot open.
  void UnlockMoto(const std::string& link);
  /// Stores the shown bike as the chosen one.
  void MotoSelect();
  /// Solo play with the chosen bike (not necessarily the one shown).
  void PlayGame();

  /// The shown bike cannot be chosen yet.
  bool shownBikeLocked() const;

  void start() override;

 private:
  void show(int index, bool visible);
};

}  // namespace rl
