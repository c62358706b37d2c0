#include "game/ride/telemetry_recorder.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "engine/net/network_object.h"
#include "game/bike/moto_controller.h"
#include "game/ride/bike_telemetry.h"
#include "game/ride/telemetry_fields.h"

namespace rl {

TelemetryRecorder::TelemetryRecorder(Game& game, std::shared_ptr<std::ostream> out, int peer)
    : game_(game), out_(std::move(out)), peer_(peer) {}

void TelemetryRecorder::begin() {
  running_ = out_ != nullptr;
  steps_ = 0;
  lastRemotePosition_.clear();
}

void TelemetryRecorder::end() {
  running_ = false;
  if (out_ && !out_->flush()) failed_ = true;
  out_.reset();
}

void TelemetryRecorder::afterFixedStep() {
  if (!running_) return;
  ++steps_;
  // Microsecond times: step counts times 0.02 would otherwise print as 0.06000000000000001.
  const double t = std::round(static_cast<double>(steps_) * game_.time().fixedDeltaTime() * 1e6) / 1e6;
  for (const TrackedBike& tracked : tracked_)
    if (tracked.bike) writeLine(tracked, t);
}

float TelemetryRecorder::speedOf(const MotoController& moto, const std::string& copy) {
  if (copy == "owner") return moto.rb ? moto.rb->velocity().length() : 0.f;
  // A remote body is placed by the replicated transform and has no velocity
  // of its own; its speed is how far it moved since the last step.
  const Vec3 now = moto.gameObject().transform().position();
  auto [last, first] = lastRemotePosition_.try_emplace(moto.gameObject().id(), now);
  const float moved = first ? 0.f : (now - last->second).length();
  last->second = now;
  return moved / game_.time().fixedDeltaTime();
}

void TelemetryRecorder::writeLine(const TrackedBike& tracked, double t) {
  MotoController& moto = *tracked.bike;
  const auto* object = moto.gameObject().getComponentInParent<NetworkObject>(true);
  nlohmann::json tags;
  tags["t"] = t;
  tags["peer"] = peer_;
  tags["copy"] = tracked.copy;
  tags["id"] = object ? object->networkObjectId() : 0;

  nlohmann::json state;
  writeControllerState(moto, speedOf(moto, tracked.copy), state);
  if (const TelemetryFields* fields = game_.context().find<TelemetryFields>())
    writeRegisteredFields(*fields, moto.gameObject(), state);

  // The tags lead each line (a JSON object would sort them among the rest).
  std::string text = "{";
  for (const char* key : {"t", "peer", "copy", "id"})
    text += nlohmann::json(key).dump() + ":" + tags[key].dump() + ",";
  text += state.dump().substr(1);  // the state is never empty: it always has the pose
  if (!(*out_ << text << '\n')) {
    failed_ = true;
    running_ = false;
    return;
  }
  ++lines_;
}

}  // namespace rl
