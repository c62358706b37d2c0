/*
 * Builds bikes from their JSON data: a full bike with bodies, joints and controllers, a model with
 * the same node layout but without those, and the name plate template. A full build starts with
 * the body, since the front and rear assemblies are jointed to it, then adds the drawn parts, and
 * then hands the collected nodes to the controller and the suspension manager. The fittings from
 * the game context run last. Entries read with at() are required and throw when missing, while the
 * others fall back to defaults.
 */
#include "game/content/bikes/bike_builder.h"

#include <memory>

#include "engine/core/game.h"
#include "engine/net/network_object.h"
#include "engine/net/network_transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/moto_controller.h"
#include "game/bike/moto_suspension_manager.h"
#include "game/bike/remote_bike_bodies.h"
#include "game/content/bikes/bike_custom_parts.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/bikes/bike_json.h"
#include "game/content/bikes/bike_shapes.h"

namespace rl {

namespace {

using nlohmann::json;
using Motion = ConfigurableJointMotion;

/// The objects of one bike under construction, by the names the data file uses.
struct BikeNodes {
  GameObject* root = nullptr;
  GameObject* handles = nullptr;
  GameObject* upperFork = nullptr;
  GameObject* fSuspension = nullptr;
  GameObject* fPhysicsWheel = nullptr;
  GameObject* fVisualWheel = nullptr;
  // Both pointers for the second front wheel stay null on a bike without a "secondFront" entry,
  // and the controller is handed those nulls.
  GameObject* secondaryFPhysicsWheel = nullptr;
  GameObject* secondaryFVisualWheel = nullptr;
  GameObject* rSuspension = nullptr;
  GameObject* rPhysicsWheel = nullptr;
  GameObject* rVisualWheel = nullptr;
  GameObject* spring = nullptr;
  // Stays null when the file has no "pedals" block.
  GameObject* pedals = nullptr;

