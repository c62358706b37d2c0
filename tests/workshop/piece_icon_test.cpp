// Icons drawn from the pieces themselves, without a GPU.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/workshop/piece_icon.h"

namespace rl {
namespace {

struct Pixel {
  uint8_t r, g, b, a;
};
// Pixels lie row by row, four bytes each, so in a 48-wide icon the pixel (24, 24) starts at byte
// (24 * 48 + 24) * 4 = 4704. Coordinates are not checked: callers stay within the sprite.
Pixel at(const Sprite& s, int x, int y) {
  const uint8_t* p = &s.rgba[static_cast<size_t>(y * s.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

class PieceIcon : public ::testing::Test {
 protected:
  Game game{GameConfig{.logToFile = false, .name = "icon-test"}};
};

TEST_F(PieceIcon, APieceIsDrawnInItsOwnColoursFittedToTheSquareOnClearGround) {
  GameObject& piece = game.create("peca");
  piece.transform().setPosition({40, 3, -7});  // where it stands in the world does not matter
  GameObject& part = game.create("parte", &piece.transform());
  part.transform().setLocalPosition({0, 0.2f, 0});
  part.addComponent<MeshRenderer>(boxMesh({0.3f, 0.1f, 0.5f}), std::make_shared<Material>("m", Color{0.9f, 0.1f, 0.1f}));
  part.setActive(false);  // a piece not shown now is drawn all the same

  const SpritePtr icon = renderPieceIcon(piece, 48);
  ASSERT_EQ(icon->width, 48);
  ASSERT_EQ(icon->rgba.size(), 48u * 48 * 4);
  // The box is red 0.9 against 0.1 for green and blue. Shading alters brightness, so the checks
  // ask for a ratio between channels, not exact bytes.
  const Pixel centre = at(*icon, 24, 24);
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(centre.r, 2 * centre.g) << "red, shaded";
  EXPECT_GT(centre.r, 2 * centre.b);
  for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}}) EXPECT_EQ(at(*icon, x, y).a, 0) << x << "," << y;
  // Counts the columns holding at least one fully opaque pixel. The limits are 28.8 and 43.2, so
  // 29 to 43 of the 48 columns pass: fewer means the piece is drawn too small, more means the
  // margin is gone.
  int drawnColumns = 0;
  for (int x = 0; x < 48; ++x) {
    bool any = false;
    for (int y = 0; y < 48; ++y) any = any || at(*icon, x, y).a == 255;
    drawnColumns += any;
  }
  EXPECT_GT(drawnColumns, 48 * 0.6) << "fitted to the square, within its margin";
  EXPECT_LT(drawnColumns, 48 * 0.9);
}

TEST_F(PieceIcon, APieceWithNothingToDrawGivesAClearPicture) {
  const SpritePtr icon = renderPieceIcon(game.create("vazio"), 16);
  // Starts at byte 3 and steps by 4, so only alpha is read; the colour bytes of a clear pixel may
  // hold anything.
  for (size_t p = 3; p < icon->rgba.size(); p += 4) ASSERT_EQ(icon->rgba[p], 0);
}

}  // namespace
}  // namespace rl
