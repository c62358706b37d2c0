/*
 * Builds the box's child widgets once on waking; after that, showing and hiding only set texts and
 * toggle the object. OK and back both end in the OK button's click event, whose listener closes
 * the box and then raises onOk.
 */
#include "engine/ui/message_box.h"

#include "engine/ui/navigation_scope.h"

#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_style.h"

namespace rl {
namespace {

/// A child spanning the box's width between two heights (fractions from the bottom).
GameObject& band(Game& game, Transform& parent, const char* name, float bottom, float top) {
  GameObject& child = game.create(name, &parent);
  RectTransform& r = child.addComponent<RectTransform>();
  r.anchorMin = {0, bottom};
  r.anchorMax = {1, top};
  r.sizeDelta = {-48, 0};
  return child;
}

}  // namespace

void MessageBox::awake() {
  rectTransform();
  // The OK button doubles as the sign that the parts exist; building them again would duplicate
  // the children and the listeners.
  if (ok_) return;
  Game& g = game();
  title_ = &band(g, transform(), "Title", 0.78f, 0.95f).addComponent<Text>();
  title_->fontSize = 34;
  message_ = &band(g, transform(), "Message", 0.30f, 0.78f).addComponent<Text>();
  message_->fontSize = 26;

  GameObject& okObject = g.create("OK", &transform());
  okObject.addComponent<RectTransform>().place({0.5f, 0}, {0, 24}, {200, 64});
  ok_ = &okObject.addComponent<Button>();
  GameObject& okLabel = g.create("Text", &okObject.transform());
  okLabel.addComponent<RectTransform>().stretch();
  okLabel.addComponent<Text>().text = "OK";
  ok_->onClick.addListener([this] {
    // Hidden before onOk is raised, so a listener that calls show() for a next message leaves the
    // box open; the other order would close it again.
    hide();
    onOk.invoke();
  });
  // Modal for the keyboard and the pad too; back answers it like OK.
  gameObject().addComponent<NavigationScope>().onBack.addListener([this] { ok_->onClick.invoke(); });
}

void MessageBox::show(std::string title, std::string message) {
  gameObject().setActive(true);
  // The labels exist only after awake(); a text passed while its label is missing is not kept for
  // later.
  if (title_) title_->text = std::move(title);
  if (message_) message_->text = std::move(message);
}

void MessageBox::hide() { gameObject().setActive(false); }

void MessageBox::paint(UiPainter& painter, const Rect& r, float scale) const {
  painter.fillRect(r, ui_style::kPanel, ui_style::kRounding * scale * 1.5f);
  painter.strokeRect(r, ui_style::kOutline, 1, ui_style::kRounding * scale * 1.5f);
}

}  // namespace rl
