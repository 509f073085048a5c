#include "platform/audio/clip_bank.hpp"

#include <chrono>
#include <optional>

#include "platform/audio/recipe.hpp"
#include "platform/audio/synth/buffer.hpp"
#include "platform/base/log.hpp"

namespace wd::audio {

namespace recipes {
namespace {
std::span<const Recipe> gCatalogue;
}  // namespace

void useCatalogue(std::span<const Recipe> recipes) noexcept { gCatalogue = recipes; }
std::span<const Recipe> catalogue() noexcept { return gCatalogue; }
}  // namespace recipes

namespace {

const recipes::Recipe* findRecipe(std::string_view name) noexcept {
  for (const recipes::Recipe& r : recipes::catalogue()) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

std::size_t framesOf(const recipes::Recipe& recipe) noexcept {
  return static_cast<std::size_t>(synth::toFrames(recipe.seconds));
}

std::vector<float> render(const recipes::Recipe& recipe) {
  synth::Samples samples = recipe.compose ? recipe.compose().take() : recipe.make();
  if (recipe.kind == ClipKind::music) {
    synth::finishLoop(samples);
  } else {
    synth::finishEffect(samples, recipe.peak);
  }
  return samples;
}

// A warning and the samples cut or padded to the length the recipe declares (a test holds every
// recipe to it), so what a source plays never depends on the mode.
void fitTo(std::vector<float>& samples, const Clip& clip) {
  if (samples.size() == clip.frames()) return;
  log::warn("audio: '" + clip.name + "' came out " + std::to_string(samples.size()) + " frames long, not " +
            std::to_string(clip.frames()) + "; fitted to its length");
  samples.resize(clip.frames(), 0.f);
}

// Samples of a loop's finishing passes in one piece: about a millisecond on a phone.
constexpr std::size_t kFinishSpan = 32768;

}  // namespace

// The pieces of one clip: an effect made whole (a few milliseconds at most), or one composed
// (music, jingles, effects of several sounds) rendered a note or a step at a time, then
// finished, a loop a span at a time. What comes out is what render() makes at once.
class ClipBank::Job {
 public:
  explicit Job(const recipes::Recipe& recipe) : recipe_(recipe) {
    if (recipe.compose) song_.emplace(recipe.compose());
  }

  // Makes the next piece; true once the samples are done.
  bool step() {
    if (!song_) {
      samples_ = render(recipe_);
      return true;
    }
    if (!rendered_) {
      if (song_->renderNext()) return false;
      samples_ = song_->take();
      rendered_ = true;
    }
    if (recipe_.kind == ClipKind::effect) {
      synth::finishEffect(samples_, recipe_.peak);  // a second at most: well under a millisecond
      return true;
    }
    return finisher_.run(samples_, kFinishSpan);
  }
  [[nodiscard]] std::vector<float> take() { return std::move(samples_); }

