/*
 * Creates the labels and buttons of the online panel with one shared anchor, and returns each by
 * reference so that the caller can go on to wire it, for example with a click listener.
 */
#pragma once
// The online panel's widgets, placed from the centre of their parent, and its colours.
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"

namespace rl::lobby_panel {

inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Color kHeading{0.95f, 0.8f, 0.4f};
inline constexpr Color kWarning{1.0f, 0.62f, 0.55f};

// Inline, because more than one source file may include this header and each would otherwise
// define the function again at link time.
inline Text& addText(Game& game, Transform& parent, const char* name, const std::string& text, Vec2 at, Vec2 size,
                     float fontSize, Color color = Color::white(), TextAnchor alignment = TextAnchor::MiddleLeft) {
  auto& label = createWidget<Text>(game, name, parent, kCentre, at, size);
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  return label;
}

inline Button& addButton(Game& game, Transform& parent, const char* name, const std::string& label, Vec2 at,
                         Vec2 size, float fontSize = 22) {
  auto& button = createWidget<Button>(game, name, parent, kCentre, at, size);
  addLabel(button, label, fontSize);
  return button;
}

}  // namespace rl::lobby_panel
