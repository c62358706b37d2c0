// Lookups served from registries: every change to the tree (objects and
// components made and removed, activation, tags, names, reparenting, destroys
// inside a frame) shows in the next lookup, in the depth-first order a walk of
// the tree gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

// Builds small object trees in a quiet game, changes them, and compares lookups by type, tag and
// name with the results a depth-first walk should give. The table cases each apply one change to a
// fresh Tree and check the lookups before and after a frame ends. Further tests cover renames,
// changes made inside an update pass, and components that are not behaviours. The last test
// applies a long run of random changes and uses a recursive walk as its reference. FrontWheel
// derives from Wheel, so lookups by the base type must also return the derived one.
struct Wheel : Behaviour {};
struct FrontWheel : Wheel {};
struct Tyre : Component {};

std::vector<std::string> namesOf(const std::vector<GameObject*>& objects) {
  std::vector<std::string> names;
  for (GameObject* o : objects) names.push_back(o->name());
  return names;
}

template <class T>
std::vector<std::string> ownersOf(const std::vector<T*>& components) {
  std::vector<std::string> names;
  for (T* c : components) names.push_back(c->gameObject().name());
  return names;
}

// a (Wheel, tag "Player")
// ├── a1 (FrontWheel)
// └── a2 (Wheel, tag "Player")
// b (Wheel)
struct Tree : Scene {
  // The members are initialised in this order, so a has to come before a1 and a2, which take its
  // transform as their parent. b is created last and is therefore the second root.
  GameObject& a = object("a");
  GameObject& a1 = object("a1", true, &a.transform());
  GameObject& a2 = object("a2", true, &a.transform());
  GameObject& b = object("b");
  Tree() {
    a.addComponent<Wheel>();
    a1.addComponent<FrontWheel>();
    a2.addComponent<Wheel>();
    b.addComponent<Wheel>();
    a.setTag("Player");
    a2.setTag("Player");
    // Besides checking the starting order, this makes the game answer a Wheel lookup before the
    // case's change runs, so an answer left over from here would show as a mismatch later.
    EXPECT_EQ(ownersOf(game.findAll<Wheel>()), (std::vector<std::string>{"a", "a1", "a2", "b"}));
  }
  std::vector<std::string> wheels(bool includeInactive = false) {
    return ownersOf(game.findAll<Wheel>(includeInactive));
  }
  std::vector<std::string> players() { return namesOf(game.findAllWithTag("Player")); }
};

// One row of the table: a change and what the lookups must give after it. wheels and players hold
// the results for active objects, allWheels those with inactive ones too. For "deactivated" these
// are b alone, nothing, and all four owners.
struct ChangeCase {
  const char* what;
  std::function<void(Tree&)> change;
  std::vector<std::string> wheels, players;
  std::vector<std::string> allWheels;  // with inactive ones
};

// GoogleTest finds this by argument-dependent lookup and prints the short text for a parameter
// instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class RegistryChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(RegistryChange, ShowsInTheNextLookup) {
  const ChangeCase& c = GetParam();
  Tree t;
  // No frame runs between the change and the three checks below, so even a destroy has to show in
  // lookups at once.
  c.change(t);
  EXPECT_EQ(t.wheels(), c.wheels);
  EXPECT_EQ(t.players(), c.players);
  EXPECT_EQ(t.wheels(true), c.allWheels);
  // Lets work left for the frame, such as finishing a destroy, take place; the lookups must give
  // the same lists afterwards.
  t.frame();
  EXPECT_EQ(t.wheels(), c.wheels) << "the same after the frame ends";
  EXPECT_EQ(t.players(), c.players);
}

