#pragma once
// PiscaAlertaSetasSystem: the turn signals, the hazard lights and the brake
// light of a bike, on the bike body, on every copy.
//
// The owner's three signal buttons switch one mode at a time (left, right or
// hazard; pressing the lit one again switches it off) and its brake button
// lights the brake light; the four states are replicated, so every copy shows
// the same lights. Every copy blinks its own lamps from the flags: dark for
// the first 0.4 s, then 0.4 s lit and 0.4 s dark. The owner copy also tints
// the three signal icons of its screen.
//
// Lifecycle:
//   start()   owner: takes the touch controls of the bike; takes the crash
//             status; gives the brake light its red emission and shows the
//             current brake state; subscribes to the four flags
//   update()  the blinking; owner: publishes the brake state
// A rising flag restarts the blink clock on every copy, so a remote copy
// blinks in the owner's rhythm from the moment the flag arrives.
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class Image;
class Material;
class MeshRenderer;
class MobileController0;
class MotoStatus;
class SetasConfig;

class PiscaAlertaSetasSystem : public NetworkBehaviour {
 public:
  // ---- authored -----------------------------------------------------------------------------------
  /// The rear mesh holding the brake light material.
  Ref<MeshRenderer> TraseiraMesh;
  /// The signal icons of the owner's screen; may be absent.
  Ref<Image> SetaDireita, SetaEsquerda, PiscaAlerta;
  /// The bike's signal lamp assemblies.
  std::vector<Ref<SetasConfig>> setasConfig;
  /// Material slot of the brake light in TraseiraMesh; -1: no brake light.
  int luzDeFreioIndex = -1;
  /// Seconds between two blink toggles.
  float frequency = 0.4f;

  // ---- replicated, in wire order --------------------------------------------------------------------
  NetworkVariable<bool> piscaAlerta{this, false};
  NetworkVariable<bool> left{this, false};
  NetworkVariable<bool> right{this, false};
  NetworkVariable<bool> luzDeFreio{this, false};

  // ---- state ------------------------------------------------------------------------------------------
  Ref<MobileController0> mb;
  Ref<MotoStatus> mt;
  /// Seconds since the last toggle.
  float time = 0;
  /// The next toggle lights the lamps (true) or darkens them.
  bool Switch = true;

  static constexpr Color kSignalIconLit{255, 150, 0, 1};
  static constexpr Color kHazardIconLit{1, 0, 0, 1};
  static constexpr Color kIconDark{1, 1, 1, 1};

  /// The three signal buttons (owner copy; ignored while the rider is down).
  void ActivateSetaEsquerda();
  void ActivateSetaDireita();
  void ActivatePiscaAlerta();

  /// Change handler of piscaAlerta, left and right.
  void OnChangeAny(bool previous, bool current);
  /// Change handler of luzDeFreio.
  void OnLuzDeFreio(bool previous, bool current);

  void start() override;
  void update() override;

 private:
  enum class Side { Left, Right, Both };

  /// Flips `mode` and clears the other two; restarts the blink, everything dark.
  void activate(NetworkVariable<bool>& mode);
  void Reset();
  void EnableDisableEmission(bool enable, int index);
  void blink(Side side);
  void setLamps(Side side, bool lit);
  void tintIcons(Side side, bool lit);
  void restartBlink();
  bool riderIsDown() const;
};

}  // namespace rl
