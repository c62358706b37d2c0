// The workshop menus of a rider, with another player watching the rider's
// bike, in memory and over real UDP on loopback: the lists, the framing of a
// category, the slot chooser and the colour picker, and the points where the
// paint is committed for everyone.
#include <gtest/gtest.h>

#include "engine/orbit/orbit_rig.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"
#include "game/workshop/oficina_dropdown_controller.h"
#include "game/workshop/oficina_menu.h"
#include "game/workshop/piece_holder.h"
#include "tests/workshop/workshop_session.h"

namespace rl::test {
namespace {

// Plays the workshop menus through their buttons and picker, and reads the outcome on the rider's
// own bike and on the watcher's copy of it. Entries are pressed by index, which means a category
// while onPieces is false and a piece of the open category once it is true. Paint passes through
// two stages: a drag changes what slotColor gives on the rider's device, and a later press or step
// back commits it to the piece's networked value. The tests let the session settle before they
// read a commit on the watcher's side.
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};

// Compares each channel to within 0.001 and leaves alpha out: a red of 0.9005 matches 0.9, while
// 0.902 does not.
bool near(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

class OficinaMenus : public SessionTest {
 protected:
  void SetUp() override {
    rider = addWorkshopRider(s.host());
    watcher = addWorkshopRider(s.client("watcher"));
    rider.bike = rider.peer->spawn(bikeTemplateId(0), kServerClientId, {0, 0.05f, 0});
    // The helper watched() dereferences the watcher's copy of the bike without a null check, so no
    // test may start before the spawn has arrived there.
    ASSERT_TRUE(s.runUntil([&] { return rider.bikeOn(*watcher.peer) != nullptr; }));
    s.settle();
    placeSpot(rider, rider.ownBike().transform().position());
    menu = rider.system->oficinaCanvas->getComponent<OficinaMenu>();
    ASSERT_NE(menu, nullptr);
  }

  void enter() {
    rider.enter();
    s.frame();  // the screens' first frame
  }
  // Index 0 is the exhausts and 1 the seats, in the order categoriesOf lists them; an index past
  // the end throws.
  Category& category(size_t i) { return *categoriesOf(rider.ownBike()).at(i); }
  /// The watcher's copy of the rider's piece `i` of category `c`.
  ModPiece& watched(size_t c, size_t i) { return *categoriesOf(*rider.bikeOn(*watcher.peer)).at(c)->pieces.at(i); }
  // A failed ASSERT leaves just this helper, and the test body runs on. Fetch entries again after
  // a press, since opening a category replaces the list.
  void press(size_t entry) {
    ASSERT_LT(entry, menu->entries().size());
    menu->entries()[entry]->getComponent<Button>()->onClick.invoke();
    s.frame();
  }
  GameObject& selector() { return *menu->ColorSelector; }
  ColorPicker& picker() { return *selector().getComponent<ColorPicker>(); }
  // Also read while the selector is hidden, as for the seat without slots, so the lookup has to
  // reach it there too.
  Dropdown& chooser() { return *selector().getComponentInChildren<Dropdown>(true); }
  std::vector<std::string> offered() {
    std::vector<std::string> texts;
    for (const Dropdown::Option& o : chooser().options()) texts.push_back(o.text);
    return texts;
  }
  /// What a finger on the picker does: a colour picked, raised to the workshop.
  void drag(Color c) {
    // The picker has to be set up before its colour is set, because the drag counts only if the
    // change is notified and reaches the piece.
    ASSERT_TRUE(picker().setUp());
    picker().setColor(c);
    s.frame();
  }
  // Takes slotColor, which includes a preview not yet committed, whereas primary.value() changes
  // at the commit. Comparing the two tells the stages apart.
  static Color painted(ModPiece& p, int32_t slot) {
    const ColorIndex c = p.slotColor(slot);
    return {c.r, c.g, c.b, 1};
  }

  Session s = session();
  WorkshopRider rider, watcher;
  OficinaMenu* menu = nullptr;
};

TEST_P(OficinaMenus, TheCategoryListNamesEveryCategoryWithAnIconDrawnFromItsPiece) {
  enter();
  const std::vector<Category*> all = categoriesOf(rider.ownBike());
  ASSERT_GE(all.size(), 3u);
  ASSERT_EQ(menu->entries().size(), all.size());
  EXPECT_FALSE(menu->onPieces);
  EXPECT_FALSE(selector().activeSelf());
  ASSERT_TRUE(menu->ListFrame);
  // Frame height divided by entry height gives the rows that fit. With three entries the result
  // must lie above 3 and below 3.6, which leaves room for a margin but not for a fourth row.
  const float rows = menu->ListFrame->sizeDelta.y / menu->entries()[0]->getComponent<RectTransform>()->sizeDelta.y;
  EXPECT_GT(rows, all.size()) << "the frame holds every entry";
  EXPECT_LT(rows, all.size() + 0.6f) << "and no empty row";
  for (size_t i = 0; i < all.size(); ++i) {
    GameObject& entry = *menu->entries()[i];
    EXPECT_EQ(entry.getComponentInChildren<Text>()->text, all[i]->categoryName);
    const Image* icon = entry.transform().child(1)->gameObject().getComponent<Image>();
    ASSERT_TRUE(icon && icon->sprite);
    int drawn = 0;
    // Starts at byte 3 and steps by 4 to visit the alpha of each RGBA pixel, counting the fully
    // opaque ones; an icon left transparent would count 0.
    for (size_t p = 3; p < icon->sprite->rgba.size(); p += 4) drawn += icon->sprite->rgba[p] == 255;
    EXPECT_GT(drawn, 100) << "the piece fills a good part of its icon";
  }
}

TEST_P(OficinaMenus, ACategoryIsFramedAndListedAndStepsBackToTheCategoriesWithTheCameraReset) {
  enter();
  GameObject& pivot = *OficinaController::pivoCamera(rider.game());
  OrbitRig& rig = *OficinaController::orbitRigCam(rider.game());
  // Copies taken before the press, since framing changes this same pivot and rig. The pivot's rest
  // is kept in local space, so it can be compared later wherever its parent stands.
  const Vec3 restPivot = pivot.transform().localPosition();
  const Orbit restOrbit = rig.orbits[OrbitRig::kMiddle];
  Category& exhausts = category(0);

  press(0);
  EXPECT_TRUE(menu->onPieces);
  EXPECT_LT(distance(pivot.transform().position(), exhausts.pivotPoint()), 1e-4f);
  EXPECT_FLOAT_EQ(rig.orbits[OrbitRig::kMiddle].height, exhausts.height);
  EXPECT_FLOAT_EQ(rig.orbits[OrbitRig::kMiddle].radius, exhausts.radius);
  // An ASSERT, as the loop below indexes the entries by piece number.
  ASSERT_EQ(menu->entries().size(), exhausts.pieces.size());
  for (size_t i = 0; i < exhausts.pieces.size(); ++i)
    EXPECT_EQ(menu->entries()[i]->getComponentInChildren<Text>()->text, exhausts.pieces[i]->pieceName);
  EXPECT_FALSE(selector().activeSelf()) << "until a piece is chosen";

  rider.back();
  s.frame();
  EXPECT_FALSE(menu->onPieces);
  EXPECT_EQ(menu->entries().size(), categoriesOf(rider.ownBike()).size());
  EXPECT_TRUE(rider.controller().isOnShop.value()) << "the first press only steps back";
  EXPECT_LT(distance(pivot.transform().localPosition(), restPivot), 1e-5f);
  EXPECT_FLOAT_EQ(rig.orbits[OrbitRig::kMiddle].radius, restOrbit.radius);
  EXPECT_FLOAT_EQ(rig.orbits[OrbitRig::kMiddle].height, restOrbit.height);

  rider.back();
  EXPECT_FALSE(rider.controller().isOnShop.value()) << "the second press leaves";
}

TEST_P(OficinaMenus, TheKeyboardsBackStepsBackLikeVoltarAndDoesNotQuit) {
  enter();
  press(0);
  ASSERT_TRUE(menu->onPieces);
  // The first Escape closes the piece list and stays inside; the second leaves the workshop.
  for (bool inside : {true, false}) {
    rider.game().input().setKey(Key::Escape, true);
    s.frame();
    // The key is up for a whole frame, so the next pass is a new press and not the same one held
    // down.
    rider.game().input().setKey(Key::Escape, false);
    s.frame();
    EXPECT_FALSE(menu->onPieces);
    EXPECT_EQ(rider.controller().isOnShop.value(), inside);
  }
  EXPECT_FALSE(rider.game().quitRequested());
}

// A, recoloured, then B commits A; B recoloured, then A again commits B.
// The watcher receives each colour only once it is committed, and (the rider
// being hidden from everyone while inside) sees it once the rider is out.
TEST_P(OficinaMenus, ChoosingAnotherPieceCommitsThePaintOfThePieceChosenBefore) {
  enter();
  press(0);  // the exhausts
  ModPiece& a = *category(0).pieces[1];
  ModPiece& b = *category(0).pieces[2];

  press(1);  // A
  EXPECT_EQ(category(0).active.value(), 1);
  drag(kRed);
  EXPECT_TRUE(near(painted(a, ModPiece::kPrimarySlot), kRed)) << "at once on the rider's device";
  s.settle();
  EXPECT_FALSE(near(watched(0, 1).primary.value(), kRed)) << "nothing is sent before the commit";

  press(2);  // B: A is committed
  EXPECT_TRUE(near(a.primary.value(), kRed));
  s.settle();
  EXPECT_TRUE(near(watched(0, 1).primary.value(), kRed));
  // The chosen index travels without waiting for B's paint: the watcher already holds 2, while B's
  // colour is committed only when A is pressed again.
  EXPECT_EQ(categoriesOf(*rider.bikeOn(*watcher.peer))[0]->active.value(), 2);
  drag(kBlue);
  EXPECT_FALSE(near(b.primary.value(), kBlue));

  press(1);  // A again: B is committed
  EXPECT_TRUE(near(b.primary.value(), kBlue));
  // Returning to A must leave its committed red alone, even though the last colour dragged was
  // blue.
  EXPECT_TRUE(near(a.primary.value(), kRed));
  s.settle();
  EXPECT_TRUE(near(watched(0, 2).primary.value(), kBlue));

  // The first step closes the piece list, the second leaves the workshop and makes the bike
  // visible to the watcher again.
  rider.back();
  rider.back();
  s.settle();
  ASSERT_TRUE(watcher.sees(rider));
  EXPECT_TRUE(near(painted(watched(0, 1), ModPiece::kPrimarySlot), kRed)) << "the piece shown, in its colour";
}

TEST_P(OficinaMenus, SteppingBackFromThePieceListCommitsTheChosenPiece) {
  enter();
  press(1);  // the seats
  press(2);
  ModPiece& seat = *category(1).pieces[2];
  drag(kRed);
  rider.back();
  // Checked before another frame is stepped: the commit belongs to the step back itself.
  EXPECT_TRUE(near(seat.primary.value(), kRed));
  s.settle();
  EXPECT_TRUE(near(watched(1, 2).primary.value(), kRed));
}

// Pieces that have never been shown have not started: their first press
// resolves their slots like any later one.
TEST_P(OficinaMenus, TheChooserOffersThePiecesSlotsAndThePickerOpensOnTheFirstSlotsColour) {
  ModPiece& both = *category(0).pieces[1];
  ModPiece& secondaryOnly = *category(0).pieces[2];
  ModPiece& unpainted = *category(1).pieces[1];
  // If the slots were resolved already, the first press below would prove nothing about resolving
  // them.
  ASSERT_FALSE(both.slotsResolved());
  secondaryOnly.PrimaryColor.enabled = false;  // authored so, before the pieces start
  unpainted.PrimaryColor.enabled = unpainted.SecondaryColor.enabled = false;
  enter();
  press(0);

  press(1);  // both slots, on its first press
  EXPECT_EQ(offered(), (std::vector<std::string>{"Primary", "Secondary"}));
  EXPECT_TRUE(selector().activeSelf());
  const Color primaryBefore = painted(both, ModPiece::kPrimarySlot);
  const Color secondaryBefore = painted(both, ModPiece::kSecondarySlot);
  // With equal colours, a picker that failed to move to the other slot could not be noticed.
  ASSERT_FALSE(near(primaryBefore, secondaryBefore));
  EXPECT_TRUE(near(picker().color(), primaryBefore));
  chooser().setValue(1);  // the player picks "Secondary"
  s.frame();
  EXPECT_TRUE(near(picker().color(), secondaryBefore)) << "the picker moves to the secondary colour";
  // Moving the picker to another slot's colour must not count as painting, or the secondary colour
  // could land on the primary slot.
  EXPECT_TRUE(near(painted(both, ModPiece::kPrimarySlot), primaryBefore)) << "and changes neither slot";
  EXPECT_TRUE(near(painted(both, ModPiece::kSecondarySlot), secondaryBefore));
  drag(kBlue);
  EXPECT_TRUE(near(painted(both, ModPiece::kSecondarySlot), kBlue)) << "the chosen slot is painted";
  EXPECT_TRUE(near(painted(both, ModPiece::kPrimarySlot), primaryBefore));

  press(2);  // only the secondary slot
  EXPECT_EQ(offered(), std::vector<std::string>{"Secondary"});
  EXPECT_TRUE(selector().activeSelf());
  // The first slot offered is the secondary one here, so the picker has to open on its colour and
  // not on the disabled primary's.
  EXPECT_TRUE(near(picker().color(), painted(secondaryOnly, ModPiece::kSecondarySlot)));

  // One step back reaches the category list, so the next press picks a category and the one after
  // it a piece.
  rider.back();
  press(1);  // the seats
  press(1);  // no slot at all
  EXPECT_TRUE(offered().empty());
  EXPECT_FALSE(selector().activeSelf());
}

TEST_P(OficinaMenus, ReEnteringShowsTheCategoryListWithThePickerHidden) {
  enter();
  press(0);
  press(1);
  // The picker must really be open on leaving, or finding it hidden after re-entering would show
  // nothing.
  ASSERT_TRUE(selector().activeSelf());
  rider.back();
  rider.back();
  s.frame();
  enter();
  EXPECT_FALSE(menu->onPieces);
  EXPECT_EQ(menu->entries().size(), categoriesOf(rider.ownBike()).size());
  EXPECT_FALSE(selector().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Workshop, OficinaMenus, ::testing::Values(Medium::InMemory, Medium::Udp), mediumName);

}  // namespace
}  // namespace rl::test
