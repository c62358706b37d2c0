#pragma once
// The compact wire form of a pose, 13 bytes: the position in millimetres, each
// axis a signed 24-bit integer (so within ±8388 m of the origin, a cell larger
// than any scene of the game), and the rotation as its three smallest
// components, 10 bits each, with 2 bits naming the largest one, which the
// receiver rebuilds from unit length. Errors: ±0.5 mm per axis, under 0.2° of
// rotation. A pose outside the cell travels at full precision instead (a
// Transform message).
//
// Decoding accepts only forms an encoder makes: every component in range and
// the three smallest no longer than a unit quaternion allows, so whatever a
// peer sends decodes to a finite position within the cell and a unit rotation.
#include <cstddef>

#include "engine/net/byte_reader.h"
#include "engine/net/byte_writer.h"
#include "engine/net/transform_state.h"

namespace rl::quantised_pose {

inline constexpr size_t kSize = 13;
/// Largest magnitude a position axis may have to travel in this form, metres.
inline constexpr float kCellHalfExtent = 8388.0f;

/// Whether `pose` can travel in this form (finite, within the cell).
bool fits(const TransformState& pose);
/// Appends the form of a pose that fits.
void write(ByteWriter& w, const TransformState& pose);
/// Reads one form; marks the reader failed when the bytes are not one an encoder makes.
TransformState read(ByteReader& r);

}  // namespace rl::quantised_pose
