// The frame's passes visit only behaviours whose type overrides the pass's
// hook; the others are left out, and everything observable stays as before:
// which behaviours are called, in attach order, from the frame after their
// start, never after their destroy.
#include <gtest/gtest.h>

#include "engine/core/behaviour_hooks.h"
#include "recorder.h"

namespace rl {
namespace {

using test::Journal;
using test::Scene;

struct NoHook : Behaviour {};
struct UpdateOnly : Behaviour {
  void update() override {}
};
struct InheritsUpdate : UpdateOnly {
  void start() override {}
};
struct HiddenFixed : Behaviour {
 private:
  void fixedUpdate() override {}
};
struct LateAndFixed : Behaviour {
 protected:
  void lateUpdate() override {}

 public:
  void fixedUpdate() override {}
};

TEST(BehaviourHooks, ATypeCountsTheHooksItOrAnyBaseBelowBehaviourOverrides) {
  // Row by row: no override; one; one inherited; one hidden from outside; two, one of them protected.
  EXPECT_EQ(overriddenHooks<NoHook>(), 0);
  EXPECT_EQ(overriddenHooks<UpdateOnly>(), kUpdateHook);
  EXPECT_EQ(overriddenHooks<InheritsUpdate>(), kUpdateHook);
  EXPECT_EQ(overriddenHooks<HiddenFixed>(), kFixedUpdateHook);
  EXPECT_EQ(overriddenHooks<LateAndFixed>(), kFixedUpdateHook | kLateUpdateHook);
  EXPECT_EQ(overriddenHooks<test::Recorder>(), kEveryHook);
}

/// Writes one pass only, and starts: passes must still reach it exactly where a full Recorder would be.
struct UpdateWriter : Behaviour {
  Journal* journal = nullptr;
  const char* name = "";
  void start() override { journal->add(std::string(name) + ".start"); }
  void update() override { journal->add(std::string(name) + ".update"); }
};
struct LateWriter : Behaviour {
  Journal* journal = nullptr;
  const char* name = "";
  void lateUpdate() override { journal->add(std::string(name) + ".late"); }
};

TEST(BehaviourHooks, PassesKeepAttachOrderAcrossBehavioursOfOneHookOrNone) {
  Scene s;
  s.recorded("A");
  auto& u = s.object("U").addComponent<UpdateWriter>();
  u.journal = &s.journal;
  u.name = "U";
  s.object("N").addComponent<NoHook>();
  auto& l = s.object("L").addComponent<LateWriter>();
  l.journal = &s.journal;
  l.name = "L";
  test::Recorder& b = s.recorded("B");
  s.frame();
  EXPECT_EQ(s.journal.take(),
            "A.awake A.onEnable B.awake B.onEnable | A.start U.start B.start A.update U.update B.update A.late "
            "L.late B.late");

  // A behaviour made during a pass joins from the next frame, after its start; one disabled
  // drops out of every pass until enabled again, and one destroyed is never called again.
  b.once("update", [&] {
    auto& v = s.object("V").addComponent<UpdateWriter>();
    v.journal = &s.journal;
    v.name = "V";
    u.setEnabled(false);
    s.game.destroy(l.gameObject());
  });
  s.frame();
  EXPECT_EQ(s.journal.take(), "| A.fixed B.fixed A.update U.update B.update A.late B.late");
  u.setEnabled(true);
  s.frame();
  EXPECT_EQ(s.journal.take(), "| A.fixed B.fixed V.start A.update U.update B.update V.update A.late B.late");
}

TEST(BehaviourHooks, ABehaviourOnAnInactiveObjectStartsOnTheFrameItIsActivated) {
  Scene s;
  GameObject& sleeper = s.object("S", /*active=*/false);
  auto& w = sleeper.addComponent<UpdateWriter>();
  w.journal = &s.journal;
  w.name = "S";
  s.frame(3);
  EXPECT_EQ(s.journal.take(), "| | |");
  sleeper.setActive(true);
  s.frame(2);
  EXPECT_EQ(s.journal.take(), "| S.start S.update | S.update");
}

TEST(BehaviourHooks, ABehaviourWokenByAnotherOnesStartStartsInThatPassOnlyIfAttachedAfterIt) {
  // The start pass walks attach order: C (before A) is behind the walk when A's start wakes it
  // and starts next frame; B (after A) is still ahead and starts in the same pass.
  Scene s;
  test::Recorder& c = s.recorded("C", /*active=*/false);
  test::Recorder& a = s.recorded("A");
  test::Recorder& b = s.recorded("B", /*active=*/false);
  s.journal.take();
  a.once("start", [&] {
    c.gameObject().setActive(true);
    b.gameObject().setActive(true);
  });
  s.frame();
  EXPECT_EQ(s.journal.take(),
            "| A.start C.awake C.onEnable B.awake B.onEnable B.start A.update B.update A.late B.late");
  s.frame();
  EXPECT_EQ(s.journal.take(), "| A.fixed B.fixed C.start C.update A.update B.update C.late A.late B.late");
}

}  // namespace
}  // namespace rl
