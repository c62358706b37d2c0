// Primitive meshes and mesh data: what the GPU draws depends on winding,
// normals and sub-mesh ranges being right, so those are checked geometrically.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/primitives.h"

namespace rl {
namespace {

struct PrimitiveCase {
  const char* name;
  std::function<MeshData()> make;
  Vec3 boundsMin, boundsMax;
  bool closed;  // a solid: its outward normals must point away from its centre
};

class RenderPrimitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(RenderPrimitive, FacesWindClockwiseTowardsTheirNormals) {
  // The checks read the data back from the Mesh, so they cover what fromData keeps, not just what
  // the generator returned.
  MeshPtr mesh = Mesh::fromData(GetParam().make());
  const MeshData& d = mesh->data();
  ASSERT_FALSE(d.indices.empty());
  // The loop reads three indices at a time, so a count that is not a multiple of 3 would run past
  // the end.
  ASSERT_EQ(d.indices.size() % 3, 0u);
  for (size_t i = 0; i < d.indices.size(); i += 3) {
    Vec3 a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]],
         c = d.positions[d.indices[i + 2]];
    // The length of this cross product is twice the triangle's area, so zero means the corners
    // coincide or lie on one line and there is no facing to test.
    Vec3 face = cross(b - a, c - a);
    ASSERT_GT(face.length(), 0) << "degenerate triangle " << i / 3;
    // Summing the three vertex normals approximates the face direction on curved shapes, where
    // each vertex has its own. Only the sign of the dot product matters, so the sum is not
    // normalised.
    Vec3 n = d.normals[d.indices[i]] + d.normals[d.indices[i + 1]] + d.normals[d.indices[i + 2]];
    // cross(b - a, c - a) is the front side in the left-handed frame.
    EXPECT_GT(dot(face, n), 0) << "triangle " << i / 3 << " faces inwards";
  }
}

TEST_P(RenderPrimitive, NormalsAreUnitAndPointOutOfSolids) {
  MeshPtr mesh = Mesh::fromData(GetParam().make());
  const MeshData& d = mesh->data();
  ASSERT_EQ(d.normals.size(), d.positions.size());
  for (size_t i = 0; i < d.normals.size(); ++i) {
    EXPECT_NEAR(d.normals[i].length(), 1, 1e-4) << i;
    if (GetParam().closed) {
      // The solids are centred on the origin, so a vertex's position doubles as its outward
      // direction. For the box corner (1, 0.5, 2) with normal (1, 0, 0) the product is 1; an
      // inward normal would give -1.
      EXPECT_GE(dot(d.normals[i], d.positions[i]), -1e-4) << i;
    }
  }
}

TEST_P(RenderPrimitive, BoundsAreCentredOnTheOrigin) {
  MeshPtr mesh = Mesh::fromData(GetParam().make());
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(mesh->boundsMin()[k], GetParam().boundsMin[k], 1e-4) << "axis " << k;
    EXPECT_NEAR(mesh->boundsMax()[k], GetParam().boundsMax[k], 1e-4) << "axis " << k;
  }
  EXPECT_EQ(mesh->subMeshCount(), 1);
  // The single range must span every index, or some triangles would not belong to any sub-mesh.
  EXPECT_EQ(mesh->subMesh(0).indexCount, mesh->data().indices.size());
}

