// Transforms: composition of local poses, reparenting and write tracking.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

// Checks that world poses follow from local poses up the parent chain, and back again when world
// values are written. Most tests start from a parent that is moved, turned and scaled, so a
// conversion that skips one of the three gives a wrong number. The rest cover child order and
// lookup, and the version counter that tells ordinary pose writes from silent ones. Vectors are
// compared per component within 1e-4.
void expectNear(Vec3 actual, Vec3 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

struct Tree : Scene {
  // parent at (1, 0, 0), yawed 90° (its +Z looks along world +X), scaled 2.
  Transform& parent = object("parent").transform();
  // Has to stay below parent: members are initialised in declaration order and this one takes
  // parent's address.
  Transform& child = object("child", true, &parent).transform();
  Tree() {
    parent.setPosition({1, 0, 0});
    parent.setRotation(Quat::fromEuler(0, 90, 0));
    parent.setLocalScale({2, 2, 2});
  }
};

TEST(Transform, ComposesLocalPosesUpTheChain) {
  Tree t;
  t.child.setLocalPosition({0, 0, 1});
  // Hand-checked: local +Z of the parent is world +X, scaled by 2, offset by 1.
  expectNear(t.child.position(), {3, 0, 0});
  expectNear(t.child.forward(), {1, 0, 0});
  // A yaw of 90° takes +Z to +X and therefore +X to -Z.
  expectNear(t.child.right(), {0, 0, -1});
  expectNear(t.child.up(), {0, 1, 0});
  expectNear(t.child.eulerAngles(), {0, 90, 0});
  expectNear(t.child.lossyScale(), {2, 2, 2});
}

TEST(Transform, WorldSettersAndConversionsRoundTrip) {
  Tree t;
  // The offset from the parent is (4, 2, -3). The parent's +Z is world +X and its +X is world -Z,
  // so unyawed it is (3, 2, 4), and scale 2 halves that to (1.5, 1, 2).
  t.child.setPosition({5, 2, -3});
  expectNear(t.child.position(), {5, 2, -3});
  expectNear(t.child.localPosition(), {1.5f, 1, 2});  // ((5,2,-3) - (1,0,0)) unyawed, halved
  const Quat world = Quat::fromEuler(10, 20, 30);
  t.child.setRotation(world);
  // Compared by angle, not by component, because q and -q are the same rotation.
  EXPECT_LT(angleBetween(t.child.rotation(), world), 1e-2f);
  const Vec3 p{0.3f, -2, 7};
  expectNear(t.child.inverseTransformPoint(t.child.transformPoint(p)), p);
  expectNear(t.child.inverseTransformDirection(t.child.transformDirection(p)), p);
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  Scene s;
  Transform& t = s.object("o").transform();
  t.setEulerAngles({-30, -90, 0});
  expectNear(t.eulerAngles(), {330, 270, 0});
  t.setLocalEulerAngles({0, 370, 0});
  expectNear(t.localEulerAngles(), {0, 10, 0});
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalPose) {
  Tree t;
  Transform& loose = t.object("loose").transform();
  loose.setPosition({0, 1, 0});
  loose.setRotation(Quat::fromEuler(0, 45, 0));

  // To stay put in the world under a parent yawed 90° and scaled 2, the local pose becomes yaw
  // -45°, scale 0.5 and position (0, 0.5, -0.5).
  loose.setParent(&t.parent);  // keeps world pose
  expectNear(loose.position(), {0, 1, 0});
  EXPECT_LT(angleBetween(loose.rotation(), Quat::fromEuler(0, 45, 0)), 1e-2f);
  expectNear(loose.lossyScale(), {1, 1, 1});

  // With false the local numbers stay and the world pose moves: the object lands at (0, 0.5, -0.5)
  // and keeps the scale of 0.5 it got under the parent.
  loose.setParent(nullptr, false);  // keeps local pose
  expectNear(loose.position(), loose.localPosition());
  expectNear(loose.localScale(), {0.5f, 0.5f, 0.5f});
}

TEST(Transform, ChildrenKeepTheirOrderAndAreFoundByNameOrPath) {
  Scene s;
  Transform& root = s.object("root").transform();
  Transform& a = s.object("a", true, &root).transform();
  Transform& b = s.object("b", true, &root).transform();
  Transform& deep = s.object("deep", true, &a).transform();
  // Asserted, not just expected, because the lines below index both children.
  ASSERT_EQ(root.childCount(), 2);
  EXPECT_EQ(root.child(0), &a);
  EXPECT_EQ(root.child(1), &b);
  EXPECT_EQ(b.siblingIndex(), 1);
  EXPECT_EQ(root.find("b"), &b);
  EXPECT_EQ(root.find("a/deep"), &deep);
  EXPECT_EQ(root.find("deep"), nullptr);  // direct children only
  EXPECT_EQ(root.find("a/missing"), nullptr);
  EXPECT_EQ(deep.root(), &root);
  // A grandchild counts too: deep sits under a, which sits under root.
  EXPECT_TRUE(deep.isChildOf(root));

  a.setParent(nullptr);
  a.setParent(&root);  // re-added as the last child
  EXPECT_EQ(root.child(0), &b);
  EXPECT_EQ(root.child(1), &a);
}

TEST(Transform, PoseVersionTracksGameWritesToItselfAndItsAncestors) {
  Tree t;
  Transform& grandchild = t.object("grandchild", true, &t.child).transform();
  struct Write {
    const char* what;
    std::function<void(Tree&, Transform&)> write;
    bool parentChanges, childChanges, grandchildChanges;
  };
  // The rows run in order on one tree, so each starts from what the earlier ones left. The
  // ancestor row has to come before the reparenting row, which detaches the child; after that a
  // write to the parent would no longer reach it.
  const Write writes[] = {
      {"own local position", [](Tree& t, Transform&) { t.child.setLocalPosition({1, 2, 3}); }, false, true, true},
      {"own world rotation", [](Tree& t, Transform&) { t.child.setRotation(Quat::fromEuler(0, 5, 0)); },
       false, true, true},
      {"own scale", [](Tree& t, Transform&) { t.child.setLocalScale({3, 3, 3}); }, false, true, true},
      {"ancestor position", [](Tree& t, Transform&) { t.parent.setPosition({9, 9, 9}); }, true, true, true},
      {"descendant position", [](Tree&, Transform& g) { g.setPosition({1, 1, 1}); }, false, false, true},
      {"reparenting", [](Tree& t, Transform&) { t.child.setParent(nullptr); }, false, true, true},
      {"silent world pose", [](Tree& t, Transform&) { t.child.setWorldPoseSilently({4, 4, 4}, Quat{}); },
       false, false, false},
      {"silent local pose", [](Tree& t, Transform&) { t.child.setLocalPoseSilently({4, 4, 4}, Quat{}); },
       false, false, false},
  };
  for (const Write& w : writes) {
    // Read afresh for each row, so a row is judged by its own write and not by the versions
    // earlier rows left behind.
    const uint64_t p = t.parent.poseVersion(), c = t.child.poseVersion(), g = grandchild.poseVersion();
    w.write(t, grandchild);
    EXPECT_EQ(t.parent.poseVersion() > p, w.parentChanges) << w.what;
    EXPECT_EQ(t.child.poseVersion() > c, w.childChanges) << w.what;
    EXPECT_EQ(grandchild.poseVersion() > g, w.grandchildChanges) << w.what;
    EXPECT_GE(t.child.poseVersion(), c) << w.what << ": never decreases";
  }
}

TEST(Transform, SilentWorldPoseLandsWhereAsked) {
  Tree t;
  // The parent is moved, yawed and scaled, so the silent setter has to convert to a local pose
  // just as the ordinary one does; leaving the version alone must not mean a different place.
  t.child.setWorldPoseSilently({2, 3, 4}, Quat::fromEuler(0, 30, 0));
  expectNear(t.child.position(), {2, 3, 4});
  EXPECT_LT(angleBetween(t.child.rotation(), Quat::fromEuler(0, 30, 0)), 1e-2f);
}

}  // namespace
}  // namespace rl::test
