#pragma once
// TrickChooser, on the play screen's canvas: how it offers the trick choice
// buttons. Where
// the screen shows the whole reference height (kListRoom canvas units), the
// buttons stand in a column under the camera switch. On a screen with less
// (a UI size above 100%), the column would run into the throttle buttons:
// one button in the column's first place then shows the chosen trick and
// each press picks the next one ("Sem manobra" after the last), while the
// column waits off the screen, its keys (0 and 1..4) still choosing.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "game/rider/tricks/local_tricks.h"

namespace rl {

class Button;
class ChangeTrick;
class RectTransform;
class Text;
class TricksController;

class TrickChooser : public Behaviour {
 public:
  /// Canvas units of height the column needs beside the rest of the screen.
  static constexpr float kListRoom = 720;

  /// The choice buttons in column order ("Sem manobra" first).
  std::vector<Ref<ChangeTrick>> choices;
  /// Where each choice stands in the column.
  std::vector<Vec2> places;
  /// The one button of the short screen and its label.
  Ref<Button> next;
  Ref<Text> nextLabel;

  void start() override;
  void update() override;

 private:
  /// The choice that follows the local bike's one (the first after the last).
  ChangeTrick* following();
  int shownIndex();
  LocalTricks localTricks_;
};

}  // namespace rl
