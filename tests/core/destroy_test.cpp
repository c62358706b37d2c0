// Destruction at the end of the frame and the Refs that watch it.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

// Drives a Scene through frames and checks when destroyed objects, components and child transforms
// stop being reachable. The usual order is to take Refs, call destroy(), then run a frame, because
// removal happens at the end of a frame and not inside the call. Lookup by name gives up at once,
// while a Ref keeps reading its object until that frame has ended.
TEST(Destroy, ObjectStaysUntilTheEndOfTheFrameThenRefsReadNull) {
  Scene s;
  Recorder& a = s.recorded("A");
  GameObject& child = s.object("child", true, &a.transform());
  Ref<GameObject> object(a.gameObject());
  Ref<Recorder> component(a);
  Ref<Transform> childTransform(child.transform());
  Ref<Recorder> seenInOnDestroy;
  // Copies a Ref in the middle of removal: the copy must go null with the rest, since a Ref
  // watches its object and does not keep it alive.
  a.once("onDestroy", [&] { seenInOnDestroy = component; });

  s.game.destroy(a.gameObject());
  EXPECT_TRUE(object) << "still there until the end of the frame";
  EXPECT_TRUE(object->destroyRequested());
  EXPECT_EQ(s.game.find("A"), nullptr) << "but no longer found";

  s.frame();
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(childTransform);
  EXPECT_FALSE(seenInOnDestroy) << "alive during onDestroy, null after";
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_TRUE(object == Ref<GameObject>()) << "a destroyed Ref equals a null one";
  EXPECT_TRUE(s.game.rootObjects().empty());
}

TEST(Destroy, RefsToDestroyedObjectsStayNullWhileNewObjectsTakeTheirPlaces) {
  Scene s;
  std::vector<Ref<GameObject>> gone;
  std::vector<Ref<Recorder>> goneComponents;
  // Rounds of objects made and destroyed: later ones reuse what earlier ones gave back.
  for (int round = 0; round < 4; ++round) {
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 50; ++i) {
      Recorder& r = s.recorded("r" + std::to_string(i));
      made.emplace_back(r.gameObject());
      goneComponents.emplace_back(r);
    }
    for (const Ref<GameObject>& m : made) EXPECT_TRUE(m) << "round " << round;
    // In round 3 this covers 150 Refs from three earlier rounds. If a Ref knew its target by
    // address alone, one whose place was reused would read as alive again.
    for (const Ref<GameObject>& g : gone) EXPECT_FALSE(g) << "round " << round;
    for (const Ref<GameObject>& m : made) s.game.destroy(*m);
    s.frame();
    gone.insert(gone.end(), made.begin(), made.end());
  }
  for (const Ref<GameObject>& g : gone) EXPECT_FALSE(g);
  for (const Ref<Recorder>& g : goneComponents) EXPECT_FALSE(g);
}

TEST(Destroy, DestroyingAChildDetachesItFromItsLiveParent) {
  Scene s;
  GameObject& parent = s.object("P");
  GameObject& a = s.object("a", true, &parent.transform());
  s.object("b", true, &parent.transform());
  s.game.destroy(a);
  s.frame();
  // ASSERT and not EXPECT: with a wrong count the test stops before child(0) is read.
  ASSERT_EQ(parent.transform().childCount(), 1);
  EXPECT_EQ(parent.transform().child(0)->gameObject().name(), "b");
}

TEST(Destroy, AComponentRefReadsNullWhileItsObjectLives) {
  Scene s;
  GameObject& o = s.object("O");
  Recorder& a = s.recorder(o, "A");
  Recorder& b = s.recorder(o, "B");
  Ref<Recorder> ra(a), rb(b);
  s.game.destroy(a);
  s.frame();
  EXPECT_FALSE(ra);
  EXPECT_TRUE(rb);
  EXPECT_EQ(o.getComponents<Recorder>(), std::vector<Recorder*>{&b});
}

TEST(Destroy, DelayedDestroyWaitsForGameTime) {
  Scene s;
  Ref<GameObject> o(s.object("O"));
  s.game.destroy(*o, 0.1f);
  s.game.runFor(0.08f, 0.02f);
  EXPECT_TRUE(o);
  // Four frames of 0.02 gave 0.08, short of the 0.1 delay; two more reach 0.12 and pass it.
  s.game.runFor(0.04f, 0.02f);
  EXPECT_FALSE(o);
}

TEST(Destroy, RefConvertsFromDerivedToBaseAndComparesByObject) {
  Scene s;
  Recorder& a = s.recorded("A");
  Ref<Recorder> derived(a);
  Ref<Behaviour> base = derived;
  EXPECT_EQ(base.get(), static_cast<Behaviour*>(&a));
  EXPECT_TRUE(Ref<Recorder>(a) == derived);
  EXPECT_FALSE(Ref<Recorder>() == derived);
  EXPECT_FALSE(Ref<Recorder>(nullptr));
}

TEST(Destroy, ObjectsMadeDuringOnDestroySurviveTheFrame) {
  Scene s;
  Recorder& a = s.recorded("A");
  // Phoenix is made while the end-of-frame removal is running, too late for that frame's passes,
  // so it starts in the second frame.
  a.once("onDestroy", [&] { s.recorded("Phoenix"); });
  s.game.destroy(a.gameObject());
  s.frame(2);
  EXPECT_NE(s.game.find("Phoenix"), nullptr);
  EXPECT_EQ(s.journal.take(),
            "A.awake A.onEnable | A.onDisable A.onDestroy Phoenix.awake Phoenix.onEnable "
            "| Phoenix.start Phoenix.update Phoenix.late");
}

}  // namespace
}  // namespace rl::test
