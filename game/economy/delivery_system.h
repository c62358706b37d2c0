#pragma once
// DeliverySystem: the local player's courier job in the play scene. A pick-up
// marker stands at one of getPoints; near it (under 4 m, on the bike) the
// pick-up button takes the package: a drop-off marker goes to one of
// deliverPoints and the bike carries the bag. Near the drop-off the deliver
// button pays a reward in [min, max] into the "Money" balance and the next
// pick-up marker is placed. It waits, doing nothing, until the local bike
// exists; each button is shown or hidden only when its state changes. Every
// pick-up and drop-off point is on the minimap (MinimapPoints), the current
// marker's point highlighted.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "game/menus/minimap_points.h"

namespace rl {

class DeliveryDistance;
class GameObject;
class MotoStatus;
class Text;

class DeliverySystem : public Behaviour {
 public:
  /// The rider must be closer than this to a marker's label for its button.
  static constexpr float kButtonDistance = 4;

  /// Templates: a marker whose child 1 is a world-space label with a DeliveryDistance.
  std::string getPackagePrefab;
  std::string deliverPackagePrefab;
  Ref<GameObject> getPackageBtn;
  Ref<GameObject> deliverPackageBtn;
  Ref<Text> moneyText;
  std::vector<Ref<GameObject>> getPoints;
  std::vector<Ref<GameObject>> deliverPoints;
  float min = 20;
  float max = 50;
  /// The pick-up and drop-off points' colours on the minimap.
  Color getPointColor{1.0f, 0.78f, 0.15f, 1};
  Color deliverPointColor{0.3f, 0.85f, 1.0f, 1};

  /// A new pick-up marker; the carrying state ends. Also sets up the first job.
  void RandomizeGetPackagePoint();
  /// The pick-up: the drop-off marker replaces the pick-up marker and the carrying state starts.
  void RandomizeDeliverPackagePoint();
  /// Pays a reward drawn in [min, max] into the stored balance.
  void AddMoney();

  float balance() const { return moneyAmount; }

  void start() override;
  void update() override;

 private:
  void setUpFirstJob();
  /// Shows `button` exactly while `label` is under kButtonDistance and the rider is on the bike.
  void showWhenNear(GameObject* button, const DeliveryDistance* label) const;
  /// A marker from `prefab` at a point drawn from `points`; its label, or nullptr.
  DeliveryDistance* placeMarker(const std::string& prefab, const std::vector<Ref<GameObject>>& points);
  void removeMarker(Ref<DeliveryDistance>& label);
  void showPointsOnMap();
  /// Highlights `target`'s point on the minimap and no other.
  void highlightOnMap(const GameObject* target);
  void writeDeliveryState(bool carrying);
  void showEarnings();

  Ref<DeliveryDistance> getPackage;
  Ref<DeliveryDistance> deliver;
  Ref<MotoStatus> mt;
  std::vector<std::pair<Ref<GameObject>, MinimapPoints::Id>> mapPoints;
  bool firstTime = false;
  float moneyAmount = 0;
};

}  // namespace rl
