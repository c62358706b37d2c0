// The courier job of one player: the play scene's delivery content on a
// floating bike with a crash status, a main camera and chosen points.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/delivery/delivery_content.h"
#include "game/economy/delivery_controller.h"
#include "game/economy/delivery_distance.h"
#include "game/economy/delivery_earnings_text.h"
#include "game/economy/delivery_system.h"
#include "game/menus/game_prefs.h"
#include "game/menus/minimap_points.h"
#include "game/menus/preference_keys.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"
#include "tests/crash/crash_scene.h"

namespace rl::test {
namespace {

// Exercises one player's courier job from pick-up to payment, and the content it is built from.
// The fixture makes a camera, a screen and the job; a test then spawns a bike, replaces the job's
// points with its own and steps frames, because markers and button visibility follow over the next
// frames. Buttons are pressed through their click events, and results are read from button states,
// markers found by name, the earnings text and the stored balance. The tests at the end do without
// the fixture and cover the bag's fit, malformed content and the two text formatters.
GameObject* findChild(Transform& parent, const std::string& name) {
  for (int i = 0; i < parent.childCount(); ++i)
    if (parent.child(i)->gameObject().name() == name) return &parent.child(i)->gameObject();
  return nullptr;
}

class DeliveryJob : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& eye = scene.game.create("camera");
    // The label test measures its camera distance from this position, so changing it changes the
    // value expected there.
    eye.transform().setPosition({0, 3, -8});
    eye.addComponent<Camera>();
    eye.setTag(Camera::kMainCameraTag);
    screen = &createCanvas(scene.game, "Controles").gameObject();
    registerDeliveryContent(scene.game);
    job = addDeliveryJob(scene.game, *screen).getComponent<DeliverySystem>();
    pickUp = findChild(screen->transform(), kPickUpButtonName);
    dropOff = findChild(screen->transform(), kDeliverButtonName);
    // findChild returns null for an unknown name and looks at direct children only, so this line
    // relies on the job putting the text straight under the screen.
    earnings = findChild(screen->transform(), kEarningsTextName)->getComponent<Text>();
  }

  /// The local bike at the origin, carrying a bag model, and the first frames of the job.
  void spawnBike() {
    // Steps no frame itself, so a test can still set points, pay or preferences before the job
    // first sees the bike.
    status = &scene.bike("bike0", {});
    GameObject& bagModel = scene.game.create("bag", &status->transform());
    delivery = &status->gameObject().addComponent<DeliveryController>();
    delivery->bag = bagModel;
  }
  GameObject& point(Vec3 at) {
    GameObject& p = scene.game.create("ponto");
    p.transform().setPosition(at);
    return p;
  }
  void pointsAt(Vec3 pickUpAt, Vec3 dropOffAt) {
    // Replaces both lists with a single point each, so the random draw has one outcome. A marker
    // that already stands is not moved by this; a new draw is needed for that.
    job->getPoints = {point(pickUpAt)};
    job->deliverPoints = {point(dropOffAt)};
  }
  // Fires the click event directly, so a press gets through even when the button is hidden. The
  // distance test depends on that to go on to the drop-off at 4 and 4.2 m.
  static void press(GameObject* button) { button->getComponent<Button>()->onClick.invoke(); }
  Vec3 markerPosition(const char* templateId) {
    for (GameObject* o : scene.game.rootObjects())
      if (o->name() == templateId) return o->transform().position();
    // A place far from any test point, so a position check fails clearly when the marker is
    // missing.
    return {1e9f, 1e9f, 1e9f};
  }
  int markers() {
    int n = 0;
    // Each comparison adds 0 or 1. Both kinds are counted together, so a result of 1 also shows
    // that the previous marker went when the new one came.
    for (GameObject* o : scene.game.rootObjects())
      n += o->name() == "marcador de coleta" || o->name() == "marcador de entrega";
    return n;
  }

  CrashScene scene;
  GameObject* screen = nullptr;
  DeliverySystem* job = nullptr;
  GameObject* pickUp = nullptr;
  GameObject* dropOff = nullptr;
  Text* earnings = nullptr;
  // This and delivery stay null until spawnBike() runs.
  MotoStatus* status = nullptr;
  DeliveryController* delivery = nullptr;
};

