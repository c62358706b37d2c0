#pragma once
// AudioSystem: a bike's engine sound, the same on every copy.
//
// Four sources make the engine: accelerating (`acelerando`), throttle released
// (`reduzindo`), idle (`parado`) and rev cut (`corte`). The owner copy of the
// bike this device's player rides reads the drive buttons (a host's bots are
// owned there too, and never read them) and publishes which sound should play
// as three replicated flags; every copy, the owner's included, starts and stops its sources from
// those flags only, so other players hear what the rider hears.
//
//   isFPressed  throttle (or throttle with wheelie) held
//   isCPressed  rev cut held
//   temp        on the owner copy nothing but the idle sound plays: remote
//               copies idle when the owner's engine does, not on their own
//               guess of when the released sound ended
//
// The return to idle relies on `reduzindo` ending by itself (it does not loop);
// an `acelerando` that ends while the throttle is held starts again the next
// frame. A thrown rider silences all four until he is back on the bike.
#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class AudioSource;
class MobileButtonHandler;
class MotoStatus;

class AudioSystem : public NetworkBehaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  Ref<AudioSource> acelerando;
  Ref<AudioSource> reduzindo;
  Ref<AudioSource> parado;
  Ref<AudioSource> corte;
  /// The owner's buttons: throttle, rev cut, and throttle with wheelie.
  Ref<MobileButtonHandler> forwardBtn;
  Ref<MobileButtonHandler> corteBtn;
  Ref<MobileButtonHandler> wheelieBtn;

  // ---- replicated, in wire order --------------------------------------------------------------------
  NetworkVariable<bool> isFPressed{this, false};
  NetworkVariable<bool> isCPressed{this, false};
  NetworkVariable<bool> temp{this, false};

  // ---- state ----------------------------------------------------------------------------------------
  /// The bike's crash state, found among this component's ancestors.
  Ref<MotoStatus> mt;

  void start() override;
  void update() override;

 private:
  void publishFlags();
  void followThrottle();
  void followRevCut();
  void followIdle();
  bool anyEngineSoundBesidesIdle() const;
};

}  // namespace rl
