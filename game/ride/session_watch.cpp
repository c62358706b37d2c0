/*
 * Watches a running session and writes what a player would see to the log. Each look() goes over
 * the bikes this peer does not own, then over the console's chat lines. What was already reported
 * is remembered between calls, per bike and as the last console line, so movement and name plate
 * are told once per bike and a chat line once.
 */
#include "game/ride/session_watch.h"

#include <fmt/format.h>

#include "engine/ui/text.h"
#include "game/bike/moto_controller.h"
#include "game/camera/moto_camera.h"
#include "game/session/console.h"
#include "game/session/shown_text.h"

namespace rl {
namespace {

/// How far a remote bike goes from where it appeared before it counts as moving.
constexpr float kMovingMetres = 3;
/// Frames a remote bike is seen before its plate is looked at (the plate is placed every frame).
constexpr int kPlateSettleFrames = 60;
constexpr size_t kShownNameLength = 32;

Transform* firstChild(GameObject* object) {
  if (!object || object->transform().childCount() == 0) return nullptr;
  return object->transform().child(0);
}

std::string nameOf(const MotoController& bike) {
  return shownText(bike.playerName.value().str(), kShownNameLength);
}

}  // namespace

void SessionWatch::look() {
  watchRemoteBikes();
  readConsole();
}

void SessionWatch::watchRemoteBikes() {
  for (MotoController* bike : game_.findAll<MotoController>()) {
    if (bike->isOwner()) continue;
    RemoteBike& seen = remember(*bike);
    ++seen.framesSeen;
    if (!seen.movingReported) reportMoving(seen);
    if (!seen.plateReported && seen.framesSeen > kPlateSettleFrames) reportPlate(seen);
  }
}

SessionWatch::RemoteBike& SessionWatch::remember(MotoController& bike) {
  // An entry is matched by the live object, so a bike spawned anew is watched from the start.
  // Entries of destroyed bikes are dropped when a new bike arrives. The returned reference holds
  // only until the next call, which may change the list.
  for (RemoteBike& seen : bikes_)
    if (seen.bike.get() == &bike) return seen;
  std::erase_if(bikes_, [](const RemoteBike& seen) { return !seen.bike; });
  bikes_.push_back({Ref<MotoController>(&bike), bike.transform().position()});
  return bikes_.back();
}

void SessionWatch::reportMoving(RemoteBike& seen) {
  MotoController& bike = *seen.bike.get();
  // Straight-line distance from the first position, not the path ridden: a bike circling within 3
  // m is not reported.
  const float moved = (bike.transform().position() - seen.firstSeenAt).length();
  if (moved < kMovingMetres) return;
  seen.movingReported = true;
  out_ << fmt::format("Remote bike of \"{}\" is moving: {:.1f} m from where it appeared", nameOf(bike), moved)
       << std::endl;
}

void SessionWatch::reportPlate(RemoteBike& seen) {
  MotoController& bike = *seen.bike.get();
  Transform* plateBody = firstChild(bike.NamePlate.get());
  const std::vector<MotoCamera*> cameras = game_.findAll<MotoCamera>();
  // Returns before the flag is set, so the plate is tried again at the next look until its body, a
  // camera and the own bike all exist.
  if (!plateBody || cameras.empty() || !MotoController::Owner(game_)) return;
  seen.plateReported = true;
  // Points from the camera to the plate, so a plate whose forward axis runs along the view gives 0
  // degrees.
  const Vec3 sight = plateBody->position() - cameras.front()->transform().position();
  out_ << fmt::format("Name plate of \"{}\": {:.2f} m above the bike, {:.1f} degrees off the camera's line of sight",
                      nameOf(bike), plateBody->position().y - bike.transform().position().y,
                      angleBetween(plateBody->forward(), sight))
       << std::endl;
}

void SessionWatch::readConsole() {
  const std::vector<Console*> consoles = game_.findAll<Console>();
  GameObject* area = consoles.empty() ? nullptr : consoles.front()->scroll.get();
  Transform* lines = firstChild(area);
  if (!lines) return;
  // Lines are appended last: the new ones follow the last one reported. When
  // that one is gone (removed as one of the oldest), every line left is new.
  int first = 0;
  // If C was reported last and the console now holds B, C, D, E, the search from the end finds C
  // at 1 and reporting starts at 2, with D.
  for (int i = lines->childCount() - 1; i >= 0 && lastLine_; --i)
    if (&lines->child(i)->gameObject() == lastLine_.get()) {
      first = i + 1;
      break;
    }
  for (int i = first; i < lines->childCount(); ++i) {
    GameObject& line = lines->child(i)->gameObject();
    if (line.destroyRequested()) continue;
    const Text* label = line.getComponent<Text>();
    if (!label && line.transform().childCount() > 0) label = line.transform().child(0)->gameObject().getComponent<Text>();
    // Moved on before the limiter is asked, so a line it turns down is not offered again at the
    // next look.
    lastLine_ = &line;
    const std::optional<uint64_t> held = consoleLines_.admit(game_.time().realTime());
    if (!held) continue;
    // The admitted line brings the number held back before it, which is written first so the gap
    // shows in its place.
    if (*held) out_ << fmt::format("({} chat lines not reported)", *held) << std::endl;
    out_ << "Console: " << (label ? label->text : std::string()) << std::endl;
  }
}

}  // namespace rl