TEST_F(DeliveryJob, NothingRunsBeforeTheLocalBikeExists) {
  scene.frame(5);
  EXPECT_EQ(markers(), 0);
  EXPECT_FALSE(pickUp->activeSelf());
  EXPECT_EQ(earnings->text, "R$ 0");
}

TEST_F(DeliveryJob, EachButtonShowsBelowFourMetresFromItsMarker) {
  struct Case {
    float metres;
    bool shown;
  };
  spawnBike();
  scene.frame();
  // Exactly 4 is hidden, so the limit itself is excluded. Shown and hidden cases alternate, so a
  // button that kept its state from the case before would be caught.
  for (const Case c : {Case{3.9f, true}, Case{4.f, false}, Case{0.5f, true}, Case{4.2f, false}}) {
    SCOPED_TRACE(c.metres);
    // The bike is at the origin, with the pick-up on the z axis and the drop-off on the x axis.
    // Both are c.metres away, so one number tests both buttons.
    pointsAt({0, 0, c.metres}, {c.metres, 0, 0});
    job->RandomizeGetPackagePoint();  // a new job at this case's points
    // One frame is not enough: the marker has to appear and then measure its distance before the
    // button follows.
    scene.frame(3);
    EXPECT_EQ(pickUp->activeSelf(), c.shown) << "pick-up";
    EXPECT_FALSE(dropOff->activeSelf());
    press(pickUp);
    scene.frame(3);
    EXPECT_FALSE(pickUp->activeSelf());
    EXPECT_EQ(dropOff->activeSelf(), c.shown) << "deliver";
  }
}

TEST_F(DeliveryJob, EveryPointIsOnTheMinimapWithTheCurrentTargetHighlighted) {
  spawnBike();
  pointsAt({0, 0, 2}, {30, 0, -40});
  scene.frame(3);
  auto highlighted = [&] {
    // Gathers every highlighted point, so comparing the whole list also proves that no second one
    // is lit.
    std::vector<std::pair<Vec2, std::string>> out;
    for (const auto& [id, p] : minimapPoints(scene.game).points())
      if (p.highlighted) out.emplace_back(p.position, p.label);
    return out;
  };
  EXPECT_EQ(minimapPoints(scene.game).points().size(), 2u) << "one pick-up and one drop-off point";
  using Marked = std::vector<std::pair<Vec2, std::string>>;
  // The map position is the world x and z with the height dropped: (0, 0, 2) becomes (0, 2), and
  // the drop-off at (30, 0, -40) becomes (30, -40).
  EXPECT_EQ(highlighted(), (Marked{{{0, 2}, "Coleta"}}));
  press(pickUp);
  // No frame is stepped after the press, so the highlight has to move within the click itself.
  EXPECT_EQ(highlighted(), (Marked{{{30, -40}, "Entrega"}}));
  scene.frame(2);
  scene.game.destroy(job->gameObject());
  scene.frame(2);
  EXPECT_TRUE(minimapPoints(scene.game).points().empty()) << "the job's points go with it";
}

TEST_F(DeliveryJob, AMarkerMadeBesideTheRiderShowsItsButtonOnlyOnceItHasMeasured) {
  spawnBike();
  // Both points are 1 m from the bike, well inside the limit, so only the missing measurement can
  // keep a button hidden.
  pointsAt({0, 0, 1}, {1, 0, 0});
  scene.frame();
  EXPECT_EQ(markers(), 1);
  EXPECT_FALSE(pickUp->activeSelf()) << "the frame the pick-up marker appears";
  scene.frame(2);
  ASSERT_TRUE(pickUp->activeSelf());
  press(pickUp);
  scene.frame();
  EXPECT_FALSE(dropOff->activeSelf()) << "the frame the drop-off marker appears";
  scene.frame(2);
  EXPECT_TRUE(dropOff->activeSelf());
}