using V = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Lookup, RegistryChange,
    ::testing::Values(
        // A component added to an object already in the tree takes its place in tree order.
        ChangeCase{"added", [](Tree& t) { t.game.create("a3", &t.a.transform()).addComponent<Wheel>(); },
                   V{"a", "a1", "a2", "a3", "b"}, V{"a", "a2"}, V{"a", "a1", "a2", "a3", "b"}},
        // A second component on the same object follows the first.
        ChangeCase{"second on one object", [](Tree& t) { t.a1.addComponent<Wheel>(); },
                   V{"a", "a1", "a1", "a2", "b"}, V{"a", "a2"}, V{"a", "a1", "a1", "a2", "b"}},
        // Deactivating hides the subtree from lookups but keeps it registered.
        ChangeCase{"deactivated", [](Tree& t) { t.a.setActive(false); }, V{"b"}, V{},
                   V{"a", "a1", "a2", "b"}},
        ChangeCase{"reactivated",
                   [](Tree& t) {
                     // Both calls come before the next lookup, so the lists must end up as if
                     // nothing had happened, with no owner missing or listed twice.
                     t.a.setActive(false);
                     t.a.setActive(true);
                   },
                   V{"a", "a1", "a2", "b"}, V{"a", "a2"}, V{"a", "a1", "a2", "b"}},
        // Disabling a behaviour does not hide it from a lookup by type.
        ChangeCase{"disabled", [](Tree& t) { t.b.getComponent<Wheel>()->setEnabled(false); },
                   V{"a", "a1", "a2", "b"}, V{"a", "a2"}, V{"a", "a1", "a2", "b"}},
        ChangeCase{"retagged",
                   [](Tree& t) {
                     // a leaves the tag and b joins it, while a2 keeps it, so the expected list is
                     // a2 and then b, in tree order and not in the order of tagging.
                     t.a.setTag("Untagged");
                     t.b.setTag("Player");
                   },
                   V{"a", "a1", "a2", "b"}, V{"a2", "b"}, V{"a", "a1", "a2", "b"}},
        // Reparenting moves the subtree's members to their new place in tree order.
        ChangeCase{"reparented", [](Tree& t) { t.a.transform().setParent(&t.b.transform()); },
                   V{"b", "a", "a1", "a2"}, V{"a", "a2"}, V{"b", "a", "a1", "a2"}},
        ChangeCase{"moved to the root level", [](Tree& t) { t.a1.transform().setParent(nullptr); },
                   V{"a", "a2", "b", "a1"}, V{"a", "a2"}, V{"a", "a2", "b", "a1"}},
        ChangeCase{"object destroyed", [](Tree& t) { t.game.destroy(t.a2); }, V{"a", "a1", "b"}, V{"a"},
                   V{"a", "a1", "b"}},
        ChangeCase{"subtree destroyed", [](Tree& t) { t.game.destroy(t.a); }, V{"b"}, V{}, V{"b"}},
        ChangeCase{"component destroyed", [](Tree& t) { t.game.destroy(*t.a1.getComponent<Wheel>()); },
                   V{"a", "a2", "b"}, V{"a", "a2"}, V{"a", "a2", "b"}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, and the names
      // must be unique. "second on one object" becomes "second_on_one_object".
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(Lookup, RenamedObjectsAreFoundByTheirNewNameOnly) {
  Tree t;
  t.a.setName("bike");
  EXPECT_EQ(t.game.find("a"), nullptr);
  EXPECT_EQ(t.game.find("bike"), &t.a);
  EXPECT_EQ(t.game.find("bike/a2"), &t.a2);
  EXPECT_EQ(t.game.find("a/a2"), nullptr);
  // Two objects now bear the name a1: the child under bike and the root b. The child wins because
  // the depth-first order reaches bike's subtree before the second root.
  t.b.setName("a1");
  EXPECT_EQ(t.game.find("a1"), &t.a1) << "the first depth-first of two with one name";
  // With the child inactive, the search by name passes over it and reaches b.
  t.a1.setActive(false);
  EXPECT_EQ(t.game.find("a1"), &t.b);
  EXPECT_EQ(t.game.find("a2/x"), nullptr) << "a path starts at a root object";
}

// Destroying, making and looking up inside the frame's passes.
struct Spawner : Behaviour {
  // Set by the test, so that its code runs inside the update pass; an empty function is skipped.
  std::function<void()> onUpdate;
  void update() override {
    if (onUpdate) onUpdate();
  }
};

TEST(Lookup, ChangesDuringAFrameShowAtOnceAndRemovalsStayOut) {
  Tree t;
  Spawner& spawner = t.object("spawner").addComponent<Spawner>();
  std::vector<std::string> seenInUpdate;
  // Destroys the root a with its subtree and makes a new root of the same name within one update.
  // The lookup at the end must already leave out the three old wheels and include the new one,
  // giving b and then a, since the new root comes after b.
  spawner.onUpdate = [&] {
    t.game.destroy(t.a);
    GameObject& made = t.game.create("a");  // same name and tag as the one leaving
    made.setTag("Player");
    made.addComponent<Wheel>();
    seenInUpdate = ownersOf(t.game.findAll<Wheel>());
    spawner.onUpdate = nullptr;
  };
  t.frame();
  EXPECT_EQ(seenInUpdate, (V{"b", "a"}));
  GameObject* found = t.game.find("a");
  ASSERT_NE(found, nullptr);
  // The new object is the last root, so its Wheel must be the last entry. This also shows that the
  // name lookup returned the new a and not the old one.
  EXPECT_EQ(found->getComponent<Wheel>(), t.game.findAll<Wheel>().back());
  EXPECT_EQ(t.game.findAllWithTag("Player"), (std::vector<GameObject*>{found}));
  EXPECT_EQ(t.game.findAll<Wheel>(true).size(), 2u) << "the removed subtree left every registry";
}

TEST(Lookup, ComponentsThatAreNotBehavioursAreFoundToo) {
  Tree t;
  Tyre& tyre = t.a2.addComponent<Tyre>();
  EXPECT_EQ(t.game.findAll<Tyre>(), (std::vector<Tyre*>{&tyre}));
  // The constructor gave a1 its FrontWheel, but this is the first lookup of that type in the test.
  // The component added next must then show in a type that has already been looked up.
  EXPECT_EQ(t.game.findAll<FrontWheel>().size(), 1u) << "a registry made after its members were";
  t.a1.addComponent<FrontWheel>();
  EXPECT_EQ(t.game.findAll<FrontWheel>().size(), 2u);
}

// Any sequence of changes leaves lookups agreeing with a walk of the tree.
struct Walked {
  std::vector<GameObject*> objects, tagged;
  std::vector<Wheel*> wheels;
};

// The reference for the random test. Each object is noted before its children, which gives
// depth-first order. Returning early leaves out the whole subtree of an object that is being
// destroyed or, with activeOnly, is inactive.
void walk(GameObject& o, bool activeOnly, Walked& out) {
  if (o.destroyRequested() || (activeOnly && !o.activeInHierarchy())) return;
  out.objects.push_back(&o);
  for (Wheel* w : o.getComponents<Wheel>())
    if (!w->destroyRequested()) out.wheels.push_back(w);
  if (o.compareTag("Player")) out.tagged.push_back(&o);
  for (int i = 0; i < o.transform().childCount(); ++i) walk(o.transform().child(i)->gameObject(), activeOnly, out);
}

TEST(Lookup, AgreesWithAWalkOfTheTreeAfterAnySequenceOfChanges) {
  Scene s;
  std::vector<Ref<GameObject>> made;
  Random& random = s.game.random();
  // Drops references to objects that are gone, then draws one of the rest. The upper bound of
  // range is excluded, so size() cannot be drawn as an index. Yields null for an empty list or an
  // object already marked for destruction, and the cases below then skip their change or, when
  // creating, make a root.
  auto pick = [&]() -> GameObject* {
    std::erase_if(made, [](const Ref<GameObject>& r) { return !r; });
    if (made.empty()) return nullptr;
    GameObject* o = made[static_cast<size_t>(random.range(0, static_cast<int>(made.size())))].get();
    return o->destroyRequested() ? nullptr : o;
  };
  for (int step = 0; step < 3000; ++step) {
    GameObject* o = pick();
    GameObject* other = pick();
    // Draws 0 to 8, so creation, with two labels, comes up twice as often as each other change.
    switch (random.range(0, 9)) {
      case 0:
      case 1: made.emplace_back(&s.game.create("o" + std::to_string(step), o ? &o->transform() : nullptr)); break;
      case 2: if (o) o->addComponent<Wheel>(); break;
      case 3: if (o) o->setActive(!o->activeSelf()); break;
      case 4: if (o) o->setTag(random.range(0, 2) ? "Player" : "Untagged"); break;
      case 5: if (o) o->setName("o" + std::to_string(random.range(0, 50))); break;
      case 6:
        // The check keeps other from being placed under its own descendant, which would make a
        // loop. If that would happen, or there is no other, o moves to the root level instead.
        if (o && other && !o->transform().isChildOf(other->transform())) other->transform().setParent(&o->transform());
        else if (o) o->transform().setParent(nullptr);
        break;
      // The second draw lets only about one in four of these through, so that the tree can grow
      // faster than it is taken down.
      case 7: if (o && random.range(0, 4) == 0) s.game.destroy(*o); break;
      case 8: if (o && !o->getComponents<Wheel>().empty()) s.game.destroy(*o->getComponents<Wheel>().front()); break;
    }
    // Frames run only on every seventh step, so most comparisons happen while destroys from
    // earlier steps may still be waiting for a frame.
    if (step % 7 == 0) s.frame();
    for (bool activeOnly : {true, false}) {
      Walked walked;
      for (GameObject* root : s.game.rootObjects()) walk(*root, activeOnly, walked);
      ASSERT_EQ(s.game.findAll<Wheel>(!activeOnly), walked.wheels) << "step " << step;
      // The tag and name lookups are compared only with the walk of active objects, since they
      // cover active objects only.
      if (!activeOnly) continue;
      ASSERT_EQ(s.game.findAllWithTag("Player"), walked.tagged) << "step " << step;
      // Case 5 renames objects from this same range of o0 to o49, so the name looked up may belong
      // to none, one or several objects. With several, the first in walk order must be returned.
      const std::string name = "o" + std::to_string(random.range(0, 50));
      auto first = std::find_if(walked.objects.begin(), walked.objects.end(),
                                [&](GameObject* w) { return w->name() == name; });
      ASSERT_EQ(s.game.find(name), first == walked.objects.end() ? nullptr : *first) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace rl::test
