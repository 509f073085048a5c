#pragma once
// Makes the pictures of a window's atlas on helper threads, so the window opens without
// waiting for them: the painter copies the finished ones to their pages between frames, and a
// frame drawn before its turn is made at once (or waited for, if a helper has begun it).
#include <condition_variable>
#include <memory>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gfx/image.hpp"
#include "platform/gfx/raster.hpp"
#include "platform/gfx/sprite_bank.hpp"

namespace wd::gfx {

class AtlasMaker {
 public:
  // Makes `frames` in that order, each at its scale (scales is indexed by frame id), on
  // `helpers` threads; they pause while `maxWaitingBytes` of finished pictures wait to be taken.
  // `scale` is the canvas scale the frame scales were worked out for.
  AtlasMaker(const SpriteBank& sprites, std::vector<FrameId> frames, std::vector<float> scales, float scale,
             unsigned helpers, size_t maxWaitingBytes);
  ~AtlasMaker();  // stops the helpers after the picture each is making
  AtlasMaker(const AtlasMaker&) = delete;
  AtlasMaker& operator=(const AtlasMaker&) = delete;

  // The pictures finished since the last call, with their frames (main thread).
  void takeFinished(std::vector<std::pair<FrameId, Image>>& out);
  // Moves these frames to the front of the helpers' queue (the ones about to be drawn).
  void hurry(const std::vector<FrameId>& ids);
  // The frame's picture now, whatever its turn; each frame is handed out once, here or by
  // takeFinished.
  [[nodiscard]] Image claim(FrameId id);
  // With no helpers (a build without threads): makes the next frame in turn on this thread,
  // the hurried ones first, and hands it out; false when none is left.
  bool makeNext(FrameId& id, Image& picture);
  // The same a piece at a time: makes bands of rows of the next frame in turn for about
  // `budgetSeconds` (at least one band), and hands the frame out once its last band is made.
  // `made`: whether `id` and `picture` hold a frame now; false when none is left.
  bool makeSome(double budgetSeconds, bool& made, FrameId& id, Image& picture);
  // Every frame has been handed out.
  [[nodiscard]] bool done() const;
  [[nodiscard]] float scale() const noexcept { return scale_; }

 private:
  enum class State : unsigned char { waiting, making, finished, handedOut };
  void help();

  const SpriteBank& sprites_;
  const std::vector<FrameId> order_;
  const std::vector<float> scales_;
  const float scale_;
  const size_t maxWaitingBytes_;
  mutable std::mutex mutex_;
  std::condition_variable helpersWake_, finishedOne_;
  std::vector<State> state_;     // by frame id
  size_t next_ = 0;              // in order_
  std::vector<FrameId> urgent_;  // made before the rest, last asked first
  size_t handedOut_ = 0;
  std::vector<std::pair<FrameId, Image>> finished_;
  size_t waitingBytes_ = 0;
  bool stop_ = false;
  // The frame being made in bands (makeSome, no helpers), kNoFrame when none.
  FrameId banded_ = kNoFrame;
  std::unique_ptr<BandRaster> bands_;
  std::vector<std::thread> helpers_;
};

}  // namespace wd::gfx
