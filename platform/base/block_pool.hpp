#pragma once
// Storage for what the game makes and destroys by the hundred: scene objects, their components
// and the lists inside them. Blocks come in sizes of kGrain steps, each size on a free list of
// its own; a freed block waits there for the next request of its size, and an empty list grows
// by a chunk of blocks. Chunks are kept for the life of the pool, so once a battle has made its
// busiest wave's objects, the waves after it make theirs without reaching the heap.
//
// Under AddressSanitizer a free block is poisoned until it is handed out again, so a use after
// destruction is still reported while the block waits on its list.
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace wd {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;      // every block size is a multiple, and blocks are aligned to it
  static constexpr std::size_t kLargest = 2048;  // larger requests go to the heap

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();  // gives the chunks back: every block must have been freed

  // Requests larger than kLargest, or aligned beyond kGrain, are passed to operator new.
  [[nodiscard]] void* allocate(std::size_t bytes, std::size_t align = alignof(std::max_align_t));
  // `bytes` and `align` as given to allocate.
  void deallocate(void* p, std::size_t bytes, std::size_t align = alignof(std::max_align_t)) noexcept;

  // The pool of the process, made on first use and never destroyed (objects may outlive
  // every static destructor).
  static BlockPool& shared();

  // For tests and figures: chunks taken from the heap so far, and blocks free in a size's list.
  [[nodiscard]] std::size_t chunkCount() const;
  [[nodiscard]] std::size_t freeBlocks(std::size_t bytes) const;

  [[nodiscard]] static constexpr bool pooled(std::size_t bytes, std::size_t align) noexcept {
    return bytes <= kLargest && align <= kGrain;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kLists = kLargest / kGrain;
  static constexpr std::size_t listOf(std::size_t bytes) noexcept { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }
  void grow(std::size_t list);

  mutable std::mutex mutex_;  // objects are made on the main thread; the lock keeps any other caller safe
  FreeBlock* free_[kLists] = {};
  std::vector<void*> chunks_;
};

// A standard allocator over the shared pool, for the lists inside pooled objects.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  [[nodiscard]] T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(BlockPool::shared().allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::shared().deallocate(p, n * sizeof(T), alignof(T)); }
  template <class U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace wd
