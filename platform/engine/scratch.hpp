#pragma once
// Working lists for passes that may run inside each other (an onEnable that shows another
// object, a destruction that destroys more): each pass leases a list for its own depth and
// gives it back cleared, keeping its capacity, so a pass allocates nothing once the lists have
// grown to the scene's size.
#include <cstddef>
#include <deque>
#include <vector>

namespace wd {

template <class T>
class ScratchLists {
 public:
  class Lease {
   public:
    explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.next()) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      list_.clear();
      --owner_.depth_;
    }
    std::vector<T>& operator*() noexcept { return list_; }
    std::vector<T>* operator->() noexcept { return &list_; }

   private:
    ScratchLists& owner_;
    std::vector<T>& list_;
  };
  [[nodiscard]] Lease lease() { return Lease(*this); }

 private:
  std::vector<T>& next() {
    if (depth_ == lists_.size()) lists_.emplace_back();  // a deque: the leased lists stay put
    return lists_[depth_++];
  }
  std::deque<std::vector<T>> lists_;
  std::size_t depth_ = 0;
};

}  // namespace wd
