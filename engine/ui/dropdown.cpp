/*
 * Holds a list of options with one selected index, and draws the closed box and the open list. A
 * click opens the list; the next one hides it and, if it landed on a row, selects that row.
 * Painting, hit testing and clicks all take their geometry from listRect(), so they agree on where
 * the rows are. The selected index stays within the options, or is 0 when there are none.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/ui/ui_style.h"

namespace rl {

void Dropdown::addOptions(const std::vector<std::string>& texts) {
  std::vector<Option> more;
  for (const auto& t : texts) more.push_back({t, nullptr});
  addOptionData(std::move(more));
}

void Dropdown::addOptionData(std::vector<Option> options) {
  for (auto& o : options) options_.push_back(std::move(o));
}

void Dropdown::setOptions(std::vector<Option> options) {
  options_ = std::move(options);
  // A shorter list pulls the selection back without raising onValueChanged: index 4 with three new
  // options becomes 2.
  value_ = clampIndex(value_);
}

void Dropdown::clearOptions() {
  options_.clear();
  value_ = 0;
  expanded_ = false;
}

void Dropdown::setValue(int index) {
  int next = clampIndex(index);
  // Selecting the current option again raises no event.
  if (next == value_) return;
  value_ = next;
  onValueChanged.invoke(value_);
}

void Dropdown::setValueWithoutNotify(int index) { value_ = clampIndex(index); }

std::string Dropdown::caption() const {
  return options_.empty() ? std::string() : options_[static_cast<size_t>(value_)].text;
}

int Dropdown::clampIndex(int index) const {
  // The empty case must come first, as std::clamp needs an upper bound no lower than 0.
  return options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

Rect Dropdown::listRect() const {
  Rect own = screenRect();
  float height = own.height() * static_cast<float>(options_.size());
  float screenBottom = game().input().screenSize().y;
  // Opens upwards only when the list would pass the screen's bottom and fits above. A box from y
  // 600 to 640 with five options on a 720-pixel screen would reach 840, so the list takes 400 to
  // 600.
  if (own.max.y + height > screenBottom && own.min.y - height >= 0)
    return {{own.min.x, own.min.y - height}, {own.max.x, own.min.y}};
  return {{own.min.x, own.max.y}, {own.max.x, own.max.y + height}};
}

Rect Dropdown::optionRect(int i) const {
  Rect list = listRect();
  float row = screenRect().height();
  return Rect::fromMinSize({list.min.x, list.min.y + row * static_cast<float>(i)},
                           {list.width(), row});
}

bool Dropdown::popupHitTest(Vec2 screen) const { return expanded_ && listRect().contains(screen); }

void Dropdown::clicked(const PointerEvent& e) {
  if (!expanded_) {
    show();
    return;
  }
  // The rectangle is read before hiding, and hide() comes before setValue(), so onValueChanged
  // listeners run after the list has been told to close.
  Rect list = listRect();
  hide();
  if (!list.contains(e.position) || options_.empty()) return;
  float row = list.height() / static_cast<float>(options_.size());
  // With the list's top at 400 and rows of 40, a click at y 500 gives 2.5 and selects index 2.
  // setValue() clamps the result, so a click on the very bottom edge cannot run past the last
  // option.
  setValue(static_cast<int>(std::floor((e.position.y - list.min.y) / row)));
}

void Dropdown::paint(UiPainter& painter, const Rect& r, float scale) const {
  painter.fillRect(r, interactable ? ui_style::kControl : ui_style::kControlDisabled,
                   ui_style::kRounding * scale);
  // The text stops one box height short of the right end, leaving a square for the mark.
  Rect textArea{{r.min.x + 12 * scale, r.min.y}, {r.max.x - r.height(), r.max.y}};
  painter.drawText(textArea, caption(), r.height() * 0.5f, ui_style::kText, TextAnchor::MiddleLeft,
                   false);
  // A small downward arrow at the right end.
  Vec2 c{r.max.x - r.height() * 0.5f, r.center().y};
  painter.fillCircle(c, r.height() * 0.12f, ui_style::kAccent);
}

void Dropdown::paintPopup(UiPainter& painter) const {
  Rect list = listRect();
  painter.fillRect(list, ui_style::kPanel, 0);
  for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
    Rect row = optionRect(i);
    if (i == value_) painter.fillRect(row, ui_style::kControlPressed, 0);
    Rect textArea{{row.min.x + row.height() * 0.3f, row.min.y}, row.max};
    painter.drawText(textArea, options_[static_cast<size_t>(i)].text, row.height() * 0.5f,
                     ui_style::kText, TextAnchor::MiddleLeft, false);
  }
  painter.strokeRect(list, ui_style::kOutline, 1);
}

}  // namespace rl