 private:
  const recipes::Recipe& recipe_;
  std::optional<recipes::Song> song_;
  bool rendered_ = false;
  synth::LoopFinisher finisher_;
  std::vector<float> samples_;
};

ClipPtr synthesize(std::string_view name) {
  const recipes::Recipe* recipe = findRecipe(name);
  if (!recipe) return nullptr;
  return makeClip(std::string(name), render(*recipe));
}

std::size_t lengthOf(std::string_view name) noexcept {
  const recipes::Recipe* recipe = findRecipe(name);
  return recipe ? framesOf(*recipe) : 0;
}

ClipBank::~ClipBank() {
  if (worker_.joinable()) {
    stop_ = true;
    worker_.join();
  }
}

void ClipBank::setMaking(Making making) {
  std::lock_guard lock(mutex_);
  if (worker_.joinable()) {
    log::warn("audio: the clip bank's worker has started; its mode stays as it is");
    return;
  }
  making_ = making;
  if (making == Making::ahead) worker_ = std::thread([this] { work(); });
}

ClipBank::Making ClipBank::making() const {
  std::lock_guard lock(mutex_);
  return making_;
}

ClipPtr ClipBank::get(std::string_view name) {
  std::unique_lock lock(mutex_);
  if (auto it = cache_.find(name); it != cache_.end()) {
    it->second.asked = true;  // the worker makes an asked-for clip before the others
    return it->second.clip;
  }
  const recipes::Recipe* recipe = findRecipe(name);
  if (!recipe) {
    std::string line = "audio: no sound named '";
    line.append(name);
    line += "', playing silence instead";
    log::warn(line);
    auto standIn = std::make_shared<Clip>(std::string(name), synth::silence(kMissingSeconds));
    cache_.emplace(std::string(name), Entry{standIn, true});
    return standIn;
  }
  if (making_ == Making::now || (making_ == Making::ahead && workerDone_)) {
    // Made outside the lock, so another thread's asks for clips already made never wait for it.
    lock.unlock();
    auto made = std::make_shared<Clip>(std::string(name), render(*recipe));
    lock.lock();
    // (if another thread made it meanwhile, everyone shares the first)
    return cache_.try_emplace(std::string(name), Entry{std::move(made), true}).first->second.clip;
  }
  auto pending = std::make_shared<Clip>(std::string(name), framesOf(*recipe));
  cache_.emplace(std::string(name), Entry{pending, true});
  return pending;
}

void ClipBank::work() {
  const auto recipes = recipes::catalogue();
  std::size_t next = 0;  // the catalogue's clips in turn, after the asked-for ones
  std::unique_lock lock(mutex_);
  while (!stop_) {
    std::shared_ptr<Clip> clip;
    const recipes::Recipe* recipe = nullptr;
    for (auto& [name, entry] : cache_)
      if (entry.asked && !entry.clip->ready()) {
        clip = entry.clip;
        recipe = findRecipe(name);
        break;
      }
    while (!clip && next < recipes.size()) {
      const recipes::Recipe& r = recipes[next++];
      auto [it, added] = cache_.try_emplace(std::string(r.name));
      if (added) it->second.clip = std::make_shared<Clip>(std::string(r.name), framesOf(r));
      if (!it->second.clip->ready()) {
        clip = it->second.clip;
        recipe = &r;
      }
    }
    if (!clip || !recipe) break;  // every clip is made
    lock.unlock();
    std::vector<float> samples = render(*recipe);
    fitTo(samples, *clip);
    lock.lock();
    clip->fill(std::move(samples));
    done_.notify_all();
  }
  workerDone_ = true;
  done_.notify_all();
}

ClipBank::Entry* ClipBank::nextSlice() {
  // Asked for and not made: an effect first (a shot must not wait for a music track), then a
  // clip already begun.
  Entry* best = nullptr;
  int bestRank = 0;
  for (auto& [name, entry] : cache_) {
    if (!entry.asked || entry.clip->ready()) continue;
    const recipes::Recipe* recipe = findRecipe(name);
    if (!recipe) continue;
    const int rank = (recipe->kind == ClipKind::music ? 2 : 0) + (entry.job ? 0 : 1);
    if (!best || rank < bestRank) {
      best = &entry;
      bestRank = rank;
    }
  }
  if (best) return best;
  // Then the catalogue's clips in turn.
  const auto recipes = recipes::catalogue();
  while (nextInTurn_ < recipes.size()) {
    const recipes::Recipe& r = recipes[nextInTurn_];
    auto [it, added] = cache_.try_emplace(std::string(r.name));
    if (added) it->second.clip = std::make_shared<Clip>(std::string(r.name), framesOf(r));
    if (!it->second.clip->ready()) return &it->second;
    ++nextInTurn_;
  }
  return nullptr;
}

bool ClipBank::makeSome(double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::unique_lock lock(mutex_);
  if (making_ != Making::sliced) return true;
  if (allMade_) return true;
  do {
    Entry* entry = nextSlice();
    if (!entry) {
      allMade_ = true;
      return true;
    }
    if (!entry->job) entry->job = std::make_shared<Job>(*findRecipe(entry->clip->name));
    const std::shared_ptr<Job> job = entry->job;
    const std::shared_ptr<Clip> clip = entry->clip;
    // (the entry stays where it is: the map's nodes never move, and nothing is erased)
    lock.unlock();
    const bool made = job->step();
    std::vector<float> samples;
    if (made) {
      samples = job->take();
      fitTo(samples, *clip);
    }
    lock.lock();
    if (made) {
      clip->fill(std::move(samples));
      entry->job.reset();
    }
  } while (std::chrono::duration<double>(Clock::now() - start).count() < budgetSeconds);
  return false;
}

void ClipBank::preloadAll() {
  {
    std::unique_lock lock(mutex_);
    if (making_ == Making::ahead && worker_.joinable()) {
      done_.wait(lock, [this] { return workerDone_; });
      return;
    }
  }
  if (making() == Making::sliced) {
    while (!makeSome(1.0)) {
    }
    return;
  }
  for (const recipes::Recipe& r : recipes::catalogue()) (void)get(r.name);
}

bool ClipBank::known(std::string_view name) noexcept { return findRecipe(name) != nullptr; }

std::vector<std::string_view> ClipBank::names(ClipKind kind) {
  std::vector<std::string_view> out;
  for (const recipes::Recipe& r : recipes::catalogue()) {
    if (r.kind == kind) out.push_back(r.name);
  }
  return out;
}

std::size_t ClipBank::cachedCount() const {
  std::lock_guard lock(mutex_);
  return cache_.size();
}

std::size_t ClipBank::readyCount() const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& [name, entry] : cache_) n += entry.clip->ready() ? 1 : 0;
  return n;
}

}  // namespace wd::audio
