#pragma once
// SirenController: a siren sound that only this device hears, switched on and
// off by its owner (the police bike's second siren key). It plays one audio
// source; nothing is replicated and no lamp lights.
//
// Lifecycle:
//   start()   the source is stopped
//   update()  the toggle key (when one is set) calls ToggleSiren
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/input.h"
#include "engine/core/ref.h"

namespace rl {

class AudioSource;

class SirenController : public Behaviour {
 public:
  Ref<AudioSource> sirenAudioSource;
  bool isSirenOn = false;
  /// Key that toggles the sound; none: only ToggleSiren() does.
  std::optional<Key> toggleKey;

  /// Pauses the sound when it is on, plays it otherwise.
  void ToggleSiren();

  void start() override;
  void update() override;
};

}  // namespace rl
