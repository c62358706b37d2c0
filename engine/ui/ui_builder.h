#pragma once
// One-line construction of widget objects, for scenes built in code and tests:
//   Canvas& hud = createCanvas(game, "HUD");
//   auto& gas = createWidget<HoldButton>(game, "Acelerar", hud.transform(),
//                                        {1, 0}, {-160, 160}, {200, 200});
#include <string>
#include <utility>

#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace rl {

/// A canvas object (at the root level unless `parent` is given).
inline Canvas& createCanvas(Game& game, std::string name,
                            Canvas::RenderMode mode = Canvas::RenderMode::ScreenSpace,
                            Transform* parent = nullptr) {
  GameObject& object = game.create(std::move(name), parent);
  object.addComponent<RectTransform>();
  Canvas& canvas = object.addComponent<Canvas>();
  canvas.renderMode = mode;
  return canvas;
}

/// An object under `parent` with a fixed-size rectangle (see RectTransform::place)
/// and the widget T.
template <class T>
T& createWidget(Game& game, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                Vec2 size) {
  GameObject& object = game.create(std::move(name), &parent);
  object.addComponent<RectTransform>().place(anchor, position, size);
  return object.addComponent<T>();
}

/// A Text child filling its parent widget.
inline Text& addLabel(Component& widget, std::string text, float fontSize = 28) {
  GameObject& object = widget.game().create("Text", &widget.transform());
  object.addComponent<RectTransform>().stretch();
  Text& label = object.addComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  return label;
}

}  // namespace rl
