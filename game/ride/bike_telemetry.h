#pragma once
// One bike copy's state as a telemetry record: the bike controller's pose,
// speed, gears, inputs, flags and published values under the controller's
// own field names, the body's angular drag and centre of mass, and the
// suspension's published values. Then every field writer registered in the
// game's TelemetryFields adds its own keys.
//
// Vectors are [x, y, z] arrays; angles in degrees, speeds in m/s. Numbers are
// written at float precision (the shortest decimal that reads back as the
// same float), so records stay short and compare byte for byte.
#include <nlohmann/json.hpp>

namespace rl {

class GameObject;
class MotoController;
struct TelemetryFields;
struct Vec3;

/// A float as the JSON number with the shortest decimal form of that float.
nlohmann::json telemetryNumber(float value);
nlohmann::json telemetryVector(const Vec3& value);

/// The controller's state; `speed` is given by the caller (a remote copy's
/// body does not carry the bike's velocity).
void writeControllerState(const MotoController& moto, float speed, nlohmann::json& line);
/// Every registered field writer, in order, on the bike's root object.
void writeRegisteredFields(const TelemetryFields& fields, GameObject& bikeRoot, nlohmann::json& line);

}  // namespace rl
