/*
 * Turns a bike controller's state into keys on a JSON record that the caller owns.
 * writeControllerState runs the private writers in turn, each adding its own group of keys to the
 * same object, with floats passed through telemetryNumber. writeRegisteredFields is a separate
 * call that lets registered writers add to a record. Keys that need a body or a suspension are
 * left out when the bike has none.
 */
#include "game/ride/bike_telemetry.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/bike/moto_controller.h"
#include "game/bike/moto_suspension_manager.h"
#include "game/ride/telemetry_fields.h"

namespace rl {

nlohmann::json telemetryNumber(float value) {
  if (!std::isfinite(value)) return nullptr;  // JSON has no infinities; null marks a broken value
  // The shortest form of a finite float fits well within 32 characters, so only the end pointer is
  // taken from the result.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  // Going through text keeps the record short: 0.1f widened straight to double would print as
  // 0.10000000149011612, while its text "0.1" parsed as a double prints as 0.1. The string copy
  // supplies the terminator that strtod needs.
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

// A component that is not finite becomes null in its own place, so the array keeps three elements.
nlohmann::json telemetryVector(const Vec3& v) {
  return nlohmann::json::array({telemetryNumber(v.x), telemetryNumber(v.y), telemetryNumber(v.z)});
}

namespace {

void writePose(const MotoController& moto, float speed, nlohmann::json& line) {
  const Transform& body = moto.gameObject().transform();
  line["position"] = telemetryVector(body.position());
  line["eulerAngles"] = telemetryVector(body.eulerAngles());
  line["speed"] = telemetryNumber(speed);
}

// The controller's currGear and the engine settings' currentGear are separate fields, so both are
// recorded under their own names.
void writeGears(const MotoController& moto, nlohmann::json& line) {
  line["currGear"] = moto.currGear;
  line["prevGear"] = moto.prevGear;
  line["currentGear"] = moto.engineSettings.currentGear;
  line["gearRatio"] = telemetryNumber(moto.engineSettings.gearRatio);
  line["changeGear"] = moto.changeGear;
}

void writeFlags(const MotoController& moto, nlohmann::json& line) {
  line["enabled"] = moto.enabled();
  line["isAirborne"] = moto.isAirborne;
  line["stuntMode"] = moto.stuntMode;
  line["isReversing"] = moto.isReversing;
  line["isOnWheelie"] = moto.isOnWheelie;
  line["manterGrau"] = moto.manterGrau;
}

void writeInputs(const MotoController& moto, nlohmann::json& line) {
  line["customAccelerationAxis"] = telemetryNumber(moto.customAccelerationAxis);
  line["rawCustomAccelerationAxis"] = telemetryNumber(moto.rawCustomAccelerationAxis.value());
  line["customSteerAxis"] = telemetryNumber(moto.customSteerAxis);
  line["customLeanAxis"] = telemetryNumber(moto.customLeanAxis.value());
  line["wheelieInput"] = moto.wheelieInput;
}

void writeOutputs(const MotoController& moto, nlohmann::json& line) {
  line["pickUpSpeed"] = telemetryNumber(moto.pickUpSpeed.value());
  line["turnLeanAmount"] = telemetryNumber(moto.turnLeanAmount);
  line["deltaAngularVelocity"] = telemetryNumber(moto.deltaAngularVelocity.value());
}

void writeBody(const MotoController& moto, nlohmann::json& line) {
  if (const RigidBody* body = moto.rb.get()) {
    line["angularDrag"] = telemetryNumber(body->angularDrag());
    line["centerOfMass"] = telemetryVector(body->centerOfMass());
  }
}

void writeSuspension(const MotoController& moto, nlohmann::json& line) {
  const auto* suspension = moto.gameObject().getComponentInChildren<MotoSuspensionManager>(true);
  if (!suspension) return;
  line["fSuspensionElevation"] = telemetryNumber(suspension->fSuspensionElevation.value());
  line["rSuspensionAngle"] = telemetryNumber(suspension->rSuspensionAngle.value());
}

}  // namespace

void writeControllerState(const MotoController& moto, float speed, nlohmann::json& line) {
  writePose(moto, speed, line);
  writeGears(moto, line);
  writeFlags(moto, line);
  writeInputs(moto, line);
  writeOutputs(moto, line);
  writeBody(moto, line);
  writeSuspension(moto, line);
}

void writeRegisteredFields(const TelemetryFields& fields, GameObject& bikeRoot, nlohmann::json& line) {
  // Writers share one record and run in list order, so a later one that assigns an existing key
  // replaces the earlier value.
  for (const auto& write : fields.fields) write(bikeRoot, line);
}

}  // namespace rl
