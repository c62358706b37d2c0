// Several games in one process share nothing: class-wide state, draws, logs.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

/// A behaviour whose first instance becomes the game's class-wide Instance,
/// the way single-per-scene behaviours do.
struct Singleton : Behaviour {
  struct Slot {
    Ref<Singleton> instance;
    int made = 0;
  };
  void awake() override {
    Slot& slot = game().context().get<Slot>();
    ++slot.made;
    if (!slot.instance) slot.instance = this;
  }
};

TEST(Instances, ClassWideStateLivesInEachGamesContext) {
  Scene host, client;
  Singleton& h1 = host.object("a").addComponent<Singleton>();
  host.object("b").addComponent<Singleton>();
  Singleton& c1 = client.object("a").addComponent<Singleton>();

  EXPECT_EQ(host.game.context().get<Singleton::Slot>().instance.get(), &h1);
  EXPECT_EQ(client.game.context().get<Singleton::Slot>().instance.get(), &c1);
  EXPECT_EQ(host.game.context().get<Singleton::Slot>().made, 2);
  EXPECT_EQ(client.game.context().get<Singleton::Slot>().made, 1);

  // The holder's Ref reads absent once its object is gone, in that game only.
  host.game.destroy(h1.gameObject());
  host.frame();
  EXPECT_FALSE(host.game.context().get<Singleton::Slot>().instance);
  EXPECT_TRUE(client.game.context().get<Singleton::Slot>().instance);
}

TEST(Instances, ContextFindDoesNotCreate) {
  Scene s;
  EXPECT_EQ(s.game.context().find<int>(), nullptr);
  s.game.context().get<int>() = 5;
  ASSERT_NE(s.game.context().find<int>(), nullptr);
  EXPECT_EQ(*s.game.context().find<int>(), 5);
}

TEST(Instances, ContextValuesStayApartAndInPlaceWhateverOrderTheirTypesComeIn) {
  struct First { int v = 0; };
  struct Second { int v = 0; };
  struct Third { int v = 0; };
  Scene a, b;
  First& inA = a.game.context().get<First>();
  inA.v = 1;
  // b meets the types in another order, and a type a has never seen.
  b.game.context().get<Third>().v = 3;
  b.game.context().get<Second>().v = 2;
  EXPECT_EQ(a.game.context().find<Second>(), nullptr);
  EXPECT_EQ(a.game.context().find<Third>(), nullptr);
  EXPECT_EQ(b.game.context().find<First>(), nullptr);
  // A value made later does not move an earlier one.
  a.game.context().get<Third>().v = 30;
  EXPECT_EQ(a.game.context().find<First>(), &inA);
  EXPECT_EQ(a.game.context().find<First>()->v, 1);
  EXPECT_EQ(a.game.context().find<Third>()->v, 30);
  EXPECT_EQ(b.game.context().find<Third>()->v, 3);
  EXPECT_EQ(b.game.context().find<Second>()->v, 2);
}

TEST(Instances, ContextOutlivesTheObjectsThatUseItInOnDestroy) {
  struct Counter { int destroyed = 0; };
  struct Leaver : Behaviour {
    void onDestroy() override { ++game().context().get<Counter>().destroyed; }
  };
  auto game = std::make_unique<Game>(Scene::quietConfig());
  game->create("x").addComponent<Leaver>();
  game.reset();  // must not touch a destroyed context (checked by the sanitizers)
  SUCCEED();
}

TEST(Instances, RandomDrawsFollowEachGamesSeed) {
  Scene a(Scene::quietConfig(42)), b(Scene::quietConfig(42)), c(Scene::quietConfig(43));
  std::vector<int> da, db, dc;
  for (int i = 0; i < 20; ++i) {
    da.push_back(a.game.random().range(0, 1000));
    db.push_back(b.game.random().range(0, 1000));
    dc.push_back(c.game.random().range(0, 1000));
  }
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
}

TEST(Instances, EachGameHasItsOwnLog) {
  Scene a, b;
  a.game.log().info("from a");
  b.game.log().error("from b");
  EXPECT_EQ(a.game.log().captured(), std::vector<std::string>{"from a"});
  EXPECT_EQ(b.game.log().captured(), std::vector<std::string>{"from b"});
  EXPECT_TRUE(a.game.log().capturedErrors().empty());
}

TEST(Instances, ObjectIdsAreCountedPerGame) {
  Scene a, b;
  EXPECT_EQ(a.object("x").id(), 1u);
  EXPECT_EQ(a.object("y").id(), 2u);
  EXPECT_EQ(b.object("x").id(), 1u);
}

}  // namespace
}  // namespace rl::test
