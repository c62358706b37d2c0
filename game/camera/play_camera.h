#pragma once
// The play scene's cameras.
//
//   buildPlayCamera        the scene's main camera, tagged "MainCamera", with
//                          the follow camera (MotoCamera) and the pointer look
//                          (MotoPerfectMouseLook); it follows the local bike
//                          once that bike has started
//   registerCameraContent  a bike fitting that gives every bike its child
//                          "Canvas CAMERA" (the camera switcher, TrocarCamera,
//                          with its on-screen button) and the bike's own second
//                          camera, placed from the "cameras" block of the bike
//                          file; and the camera's telemetry columns
//                          ("cameraOne": the follow camera is chosen,
//                          "cameraTarget": the name of what it follows)
//
// The "cameras" block of a bike file, every entry optional:
//   "cameras": { "angle": 10,                   how far the bike's camera looks down
//                "second": { "position": [0, 1.5, 0.1],  from the bike body; by default
//                                                          over the "handles" node
//                            "fieldOfView": 75 } }
namespace rl {

class Game;
class GameObject;

/// Name of the bike's child that carries the camera switcher.
inline constexpr const char* kCameraCanvasName = "Canvas CAMERA";
/// Name of the bike's own camera, a child of the bike body.
inline constexpr const char* kSecondCameraName = "Second Camera";

GameObject& buildPlayCamera(Game& game);
void registerCameraContent(Game& game);

}  // namespace rl
