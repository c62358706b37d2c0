// castTo takes a type comparison for final types and dynamic_cast otherwise:
// either way it answers exactly what dynamic_cast answers.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "recorder.h"

namespace rl {
namespace {

struct Plain : Component {};
struct Sealed final : Component {};
struct Middle : Component {};
struct SealedBelowMiddle final : Middle {};

template <class T>
bool sameAsDynamicCast(Component* c) {
  return castTo<T>(c) == dynamic_cast<T*>(c) && castTo<const T>(static_cast<const Component*>(c)) == dynamic_cast<const T*>(c);
}

TEST(TypeCast, AnswersWhatDynamicCastAnswersForFinalAndOtherTypes) {
  test::Scene s;
  GameObject& o = s.object("O");
  std::vector<Component*> components{&o.addComponent<Plain>(), &o.addComponent<Sealed>(), &o.addComponent<Middle>(),
                                     &o.addComponent<SealedBelowMiddle>(), nullptr};
  for (Component* c : components) {
    EXPECT_TRUE(sameAsDynamicCast<Plain>(c));
    EXPECT_TRUE(sameAsDynamicCast<Sealed>(c));
    EXPECT_TRUE(sameAsDynamicCast<Middle>(c));
    EXPECT_TRUE(sameAsDynamicCast<SealedBelowMiddle>(c));
  }
  // Lookups through the object take the same way: the final type below another is found as both.
  EXPECT_EQ(o.getComponent<SealedBelowMiddle>(), components[3]);
  EXPECT_EQ(o.getComponents<Middle>(), (std::vector<Middle*>{static_cast<Middle*>(components[2]),
                                                             static_cast<SealedBelowMiddle*>(components[3])}));
  EXPECT_EQ(s.game.findAll<Sealed>(), (std::vector<Sealed*>{static_cast<Sealed*>(components[1])}));

  // Types stay paired with their components when one goes: the later ones are still found.
  s.game.destroy(*components[1]);
  s.frame();
  EXPECT_EQ(o.getComponent<Sealed>(), nullptr);
  EXPECT_EQ(o.getComponent<SealedBelowMiddle>(), components[3]);
  auto& second = o.addComponent<Sealed>();
  EXPECT_EQ(o.getComponents<Sealed>(), (std::vector<Sealed*>{&second}));
}

}  // namespace
}  // namespace rl
