#pragma once
// Writes the telemetry of one game (one peer): after every physics step, one
// JSON line per tracked bike copy, with the step's time and the peer's tag
// followed by the bike's record (bike_telemetry.h):
//   {"t":1.24,"peer":0,"copy":"owner","id":3,"position":[...],...}
// `t` is the time of the end of the step, in seconds from begin(); `id` the
// bike's network object id, the same on every peer.
//
// A System, so it runs after the physics has integrated the step
// (afterFixedStep) and sees the state the next step starts from. It cannot be
// taken out of its game: end() stops it for good.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class MotoController;

struct TrackedBike {
  Ref<MotoController> bike;
  /// "owner" or "remote".
  std::string copy;
};

class TelemetryRecorder : public System {
 public:
  TelemetryRecorder(Game& game, std::shared_ptr<std::ostream> out, int peer);

  /// Starts counting steps (t = 0) and writing.
  void begin();
  /// Stops writing and lets go of the stream.
  void end();
  /// A write to the stream failed (a full disk, a closed pipe); writing stopped there.
  bool failed() const { return failed_; }
  /// The copies to log from the next step on; gone ones are skipped.
  void track(std::vector<TrackedBike> bikes) { tracked_ = std::move(bikes); }
  const std::vector<TrackedBike>& tracked() const { return tracked_; }
  uint64_t linesWritten() const { return lines_; }

  void afterFixedStep() override;

 private:
  void writeLine(const TrackedBike& tracked, double t);
  float speedOf(const MotoController& moto, const std::string& copy);

  Game& game_;
  std::shared_ptr<std::ostream> out_;
  int peer_;
  bool running_ = false;
  bool failed_ = false;
  uint64_t steps_ = 0;
  uint64_t lines_ = 0;
  std::vector<TrackedBike> tracked_;
  /// Last logged position of each remote copy, by object id, for its speed.
  std::map<uint64_t, Vec3> lastRemotePosition_;
};

}  // namespace rl