TEST_F(DeliveryJob, CrashingBesideTheDropOffHidesTheDeliverButtonUntilTheRiderIsBack) {
  spawnBike();
  pointsAt({0, 0, 2}, {0, 0, 3});
  scene.frame(3);
  press(pickUp);
  scene.frame(3);
  ASSERT_TRUE(dropOff->activeSelf());
  status->dislodged.setValue(true);
  scene.frame(2);
  EXPECT_FALSE(dropOff->activeSelf());
  EXPECT_TRUE(delivery->isOnDelivery.value()) << "a crash does not cancel the job";
  status->dislodged.setValue(false);
  // Puts the bike back 3 m from the drop-off, so that distance cannot be what keeps the button
  // hidden.
  CrashScene::bodyOf(*status).setPosition({});
  scene.frame(2);
  EXPECT_TRUE(dropOff->activeSelf());
}

TEST_F(DeliveryJob, PickingUpCarriesTheBagAndDeliveringPaysAndStoresTheBalance) {
  write(prefsOf(scene.game), kDeliveryMoney, 10.5f);  // before the job's first frame
  spawnBike();
  pointsAt({0, 0, 2}, {0, 0, 3});
  scene.frame(3);
  EXPECT_EQ(earnings->text, "R$ 10,5");
  EXPECT_FALSE(delivery->isOnDelivery.value());
  EXPECT_FALSE(delivery->bag->activeSelf());
  const Vec3 pickUpAt = markerPosition("marcador de coleta");
  EXPECT_NEAR(distance(pickUpAt, {0, 0, 2}), 0, 1e-4f);

  press(pickUp);
  EXPECT_TRUE(delivery->isOnDelivery.value());
  EXPECT_TRUE(delivery->bag->activeSelf());
  scene.frame();
  EXPECT_EQ(markers(), 1) << "the pick-up marker went";
  EXPECT_NEAR(distance(markerPosition("marcador de entrega"), {0, 0, 3}), 0, 1e-4f);

  scene.frame(2);
  press(dropOff);
  // The pay is drawn at random, so the test takes it as the growth over the stored 10.5 and checks
  // only its range, ends included.
  const float paid = job->balance() - 10.5f;
  EXPECT_GE(paid, 20.f);
  EXPECT_LE(paid, 50.f);
  EXPECT_FLOAT_EQ(read(prefsOf(scene.game), kDeliveryMoney), job->balance());
  EXPECT_EQ(earnings->text, deliveryEarningsText(job->balance()));
  EXPECT_FALSE(delivery->isOnDelivery.value());
  EXPECT_FALSE(delivery->bag->activeSelf());
  EXPECT_FALSE(dropOff->activeSelf());
  scene.frame();
  EXPECT_EQ(markers(), 1) << "the next pick-up marker";
  EXPECT_EQ(read(prefsOf(scene.game), kWalletMoney), 0) << "the wallet is another balance";
}

TEST_F(DeliveryJob, APaymentOf20_004ShowsTwentyAndTheStoreKeepsTheUnroundedSum) {
  spawnBike();
  pointsAt({0, 0, 2}, {0, 0, 3});
  // With equal bounds the draw can only give 20.004. The balance starts at zero, so the stored sum
  // is that same value, compared exactly to show that rounding is applied to the text alone.
  job->min = job->max = 20.004f;
  scene.frame(3);
  press(pickUp);
  scene.frame(3);
  press(dropOff);
  EXPECT_EQ(earnings->text, "R$ 20");
  EXPECT_EQ(read(prefsOf(scene.game), kDeliveryMoney), 20.004f);
}

TEST_F(DeliveryJob, EveryPointOfAListIsDrawnAndASinglePointAlways) {
  spawnBike();
  // The two pick-up points differ only in z, so the marker's z tells which one was drawn.
  const Vec3 a{0, 0, 2}, b{0, 0, -2};
  job->getPoints = {point(a), point(b)};
  job->deliverPoints = {point({5, 0, 0})};
  scene.frame();
  std::set<float> pickUps, dropOffs;
  // If both points are equally likely, the chance that 60 draws miss one of them is 2 to the power
  // -59, so this does not fail by luck.
  for (int i = 0; i < 60; ++i) {
    job->RandomizeDeliverPackagePoint();
    // A frame after each draw lets the new marker replace the old one before its position is read;
    // the count of 1 at the end shows that none piled up.
    scene.frame();
    dropOffs.insert(markerPosition("marcador de entrega").x);
    job->RandomizeGetPackagePoint();
    scene.frame();
    pickUps.insert(markerPosition("marcador de coleta").z);
  }
  EXPECT_EQ(pickUps, (std::set<float>{a.z, b.z}));
  EXPECT_EQ(dropOffs, std::set<float>{5.f});
  EXPECT_EQ(markers(), 1);
}

