#pragma once
// A chooser among text options. A click opens the list of options under it
// (over everything else); a click on an option chooses it and closes the list,
// a press anywhere else just closes it.
//
// Semantics the game relies on:
//   - clearOptions() empties the list and makes position 0 current, without a
//     notification, so the first option added afterwards is the current one;
//   - adding or replacing options refreshes the shown text (caption());
//   - onValueChanged(index) is raised with the new position whenever the
//     current position changes through setValue() or a click, never otherwise.
#include <string>
#include <vector>

#include "engine/ui/sprite.h"
#include "engine/ui/ui_element.h"

namespace rl {

class Dropdown : public UiElement {
 public:
  struct Option {
    std::string text;
    SpritePtr image;
  };

  UiEvent<int> onValueChanged;

  const std::vector<Option>& options() const { return options_; }
  void addOptions(const std::vector<std::string>& texts);
  void addOptionData(std::vector<Option> options);
  /// Replaces every option; the current position is kept when still valid, else 0.
  void setOptions(std::vector<Option> options);
  void clearOptions();

  /// Current position (0 when there are no options).
  int value() const { return value_; }
  /// Clamped to the options; raises onValueChanged when the position changes.
  void setValue(int index);
  void setValueWithoutNotify(int index);
  /// Text of the current option; empty when there are none.
  std::string caption() const;

  bool expanded() const { return expanded_; }
  void show() { expanded_ = !options_.empty(); }
  void hide() { expanded_ = false; }
  /// Screen rectangle of option `i` while the list is open.
  Rect optionRect(int i) const;

  bool takesPress() const override { return true; }
  bool popupOpen() const override { return expanded_; }
  void closePopup() override { hide(); }
  bool popupHitTest(Vec2 screen) const override;
  void onDisable() override { hide(); }
  void paint(UiPainter& painter, const Rect& r, float scale) const override;
  void paintPopup(UiPainter& painter) const override;

 protected:
  void clicked(const PointerEvent& e) override;

 private:
  int clampIndex(int index) const;
  /// The open list's screen rectangle: below the dropdown, or above it when
  /// there is no room below.
  Rect listRect() const;

  std::vector<Option> options_;
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace rl
