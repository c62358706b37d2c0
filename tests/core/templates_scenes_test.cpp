// Templates build subtrees; scenes replace the scene's objects at the end of a frame.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

/// Notes, when it wakes, where it is and what it can already see.
struct Observer : Behaviour {
  Vec3 positionAtAwake;
  // -1 means that awake() has not run, which a real count of 0 could not show.
  int childrenAtAwake = -1;
  bool siblingComponentAtAwake = false;
  void awake() override {
    positionAtAwake = transform().position();
    childrenAtAwake = transform().childCount();
    // The list includes this Observer itself, so more than one entry means that a sibling was
    // already there.
    siblingComponentAtAwake = gameObject().getComponents<Behaviour>().size() > 1;
  }
};
struct Marker : Behaviour {};

// The Observer is added before the Marker and the child wheel. If it woke as soon as it was added,
// it would see no sibling and no children, so what it notes shows whether waking waits for the
// whole tree.
GameObject& buildBike(Game& g) {
  GameObject& root = g.create("bike");
  root.addComponent<Observer>();
  root.addComponent<Marker>();
  GameObject& wheel = g.create("wheel", &root.transform());
  wheel.transform().setLocalPosition({0, 0, 1});
  wheel.addComponent<Marker>();
  return root;
}

TEST(Templates, InstantiatedTreesWakeWhenBuiltAndPlaced) {
  Scene s;
  s.game.templates().add("bike", buildBike);
  ASSERT_TRUE(s.game.templates().has("bike"));
  GameObject& bike = s.game.templates().instantiate("bike", {5, 0, 0}, Quat::fromEuler(0, 90, 0));
  Observer* o = bike.getComponent<Observer>();
  ASSERT_NE(o, nullptr);
  // The position was already set when awake() ran, although the builder itself never places the
  // root.
  EXPECT_EQ(o->positionAtAwake, Vec3(5, 0, 0));
  EXPECT_EQ(o->childrenAtAwake, 1);
  EXPECT_TRUE(o->siblingComponentAtAwake);
  Transform* wheel = bike.transform().find("wheel");
  ASSERT_NE(wheel, nullptr);
  // The yaw of 90 degrees turns the wheel's local offset of 1 along Z into 1 along X, which added
  // to the root's 5 gives 6.
  EXPECT_NEAR(wheel->position().x, 6, 1e-5f);  // local +Z of a yawed root is world +X
}

TEST(Templates, InstantiateUnderAParentAtAWorldPoseOrKeepingTheLocalPose) {
  Scene s;
  s.game.templates().add("bike", buildBike);
  GameObject& garage = s.object("garage");
  garage.transform().setPosition({0, 10, 0});
  // The pose is given in world space, so the bike ends up at (1, 2, 3) even though its parent
  // stands at height 10.
  GameObject& a = s.game.templates().instantiate("bike", {1, 2, 3}, Quat{}, &garage.transform());
  EXPECT_EQ(a.transform().parent(), &garage.transform());
  EXPECT_EQ(a.transform().position(), Vec3(1, 2, 3));
  // Without a pose the root keeps its local position of zero, so its world position is the
  // garage's.
  GameObject& b = s.game.templates().instantiate("bike", &garage.transform());
  EXPECT_EQ(b.transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(b.transform().position(), Vec3(0, 10, 0));
}

TEST(Templates, AnUnknownIdLogsAndYieldsAnEmptyObject) {
  Scene s;
  // A reference must be returned even for an unknown id, so the caller gets a bare object named
  // after it, along with one logged error.
  GameObject& o = s.game.templates().instantiate("nope", {1, 0, 0}, Quat{});
  EXPECT_EQ(o.name(), "nope");
  EXPECT_TRUE(o.components().empty());
  EXPECT_EQ(s.game.log().capturedErrors().size(), 1u);
}

TEST(Templates, InstantiatedUnderAnInactiveParentWakesWhenItActivates) {
  Scene s;
  s.game.templates().add("bike", buildBike);
  GameObject& shelf = s.object("shelf", false);
  GameObject& bike = s.game.templates().instantiate("bike", &shelf.transform());
  // The tree is fully built, but under an inactive parent awake() has to wait; it runs once the
  // shelf is activated.
  EXPECT_EQ(bike.getComponent<Observer>()->childrenAtAwake, -1);
  shelf.setActive(true);
  EXPECT_EQ(bike.getComponent<Observer>()->childrenAtAwake, 1);
}

struct ScenesFixture : Scene {
  ScenesFixture() {
    game.scenes().add(0, "Loading", [this](Game&) { recorded("loading"); });
    game.scenes().add(1, "Menu", [this](Game&) {
      recorded("menu");
      // The lookup by name relies on the menu object being findable as soon as it is made, while
      // the scene is still being built.
      recorded("menuChild", true, &game.find("menu")->transform());
    });
  }
};

TEST(Scenes, LoadHappensAtTheEndOfTheFrameAndReplacesTheScenesObjects) {
  ScenesFixture s;
  EXPECT_EQ(s.game.scenes().current(), -1);
  s.game.scenes().load(0);
  // load() only makes a request, so nothing is built until the frame ends.
  EXPECT_EQ(s.game.find("loading"), nullptr);
  s.frame();
  EXPECT_EQ(s.game.scenes().current(), 0);
  EXPECT_EQ(s.game.scenes().currentName(), "Loading");
  Recorder& persistent = s.recorded("persistent");
  persistent.gameObject().dontDestroyOnLoad = true;
  s.frame();
  // Discards everything recorded so far, so the comparison below covers only the change to the
  // menu.
  s.journal.take();

  s.game.scenes().load("Menu");
  s.frame(2);
  // In the first frame the old objects get their full round of calls and are destroyed only at its
  // end, when the menu's objects wake. Those start in the second frame, after its fixed step, and
  // so have no fixed call yet. The persistent object runs through both frames without being
  // disabled.
  EXPECT_EQ(s.journal.take(),
            "| loading.fixed persistent.fixed loading.update persistent.update loading.late persistent.late "
            "loading.onDisable loading.onDestroy "
            "menu.awake menu.onEnable menuChild.awake menuChild.onEnable "
            "| persistent.fixed menu.start menuChild.start persistent.update menu.update menuChild.update "
            "persistent.late menu.late menuChild.late");
  EXPECT_EQ(s.game.scenes().current(), 1);
  EXPECT_EQ(s.game.find("loading"), nullptr);
  EXPECT_NE(s.game.find("persistent"), nullptr);
}

TEST(Scenes, AnUnknownSceneLogsAndKeepsTheCurrentOne) {
  ScenesFixture s;
  s.game.scenes().load(0);
  s.frame();
  s.game.scenes().load(7);
  s.game.scenes().load("Nowhere");
  // Both requests are turned down at once, by number and by name, with one error each, so the
  // frame has no scene to change to.
  EXPECT_FALSE(s.game.scenes().loadPending());
  s.frame();
  EXPECT_EQ(s.game.scenes().current(), 0);
  EXPECT_EQ(s.game.log().capturedErrors().size(), 2u);
}

TEST(Scenes, ReloadingTheCurrentSceneRebuildsIt) {
  ScenesFixture s;
  s.game.scenes().load(0);
  s.frame();
  // A Ref turns false when its object is gone, which tells the old object from the rebuilt one of
  // the same name.
  Ref<GameObject> first(s.game.find("loading"));
  s.game.scenes().load(0);
  s.frame();
  EXPECT_FALSE(first);
  EXPECT_NE(s.game.find("loading"), nullptr);
}

}  // namespace
}  // namespace rl::test
