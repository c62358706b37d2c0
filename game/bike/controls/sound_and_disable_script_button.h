#pragma once
// SoundAndDisableScriptButton: plays a sound for as long as its button is
// held and stops it on release. Sits next to the button's widget.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/bike/controls/pointer_subscription.h"

namespace rl {

class SoundAndDisableScriptButton : public Behaviour {
 public:
  Ref<AudioSource> audioSource;
  ClipPtr audioClip;
  /// A finger holds the button.
  bool isPressed = false;

  void OnPointerDown() { isPressed = true; }
  void OnPointerUp() { isPressed = false; }

  void awake() override;
  /// Starts the clip while pressed and silent (again after a clip that ended),
  /// stops it once released.
  void update() override;
  void onDestroy() override { pointer_.drop(); }

 private:
  PointerSubscription pointer_;
};

}  // namespace rl
