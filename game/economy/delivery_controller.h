#pragma once
// DeliveryController: whether this bike's rider carries a package, on every
// copy of the bike. The owner writes isOnDelivery; every copy shows the bag
// model on the bike exactly while it is true. A crash (MotoStatus) hides the
// bag while the rider is down and throws a loose copy instead.
#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class Game;
class GameObject;

class DeliveryController : public NetworkBehaviour {
 public:
  /// The bag model on the bike; may be absent.
  Ref<GameObject> bag;
  /// The rider carries a package. A boolean has no value out of range: what
  /// a peer sends is read as true or false and can only show or hide the bag.
  NetworkVariable<bool> isOnDelivery{this, false};

  DeliveryController();

  /// The local player's controller in `game`: claimed by the owner copy at
  /// its start, absent (nullptr) before that and once that bike is gone.
  static DeliveryController* Instance(Game& game);

  /// Shows the bag exactly while the rider carries a package.
  void OnDeliveryValueChanged(bool last, bool current);

  void start() override;

 private:
  struct InstanceSlot {
    Ref<DeliveryController> controller;
  };
};

}  // namespace rl
