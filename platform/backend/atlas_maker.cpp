/*
 * Turns sprite frames into pictures, either on helper threads or in slices on the calling thread.
 * Each frame's entry in state_ decides who may take it: helpers go from waiting through making to
 * finished, and takeFinished or claim ends at handedOut. The mutex guards the states, the queues
 * and the finished list, but is released while a picture is drawn, so frames are made in parallel.
 * The urgent stack is served before the ordered list, and both may hold stale entries, which are
 * skipped when their state is no longer waiting.
 */
#include "platform/backend/atlas_maker.hpp"

#include <algorithm>
#include <chrono>

namespace wd::gfx {

AtlasMaker::AtlasMaker(const SpriteBank& sprites, std::vector<FrameId> frames, std::vector<float> scales, float scale,
                       unsigned helpers, size_t maxWaitingBytes)
    : sprites_(sprites),
      order_(std::move(frames)),
      scales_(std::move(scales)),
      scale_(scale),
      maxWaitingBytes_(maxWaitingBytes),
      state_(static_cast<size_t>(sprites.frameCount()), State::handedOut) {
  for (FrameId id : order_) state_[static_cast<size_t>(id)] = State::waiting;
  // Frames not listed in order_ count as handed out from the start: with 10 in the bank and 7
  // listed this begins at 3, and done() holds at 10.
  handedOut_ = state_.size() - order_.size();
  for (unsigned i = 0; i < helpers && i < order_.size(); ++i) helpers_.emplace_back([this] { help(); });
}

AtlasMaker::~AtlasMaker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  helpersWake_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void AtlasMaker::help() {
  std::unique_lock lock(mutex_);
  while (true) {
    // The limit is tested before a picture is begun, so the finished bytes can pass it by the
    // pictures already under way.
    helpersWake_.wait(lock, [this] { return stop_ || waitingBytes_ < maxWaitingBytes_; });
    if (stop_) return;
    while (!urgent_.empty() && state_[static_cast<size_t>(urgent_.back())] != State::waiting) urgent_.pop_back();
    while (next_ < order_.size() && state_[static_cast<size_t>(order_[next_])] != State::waiting) ++next_;
    // A helper can end for good here, since no frame is left waiting once the lock is released.
    if (urgent_.empty() && next_ == order_.size()) return;
    FrameId id;
    if (!urgent_.empty()) {
      id = urgent_.back();
      urgent_.pop_back();
    } else {
      id = order_[next_++];
    }
    // Marked before unlocking, so no other thread starts the same frame and claim knows to wait
    // for it.
    state_[static_cast<size_t>(id)] = State::making;
    lock.unlock();
    Image made = sprites_.rasterized(id, scales_[static_cast<size_t>(id)]);
    lock.lock();
    waitingBytes_ += made.pixels.size();
    finished_.emplace_back(id, std::move(made));
    state_[static_cast<size_t>(id)] = State::finished;
    finishedOne_.notify_all();
  }
}

void AtlasMaker::takeFinished(std::vector<std::pair<FrameId, Image>>& out) {
  {
    std::lock_guard lock(mutex_);
    for (auto& f : finished_) {
      state_[static_cast<size_t>(f.first)] = State::handedOut;
      out.push_back(std::move(f));
      ++handedOut_;
    }
    finished_.clear();
    // The finished list is now empty, so its byte count restarts and paused helpers may go on.
    waitingBytes_ = 0;
  }
  helpersWake_.notify_all();
}

// Given 4, 7, 9 the stack gets 9, 7, 4 and 4 is popped first; a later call's frames go ahead of an
// earlier call's. Duplicates do no harm, as the second is skipped once the first is taken.
void AtlasMaker::hurry(const std::vector<FrameId>& ids) {
  {
    std::lock_guard lock(mutex_);
    // Reversed, so the helpers take them in the order given.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
      if (*it >= 0 && static_cast<size_t>(*it) < state_.size() && state_[static_cast<size_t>(*it)] == State::waiting)
        urgent_.push_back(*it);
  }
  helpersWake_.notify_all();
}

Image AtlasMaker::claim(FrameId id) {
  std::unique_lock lock(mutex_);
  if (id < 0 || static_cast<size_t>(id) >= state_.size()) return {};
  State& s = state_[static_cast<size_t>(id)];
  // No helper will ever finish a banded frame, so waiting for it below would never end; its bands
  // are dropped and it is treated as not begun.
  if (id == banded_ && s == State::making) {  // being made in bands: made whole now instead
    banded_ = kNoFrame;
    bands_.reset();
    s = State::waiting;
  }
  if (s == State::waiting || s == State::handedOut) {
    // A frame claimed again is drawn again but not counted again, or done() would miss its exact
    // total.
    if (s == State::waiting) ++handedOut_;
    s = State::handedOut;
    lock.unlock();
    return sprites_.rasterized(id, scales_[static_cast<size_t>(id)]);
  }
  finishedOne_.wait(lock, [&] { return s == State::finished; });
  // The picture must be in the list, because its state and its entry change together under the
  // lock.
  const auto it = std::find_if(finished_.begin(), finished_.end(), [id](const auto& f) { return f.first == id; });
  Image picture = std::move(it->second);
  waitingBytes_ -= picture.pixels.size();
  finished_.erase(it);
  s = State::handedOut;
  ++handedOut_;
  lock.unlock();
  helpersWake_.notify_all();
  return picture;
}

bool AtlasMaker::makeNext(FrameId& id, Image& picture) {
  std::unique_lock lock(mutex_);
  while (!urgent_.empty() && state_[static_cast<size_t>(urgent_.back())] != State::waiting) urgent_.pop_back();
  while (next_ < order_.size() && state_[static_cast<size_t>(order_[next_])] != State::waiting) ++next_;
  if (urgent_.empty() && next_ == order_.size()) return false;
  if (!urgent_.empty()) {
    id = urgent_.back();
    urgent_.pop_back();
  } else {
    id = order_[next_++];
  }
  // Goes straight to handedOut without passing through the finished list, so waitingBytes_ stays
  // as it is.
  state_[static_cast<size_t>(id)] = State::handedOut;
  ++handedOut_;
  lock.unlock();
  picture = sprites_.rasterized(id, scales_[static_cast<size_t>(id)]);
  return true;
}

// A true result with `made` false means the budget ran out mid-frame; banded_ and bands_ keep the
// progress for the next call.
bool AtlasMaker::makeSome(double budgetSeconds, bool& made, FrameId& id, Image& picture) {
  made = false;
  const auto start = std::chrono::steady_clock::now();
  if (banded_ == kNoFrame) {
    std::unique_lock lock(mutex_);
    while (!urgent_.empty() && state_[static_cast<size_t>(urgent_.back())] != State::waiting) urgent_.pop_back();
    while (next_ < order_.size() && state_[static_cast<size_t>(order_[next_])] != State::waiting) ++next_;
    if (urgent_.empty() && next_ == order_.size()) return false;
    FrameId next = kNoFrame;
    if (!urgent_.empty()) {
      next = urgent_.back();
      urgent_.pop_back();
    } else {
      next = order_[next_++];
    }
    lock.unlock();
    bands_ = sprites_.rasterInBands(next, scales_[static_cast<size_t>(next)]);
    lock.lock();
    if (!bands_) {  // nothing to draw in bands: made at once
      state_[static_cast<size_t>(next)] = State::handedOut;
      ++handedOut_;
      lock.unlock();
      id = next;
      picture = sprites_.rasterized(next, scales_[static_cast<size_t>(next)]);
      made = true;
      return true;
    }
    state_[static_cast<size_t>(next)] = State::making;
    banded_ = next;
  }
  // Bands of 8 rows (a 1080-row backdrop is 135 of them) until the budget is spent.
  const auto budget = std::chrono::duration<double>(budgetSeconds);
  // The band comes before the clock check, so even a zero or negative budget advances the frame by
  // one band.
  while (!bands_->next(8))
    if (std::chrono::steady_clock::now() - start >= budget) return true;
  std::lock_guard lock(mutex_);
  id = banded_;
  picture = bands_->take();
  state_[static_cast<size_t>(id)] = State::handedOut;
  ++handedOut_;
  banded_ = kNoFrame;
  bands_.reset();
  made = true;
  return true;
}

bool AtlasMaker::done() const {
  std::lock_guard lock(mutex_);
  return handedOut_ == state_.size();
}

}  // namespace wd::gfx
