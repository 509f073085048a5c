// A global operator new that counts every heap allocation of the program it is linked into
// (bench/perf_figures.cpp reads the count around each step). Its own file, so that no call site
// sees the malloc and free behind it.
#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation of this process passes here and is counted.
extern std::atomic<long> g_allocations;
std::atomic<long> g_allocations{0};
// Called at each allocation when set (perf_figures --alloc-sites records where they come from).
extern void (*g_onAllocation)();
void (*g_onAllocation)() = nullptr;

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_onAllocation) g_onAllocation();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_onAllocation) g_onAllocation();
  const auto align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
