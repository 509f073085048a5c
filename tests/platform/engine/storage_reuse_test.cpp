// Objects, components and routine frames live in the shared block pool: a destroyed object's
// storage serves the next one, and the handles of the old one stay dead.
#include <gtest/gtest.h>

#include "platform/engine/world.hpp"

namespace wd {
namespace {

class Counter : public Component {
 public:
  WD_CLASS(Counter)
  int ticks = 0;
  PooledVector<int> seen;
  static void reflect(Reflect<Counter>& r) { r.op("count", &Counter::count); }
  Routine count() {
    for (;;) {
      ++ticks;
      seen.push_back(ticks);
      co_await wait(0);
    }
  }
};

TEST(StorageReuse, ANewObjectTakesTheDestroyedOnesStorageAndOldRefsStayDead) {
  World world(1);
  GameObject& first = world.createObject("Zombie");
  Counter& firstCounter = first.addComponent<Counter>();
  firstCounter.startRoutine(Name("count"));
  world.step(1.f / 60);
  const int ticksAfterAFrame = firstCounter.ticks;
  ASSERT_GT(ticksAfterAFrame, 0);
  const Ref<GameObject> oldObject(first);
  const Ref<Counter> oldCounter(firstCounter);
  const void* objectStorage = &first;
  const void* counterStorage = &firstCounter;

  world.destroy(first);
  world.flush();
  ASSERT_FALSE(oldObject.alive());

  GameObject& next = world.createObject("Zombie");
  Counter& nextCounter = next.addComponent<Counter>();
  EXPECT_EQ(static_cast<const void*>(&next), objectStorage);
  EXPECT_EQ(static_cast<const void*>(&nextCounter), counterStorage);
  // Same storage, new handles: what pointed at the old zombie does not see the new one.
  EXPECT_FALSE(oldObject.alive());
  EXPECT_FALSE(oldCounter.alive());
  EXPECT_EQ(Ref<Counter>(nextCounter).get(), &nextCounter);
  // The new component starts from its own initial state, and its routine runs as the first's did.
  EXPECT_EQ(nextCounter.ticks, 0);
  EXPECT_TRUE(nextCounter.seen.empty());
  nextCounter.startRoutine(Name("count"));
  world.step(1.f / 60);
  EXPECT_EQ(nextCounter.ticks, ticksAfterAFrame);
  ASSERT_EQ(nextCounter.seen.size(), static_cast<std::size_t>(ticksAfterAFrame));
  EXPECT_EQ(nextCounter.seen.back(), ticksAfterAFrame);
}

TEST(StorageReuse, AWaveOfCopiesAfterTheFirstTakesNoNewChunk) {
  World world(1);
  auto wave = [&] {
    std::vector<GameObject*> made;
    for (int i = 0; i < 300; ++i) {
      GameObject& o = world.createObject("Zombie");
      o.addComponent<Counter>().startRoutine(Name("count"));
      world.createObject("Shadow", &o);
      made.push_back(&o);
    }
    world.step(1.f / 60);
    for (GameObject* o : made) world.destroy(*o);
    world.step(1.f / 60);
  };
  wave();
  const std::size_t chunks = BlockPool::shared().chunkCount();
  wave();
  wave();
  EXPECT_EQ(BlockPool::shared().chunkCount(), chunks);
}

}  // namespace
}  // namespace wd
