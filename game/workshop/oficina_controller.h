#pragma once
// OficinaController: the workshop state of one bike, on the bike's root, on
// every copy of the bike in a session.
//
// The owner writes `isOnShop` when its rider enters or leaves the workshop.
// What each copy does with it:
//   the local player's copy   swaps the driving controls for the workshop
//                             screens, switches crash detection off inside
//                             (with 5 s of grace on entering and leaving),
//                             parks the bike on the spot and holds it there
//                             every frame, and shows the workshop's orbit camera
//   every other copy          hides the bike (its root's children) while its
//                             rider is in the workshop, and while the local
//                             rider is: a remote bike shows exactly when
//                             neither rider is inside
//
// Class-wide (kept in the game's context, describing the local player):
// Owner, isOnOficina, pivoCamera (the bike's child "pivo camera") and the
// orbit rig of its child "OrbitRig1" (WorkshopOrbitRig), with the rig's
// middle orbit and the pivot's place as the bike template sets them, which
// ResetCamera restores. All are set when the local bike starts; Owner reads
// as absent once that bike is gone.
//
// Lifecycle:
//   start()    collects the categories, claims the class-wide references on
//              the local player's copy; on other copies applies the current
//              `isOnShop` once, so a late joiner hides a bike already inside
//   update()   holds the parked bike (local copy) and follows the local
//              rider's entering and leaving (other copies)
//   onDestroy  the local copy leaves the class-wide state riding
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"
#include "game/workshop/hidden_children.h"

namespace rl {

class Category;
class Game;
class GameObject;
class OrbitRig;
class RigidBody;
class Transform;

class OficinaController : public NetworkBehaviour {
 public:
  /// Crash grace given on entering and on leaving the workshop, seconds.
  static constexpr float kCrashGraceTime = 5;
  /// Names of the bike's children that the workshop camera uses.
  static constexpr const char* kPivoCameraName = "pivo camera";
  static constexpr const char* kOrbitRigName = "OrbitRig1";

  // ---- authored ---------------------------------------------------------------------------------
  /// The bike's own on-screen controls, hidden while the local rider is inside.
  std::vector<Ref<GameObject>> ControllersCanvas;

  // ---- replicated -------------------------------------------------------------------------------
  /// This bike's rider is in the workshop. A boolean has no value out of
  /// range: whatever a peer sends reads as inside or outside.
  NetworkVariable<bool> isOnShop{this, false};

  // ---- state --------------------------------------------------------------------------------------
  /// The bike's categories, in hierarchy order, collected at start.
  std::vector<Ref<Category>> categories;

  OficinaController();

  // ---- class-wide ---------------------------------------------------------------------------------
  /// The local player's controller; nullptr before its bike starts and once it is gone.
  static OficinaController* Owner(Game& game);
  /// The local rider is in the workshop.
  static bool isOnOficina(Game& game);
  /// The point on the local bike the workshop camera orbits; nullptr without a local bike.
  static GameObject* pivoCamera(Game& game);
  /// The local bike's orbit rig; nullptr without a local bike.
  static OrbitRig* orbitRigCam(Game& game);
  /// The rig's middle orbit and the pivot's place back as the bike template sets them.
  static void ResetCamera(Game& game);
  /// Frames a category: the pivot at `pivotWorld`, the middle orbit at `height` and `radius`.
  static void FrameCategory(Game& game, Vec3 pivotWorld, float height, float radius);

  /// Change handler of `isOnShop`.
  void OnChanged(bool last, bool current);

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  struct LocalPlayer;
  /// Points within this of the bike's middle line count as on it, metres.
  static constexpr float kMiddleLine = 0.02f;
  /// How far a point's place along the bike turns the camera towards that end.
  static constexpr float kEndBias = 1.5f;
  static float headingFacing(const Transform& bike, Vec3 pivotWorld);
  static LocalPlayer& local(Game& game);

  void claimCamera();
  void enterOrLeave(bool inside);
  void holdOnSpot();
  void followLocalRider();
  void moveToSpot();
  void switchToFirstCamera();
  void setRemoteShown(bool shown);

  bool localPlayer_ = false;
  Ref<RigidBody> rb;
  /// isOnOficina as this copy saw it on the previous frame.
  bool last = false;
  HiddenChildren childs;
  uint64_t onShopChanged_ = 0;
};

}  // namespace rl
