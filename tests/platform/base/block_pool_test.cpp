/*
 * Exercises a pool that hands out memory in size steps, keeps freed blocks on one list per step,
 * and sends requests that are too large or too strictly aligned to the heap. The tests watch it
 * through its chunk and free-block counts. The vector test uses the shared pool and so compares
 * with a count taken beforehand; the others start from an empty pool of their own. A block goes
 * back with a size of the step it was requested in, because that size leads to its list.
 */
#include "platform/base/block_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The feature test is nested in its own #if, because a compiler without __has_feature could not
// parse the call on the same line as the defined() check.
#define WD_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WD_TEST_ASAN 1
#endif
#endif
#ifdef WD_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace wd {
namespace {

bool aligned(const void* p, std::size_t a) { return reinterpret_cast<std::uintptr_t>(p) % a == 0; }

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSize) {
  BlockPool pool;
  void* a = pool.allocate(200);
  void* b = pool.allocate(200);
  // Counted after both allocations, so an equal count later shows that the reuse needed no new
  // chunk.
  const std::size_t chunks = pool.chunkCount();
  pool.deallocate(a, 200);
  pool.deallocate(b, 200);
  // Last freed, first served; a size of the same step (193..208) shares the list.
  EXPECT_EQ(pool.allocate(195), b);
  EXPECT_EQ(pool.allocate(208), a);
  EXPECT_EQ(pool.chunkCount(), chunks);
  // Another size has a list of its own.
  void* c = pool.allocate(48);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  pool.deallocate(a, 208);
  pool.deallocate(b, 195);
  pool.deallocate(c, 48);
}

TEST(BlockPool, BlocksOfEverySizeAreAlignedAndDoNotOverlap) {
  BlockPool pool;
  const std::size_t sizes[] = {0, 1, 8, 15, 16, 17, 33, 100, 255, 1000, 2047, 2048};
  struct Live {
    unsigned char* p;
    std::size_t n;
  };
  std::vector<Live> live;
  for (int round = 0; round < 20; ++round)
    for (std::size_t n : sizes) {
      auto* p = static_cast<unsigned char*>(pool.allocate(n));
      ASSERT_TRUE(aligned(p, BlockPool::kGrain)) << n;
      // Each block is filled with its own index, so an overlap would change bytes that the final
      // pass reads. 20 rounds of 12 sizes make 240 blocks, fewer than 256, so no two share a fill
      // byte.
      std::memset(p, static_cast<int>(live.size() & 0xff), n);
      live.push_back({p, n});
    }
  for (std::size_t i = 0; i < live.size(); ++i)
    for (std::size_t k = 0; k < live[i].n; ++k)
      ASSERT_EQ(live[i].p[k], static_cast<unsigned char>(i & 0xff)) << "block " << i << " was overwritten";
  for (const Live& l : live) pool.deallocate(l.p, l.n);
}

TEST(BlockPool, GrowsByChunksWhenEmptyAndKeepsThem) {
  BlockPool pool;
  std::vector<void*> blocks;
  std::set<void*> distinct;
  for (int i = 0; i < 1000; ++i) {
    blocks.push_back(pool.allocate(64));
    distinct.insert(blocks.back());
  }
  EXPECT_EQ(distinct.size(), blocks.size());
  const std::size_t grown = pool.chunkCount();
  EXPECT_GT(grown, 1u);
  for (void* b : blocks) pool.deallocate(b, 64);
  EXPECT_GE(pool.freeBlocks(64), blocks.size());
  // The same number again comes from the kept chunks.
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(distinct.count(pool.allocate(64)));
  EXPECT_EQ(pool.chunkCount(), grown);
}

TEST(BlockPool, LargeAndOverAlignedRequestsGoToTheHeap) {
  BlockPool pool;
  void* big = pool.allocate(BlockPool::kLargest + 1);
  void* wide = pool.allocate(64, 64);
  EXPECT_EQ(pool.chunkCount(), 0u);
  EXPECT_TRUE(aligned(wide, 64));
  std::memset(big, 1, BlockPool::kLargest + 1);
  pool.deallocate(big, BlockPool::kLargest + 1);
  // The alignment must be repeated here: 64 bytes alone would name a pooled size, and the heap
  // block would end up on that list.
  pool.deallocate(wide, 64, 64);
  EXPECT_EQ(pool.freeBlocks(64), 0u);
}

TEST(BlockPool, PooledVectorGivesItsBlocksBackWhenDestroyed) {
  BlockPool& pool = BlockPool::shared();
  constexpr std::size_t bytes = sizeof(int) * 64;
  // Also keeps before at 1 or more, so before - 1 below cannot wrap around.
  pool.deallocate(pool.allocate(bytes), bytes);  // the size's list has a free block
  const std::size_t before = pool.freeBlocks(bytes);
  {
    PooledVector<int> v;
    for (int i = 0; i < 64; ++i) v.push_back(i);  // grows through several sizes
    for (int i = 0; i < 64; ++i) ASSERT_EQ(v[static_cast<std::size_t>(i)], i);
    // Holds when growth ends at a capacity of exactly 64, as doubling from 1 does; the smaller
    // buffers went back to other lists.
    EXPECT_EQ(pool.freeBlocks(bytes), before - 1);
  }
  // The 64-int block is back on its list, ready for the next list of that size.
  EXPECT_EQ(pool.freeBlocks(bytes), before);
}

#ifdef WD_TEST_ASAN
TEST(BlockPool, AFreeBlockIsPoisonedUntilHandedOutAgain) {
  BlockPool pool;
  auto* p = static_cast<unsigned char*>(pool.allocate(100));
  EXPECT_FALSE(__asan_address_is_poisoned(p + 99));
  pool.deallocate(p, 100);
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 99));
  EXPECT_EQ(pool.allocate(100), p);
  EXPECT_FALSE(__asan_address_is_poisoned(p + 99));
  pool.deallocate(p, 100);
}
#endif

}  // namespace
}  // namespace wd
