#pragma once
// SirenSystem: the networked siren of the police bike, on the bike body, on
// every copy. Its on/off state is replicated; every copy alternates the two
// siren lamps every 0.4 s while it is on and plays one of the siren sounds,
// chosen at random on that copy, so players may hear different sirens.
//
// Lifecycle:
//   start()   both lamps get their red emission and go dark; subscribes to
//             sirenActive and applies its current value (a late joiner's
//             siren starts at once)
//   update()  while on: swaps the lit lamp every 0.4 s
// The lit lamp alternates from where it left off when the siren is started
// again (selectedSiren is kept).
#include <vector>

#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class AudioSource;
class MeshRenderer;

class SirenSystem : public NetworkBehaviour {
 public:
  // ---- authored -----------------------------------------------------------------------------------
  /// The mesh that carries the two lamps.
  Ref<MeshRenderer> sirenMesh;
  /// Material slots of the first and second lamp in sirenMesh.
  int siren1Index = 1;
  int siren2Index = 2;
  /// The siren sounds; one is played when the siren starts.
  std::vector<Ref<AudioSource>> sirenSounds;
  /// Seconds a lamp stays lit before the other takes over.
  float swapSeconds = 0.4f;

  // ---- replicated -------------------------------------------------------------------------------------
  NetworkVariable<bool> sirenActive{this, false};

  // ---- state ------------------------------------------------------------------------------------------
  /// Seconds since the last swap.
  float time_ = 0;
  /// Which lamp lights next: false the first, true the second.
  bool selectedSiren = false;

  /// The siren button (owner copy): switches the siren on or off.
  void StartStopSiren();

  void start() override;
  void update() override;

 private:
  void onSirenActive(bool current);
  void playRandomSound();
  void stopSounds();
  /// Both lamps dark, the swap clock at 0.
  void reset();
  void lightLamps(bool first, bool second);
};

}  // namespace rl
