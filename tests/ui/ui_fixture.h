#pragma once
// A game with a UI system and one screen canvas at its reference size
// (1280 x 720), so one canvas unit is one pixel and canvas y runs up from the
// bottom while screen y runs down from the top.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

namespace rl {

inline constexpr float kFrame = 1.f / 60;

struct UiFixture : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  UiSystem& ui = game.addSystem(std::make_unique<UiSystem>(game));
  UiInput& input = ui.input();
  Canvas& canvas = createCanvas(game, "Canvas");

  UiFixture() {
    game.input().setScreenSize({1280, 720});
    game.frame(kFrame);
  }

  /// The widgets go while the derived fixture's listeners and counters still
  /// exist: a widget switched off on its way out still notifies them.
  void TearDown() override {
    game.destroy(canvas.gameObject());
    game.frame(kFrame);
  }

  /// A widget of `size` whose bottom-left corner is at canvas point `at`.
  template <class T>
  T& widget(std::string name, Vec2 at, Vec2 size) {
    return createWidget<T>(game, std::move(name), canvas.transform(), {0, 0}, at, size);
  }
};

}  // namespace rl
