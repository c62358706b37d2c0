#pragma once
// DeliveryController: whether this bike's rider carries a package, on every
// copy of the bike. The owner writes isOnDelivery; every copy shows the bag
// model on the bike exactly while it is true. A crash (MotoStatus) hides the
// bag while the rider is down and throws a loose copy instead.
#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class GameObject;

class DeliveryController : public NetworkBehaviour {
 public:
  /// The bag model on the bike; may be absent.
  Ref<GameObject> bag;
  /// The rider carries a package.
  NetworkVariable<bool> isOnDelivery{this, false};

  DeliveryController();

  /// Shows the bag exactly while the rider carries a package.
  void OnDeliveryValueChanged(bool last, bool current);

  void start() override;
};

}  // namespace rl
