/*
 * Serves small requests from free lists, one for each block size, and refills an empty list by
 * cutting a new chunk into blocks. The links between free blocks are stored in the blocks
 * themselves, so a block must be unpoisoned before its link is touched and poisoned only after the
 * link is written. One mutex guards the lists and the chunk table.
 */
#include "platform/base/block_pool.hpp"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#define WD_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WD_POOL_ASAN 1
#endif
#endif
#ifdef WD_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define WD_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WD_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define WD_POISON(p, n) ((void)(p), (void)(n))
#define WD_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace wd {
namespace {
// A chunk holds at least this many bytes, and at least kMinBlocks blocks.
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kMinBlocks = 8;
constexpr std::align_val_t kChunkAlign{BlockPool::kGrain};
}  // namespace

BlockPool::~BlockPool() {
  for (void* c : chunks_) ::operator delete(c, kChunkAlign);
}

BlockPool& BlockPool::shared() {
  static BlockPool* pool = new BlockPool;
  return *pool;
}

// The caller holds mutex_.
void BlockPool::grow(std::size_t list) {
  const std::size_t size = (list + 1) * kGrain;
  // 16-byte blocks come 1024 to a chunk, 48-byte ones 341, 2048-byte ones 8.
  const std::size_t count = std::max(kMinBlocks, kChunkBytes / size);
  auto* chunk = static_cast<unsigned char*>(::operator new(size* count, kChunkAlign));
  chunks_.push_back(chunk);
  // Threaded so that the chunk is handed out from its start.
  FreeBlock* head = free_[list];
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * size);
    b->next = head;
    head = b;
  }
  free_[list] = head;
  WD_POISON(chunk, size * count);
}

void* BlockPool::allocate(std::size_t bytes, std::size_t align) {
  if (!pooled(bytes, align))
    return ::operator new (bytes, std::align_val_t{std::max(align, alignof(std::max_align_t))});
  // 100 bytes gives list 6, whose blocks are 112 bytes; zero bytes gets a 16-byte block.
  const std::size_t list = listOf(bytes);
  std::lock_guard lock(mutex_);
  if (!free_[list]) grow(list);
  FreeBlock* b = free_[list];
  WD_UNPOISON(b, (list + 1) * kGrain);
  free_[list] = b->next;
  return b;
}

void BlockPool::deallocate(void* p, std::size_t bytes, std::size_t align) noexcept {
  if (!p) return;
  // The size and alignment alone tell where the block came from, so values other than those given
  // to allocate could put it on the wrong list.
  if (!pooled(bytes, align)) {
    ::operator delete (p, std::align_val_t{std::max(align, alignof(std::max_align_t))});
    return;
  }
  const std::size_t list = listOf(bytes);
  std::lock_guard lock(mutex_);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = free_[list];
  free_[list] = b;
  WD_POISON(b, (list + 1) * kGrain);
}

std::size_t BlockPool::chunkCount() const {
  std::lock_guard lock(mutex_);
  return chunks_.size();
}

std::size_t BlockPool::freeBlocks(std::size_t bytes) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  // `bytes` must be at most kLargest, as no list exists beyond it.
  const std::size_t size = (listOf(bytes) + 1) * kGrain;
  for (FreeBlock* b = free_[listOf(bytes)]; b;) {
    WD_UNPOISON(b, sizeof(FreeBlock));
    FreeBlock* next = b->next;
    WD_POISON(b, size);
    ++n;
    b = next;
  }
  return n;
}

}  // namespace wd
