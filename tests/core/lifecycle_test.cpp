// The callbacks each behaviour receives, and their order, for scripted scene
// changes. Each frame lasts one fixed step, so a started behaviour sees
// fixed, update, late in every frame; "|" marks the start of a frame.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

// Runs scripted scene changes and compares the journal of callbacks, as one string, with the exact
// sequence expected. Each row of kCases pairs a script with its expected string; the parameterised
// test gives the script a fresh Scene and takes the journal once at the end. Since the whole
// string is compared, a missing, extra or misplaced call fails the row. The plain tests after the
// table cover what needs its own setup: the Game's destructor, systems and routines, uneven frame
// lengths, and objects that replace themselves during update.
struct LifecycleCase {
  const char* what;
  std::function<void(Scene&)> script;
  const char* expected;
};

// GoogleTest finds this by argument type and prints the row's description in place of the struct's
// bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.what; }

const LifecycleCase kCases[] = {
    {"an active object wakes at once and starts before its first fixed step",
     [](Scene& s) {
       s.recorded("A");
       // start comes after the fixed steps of its frame, so the first frame has no A.fixed and the
       // second has one.
       s.frame(2);
     },
     "A.awake A.onEnable | A.start A.update A.late | A.fixed A.update A.late"},

    {"an object created inactive gets nothing until it first becomes active",
     [](Scene& s) {
       GameObject& o = s.object("A", false);
       s.recorder(o, "A");
       s.frame();
       o.setActive(true);
       s.frame();
     },
     "| A.awake A.onEnable | A.start A.update A.late"},

    {"activating a parent wakes its inactive subtree, parents first",
     [](Scene& s) {
       GameObject& p = s.object("P", false);
       s.recorder(p, "P");
       s.recorded("C", true, &p.transform());
       s.recorded("D", true, &p.transform());
       // C and D are active themselves and slept only because of P. Each object gets awake and
       // onEnable together before the next one wakes; there is no separate round of awakes.
       p.setActive(true);
     },
     "P.awake P.onEnable C.awake C.onEnable D.awake D.onEnable"},

    {"a child switched off itself stays asleep when its parent activates",
     [](Scene& s) {
       GameObject& p = s.object("P", false);
       // C's own flag is false, and activating the parent does not change it.
       s.recorded("C", false, &p.transform());
       s.recorded("D", true, &p.transform());
       p.setActive(true);
       s.frame();
     },
     "D.awake D.onEnable | D.start D.update D.late"},

    {"a disabled behaviour wakes but gets no onEnable, start or frame calls until enabled",
     [](Scene& s) {
       GameObject& o = s.object("A", false);
       Recorder& a = s.recorder(o, "A");
       // Disabling before the object has woken logs nothing, since there was no onEnable to undo.
       // The later awake depends on the object being active, not on this flag.
       a.setEnabled(false);
       o.setActive(true);
       s.frame();
       a.setEnabled(true);
       s.frame();
     },
     "A.awake | A.onEnable | A.start A.update A.late"},

    {"disabling a running behaviour stops its frame calls; re-enabling does not start it again",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       s.frame();
       // Takes effect inside the call, so A.onDisable lands before the "|" of the next frame. The
       // final frame shows A.fixed and no A.start, because a behaviour starts once in its life.
       a.setEnabled(false);
       s.frame();
       a.setEnabled(true);
       s.frame();
     },
     "A.awake A.onEnable | A.start A.update A.late A.onDisable | A.onEnable | A.fixed A.update A.late"},

    {"deactivating and reactivating an object: onDisable, then onEnable without awake or start",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       s.frame();
       a.gameObject().setActive(false);
       s.frame();
       a.gameObject().setActive(true);
       s.frame();
     },
     "A.awake A.onEnable | A.start A.update A.late A.onDisable | A.onEnable | A.fixed A.update A.late"},

    {"a behaviour disabled in awake is never enabled",
     [](Scene& s) {
       GameObject& o = s.object("A", false);
       Recorder& a = s.recorder(o, "A");
       // The hook runs inside awake, before the enabled flag is looked at for onEnable. Neither
       // onEnable nor its matching onDisable follows.
       a.once("awake", [&a] { a.setEnabled(false); });
       o.setActive(true);
       s.frame();
     },
     "A.awake |"},

    {"an object that deactivates itself in onEnable gets its onDisable at once",
     [](Scene& s) {
       GameObject& o = s.object("A", false);
       Recorder& a = s.recorder(o, "A");
       // This call runs nested inside the outer setActive(true). A already counts as enabled when
       // its onEnable runs, so switching off there is a real change and logs onDisable.
       a.once("onEnable", [&o] { o.setActive(false); });
       o.setActive(true);
       s.frame();
     },
     "A.awake A.onEnable A.onDisable |"},

    {"enabled in its frame's update: starts in the next frame",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       Recorder& b = s.recorded("B");
       b.setEnabled(false);
       s.frame();
       // B comes after A in the update order, yet it must not be updated in this pass without
       // having started. In the next frame B.start falls between the fixed steps and the updates.
       a.once("update", [&b] { b.setEnabled(true); });
       s.frame(2);
     },
     "A.awake A.onEnable B.awake B.onEnable B.onDisable | A.start A.update A.late "
     "| A.fixed A.update B.onEnable A.late "
     "| A.fixed B.start A.update B.update A.late B.late"},

    {"an object created during update wakes at once and joins the next frame",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       s.frame();
       // N wakes inside the call, but neither the running update pass nor the late pass after it
       // visits N.
       a.once("update", [&s] { s.recorded("N"); });
       s.frame(2);
     },
     "A.awake A.onEnable | A.start A.update A.late | A.fixed A.update N.awake N.onEnable A.late "
     "| A.fixed N.start A.update N.update A.late N.late"},

    {"destroy() between frames: skipped at once, removed at the end of the next frame",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       s.recorded("B");
       s.frame();
       // The request hides A from the next frame's passes at once, while onDisable and onDestroy
       // wait until that frame's end.
       s.game.destroy(a.gameObject());
       s.frame(2);
     },
     "A.awake A.onEnable B.awake B.onEnable | A.start B.start A.update B.update A.late B.late "
     "| B.fixed B.update B.late A.onDisable A.onDestroy | B.fixed B.update B.late"},

    {"destroyed during another's update: its own update and late update are skipped",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       Recorder& b = s.recorded("B");
       s.frame();
       // B.fixed still appears, because the fixed steps ran before A's update made the request.
       a.once("update", [&] { s.game.destroy(b.gameObject()); });
       s.frame();
     },
     "A.awake A.onEnable B.awake B.onEnable | A.start B.start A.update B.update A.late B.late "
     "| A.fixed B.fixed A.update A.late B.onDisable B.onDestroy"},

    {"destroying a parent destroys its children, parents first",
     [](Scene& s) {
       Recorder& p = s.recorded("P");
       s.recorded("C", true, &p.transform());
       // The request covers the subtree. P gets both of its callbacks before C gets any, so a
       // child's onDestroy runs after its parent's.
       s.game.destroy(p.gameObject());
       s.frame();
     },
     "P.awake P.onEnable C.awake C.onEnable | P.onDisable P.onDestroy C.onDisable C.onDestroy"},

    {"an object that never woke is removed without callbacks",
     [](Scene& s) {
       Recorder& a = s.recorded("A", false);
       s.game.destroy(a.gameObject());
       s.frame();
     },
     "|"},

    {"an inactive but woken object gets onDestroy without onDisable",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       // onDisable is logged here, so only onDestroy is left for the removal; the pair onEnable
       // and onDisable is never closed twice.
       a.gameObject().setActive(false);
       s.game.destroy(a.gameObject());
       s.frame();
     },
     "A.awake A.onEnable A.onDisable | A.onDestroy"},

    {"destroying one component leaves its neighbours running",
     [](Scene& s) {
       GameObject& o = s.object("O");
       Recorder& a = s.recorder(o, "A");
       s.recorder(o, "B");
       s.frame();
       s.game.destroy(a);
       s.frame(2);
     },
     "A.awake A.onEnable B.awake B.onEnable | A.start B.start A.update B.update A.late B.late "
     "| B.fixed B.update B.late A.onDisable A.onDestroy | B.fixed B.update B.late"},

    {"onDestroy may destroy others: they go in the same end of frame",
     [](Scene& s) {
       Recorder& a = s.recorded("A");
       Recorder& b = s.recorded("B");
       // The request arrives while removal is under way, so removal has to continue until no
       // requests are left. B had its full frame first, as nothing had asked for its destruction
       // until then.
       a.once("onDestroy", [&] { s.game.destroy(b.gameObject()); });
       s.game.destroy(a.gameObject());
       s.frame();
     },
     "A.awake A.onEnable B.awake B.onEnable | B.start B.update B.late A.onDisable A.onDestroy "
     "B.onDisable B.onDestroy"},

    {"moving under an inactive parent disables; moving back enables",
     [](Scene& s) {
       GameObject& p = s.object("P", false);
       Recorder& a = s.recorded("A");
       // A's own active flag stays true; only the parent switches it off. That is why returning to
       // the root enables it again.
       a.transform().setParent(&p.transform());
       a.transform().setParent(nullptr);
     },
     "A.awake A.onEnable A.onDisable A.onEnable"},

    {"moving under a parent being destroyed destroys the child too",
     [](Scene& s) {
       GameObject& p = s.object("P");
       Recorder& a = s.recorded("A");
       s.game.destroy(p);
       // The parent is already marked when A arrives, so A takes over the request: it gets no
       // start or update in the coming frame.
       a.transform().setParent(&p.transform());
       s.frame();
     },
     "A.awake A.onEnable | A.onDisable A.onDestroy"},

    {"focus and pause reach only enabled behaviours of active objects",
     [](Scene& s) {
       s.recorded("A");
       s.recorded("B").setEnabled(false);
       s.recorded("C", false);
       s.game.setApplicationFocus(false);
       s.game.setApplicationPause(true);
     },
     "A.awake A.onEnable B.awake B.onEnable B.onDisable A.unfocus A.pause"},
};