  // Any name not listed here gives the root, which is how "body" resolves without a branch of its
  // own. The wheels are not listed, so a part that names one lands on the root. Matching is
  // case-sensitive, and "Pedals" needs its capital.
  GameObject* byName(const std::string& name) const {
    if (name == "handles") return handles;
    if (name == "upperFork") return upperFork;
    if (name == "fSuspension") return fSuspension;
    if (name == "rSuspension") return rSuspension;
    if (name == "spring") return spring;
    if (name == "Pedals") return pedals;
    return root;
  }
};

// The position is relative to the parent, so a caller holding a position in bike space must first
// subtract the parent's own.
GameObject& child(Game& game, const char* name, GameObject& parent, Vec3 localPosition) {
  GameObject& object = game.create(name, &parent.transform());
  object.transform().setLocalPosition(localPosition);
  return object;
}

void addMesh(GameObject& object, MeshPtr mesh, Color color) {
  object.addComponent<MeshRenderer>(std::move(mesh), std::make_shared<Material>(object.name(), color));
}

/// A joint that holds `object`'s body to `connected` with every axis locked;
/// callers free the axes that move. The connected anchor is fixed where the
/// object sits now, so re-taking the reference (steering) never lets a wheel
/// creep away from its axle.
ConfigurableJoint& lockedJoint(GameObject& object, RigidBody& connected) {
  auto& joint = object.addComponent<ConfigurableJoint>();
  joint.setAutoConfigureConnectedAnchor(false);
  joint.setConnectedBody(&connected);
  // Computed from the current world position, so the object must already stand in its final place
  // when the joint is made.
  joint.setConnectedAnchor(connected.transform().inverseTransformPoint(object.transform().position()));
  // The list holds pointers to the six axis setters, three linear and three angular, so one loop
  // locks them all.
  for (auto set : {&ConfigurableJoint::setXMotion, &ConfigurableJoint::setYMotion, &ConfigurableJoint::setZMotion,
                   &ConfigurableJoint::setAngularXMotion, &ConfigurableJoint::setAngularYMotion,
                   &ConfigurableJoint::setAngularZMotion})
    (joint.*set)(Motion::Locked);
  return joint;
}

RigidBody& addBody(GameObject& object, float mass) {
  auto& body = object.addComponent<RigidBody>();
  body.setMass(mass);
  return body;
}

/// A wheel body: a sphere on the ignore-raycast layer, spinning freely about its axle.
RigidBody& addWheelBody(GameObject& wheel, RigidBody& holder, const json& wheels, float mass,
                        std::shared_ptr<PhysicMaterial> material) {
  RigidBody& body = addBody(wheel, mass);
  // Continuous detection keeps a fast wheel from passing through thin colliders between two steps;
  // it stays off unless the file asks for it.
  if (valueOr(wheels, "continuous", false)) body.setCollisionDetection(CollisionDetection::Continuous);
  body.setAngularDrag(valueOr(wheels, "angularDrag", 0.05f));
  auto& sphere = wheel.addComponent<SphereCollider>();
  // The drawn tyre reads the same "radius" entry, which keeps the collider and the visible wheel
  // the same size.
  sphere.setRadius(wheels.at("radius").get<float>());
  sphere.setLayer(kIgnoreRaycastLayer);
  sphere.setMaterial(std::move(material));
  // Only the turn about the joint's X axis is freed. The other five axes stay locked and hold the
  // wheel on its slider or arm.
  lockedJoint(wheel, holder).setAngularXMotion(Motion::Free);
  return body;
}

/// The drawn wheel: the object itself turns with the wheel, a child carries
/// the tyre mesh turned so its axis lies along the axle.
GameObject& addDrawnWheel(Game& game, const char* name, GameObject& parent, Vec3 localPosition, const json& wheels,
                          bool spinningChild) {
  GameObject& drawn = child(game, name, parent, localPosition);
  // With spinningChild an extra "spin" node sits between the returned object and the tyre, so the
  // tyre can turn while the outer object keeps its orientation. The front wheels ask for it; the
  // rear one does not.
  GameObject& spin = spinningChild ? child(game, "spin", drawn, {}) : drawn;
  GameObject& tyre = child(game, "tyre", spin, {});
  // A quarter turn about Z brings the local Y axis onto the X line, where the axle lies.
  tyre.transform().setLocalRotation(Quat::angleAxis(90, Vec3::forward()));
  const float radius = wheels.at("radius").get<float>();
  addMesh(tyre, cylinderMesh(radius, valueOr(wheels, "width", 0.12f), 20), colorFrom(wheels.value("color", json{0.08, 0.08, 0.08})));
  // As a child of the tyre the hub shares its quarter turn. For a radius of 0.3 and a width of
  // 0.12 it gets a radius of 0.135 and a width of 0.144, so it is wider than the tyre and shows at
  // the sides.
  GameObject& hub = child(game, "hub", tyre, {});
  addMesh(hub, cylinderMesh(radius * 0.45f, valueOr(wheels, "width", 0.12f) * 1.2f, 12),
          colorFrom(wheels.value("hubColor", json{0.7, 0.7, 0.72})));
  return drawn;
}

// Must run before buildFront and buildRear, which fetch this rigid body from the root and
// dereference it without a check.
void buildBody(BikeNodes& n, const json& body) {
  RigidBody& rb = addBody(*n.root, body.at("mass").get<float>());
  rb.setDrag(valueOr(body, "drag", 0.f));
  rb.setAngularDrag(valueOr(body, "angularDrag", 2.f));
  auto& box = n.root->addComponent<BoxCollider>();
  box.setSize(vec3From(body.at("size")));
  box.setCenter(vec3From(body.at("center")));
  box.setLayer(kIgnoreRaycastLayer);
}

void buildFront(Game& game, BikeNodes& n, const json& data, std::shared_ptr<PhysicMaterial> material) {
  const json& wheels = data.at("wheels");
  const json& front = data.at("frontSuspension");
  RigidBody& body = *n.root->getComponent<RigidBody>();

  // Two siblings share one position because they have different users: handles goes to the
  // controller, upperFork to the suspension manager as its front mesh.
  n.handles = &child(game, "handles", *n.root, vec3From(data.at("handles").at("position")));
  n.upperFork = &child(game, "upperFork", *n.root, vec3From(data.at("handles").at("position")));

  const Vec3 sliderAt = vec3From(front.at("position"));
  // The front wheels may weigh less than the rear ("frontMass"). A pair of
  // front wheels on one slider wants a heavy driven rear wheel and a slider
  // that outweighs the pair: the solver meets the pair's joints one after the
  // other, and through a light slider the first one yields less than the
  // second, so the bike steers itself to the side of the first wheel (at
  // 5 kg, 15 to 25 m over 20 s at full throttle, more with longer sub-steps).
  const float wheelMass = valueOr(wheels, "frontMass", wheels.at("mass").get<float>());
  n.fSuspension = &child(game, "fSuspension", *n.root, sliderAt);
  RigidBody& slider = addBody(*n.fSuspension, front.at("mass").get<float>());
  // The slider starts with every axis locked. The suspension manager later receives this node
  // along with its spring and damper values.
  lockedJoint(*n.fSuspension, body);

  // The file gives wheel positions in bike space, but the wheel is a child of the slider. With the
  // slider at (0, 0.5, 0.7) and the wheel at (0, 0.3, 0.75), the local position is (0, -0.2,
  // 0.05).
  n.fPhysicsWheel = &child(game, "fPhysicsWheel", *n.fSuspension, vec3From(wheels.at("front")) - sliderAt);
  addWheelBody(*n.fPhysicsWheel, slider, wheels, wheelMass, material);
  n.fVisualWheel = &addDrawnWheel(game, "fVisualWheel", *n.fPhysicsWheel, {}, wheels, true);

  if (auto second = wheels.find("secondFront"); second != wheels.end()) {
    const Vec3 at = vec3From(*second);
    n.secondaryFPhysicsWheel = &child(game, "secondaryFPhysicsWheel", *n.fSuspension, at - sliderAt);
    addWheelBody(*n.secondaryFPhysicsWheel, slider, wheels, wheelMass, material);
    // Unlike the first front wheel, this drawn wheel hangs on the root and not on its physics
    // wheel. It therefore takes the bike-space position as it is, and the hierarchy does not carry
    // it along with the physics wheel.
    n.secondaryFVisualWheel = &addDrawnWheel(game, "secondaryFVisualWheel", *n.root, at, wheels, true);
  }
}

void buildRear(Game& game, BikeNodes& n, const json& data, std::shared_ptr<PhysicMaterial> material) {
  const json& wheels = data.at("wheels");
  const json& rear = data.at("rearSuspension");
  RigidBody& body = *n.root->getComponent<RigidBody>();

  // The arm's origin is put at the pivot, so turning the arm swings the axle round that point.
  const Vec3 pivot = vec3From(rear.at("pivot"));
  n.rSuspension = &child(game, "rSuspension", *n.root, pivot);
  RigidBody& arm = addBody(*n.rSuspension, rear.at("mass").get<float>());
  lockedJoint(*n.rSuspension, body);

  // For a pivot at (0, 0.4, -0.2) and a rear wheel at (0, 0.3, -0.7) the axle is (0, -0.1, -0.5)
  // from the arm's origin.
  const Vec3 axle = vec3From(wheels.at("rear")) - pivot;
  n.rPhysicsWheel = &child(game, "rPhysicsWheel", *n.rSuspension, axle);
  addWheelBody(*n.rPhysicsWheel, arm, wheels, wheels.at("mass").get<float>(), material);
  // Hung on the arm beside the physics wheel, so it rises and falls with the arm but does not
  // inherit the physics wheel's spin. It has to be turned separately.
  n.rVisualWheel = &addDrawnWheel(game, "rVisualWheel", *n.rSuspension, axle, wheels, false);

  n.spring = &child(game, "spring", *n.root, vec3From(rear.at("springPosition")));
  // The offset is half the coil's 0.24 length, which puts the top of a centred cylinder at the
  // spring node.
  GameObject& coil = child(game, "coil", *n.spring, {0, -0.12f, 0});
  addMesh(coil, cylinderMesh(0.045f, 0.24f, 10), colorFrom(rear.value("springColor", json{0.9, 0.75, 0.1})));
}

void buildPedals(Game& game, BikeNodes& n, const json& pedals) {
  n.pedals = &child(game, "Pedals", *n.root, vec3From(pedals.at("position")));
  const Color color = colorFrom(pedals.value("color", json{0.2, 0.2, 0.2}));
  // The sign flips sideways and vertical offsets together, so the cranks point opposite ways. For
  // side 1 the pedal ends up at (0.14, 0.15, 0) from the pedals node, for side -1 at (-0.14,
  // -0.15, 0).
  for (float side : {-1.f, 1.f}) {
    GameObject& arm = child(game, "crank", *n.pedals, {side * 0.1f, side * 0.07f, 0});
    addMesh(arm, boxMesh({0.02f, 0.16f, 0.03f}), color);
    GameObject& pedal = child(game, "pedal", arm, {side * 0.04f, side * 0.08f, 0});
    addMesh(pedal, boxMesh({0.09f, 0.02f, 0.05f}), color);
  }
}

/// The drawn pieces listed under "parts", each on the named node.
void buildParts(Game& game, const BikeNodes& n, const json& parts) {
  for (const json& part : parts) {
    // A part without a "parent" entry asks for "body" and so hangs on the root.
    GameObject& parent = *n.byName(part.value("parent", std::string("body")));
    GameObject& piece = child(game, part.value("name", std::string("part")).c_str(), parent,
                              vec3From(part.at("position")));
    // Without a "rotation" entry the piece stays aligned with its parent.
    if (auto euler = part.find("rotation"); euler != part.end())
      piece.transform().setLocalRotation(Quat::fromEuler(vec3From(*euler)));
    addMesh(piece, Mesh::fromData(shapeData(part), piece.name()), colorFrom(part.at("color")));
  }
}

// The returned function refers to n and does not copy it, so it must not be kept after that
// BikeNodes is gone. A node has to be built before it is looked up, because the pointer is
// dereferenced unchecked.
BikeNodeLookup nodeLookup(const BikeNodes& n) {
  return [&n](const std::string& name) -> GameObject& { return *n.byName(name); };
}

void configureController(MotoController& moto, const BikeNodes& n, const json& data,
                         std::shared_ptr<PhysicMaterial> front, std::shared_ptr<PhysicMaterial> rear) {
  MotoGeometry& g = moto.motoGeometry;
  g.handles = n.handles;
  g.fVisualWheel = n.fVisualWheel;
  g.rVisualWheel = n.rVisualWheel;
  g.fPhysicsWheel = n.fPhysicsWheel;
  g.rPhysicsWheel = n.rPhysicsWheel;
  g.Pedals = n.pedals;
  g.secondaryFVisualWheel = n.secondaryFVisualWheel;
  g.secondaryFPhysicsWheel = n.secondaryFPhysicsWheel;
  // The controller's own pedal speed stays in force when the block or its "speed" entry is absent.
  if (auto pedals = data.find("pedals"); pedals != data.end()) g.pedalSpeed = valueOr(*pedals, "speed", g.pedalSpeed);

  const json& engine = data.at("engine");
  moto.engineSettings.numOfGears = engine.at("numOfGears").get<int>();
  moto.engineSettings.torque = engine.at("torque").get<float>();
  moto.engineSettings.accelerationCurve = curveFrom(engine.at("accelerationCurve"));
  moto.engineSettings.reversingSpeed = engine.at("reversingSpeed").get<float>();

  const json& friction = data.at("friction");
  // The values in this and the next two brace lists are matched by position, so their order must
  // follow the order the settings types expect.
  moto.wheelFrictionSettings = {std::move(front), std::move(rear), vec2From(friction.at("front")),
                                vec2From(friction.at("rear"))};

  const json& air = data.at("air");
  moto.airTimeSettings = {air.at("freestyle").get<bool>(), air.at("airTimeRotationSensitivity").get<float>(),
                          air.at("heightThreshold").get<float>(), air.at("groundSnapSensitivity").get<float>()};

  const json& wheelie = data.at("wheelie");
  moto.qzCONFIG = {valueOr(wheelie, "WheelieBrakeForce", 5.f), valueOr(wheelie, "WheelieMultiplier", 5.f),
                   valueOr(wheelie, "WheelieDrag", 15.f), valueOr(wheelie, "wheelieAngularMultiplier", 90.f)};
  // Both limits fall back to the values the controller already holds, while manterGrau falls back
  // to false whatever it held.
  moto.AngleLimit = valueOr(wheelie, "AngleLimit", moto.AngleLimit);
  moto.angleOnWheelie = valueOr(wheelie, "angleOnWheelie", moto.angleOnWheelie);
  moto.manterGrau = valueOr(wheelie, "manterGrau", false);

  moto.steerAngle = curveFrom(data.at("steerAngle"));
  moto.steerControls = vec2From(data.at("steerControls"));
  // Normalised so that the file may give the axis at any length: (0, 3, -4) becomes (0, 0.6,
  // -0.8).
  moto.RotationAxis = vec3From(data.at("handles").at("rotationAxis")).normalized();
  moto.leanCurve = curveFrom(data.at("leanCurve"));
  moto.centerOfMassOffset = vec3From(data.at("centerOfMassOffset"));
  moto.groundConformity = valueOr(data, "groundConformity", false);
  // The same id names the root that buildNamePlate creates, so the two must stay equal.
  moto.NamePlatePrefab = kNamePlateTemplateId;
}

void configureSuspension(MotoSuspensionManager& s, const BikeNodes& n, const json& data) {
  const json& front = data.at("frontSuspension");
  const json& rear = data.at("rearSuspension");
  s.enable = valueOr(data, "suspension", true);
  s.fSuspension = n.fSuspension;
  s.rSuspension = n.rSuspension;
  // Springs and dampers are read even when "suspension" is false, so every bike file needs these
  // four entries.
  s.frontSpring = front.at("spring").get<float>();
  s.frontDamper = front.at("damper").get<float>();
  s.rearSpring = rear.at("spring").get<float>();
  s.rearDamper = rear.at("damper").get<float>();
  s.frontSuspensionMesh = n.upperFork;
  s.spring = n.spring;
  if (auto direction = front.find("direction"); direction != front.end()) s.fSuspensionDirection = vec3From(*direction);
}

}  // namespace

GameObject& buildBike(Game& game, const std::string& id, const json& data) {
  BikeNodes n;
  n.root = &game.create(id);
  n.root->addComponent<NetworkObject>();
  n.root->addComponent<NetworkTransform>();
  n.root->addComponent<RemoteBikeBodies>();
  buildBody(n, data.at("body"));

  // The wheel colliders and the controller's friction settings are given the same two material
  // objects, and a pair of front wheels shares the front one.
  auto frontMaterial = std::make_shared<PhysicMaterial>();
  auto rearMaterial = std::make_shared<PhysicMaterial>();
  buildFront(game, n, data, frontMaterial);
  buildRear(game, n, data, rearMaterial);
  if (auto pedals = data.find("pedals"); pedals != data.end()) buildPedals(game, n, *pedals);
  // Parts hang on named nodes, so this has to follow the front, rear and pedal builders that fill
  // n.
  buildParts(game, n, data.value("parts", json::array()));
  buildCustomParts(game, *n.root, data.value("categories", json::array()), nodeLookup(n));

  // The node pointers are copied out of n here and in the next call, so a node added to n
  // afterwards would not reach either component.
  configureController(n.root->addComponent<MotoController>(), n, data, frontMaterial, rearMaterial);
  configureSuspension(n.root->addComponent<MotoSuspensionManager>(), n, data);

  // Each fitting gets the finished root and the whole bike data, which lets it read blocks this
  // builder ignores, such as "cameras".
  for (const BikeFitting& fit : game.context().get<BikeFittings>().fittings) fit(game, *n.root, data);
  return *n.root;
}

// Repeats the node layout of buildBike by hand, without rigid bodies, joints, controllers or
// fittings. A change to the positions or parents in buildFront or buildRear needs the matching
// change here, or the model will differ from the ridden bike.
GameObject& buildBikeModel(Game& game, const std::string& id, const json& data) {
  BikeNodes n;
  n.root = &game.create(id + " modelo");
  // Data that is not an object or has no "wheels" gives a bare root instead of an exception. Past
  // this check, a missing required entry such as "handles" throws.
  if (!data.is_object() || !data.contains("wheels")) return *n.root;
  const json& wheels = data.at("wheels");
  const Vec3 handles = vec3From(data.at("handles").at("position"));
  n.handles = &child(game, "handles", *n.root, handles);
  n.upperFork = &child(game, "upperFork", *n.root, handles);
  // Carries no wheel here; it exists so that parts naming "fSuspension" find their parent.
  n.fSuspension = &child(game, "fSuspension", *n.root, vec3From(data.at("frontSuspension").at("position")));
  // With no physics wheel to hang on, the front wheels sit directly on the root and use their
  // bike-space positions unchanged.
  addDrawnWheel(game, "fVisualWheel", *n.root, vec3From(wheels.at("front")), wheels, true);
  if (auto second = wheels.find("secondFront"); second != wheels.end())
    addDrawnWheel(game, "secondaryFVisualWheel", *n.root, vec3From(*second), wheels, true);
  const json& rear = data.at("rearSuspension");
  const Vec3 pivot = vec3From(rear.at("pivot"));
  n.rSuspension = &child(game, "rSuspension", *n.root, pivot);
  // The rear wheel still hangs on the arm, so the pivot is subtracted as in buildRear.
  addDrawnWheel(game, "rVisualWheel", *n.rSuspension, vec3From(wheels.at("rear")) - pivot, wheels, false);
  n.spring = &child(game, "spring", *n.root, vec3From(rear.at("springPosition")));
  if (auto pedals = data.find("pedals"); pedals != data.end()) buildPedals(game, n, *pedals);
  buildParts(game, n, data.value("parts", json::array()));
  drawDefaultParts(game, *n.root, data.value("categories", json::array()), nodeLookup(n));
  return *n.root;
}

GameObject& buildNamePlate(Game& game) {
  GameObject& root = game.create(kNamePlateTemplateId);
  Canvas& canvas = createCanvas(game, "Canvas", Canvas::RenderMode::WorldSpace, &root.transform());
  canvas.transform().setLocalPosition({0, 1.9f, 0});
  // The canvas and the label have the same size, so the centred label covers the whole plate.
  // Change both together.
  canvas.gameObject().getComponent<RectTransform>()->sizeDelta = {240, 48};
  Text& label = createWidget<Text>(game, "Name", canvas.transform(), {0.5f, 0.5f}, {0, 0}, {240, 48});
  label.fontSize = 30;
  return root;
}

}  // namespace rl
