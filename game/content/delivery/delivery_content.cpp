/*
 * Turns delivery.json into the courier job in two stages. Registration reads the file and hands
 * copies of its bag block to a bike fitting and to the template builders, which run later, when a
 * bike or template is built. The play scene then reads the file again for its points and reward
 * and joins two buttons to the job: one sets a drop-off point, the other pays and sets the next
 * pick-up. The job knows its markers only by template id, so registration has to come before
 * anything spawns them. Numbers, sizes and colours that cannot be used give way to built-in ones.
 */
#include "game/content/delivery/delivery_content.h"

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/content_path.h"
#include "game/economy/bag_seat.h"
#include "game/economy/delivery_controller.h"
#include "game/economy/delivery_distance.h"
#include "game/economy/delivery_system.h"
#include "game/rider/crash/moto_status.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"

namespace rl {

namespace {

using nlohmann::json;

constexpr const char* kLooseBagTemplateId = "bolsa solta";
constexpr const char* kPickUpMarkerTemplateId = "marcador de coleta";
constexpr const char* kDropOffMarkerTemplateId = "marcador de entrega";

// A file that cannot be opened leaves the stream failed, and parsing without exceptions turns
// that, like broken JSON, into a discarded value. Neither is an object, so both end in the same
// log line and an empty object. Callers can therefore call value() on the result, which would
// throw on any other JSON type.
json readDeliveryData(Game& game) {
  const std::filesystem::path file = contentPath("delivery/delivery.json");
  std::ifstream in(file);
  json data = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!data.is_object()) {
    game.log().error("delivery data " + file.string() + " cannot be read");
    return json::object();
  }
  return data;
}

/// The object under `key`, or an empty one when it is missing or not an object.
json objectAt(const json& data, const char* key) {
  // value() uses its default only when the key is absent. A key holding, say, a number comes back
  // as that number, hence the second test.
  const json found = data.value(key, json::object());
  return found.is_object() ? found : json::object();
}

bool isVec3(const json& v) {
  return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
}

Vec3 vec3Or(const json& v, Vec3 fallback) {
  if (!isVec3(v)) return fallback;
  const Vec3 read{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  // A number can be valid JSON and still too big for a float, as 1e39 is. One such component
  // rejects the whole vector, so read and fallback components are never mixed.
  return std::isfinite(read.x) && std::isfinite(read.y) && std::isfinite(read.z) ? read : fallback;
}

// Only a JSON number counts: "mass": "6" is a string and gives the fallback.
float numberOr(const json& object, const char* key, float fallback) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return fallback;
  const float read = found->get<float>();
  return std::isfinite(read) ? read : fallback;
}

Color colorOr(const json& v, Color fallback) {
  // The -1 fallback marks an unreadable colour, so it and a colour with a negative channel take
  // the same way out. Channels above 1 are clamped: [1.5, 0.5, 0] becomes 1, 0.5, 0, with alpha
  // set to 1.
  const Vec3 c = vec3Or(v, {-1, -1, -1});
  if (c.x < 0 || c.y < 0 || c.z < 0) return fallback;
  return {std::min(c.x, 1.f), std::min(c.y, 1.f), std::min(c.z, 1.f), 1};
}

// Each call makes its own material, named after the object, so recolouring one piece leaves the
// others as they are.
void addMesh(GameObject& object, MeshPtr mesh, Color color, bool shadows = true) {
  object.addComponent<MeshRenderer>(std::move(mesh), std::make_shared<Material>(object.name(), color))
      .setCastShadows(shadows);
}

/// A delivery box with a coloured lid, centred on `root`.
void drawBag(Game& game, GameObject& root, const json& bag) {
  const Vec3 size = vec3Or(bag.value("size", json()), {0.42f, 0.4f, 0.38f});
  addMesh(root, boxMesh(size), colorOr(bag.value("color", json()), {0.85f, 0.16f, 0.12f}));
  GameObject& lid = game.create("tampa", &root.transform());
  // The lid is centred on the top face of the box. With the default height of 0.4 it sits at 0.2
  // and, being 0.04 thick, spans 0.18 to 0.22; the 4% overhang keeps its sides from coinciding
  // with the box's.
  lid.transform().setLocalPosition({0, size.y * 0.5f, 0});
  addMesh(lid, boxMesh({size.x * 1.04f, 0.04f, size.z * 1.04f}),
          colorOr(bag.value("lidColor", json()), {0.95f, 0.82f, 0.2f}));
}

/// The drawn piece of that name among the bike's workshop categories, or nullptr.
GameObject* pieceNamed(GameObject& bike, const std::string& name) {
  // The first match wins, and empty references are passed over. Only categories already on the
  // bike are searched, so the workshop pieces must be there before the bag is fitted.
  for (const Category* category : categoriesOf(bike))
    for (const Ref<ModPiece>& piece : category->pieces)
      if (piece && piece->pieceName == name) return &piece->gameObject();
  return nullptr;
}

/// The bag's seat: its place on the bike and, for a bike with pieces that
/// take that place (under "over"), its places on top of them.
void seatBag(const json& bag, GameObject& bike, GameObject& model) {
  BagSeat& seat = model.addComponent<BagSeat>();
  // Three levels, most specific first: the entry under the bike's own name, the bag's "default",
  // then the built-in place behind the rider. The bike's object name must equal the key in the
  // file exactly.
  seat.usual = vec3Or(objectAt(bag, "positions").value(bike.name(), json()),
                      vec3Or(bag.value("default", json()), {0, 1.2f, -0.88f}));
  const json raisers = objectAt(bag, "over").value(bike.name(), json::array());
  for (const json& raiser : raisers.is_array() ? raisers : json::array()) {
    const json name = raiser.is_object() ? raiser.value("piece", json()) : json();
    GameObject* piece = name.is_string() ? pieceNamed(bike, name.get<std::string>()) : nullptr;
    // A raiser whose piece this bike does not have is left out without a log line. A piece is
    // found only when the raiser is an object, so value() is valid here; without a usable position
    // the raiser keeps the usual place. The list keeps the file's order.
    if (piece) seat.raisers.push_back({Ref<GameObject>(piece), vec3Or(raiser.value("position", json()), seat.usual)});
  }
  model.transform().setLocalPosition(seat.usual);
}

void fitBag(const json& bag, Game& game, GameObject& bike, const json& /*bikeData*/) {
  GameObject& model = game.create("bag", &bike.transform());
  seatBag(bag, bike, model);
  drawBag(game, model, bag);
  // The bag starts hidden, and the controller gets the reference it needs to show it.
  model.setActive(false);
  DeliveryController& delivery = bike.addComponent<DeliveryController>();
  delivery.bag = model;
  // A bagPrefab from the bike's own crash block wins; only an empty one is filled in. The
  // MotoStatus comes from the crash fitting, so that fitting must run before this one for the
  // loose bag to be set.
  if (auto* status = bike.getComponent<MotoStatus>(); status && status->bagPrefab.empty())
    status->bagPrefab = kLooseBagTemplateId;
}

GameObject& buildLooseBag(Game& game, const json& bag) {
  GameObject& root = game.create(kLooseBagTemplateId);
  drawBag(game, root, bag);
  // The collider reads the same key with the same fallback as drawBag; change both together or the
  // drawn and solid boxes differ. The lid is outside it.
  root.addComponent<BoxCollider>().setSize(vec3Or(bag.value("size", json()), {0.42f, 0.4f, 0.38f}));
  const float mass = numberOr(bag, "mass", 6.f);
  // Zero or a negative mass in the file also becomes 6.
  root.addComponent<RigidBody>().setMass(mass > 0 ? mass : 6.f);
  return root;
}

/// A ring on the ground with a slim post to ride to (child 0) and, as child 1,
/// the world-space label with the distance, drawn above the point it stands on.
GameObject& buildMarker(Game& game, const char* id, const char* title, Color color) {
  // The order of creation fixes the child indices: the ring is made first and the canvas second.
  // The post hangs from the ring, not the root, so that it does not take index 1.
  GameObject& root = game.create(id);
  GameObject& ring = game.create("anel", &root.transform());
  ring.transform().setLocalPosition({0, 0.03f, 0});
  addMesh(ring, cylinderMesh(2.f, 0.06f, 32), color, false);
  GameObject& post = game.create("poste", &ring.transform());
  // Half the post's height of 3, so it stands on the ring's centre instead of running through the
  // ground.
  post.transform().setLocalPosition({0, 1.5f, 0});
  addMesh(post, cylinderMesh(0.08f, 3.f, 10), color);

  Canvas& canvas = createCanvas(game, "rotulo", Canvas::RenderMode::WorldSpace, &root.transform());
  canvas.worldUnitsPerCanvasUnit = 0.025f;  // about 200 pixels wide on a 720-pixel-high screen
  RectTransform& rect = *canvas.gameObject().getComponent<RectTransform>();
  rect.sizeDelta = {260, 110};
  // A negative pivot puts the point below the rectangle: 1.6 x 110 = 176 units, at 0.025 each 4.4
  // world units up to the label's lower edge, while the post ends near 3.
  rect.pivot = {0.5f, -1.6f};  // the text floats above the point, clear of the post
  auto& plate = createWidget<Image>(game, "fundo", canvas.transform(), {0.5f, 0.5f}, {0, 0}, {260, 110});
  plate.color = {0.05f, 0.06f, 0.08f, 0.7f};
  plate.raycastTarget = false;
  Text& heading = createWidget<Text>(game, "titulo", canvas.transform(), {0.5f, 1}, {0, -6}, {250, 48});
  heading.text = title;
  heading.fontSize = 38;
  heading.color = color;
  Text& metres = createWidget<Text>(game, "distancia", canvas.transform(), {0.5f, 0}, {0, 6}, {250, 50});
  metres.fontSize = 40;
  canvas.gameObject().addComponent<DeliveryDistance>().distanceText = metres;
  return root;
}

std::vector<Ref<GameObject>> makePoints(Game& game, const json& list, const char* name) {
  std::vector<Ref<GameObject>> points;
  // Without a list the result is empty and nothing is logged here; a list that yields no point at
  // all is logged below.
  if (!list.is_array()) return points;
  for (const json& p : list) {
    // An unusable entry is dropped and the rest move up, so a point's index may differ from its
    // place in the file.
    if (!isVec3(p)) continue;
    GameObject& point = game.create(name);
    point.transform().setPosition(vec3Or(p, {}));
    points.emplace_back(point);
  }
  if (points.empty()) game.log().error(std::string("delivery data has no usable ") + name);
  return points;
}

// Both job buttons are given the same position, so at most one should be active at a time. They
// start hidden, and the DeliverySystem gets references to them.
Button& addJobButton(Game& game, GameObject& screen, const char* name, Vec2 position) {
  // Bottom middle, right of the joystick's area and left of the brake.
  auto& button = createWidget<Button>(game, name, screen.transform(), {0.5f, 0}, position, {240, 90});
  addLabel(button, name, 34);
  button.gameObject().setActive(false);
  return button;
}

// Right of the options button, on its row: below it the left edge belongs to
// the steering buttons and the wheelie button once the screen is short.
Text& addEarnings(Game& game, GameObject& screen) {
  Text& text = createWidget<Text>(game, kEarningsTextName, screen.transform(), {0, 1}, {196, -190}, {210, 50});
  text.fontSize = 36;
  text.alignment = TextAnchor::MiddleLeft;
  text.color = {0.55f, 0.95f, 0.45f, 1};
  text.wrap = false;
  // Pale green on the pale plaza and walls: a dark rim keeps it readable, as on the speed.
  text.outlineWidth = 2.5f;
  text.outlineColor = {0.08f, 0.08f, 0.1f, 0.9f};
  return text;
}

}  // namespace

