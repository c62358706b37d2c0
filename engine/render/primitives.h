#pragma once
// Meshes of simple solids, each centred on its bounding box at the origin
// (a ramp included), with flat normals on flat faces and smooth ones on
// curved surfaces. The *Data forms feed MeshBuilder; the *Mesh forms are ready
// to put in a MeshRenderer.
#include "engine/math/vector.h"
#include "engine/render/mesh.h"

namespace rl {

/// Box of the given edge lengths.
MeshData boxData(Vec3 size = {1, 1, 1});
/// UV sphere: `segments` around the Y axis, `rings` from pole to pole.
MeshData sphereData(float radius = 0.5f, int segments = 24, int rings = 16);
/// Capped cylinder along Y of total height `height`.
MeshData cylinderData(float radius = 0.5f, float height = 2, int segments = 24);
/// Capsule along Y; `height` includes both hemispheres (at least 2 * radius).
MeshData capsuleData(float radius = 0.5f, float height = 2, int segments = 24);
/// Flat rectangle in the XZ plane facing +Y, size.x along X and size.y along Z.
MeshData planeData(Vec2 size = {10, 10});
/// Wedge rising towards +Z: its floor spans the box, its slope climbs from the
/// bottom edge at -Z to the top edge at +Z, where a vertical face closes it.
MeshData rampData(Vec3 size = {1, 1, 1});

MeshPtr boxMesh(Vec3 size = {1, 1, 1});
MeshPtr sphereMesh(float radius = 0.5f, int segments = 24, int rings = 16);
MeshPtr cylinderMesh(float radius = 0.5f, float height = 2, int segments = 24);
MeshPtr capsuleMesh(float radius = 0.5f, float height = 2, int segments = 24);
MeshPtr planeMesh(Vec2 size = {10, 10});
MeshPtr rampMesh(Vec3 size = {1, 1, 1});

}  // namespace rl