TEST_F(DeliveryJob, TheLabelShowsWholeMetresTowardZeroAndKeepsItsSizeOnScreen) {
  spawnBike();
  // 12.9 tells truncation from rounding: the label has to read 12 m, where rounding would give 13
  // m.
  pointsAt({0, 0, 12.9f}, {0, 0, 3});
  scene.frame(3);
  GameObject* label = nullptr;
  for (DeliveryDistance* d : scene.game.findAll<DeliveryDistance>()) label = &d->gameObject();
  ASSERT_NE(label, nullptr);
  const DeliveryDistance& d = *label->getComponent<DeliveryDistance>();
  EXPECT_NEAR(d.distance, 12.9f, 1e-4f);
  EXPECT_EQ(d.distanceText->text, "12 m");
  EXPECT_NEAR(d.distanceFromCamera, distance({0, 3, -8}, {0, 0, 12.9f}), 1e-3f);
  // Scaling with the camera distance is what keeps the size on screen constant. Here the camera is
  // about 21.11 away, which gives a scale of about 0.633.
  EXPECT_NEAR(label->transform().localScale().x, d.distanceFromCamera * 0.03f, 1e-4f);
}

/// The world box round every mesh drawn at or under `root` (hidden ones left out).
struct Box {
  // Starts inside out, so the first point sets both ends. A box that got no points stays that way
  // and cuts nothing, so a hidden bag or piece would pass the check unnoticed.
  Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
  // On all three axes each box must reach past the other's near side by more than slack; being
  // apart on one axis is enough to be clear. With a slack of 0.005, a bag bottom at 1.000 over a
  // piece top at 1.004 does not cut, but a top at 1.006 does if the other axes overlap too.
  bool cuts(const Box& o, float slack) const {
    return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y &&
           o.min.y + slack < max.y && min.z + slack < o.max.z && o.min.z + slack < max.z;
  }
};
Box drawnBox(Game& game, const GameObject& root) {
  Box box;
  for (MeshRenderer* r : game.findAll<MeshRenderer>()) {
    if (!r->transform().isChildOf(root.transform())) continue;
    const Vec3 lo = r->mesh()->boundsMin(), hi = r->mesh()->boundsMax();
    // Bits 0, 1 and 2 of corner pick the high or low end of x, y and z; corner 5 is high x, low y,
    // high z. All eight are needed because, once the mesh is rotated, any of them can be the
    // outermost in the world.
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p = r->transform().transformPoint({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                                    corner & 4 ? hi.z : lo.z});
      box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
      box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
  }
  return box;
}

TEST(DeliveryContent, TheBagCutsIntoNoWorkshopPieceOfAnyBike) {
  Game game{GameConfig{.logToFile = false, .name = "bag-seat"}};
  game.log().setEcho(false);
  registerBikeTemplates(game);
  registerDeliveryContent(game);
  for (int t = 0; t < bikeTemplateCount(); ++t) {
    SCOPED_TRACE(bikeTemplateId(t));
    // Earlier bikes stay in the scene, so each template gets its own place 10 further along x.
    GameObject& bike = game.templates().instantiate(bikeTemplateId(t), {10.f * t, 0, 0}, Quat::identity());
    game.frame(1.f / 60);
    DeliveryController* delivery = bike.getComponent<DeliveryController>();
    ASSERT_TRUE(delivery && delivery->bag);
    // The bag is hidden while no delivery is under way, and hidden meshes are left out of the box,
    // so it has to be switched on to be measured.
    delivery->bag->setActive(true);
    for (Category* category : categoriesOf(bike)) {
      for (const Ref<ModPiece>& piece : category->pieces) {
        SCOPED_TRACE(piece->pieceName);
        // Fitted as the workshop fits it: that piece alone of its category.
        for (const Ref<ModPiece>& other : category->pieces) other->gameObject().setActive(other == piece);
        game.frame(1.f / 60);
        const Box bag = drawnBox(game, *delivery->bag);
        const Box fitted = drawnBox(game, piece->gameObject());
        // These are boxes round the meshes, not the meshes themselves, so a piece can fail here
        // though its surface only passes close to the bag.
        EXPECT_FALSE(bag.cuts(fitted, 0.005f)) << "bag from y " << bag.min.y << " to " << bag.max.y << ", piece from y "
                                               << fitted.min.y << " to " << fitted.max.y;
      }
      // Leaves the first piece alone fitted again, so the next category is measured on a bike with
      // a known fitting. A category needs at least one piece, since front() on an empty list is
      // undefined.
      category->pieces.front()->gameObject().setActive(true);
      for (size_t i = 1; i < category->pieces.size(); ++i) category->pieces[i]->gameObject().setActive(false);
    }
  }
}

