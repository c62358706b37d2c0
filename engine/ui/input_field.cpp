/*
 * Keeps the text, its two labels and the shared focus record in step. A change is cut to the
 * limit, shown in the labels and then announced; typing and deleting go through setText() and so
 * follow the same path. The edited field is recorded in the context's UiFocus, so at most one
 * field is focused at a time.
 */
#include "engine/ui/input_field.h"

#include "engine/core/game.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/utf8.h"

namespace rl {
namespace {

Text& makeLabel(Game& game, Transform& parent, const char* name, Color color) {
  GameObject& object = game.create(name, &parent);
  object.addComponent<RectTransform>().stretch(10);
  Text& label = object.addComponent<Text>();
  label.alignment = TextAnchor::MiddleLeft;
  label.wrap = false;
  label.color = color;
  return label;
}

}  // namespace

void InputField::awake() {
  rectTransform();
  // A label that already exists is kept, so waking again adds no duplicates.
  if (!label_) label_ = &makeLabel(game(), transform(), "Text", ui_style::kText);
  if (!placeholder_) placeholder_ = &makeLabel(game(), transform(), "Placeholder", ui_style::kPlaceholder);
  refreshLabels();
}

void InputField::setText(std::string text) {
  std::string next = limited(text);
  // Compared after the cut, so a full field stays silent: with a limit of 3, "abc" plus "d" is cut
  // back to "abc".
  if (next == text_) return;
  text_ = std::move(next);
  refreshLabels();
  onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string text) {
  text_ = limited(text);
  refreshLabels();
}

bool InputField::focused() const { return game().context().get<UiFocus>().field.get() == this; }

void InputField::activate() {
  if (focused() || !isActiveAndEnabled()) return;
  UiFocus& focus = game().context().get<UiFocus>();
  // Must come before the reassignment: deactivate() does nothing for a field that has lost focus,
  // so the other field's onEndEdit would never be raised.
  if (InputField* other = focus.field.get()) other->deactivate();
  focus.field = this;
}

void InputField::deactivate() {
  if (!focused()) return;
  // Cleared before the event, so a listener that calls deactivate() again returns at once.
  game().context().get<UiFocus>().field.reset();
  onEndEdit.invoke(text_);
}

void InputField::insertText(std::string_view utf8) {
  if (focused()) setText(text_ + std::string(utf8));
}

void InputField::deleteBackward() {
  if (focused()) setText(std::string(withoutLastCodePoint(text_)));
}

void InputField::submit() {
  if (!focused()) return;
  onSubmit.invoke(text_);
  // Checks focus again, so a listener that already ended the edit causes no second onEndEdit.
  deactivate();
}

std::string InputField::limited(std::string_view text) const {
  if (characterLimit <= 0) return std::string(text);
  return std::string(firstCodePoints(text, static_cast<size_t>(characterLimit)));
}

void InputField::refreshLabels() {
  if (Text* label = label_.get()) label->text = text_ + std::string(kZeroWidthSpace);
  if (Text* hint = placeholder_.get()) hint->gameObject().setActive(text_.empty());
}

void InputField::paint(UiPainter& painter, const Rect& r, float scale) const {
  painter.fillRect(r, interactable ? ui_style::kControl : ui_style::kControlDisabled,
                   ui_style::kRounding * scale);
  if (focused()) painter.strokeRect(r, ui_style::kAccent, 2, ui_style::kRounding * scale);
}

}  // namespace rl
