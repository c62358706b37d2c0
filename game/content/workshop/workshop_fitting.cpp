/*
 * Gives a bike its workshop parts: a controller, a pivot and a camera rig that follows the pivot.
 * Registration loads the data once and appends a fitting to BikeFittings; that fitting later
 * creates the parts on the root of the bike it is handed.
 */
#include "game/content/workshop/workshop_fitting.h"

#include "engine/core/game.h"
#include "engine/orbit/orbit_rig.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/workshop/workshop_data.h"
#include "game/rider/crash/remove_components.h"
#include "game/workshop/oficina_controller.h"

namespace rl {

namespace {

// Looks at the root's direct children only, and the list is a snapshot: a canvas nested deeper or
// added afterwards is not in it.
std::vector<Ref<GameObject>> screenCanvasesOf(GameObject& bike) {
  std::vector<Ref<GameObject>> found;
  Transform& root = bike.transform();
  for (int i = 0; i < root.childCount(); ++i) {
    GameObject& child = root.child(i)->gameObject();
    const Canvas* canvas = child.getComponent<Canvas>();
    if (canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpace) found.emplace_back(child);
  }
  return found;
}

GameObject& addOrbitRig(Game& game, GameObject& bike, GameObject& pivot, const WorkshopData& data) {
  GameObject& object = game.create(OficinaController::kOrbitRigName, &bike.transform());
  OrbitRig& rig = object.addComponent<OrbitRig>();
  rig.orbits = {data.top, data.middle, data.bottom};
  rig.follow = pivot.transform();
  object.addComponent<Camera>().setFieldOfView(data.fieldOfView);
  object.setActive(false);
  return object;
}

void fitWorkshop(const WorkshopData& data, Game& game, GameObject& bike) {
  OficinaController& controller = bike.addComponent<OficinaController>();
  controller.ControllersCanvas = screenCanvasesOf(bike);
  GameObject& pivot = game.create(OficinaController::kPivoCameraName, &bike.transform());
  pivot.transform().setLocalPosition(data.pivot);
  GameObject& rig = addOrbitRig(game, bike, pivot, data);
  // RemoveComponents has to be on the bike before this fitting runs, otherwise the rig is not
  // listed for removal.
  if (auto* ownerOnly = bike.getComponent<RemoveComponents>()) ownerOnly->objects.emplace_back(rig);
}

}  // namespace

void registerWorkshopContent(Game& game) {
  const WorkshopData data = loadWorkshopData(game.log());
  // The data is captured by value because the local above is gone when the fitting runs.
  game.context().get<BikeFittings>().fittings.push_back(
      [data](Game& g, GameObject& bike, const nlohmann::json& /*bikeData*/) { fitWorkshop(data, g, bike); });
}

}  // namespace rl