// Box, plane and ramp take full sizes, so {2, 1, 4} reaches 1, 0.5 and 2 from the centre. The
// capsule's height of 2 includes its round ends, which is why its bounds stop at y = -1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderPrimitive,
    ::testing::Values(
        PrimitiveCase{"box", [] { return boxData({2, 1, 4}); }, {-1, -0.5f, -2}, {1, 0.5f, 2}, true},
        PrimitiveCase{"sphere", [] { return sphereData(0.5f); }, {-0.5f, -0.5f, -0.5f},
                      {0.5f, 0.5f, 0.5f}, true},
        PrimitiveCase{"cylinder", [] { return cylinderData(0.5f, 2); }, {-0.5f, -1, -0.5f},
                      {0.5f, 1, 0.5f}, true},
        PrimitiveCase{"capsule", [] { return capsuleData(0.3f, 2); }, {-0.3f, -1, -0.3f},
                      {0.3f, 1, 0.3f}, true},
        PrimitiveCase{"plane", [] { return planeData({10, 4}); }, {-5, 0, -2}, {5, 0, 2}, false},
        // The slope's normal does not point away from the bounds' centre; winding still must hold.
        PrimitiveCase{"ramp", [] { return rampData({2, 1, 4}); }, {-1, -0.5f, -2}, {1, 0.5f, 2},
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderPrimitives, PlaneFacesUpAndRampSlopeRisesTowardsForward) {
  const MeshData plane = planeData();
  for (Vec3 n : plane.normals) EXPECT_EQ(n, Vec3::up());
  const MeshData ramp = rampData({1, 1, 1});
  bool foundSlope = false;
  for (size_t i = 0; i < ramp.positions.size(); ++i) {
    Vec3 n = ramp.normals[i];
    // Only the slope's normal has both parts, about (0, 0.707, -0.707) here; the upright and
    // bottom faces are passed over.
    if (n.y > 0.1f && n.z < -0.1f) {  // up and back: the climbing surface
      foundSlope = true;
      EXPECT_NEAR(n.y, -n.z, 1e-5) << "a 1:1 ramp climbs at 45 degrees";
    }
  }
  // Without this, a ramp with no slope at all would pass, because the loop would have checked
  // nothing.
  EXPECT_TRUE(foundSlope);
}

TEST(RenderMeshData, MissingNormalsAreComputedFromFaces) {
  // One clockwise-from-above triangle in the XZ plane faces +Y.
  MeshData d;
  // With a at the origin, b - a is (0, 0, 1) and c - a is (1, 0, 0); their cross product is (0, 1,
  // 0), which is up.
  d.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  d.indices = {0, 1, 2};
  MeshPtr m = Mesh::fromData(d);
  for (Vec3 n : m->data().normals) EXPECT_EQ(n, Vec3::up());
}

TEST(RenderMeshData, BadDataIsRepairedAndLoggedOnce) {
  Log log("render-test", false);
  // Capturing is what lets the test count the errors at the end.
  log.setCapture(true);
  log.setEcho(false);
  MeshData d;
  d.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  d.normals = {{0, 1, 0}};                     // wrong count
  d.indices = {0, 1, 2, 0, 1, 7};              // second triangle names vertex 7
  d.subMeshes = {{0, 3}, {3, 3}, {6, 30}};     // third range lies past the indices
  MeshPtr m = Mesh::fromData(d, "broken", &log);
  // A bad range is emptied, not removed, so the later sub-meshes keep their numbers. Range 1
  // covers indices 3 to 5, the triangle naming vertex 7, and range 2 starts at 6, where the
  // indices end.
  ASSERT_EQ(m->subMeshCount(), 3);
  EXPECT_EQ(m->subMesh(0).indexCount, 3u);
  EXPECT_EQ(m->subMesh(1).indexCount, 0u);
  EXPECT_EQ(m->subMesh(2).indexCount, 0u);
  EXPECT_EQ(m->data().normals.size(), 3u);
  EXPECT_EQ(log.capturedErrors().size(), 3u);  // one line per kind of repair
}

TEST(RenderMeshBuilder, PartsGoToTheirSlotsPlacedAndStillWoundOutwards) {
  MeshBuilder b;
  b.add(boxData(), 0);
  // Slot 1 is skipped on purpose: the build must still produce it, empty, so that slot 2 stays at
  // index 2.
  b.add(sphereData(0.1f), 2, {0, 1, 0});
  // A scale of -1 on x reverses the winding, so the loop at the end fails for this box unless the
  // builder turns its triangles round again.
  b.add(boxData(), 0, {3, 0, 0}, Quat::identity(), {-1, 1, 1});  // mirrored
  MeshPtr m = b.build("bike rear");
  ASSERT_EQ(m->subMeshCount(), 3);
  EXPECT_EQ(m->subMesh(0).indexCount, 2 * boxData().indices.size());
  EXPECT_EQ(m->subMesh(1).indexCount, 0u);
  EXPECT_EQ(m->subMesh(2).indexCount, sphereData(0.1f).indices.size());
  // The sphere of radius 0.1 at y = 1 tops out at 1.1, and the mirrored box centred on x = 3
  // reaches half a unit further, to 3.5.
  EXPECT_NEAR(m->boundsMax().y, 1.1f, 1e-5);
  EXPECT_NEAR(m->boundsMax().x, 3.5f, 1e-5);
  const MeshData& d = m->data();
  for (size_t i = 0; i < d.indices.size(); i += 3) {
    Vec3 a = d.positions[d.indices[i]], bb = d.positions[d.indices[i + 1]],
         c = d.positions[d.indices[i + 2]];
    EXPECT_GT(dot(cross(bb - a, c - a), d.normals[d.indices[i]]), 0) << "triangle " << i / 3;
  }
}

}  // namespace
}  // namespace rl
