#pragma once
// TrocarCamera: the camera switcher, on every bike's child "Canvas CAMERA".
//
// The player sees the bike through one of two cameras: camera1, the scene's
// main camera with the follow camera on it, or camera2, the bike's own camera.
// Only the active one's object is shown (the renderer draws the main camera,
// and when that is hidden the first active camera, so hiding is switching).
//
// Lifecycle:
//   start()   camera1 = the main camera; camera1 shown, camera2 hidden;
//             mt = the local player's bike controller
//   update()  tilts camera2 towards `angle` degrees down, or on a wheelie of
//             the local bike towards the bike's nose-up angle less 20 degrees
// SwitchCamera() flips between the two, except while the rider of this bike is
// down: the crash and recovery change what the cameras show but never
// isCamera1Active, so the choice made before a crash is the one restored.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace rl {

class MotoController;

class TrocarCamera : public Behaviour {
 public:
  /// Replaced by the main camera on the first frame.
  Ref<Camera> camera1;
  /// The bike's own camera (authored).
  Ref<Camera> camera2;
  /// How far camera2 looks down in normal riding, degrees.
  float angle = 10;
  /// The local player's bike controller.
  Ref<MotoController> mt;
  bool isCamera1Active = true;

  /// Subtracted from the bike's nose-up angle on a wheelie, degrees.
  static constexpr float kWheelieTiltOffset = 20;
  /// How fast camera2 turns to its tilt: the blend factor per second.
  static constexpr float kTiltRate = 5;

  void start() override;
  void update() override;

  /// Shows the other camera; does nothing while the rider of this bike is down.
  void SwitchCamera();

 private:
  float wantedTilt() const;
  bool riderIsDown() const;
  void showActiveCamera();
};

/// The bike's nose-up angle in degrees: between its forward axis and the
/// horizontal forward of its heading; none when the bike points straight up or down.
bool noseUpAngle(Vec3 forward, float& degrees);

}  // namespace rl