TEST(DeliveryContent, AFileOfWrongKindsIsReadAsDefaultsAndAJobWithoutPointsPlacesNothing) {
  // The process id in the folder name keeps test runs that happen at the same time out of each
  // other's files.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("rl-delivery-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "delivery");
  // Every field has the wrong kind: a number for the bag, text and a list for the pay bounds, a
  // point with text in it, a bare number as a point, and an object where a list belongs. The
  // stream is a temporary, so the file is closed and complete at the end of this statement.
  std::ofstream(root / "delivery" / "delivery.json")
      << R"({"bag": 5, "reward": {"min": "lots", "max": [1]}, "getPoints": [[1, "x", 2], 7], "deliverPoints": {}})";
  ::setenv("RODALIVRE_CONTENT", root.c_str(), 1);
  CrashScene scene;
  registerDeliveryContent(scene.game);
  GameObject& screen = createCanvas(scene.game, "Controles").gameObject();
  DeliverySystem& job = *addDeliveryJob(scene.game, screen).getComponent<DeliverySystem>();
  ::unsetenv("RODALIVRE_CONTENT");
  // The folder goes before the checks, so everything the job needs from the file has to be read by
  // now.
  std::filesystem::remove_all(root);
  EXPECT_EQ(job.min, 20.f);
  EXPECT_EQ(job.max, 50.f);
  // The half-valid point is dropped whole; its two good numbers are not combined with a default
  // for the third.
  EXPECT_TRUE(job.getPoints.empty());
  MotoStatus& bike = scene.bike("bike0", {});
  bike.gameObject().addComponent<DeliveryController>();
  scene.frame(3);
  // Asks for a drop-off directly while the list is empty, which must neither fail nor leave a
  // marker.
  job.RandomizeDeliverPackagePoint();
  scene.frame(2);
  for (GameObject* o : scene.game.rootObjects()) EXPECT_NE(o->name(), "marcador de entrega");
}

TEST(DeliveryEarningsText, CentsTiesToEvenNoTrailingZerosAndADecimalComma) {
  struct Case {
    float balance;
    const char* text;
  };
  // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 cents goes to the even 12 and
  // 37.5 to the even 38. 20.004 and 99.999 round to whole amounts, which drop the comma and the
  // zeros, and the large balance shows that thousands are not separated.
  for (const Case c : {Case{20.004f, "R$ 20"}, Case{37.2845f, "R$ 37,28"}, Case{40.f, "R$ 40"}, Case{0.f, "R$ 0"},
                       Case{0.125f, "R$ 0,12"}, Case{0.375f, "R$ 0,38"}, Case{20.5f, "R$ 20,5"},
                       Case{1234567.5f, "R$ 1234567,5"}, Case{99.999f, "R$ 100"}})
    EXPECT_EQ(deliveryEarningsText(c.balance), c.text) << c.balance;
}

TEST(DeliveryDistanceText, TruncatesTowardZero) {
  EXPECT_EQ(deliveryDistanceText(12.9f), "12 m");
  // Rounding to the nearest metre would give 4 m here.
  EXPECT_EQ(deliveryDistanceText(3.99f), "3 m");
  EXPECT_EQ(deliveryDistanceText(0.f), "0 m");
}

}  // namespace
}  // namespace rl::test