class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallsInOrder) {
  Scene scene;
  GetParam().script(scene);
  EXPECT_EQ(scene.journal.take(), GetParam().expected) << GetParam().what;
}

// The prefix names this suite ScriptedChanges/Lifecycle, which keeps it apart from the plain
// Lifecycle test below.
INSTANTIATE_TEST_SUITE_P(ScriptedChanges, Lifecycle, testing::ValuesIn(kCases));

TEST(Lifecycle, AGameGoingAwayDisablesAndDestroysWhatIsLeft) {
  // Declared outside the block because the Game's destructor still writes to it through the
  // recorders.
  Journal journal;
  {
    Game game(Scene::quietConfig());
    game.create("A").addComponent<Recorder>(journal, "A");
    GameObject& b = game.create("B");
    b.setActive(false);
    b.addComponent<Recorder>(journal, "B");  // never woke: no callbacks
  }
  EXPECT_EQ(journal.take(), "A.awake A.onEnable A.onDisable A.onDestroy");
}

TEST(FrameOrder, SystemsTasksAndRoutinesAtTheirPlaceInTheFrame) {
  Scene s;
  s.game.addSystem(std::make_unique<RecordingSystem>(s.journal));
  Recorder& a = s.recorded("A");
  struct Waiter : Behaviour {
    Journal* journal;
    Routine waitFrames() {
      for (;;) {
        // Waiting comes before logging, so the frame that starts the routine adds nothing and the
        // first "routine" falls in the following frame.
        co_await NextFrame{};
        journal->add("routine");
      }
    }
    void start() override { startRoutine(waitFrames()); }
  };
  Waiter& w = s.object("W").addComponent<Waiter>();
  w.journal = &s.journal;
  s.frame();
  // Throws away the starting frame, leaving one ordinary frame to compare.
  s.journal.take();

  s.game.tasks().post([&] { s.journal.add("task"); });
  // Destroying A in its own update drops A.late from the expected string and puts the removal
  // between sys.render and sys.endOfFrame.
  a.once("update", [&] { s.game.destroy(a.gameObject()); });
  s.frame();
  EXPECT_EQ(s.journal.take(),
            "| sys.beforeFrame A.fixed sys.fixedStep sys.afterFixedStep A.update sys.afterUpdate task "
            "routine sys.render A.onDisable A.onDestroy sys.destroyed(A) sys.endOfFrame");
}

