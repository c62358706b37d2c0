// The slot chooser and the colour picker around one piece, as the workshop
// wires them: the chooser offers the piece's slots, the picker opens on the
// chosen slot's colour, and the picker's changes paint that slot on this
// device only. The game's own setting of the picker repaints nothing.
#include <gtest/gtest.h>

#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "tests/ui/ui_fixture.h"
#include "tests/workshop/piece_fixture.h"

namespace rl {
namespace {

constexpr Color kSeatBlack{0.1f, 0.1f, 0.1f, 1};
constexpr Color kTrimOrange{0.95f, 0.55f, 0.05f, 1};

struct PaintHandshake : UiFixture {
  Dropdown& chooser = widget<Dropdown>("Slots", {100, 500}, {300, 60});
  ColorPicker& picker = widget<ColorPicker>("ColorSelector", {100, 100}, {400, 300});
  ModPiece* piece = nullptr;
  std::vector<Color> pickerChanges;

  PaintHandshake() {
    game.frame(kFrame);  // the picker is set up: setting its colour now notifies
    chooser.onValueChanged.addListener([this](int) { showChosenSlot(); });
    picker.onColorChanged.addListener([this](Color c) {
      pickerChanges.push_back(c);
      piece->previewColor(ColorIndex(c.r, c.g, c.b, ModPiece::slotId(chooser.caption())));
    });
  }

  ModPiece& makePiece(bool primary, bool secondary) {
    GameObject& object = game.create("Banco esportivo");
    object.addComponent<MeshRenderer>(boxMesh(), std::vector<MaterialPtr>{test::PieceGame::material(kSeatBlack),
                                                                           test::PieceGame::material(kTrimOrange)});
    ModPiece& p = object.addComponent<ModPiece>();
    if (primary) test::enable(p.PrimaryColor, 0);
    if (secondary) test::enable(p.SecondaryColor, 1);
    game.frame(kFrame);
    return p;
  }

  /// A piece entry pressed: the chooser gets the slots, the picker the first slot's colour.
  void choose(ModPiece& p) {
    piece = &p;
    chooser.clearOptions();
    chooser.addOptions(p.slotNames());
    if (!p.slotNames().empty()) showChosenSlot();
  }
  void showChosenSlot() {
    const ColorIndex c = piece->slotColor(ModPiece::slotId(chooser.caption()));
    picker.setColor({c.r, c.g, c.b, 1});
  }
  Color drawn(int material) { return piece->gameObject().getComponent<MeshRenderer>()->materials()[material]->color(); }
};

TEST_F(PaintHandshake, ThePickerFollowsTheChosenSlotAndPaintsOnlyIt) {
  choose(makePiece(true, true));
  ASSERT_EQ(chooser.options().size(), 2u);
  EXPECT_EQ(chooser.caption(), "Primary");
  EXPECT_EQ(picker.color(), kSeatBlack);

  chooser.setValue(1);
  EXPECT_EQ(chooser.caption(), "Secondary");
  EXPECT_EQ(picker.color(), kTrimOrange) << "the picker moved to the secondary colour";
  EXPECT_EQ(drawn(0), kSeatBlack) << "switching slots repaints neither";
  EXPECT_EQ(drawn(1), kTrimOrange);
  EXPECT_EQ(pickerChanges.size(), 2u);

  const Vec2 pale = picker.squarePointFor(Color(1, 0.5f, 0.5f));
  input.pointerDown(0, pale);
  input.pointerUp(0);
  EXPECT_NEAR(drawn(1).g, picker.color().g, 1e-6f) << "the dragged colour is drawn on the chosen slot";
  EXPECT_NE(drawn(1), kTrimOrange);
  EXPECT_EQ(drawn(0), kSeatBlack);
  EXPECT_EQ(piece->secondary.value(), kTrimOrange) << "nothing committed";

  piece->ColorsUpdate();
  EXPECT_EQ(piece->secondary.value(), drawn(1));
  EXPECT_EQ(piece->primary.value(), kSeatBlack);
}

TEST_F(PaintHandshake, ASecondaryOnlyPieceOffersOneOptionAndOpensOnItsColour) {
  choose(makePiece(false, true));
  ASSERT_EQ(chooser.options().size(), 1u);
  EXPECT_EQ(chooser.caption(), "Secondary");
  EXPECT_EQ(picker.color(), kTrimOrange);
}

TEST_F(PaintHandshake, APieceWithoutSlotsEmptiesTheChooser) {
  choose(makePiece(true, true));
  choose(makePiece(false, false));
  EXPECT_TRUE(chooser.options().empty());
  EXPECT_EQ(chooser.caption(), "");
}

}  // namespace
}  // namespace rl
