/*
 * Builds the workshop's place in the world, the button that enters it and the OficinaSystem that
 * joins both to the workshop screens. addWorkshop loads the data, builds the screens, then fills
 * in the system's fields while its object is inactive and activates it last. The enter button and
 * its key share one action, which calls EnterOficina(true); the way out is set up by
 * wireWorkshopScreens.
 */
#include "game/content/scenes/play_workshop.h"

#include <memory>

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/play_workshop_screens.h"
#include "game/content/workshop/workshop_data.h"
#include "game/effects/key_shortcut.h"
#include "game/menus/minimap_points.h"
#include "game/workshop/oficina_system.h"

namespace rl {

namespace {

constexpr Color kBayColor{0.12f, 0.38f, 0.78f, 1};
constexpr Color kBayEdgeColor{0.95f, 0.95f, 0.92f, 1};
constexpr Color kSignColor{1.0f, 0.82f, 0.2f, 1};
constexpr float kBaySize = 4.4f;

// Each call makes a new material named after the object, so recolouring one part leaves the others
// as they are.
void addMesh(GameObject& object, MeshPtr mesh, Color color) {
  object.addComponent<MeshRenderer>(std::move(mesh), std::make_shared<Material>(object.name(), color))
      .setCastShadows(false);
}

/// A painted bay on the asphalt, drawn only (no collider, nothing to ride into).
void drawBay(Game& game, GameObject& spot) {
  GameObject& edge = game.create("borda", &spot.transform());
  // The edge sits 0.015 lower and is 0.01 thinner than the bay, so its top stays under the blue
  // instead of flickering in the same plane. At 4.9 a side against 4.4, it shows as a border 0.25
  // wide all round.
  edge.transform().setLocalPosition({0, -0.015f, 0});
  addMesh(edge, boxMesh({kBaySize + 0.5f, 0.02f, kBaySize + 0.5f}), kBayEdgeColor);
  GameObject& bay = game.create("baia", &spot.transform());
  addMesh(bay, boxMesh({kBaySize, 0.03f, kBaySize}), kBayColor);
}

/// "OFICINA" floating over the bay, readable from down the road.
void addSign(Game& game, GameObject& spot) {
  Canvas& canvas = createCanvas(game, "placa", Canvas::RenderMode::WorldSpace, &spot.transform());
  canvas.transform().setLocalPosition({0, 4.5f, 0});
  // The sign's 300 x 96 canvas units come out at 3.6 x 1.15 world units, a little narrower than
  // the 4.4 bay below it.
  canvas.worldUnitsPerCanvasUnit = 0.012f;
  canvas.gameObject().getComponent<RectTransform>()->sizeDelta = {300, 96};
  auto& plate = createWidget<Image>(game, "fundo", canvas.transform(), {0.5f, 0.5f}, {0, 0}, {300, 96});
  plate.color = {0.05f, 0.12f, 0.3f, 0.85f};
  plate.raycastTarget = false;
  Text& title = createWidget<Text>(game, "titulo", canvas.transform(), {0.5f, 0.5f}, {0, 0}, {300, 96});
  title.text = "OFICINA";
  title.fontSize = 58;
  title.color = kSignColor;
}

GameObject& buildSpot(Game& game, const WorkshopData& data) {
  GameObject& spot = game.create(kWorkshopSpotName);
  // The bay and the sign are children of the spot, so this one position and heading carries them
  // both. The map point below takes only x and z, since a flat map has no use for the height.
  spot.transform().setPositionAndRotation(data.spot, Quat::fromEuler(0, data.spotHeading, 0));
  drawBay(game, spot);
  addSign(game, spot);
  // Highlighted: drawn large with its name, and pinned to the map's edge when out of view.
  minimapPoints(game).add({.position = {data.spot.x, data.spot.z},
                           .color = kBayColor,
                           .label = kWorkshopSpotName,
                           .highlighted = true,
                           .owner = Ref<GameObject>(spot)});
  return spot;
}

// Bottom middle, left of where the delivery buttons show.
Button& addEnterButton(Game& game, GameObject& playScreen, OficinaSystem& system) {
  auto& button = createWidget<Button>(game, kEnterWorkshopButtonName, playScreen.transform(), {0.5f, 0}, {-200, 30},
                                      {260, 90});
  addLabel(button, kEnterWorkshopButtonName, 32);
  // A Ref rather than a plain reference, so a press that comes after the system is gone does
  // nothing.
  Ref<OficinaSystem> target = system;
  auto enter = [target] {
    if (target) target->EnterOficina(true);
  };
  button.onClick.addListener(enter);
  KeyShortcut& key = button.gameObject().addComponent<KeyShortcut>();
  key.key = Key::O;
  key.action = enter;
  // Starts hidden; the system receives this button as enterOficinaBtn.
  button.gameObject().setActive(false);
  return button;
}

}  // namespace

OficinaSystem& addWorkshop(Game& game, GameObject& playScreen, std::vector<Ref<GameObject>> hiddenInside) {
  const WorkshopData data = loadWorkshopData(game.log());
  GameObject& screens = buildWorkshopScreens(game);
  // Created inactive so the system is first active (and hides the screens)
  // with its fields set.
  GameObject& holder = game.create("OficinaSystem");
  holder.setActive(false);
  OficinaSystem& system = holder.addComponent<OficinaSystem>();
  // The enter button's action needs the system, and the system needs the button, so the component
  // is created first and its fields are filled in afterwards.
  system.oficinaPlace = buildSpot(game, data);
  system.ControllerCanvas = playScreen;
  system.oficinaCanvas = screens;
  system.objsToDeactivate = std::move(hiddenInside);
  system.enterOficinaBtn = addEnterButton(game, playScreen, system).gameObject();
  // The screens were built before the system existed, so their way back can only be connected
  // here.
  wireWorkshopScreens(screens, system);
  holder.setActive(true);
  return system;
}

}  // namespace rl