TEST(FrameOrder, FixedStepsRunBeforeStartAndOncePerStep) {
  Scene s;
  Recorder& a = s.recorded("A");
  // This frame starts A. A behaviour that has not started gets no fixed steps, so without it the
  // first count below would come out short.
  s.frame();
  s.journal.take();
  s.game.frame(0.045f);  // two steps, 0.005 s carried over
  EXPECT_EQ(s.journal.take(), "A.fixed A.fixed A.update A.late");
  s.game.frame(0.015f);  // the carried 0.005 completes a step
  EXPECT_EQ(s.journal.take(), "A.fixed A.update A.late");
  (void)a;
}

TEST(FrameOrder, ObjectsDestroyedAndCreatedEveryFrameStaySafe) {
  // Each behaviour replaces itself with a new object in every update; the
  // pass must neither visit the new ones nor touch the destroyed ones.
  Scene s;
  struct Replacer : Behaviour {
    int* updates;
    void update() override {
      ++*updates;
      // The object lives until the end of the frame, so reading the member updates on the next
      // line is still valid after this request.
      game().destroy(gameObject());
      game().create("next").addComponent<Replacer>().updates = updates;
    }
  };
  int updates = 0;
  for (int i = 0; i < 10; ++i) s.object("first").addComponent<Replacer>().updates = &updates;
  s.frame(5);
  // The first generation (made between frames) updates in frame 1, each later
  // one (made during an update) in the frame after it was made.
  EXPECT_EQ(updates, 10 * 5);
  // Each frame removes ten objects and adds ten, so the number stays level.
  EXPECT_EQ(s.game.rootObjects().size(), 10u);
}

}  // namespace
}  // namespace rl::test
