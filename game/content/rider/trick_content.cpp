/*
 * Builds the tricks from a data file on two sides: as Trick objects on each fitted bike and as
 * choice buttons on the play screen. Both sides walk the same cached list in file order, and that
 * order is the link between them, since a button's value is the index of its trick in the bike's
 * controller. A trick's limbs are wired to the IK constraints that buildRider made, found by
 * object name, so the rider must be on the bike before the tricks are fitted.
 */
#include "game/content/rider/trick_content.h"

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/skeleton.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/content_path.h"
#include "game/content/rider/rider_seating.h"
#include "game/content/rider/trick_chooser.h"
#include "game/rider/hand_controller.h"
#include "game/rider/moto_anim_controller.h"
#include "game/rider/tricks/change_trick.h"
#include "game/rider/tricks/trick.h"
#include "game/rider/tricks/tricks_controller.h"
#include "game/ride/telemetry_fields.h"

namespace rl {

namespace {

using nlohmann::json;

/// The rig pieces behind one limb name of the tricks file.
struct LimbRig {
  const char* name;
  const char* constraint;  ///< the two-bone IK object under the rider's "rig"
  const char* handBone;    ///< the hand that opens, or nullptr for a foot
  bool left;
};
// The constraint names must equal those given in the rider template's limbIK calls, and the bone
// names need the seated model's prefix. A mismatch in a constraint name makes addLimb log the limb
// as unknown and leave it out.
constexpr LimbRig kLimbRigs[] = {
    {"rightFoot", "rightFootIK", nullptr, false},
    {"leftFoot", "leftFootIK", nullptr, true},
    {"rightHand", "rightHandIK", "mixamorig:RightHand", false},
    {"leftHand", "leftHandIK", "mixamorig:LeftHand", true},
};

const LimbRig* limbRig(const std::string& name) {
  for (const LimbRig& rig : kLimbRigs)
    if (name == rig.name) return &rig;
  return nullptr;
}

Vec3 mirroredIf(bool left, Vec3 v) { return left ? Vec3{-v.x, v.y, v.z} : v; }

// Anything but an array of three numbers gives zero, which makes a pose's offset optional.
Vec3 vec3Of(const json& v) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return {};
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

/// The seating point a pose offset is measured from, in the bike's frame.
Vec3 seatingPoint(const RiderSeating& seating, const std::string& from, bool left) {
  // An unknown word falls through to the peg. For the left hand, "grip" with the default seating
  // gives (-0.27, 1.05, 0.45).
  if (from == "grip") return mirroredIf(left, seating.grip);
  // The same point where buildRider places the rider's root, so it has no side to mirror.
  if (from == "seat") return {0, seating.seatHeight, -seating.MaxMin.y};
  return mirroredIf(left, seating.peg);
}

json readTricksFile(Game& game) {
  const std::filesystem::path file = contentPath("rider/tricks.json");
  std::ifstream in(file);
  // With exceptions off, a missing or malformed file yields a discarded value, which the next
  // check turns into a logged error instead of a throw.
  json data = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (data.is_discarded() || !data.contains("tricks") || !data["tricks"].is_array()) {
    game.log().error("tricks " + file.string() + " cannot be read; the bikes have no tricks");
    // Keeps the shape of a good file, so that callers can read "tricks" from it without a check of
    // their own.
    return json{{"tricks", json::array()}};
  }
  return data;
}

/// The tricks file, read once per game.
struct TrickDefinitions {
  json data;
  // Set after a failed read as well, so a broken file is reported once and not again for each
  // bike.
  bool read = false;
};

// The reference points into data held by the game's context, so callers can iterate over it
// without a copy.
const json& trickDefinitions(Game& game) {
  TrickDefinitions& defs = game.context().get<TrickDefinitions>();
  if (!defs.read) {
    defs.data = readTricksFile(game);
    defs.read = true;
  }
  return defs.data["tricks"];
}

// Gathered once per bike by fitTricks. The rig is certain to be there when a limb is added; the
// skeleton may be null, and then no hand is opened.
struct RiderParts {
  Transform* rider = nullptr;
  Transform* rig = nullptr;
  const Skeleton* skeleton = nullptr;
};

void addLimb(Game& game, Trick& trick, const json& def, const RiderParts& parts, const RiderSeating& seating,
             GameObject& bike) {
  const LimbRig* rig = limbRig(def.value("limb", std::string()));
  Transform* holder = rig ? parts.rig->find(rig->constraint) : nullptr;
  auto* ik = holder ? holder->gameObject().getComponent<TwoBoneIKConstraint>() : nullptr;
  // A constraint without a target is refused too, because the target is what the trick moves. Only
  // this limb is dropped; the trick keeps its others.
  if (!ik || !ik->target()) {
    game.log().error("tricks: unknown limb \"{}\"", def.value("limb", std::string()));
    return;
  }
  // Only the seating point is mirrored for a left limb, not the offset. With default pegs, an
  // offset of (-0.1, 0, 0) moves the left foot from x -0.17 out to -0.27, while the right one
  // would go inwards from 0.17 to 0.07.
  const Vec3 at = seatingPoint(seating, def.value("from", std::string("peg")), rig->left) + vec3Of(def.value("offset", json()));
  GameObject& pose = game.create(std::string("pose ") + rig->name, &trick.transform());
  // The trick object hangs on the bike and is given no offset of its own, so these coordinates are
  // read in the bike's frame.
  pose.transform().setLocalPosition(at);
  pose.transform().setLocalRotation(ik->target()->localRotation());

  Limb limb;
  // This is the marker the constraint reaches for, not the hand or foot bone; the limb follows it
  // through the IK.
  limb.limbToMove = ik->target()->gameObject();
  limb.moveTo = pose;
  // Any word but "rider" means the bike.
  limb.parent = def.value("parent", std::string("bike")) == "rider" ? parts.rider : &bike.transform();
  limb.tIk = ik;
  limb.willTouchGround = def.value("touchGround", false);
  // A hand opens only when three things agree: the limb is a hand, its entry asks for it, and the
  // skeleton has the bone. For a foot, "openHand" has no effect.
  if (rig->handBone && def.value("openHand", false) && parts.skeleton)
    if (Transform* hand = parts.skeleton->bone(rig->handBone)) limb.hand = hand->gameObject().getComponent<HandController>();
  trick.limbs.push_back(limb);
}

Trick& buildTrick(Game& game, GameObject& bike, const json& def, const RiderParts& parts, const RiderSeating& seating) {
  GameObject& object = game.create("trick " + def.value("name", std::string()), &bike.transform());
  Trick& trick = object.addComponent<Trick>();
  // Any other mode, or none, counts as WheelieAngle. Missing angles below keep the values the
  // Trick component starts with.
  trick.mode = def.value("mode", std::string()) == "AfterValue" ? Mode::AfterValue : Mode::WheelieAngle;
  trick.startAngle = def.value("start", trick.startAngle);
  trick.endAngle = def.value("end", trick.endAngle);
  // The presence of the key decides, not its value: "turnHandlebar": 0 still disables the handles,
  // with a rotation of 0.
  if (def.contains("turnHandlebar")) {
    trick.willDisableHandles = true;
    trick.handleRotationWhenDisabled = def.value("turnHandlebar", 0.f);
  }
  for (const json& limb : def.value("limbs", json::array())) addLimb(game, trick, limb, parts, seating, bike);
  return trick;
}

void fitTricks(Game& game, GameObject& bike, const json& bikeData) {
  RiderParts parts;
  // Searched by the names buildRider gives its objects. If the rider has not been seated yet, the
  // rig is null and the bike ends up without a TricksController.
  parts.rider = bike.transform().find("rider");
  parts.rig = parts.rider ? parts.rider->find("rig") : nullptr;
  const auto* anim = parts.rider ? parts.rider->gameObject().getComponent<MotoAnimController>() : nullptr;
  parts.skeleton = anim && anim->characterGeometry ? anim->characterGeometry->getComponent<Skeleton>() : nullptr;
  if (!parts.rig) return;  // a bike without a rider has no tricks
  const RiderSeating seating = riderSeatingFrom(bikeData.value("rider", json::object()));
  auto& controller = bike.addComponent<TricksController>();
  // Tricks are added in file order, even one whose limbs were all refused, so the indices stay
  // equal to the button values.
  for (const json& def : trickDefinitions(game)) controller.tricks.emplace_back(&buildTrick(game, bike, def, parts, seating));
}

void writeTrickTelemetry(GameObject& bike, json& line) {
  const auto* controller = bike.getComponent<TricksController>();
  if (!controller) return;
  line["trickActive"] = controller->Active.value();
  // No trick may be shown, and the progress then reads 0 and the flag false, which keeps the
  // columns present on a bike with a controller.
  const Trick* shown = controller->shownTrick();
  line["trickProgress"] = shown ? shown->progress : 0.f;
  line["onTrick"] = shown && shown->onTrick;
}

constexpr Key kTrickKeys[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5,
                              Key::Num6, Key::Num7, Key::Num8, Key::Num9};

// Right edge, between the camera switch and the throttle-with-wheelie button,
// centred under the camera switch; narrow enough to stay clear of the
// minimap on a 5:4 screen, where the centred map comes nearest to the edge.
constexpr Vec2 kChoiceSize{168, 44};
constexpr float kChoiceTop = -112, kChoiceStep = 48;

// Rows go downwards from the top: row 2 is at -112 - 2 * 48 = -208. The step exceeds the button
// height of 44, leaving a gap of 4.
Vec2 choicePlace(int row) { return {-16, kChoiceTop - kChoiceStep * static_cast<float>(row)}; }

Button& addChoiceFace(Game& game, Transform& screen, const std::string& name, const std::string& label, Color color) {
  auto& button = createWidget<Button>(game, name, screen, {1, 1}, choicePlace(0), kChoiceSize);
  Image& face = button.gameObject().addComponent<Image>();
  face.rounding = 8;
  face.color = color;
  // The label has to be the first child, because both TrickChooser and addTrickButtons read the
  // text from child 0.
  addLabel(button, label, 24);
  return button;
}

ChangeTrick& addChoiceButton(Game& game, Transform& screen, const std::string& label, int32_t value,
                             std::optional<Key> key, int row) {
  Button& button = addChoiceFace(game, screen, "Manobra " + std::to_string(value), label, ChangeTrick::kOtherFace);
  button.rectTransform().anchoredPosition = choicePlace(row);
  auto& choice = button.gameObject().addComponent<ChangeTrick>();
  choice.face = *button.gameObject().getComponent<Image>();
  choice.value = value;
  choice.key = key;
  // The listener holds a Ref, so a press does nothing once the choice no longer exists.
  Ref<ChangeTrick> target = choice;
  button.onClick.addListener([target] {
    if (ChangeTrick* c = target.get()) c->SelectTrick(c->value);
  });
  return choice;
}

}  // namespace

// The fitting needs a seated rider, so it has to run after the one that registerRiderContent adds.
void registerTrickContent(Game& game) {
  game.context().get<BikeFittings>().fittings.push_back(fitTricks);
  game.context().get<TelemetryFields>().fields.push_back(writeTrickTelemetry);
}

void addTrickButtons(Game& game, GameObject& playScreenRoot) {
  Transform& screen = playScreenRoot.transform();
  TrickChooser& chooser = playScreenRoot.addComponent<TrickChooser>();
  auto add = [&](const std::string& label, int32_t value, std::optional<Key> key) {
    // The row is the number of choices so far, read before the new one is added, so a choice and
    // its place share an index.
    const int row = static_cast<int>(chooser.choices.size());
    chooser.choices.emplace_back(&addChoiceButton(game, screen, label, value, key, row));
    chooser.places.push_back(choicePlace(row));
  };
  // Comes first, with -1 for no trick; this shifts the column by one, so trick 0 stands in row 1.
  add("Sem manobra", -1, Key::Num0);
  int32_t index = 0;
  for (const json& def : trickDefinitions(game)) {
    // Index 0 gets key 1, and so on up to key 9; from the tenth trick on, a choice has no key and
    // is made by its button alone.
    add(def.value("name", std::string()), index,
        index < static_cast<int32_t>(std::size(kTrickKeys)) ? std::optional<Key>(kTrickKeys[index]) : std::nullopt);
    ++index;
  }
  // Stands in the place of row 0, the same as the first choice, so the two must not be seen
  // together. It starts inactive, and the chooser's update turns it on when the column lacks room.
  Button& next = addChoiceFace(game, screen, "Manobra seguinte", "Sem manobra", ChangeTrick::kChosenFace);
  chooser.next = Ref<Button>(&next);
  chooser.nextLabel = Ref<Text>(next.transform().child(0)->gameObject().getComponent<Text>());
  next.gameObject().setActive(false);
}

}  // namespace rl