void registerDeliveryContent(Game& game) {
  const json data = readDeliveryData(game);
  const json bag = objectAt(data, "bag");
  // The bag block is captured by value because these callbacks outlive this function. Later edits
  // to the file do not reach them.
  game.context().get<BikeFittings>().fittings.push_back(
      [bag](Game& g, GameObject& bike, const json& bikeData) { fitBag(bag, g, bike, bikeData); });
  game.templates().add(kLooseBagTemplateId, [bag](Game& g) -> GameObject& { return buildLooseBag(g, bag); });
  game.templates().add(kPickUpMarkerTemplateId, [](Game& g) -> GameObject& {
    return buildMarker(g, kPickUpMarkerTemplateId, "Coleta", {1.0f, 0.78f, 0.15f, 1});
  });
  game.templates().add(kDropOffMarkerTemplateId, [](Game& g) -> GameObject& {
    return buildMarker(g, kDropOffMarkerTemplateId, "Entrega", {0.3f, 0.85f, 1.0f, 1});
  });
}

GameObject& addDeliveryJob(Game& game, GameObject& playScreen) {
  const json data = readDeliveryData(game);
  GameObject& holder = game.create("DeliverySystem");
  DeliverySystem& job = holder.addComponent<DeliverySystem>();
  job.getPackagePrefab = kPickUpMarkerTemplateId;
  job.deliverPackagePrefab = kDropOffMarkerTemplateId;
  job.getPoints = makePoints(game, data.value("getPoints", json()), "ponto de coleta");
  job.deliverPoints = makePoints(game, data.value("deliverPoints", json()), "ponto de entrega");
  const json reward = objectAt(data, "reward");
  job.min = numberOr(reward, "min", job.min);
  // The maximum is never below the minimum: a reward of min 50 and max 20 gives 50 for both. A key
  // left out keeps the component's own default.
  job.max = std::max(job.min, numberOr(reward, "max", job.max));

  // The listeners hold a Ref and test it before use, since a button on the play screen may outlive
  // the job.
  Ref<DeliverySystem> system = job;
  Button& pickUp = addJobButton(game, playScreen, kPickUpButtonName, {70, 30});
  pickUp.onClick.addListener([system] {
    if (system) system->RandomizeDeliverPackagePoint();
  });
  Button& deliver = addJobButton(game, playScreen, kDeliverButtonName, {70, 30});
  // The delivery is paid before the next pick-up point is drawn, which closes the loop back to the
  // first button.
  deliver.onClick.addListener([system] {
    if (!system) return;
    system->AddMoney();
    system->RandomizeGetPackagePoint();
  });
  job.getPackageBtn = pickUp.gameObject();
  job.deliverPackageBtn = deliver.gameObject();
  job.moneyText = addEarnings(game, playScreen);
  return holder;
}

}  // namespace rl
