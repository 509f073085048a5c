#include "platform/audio/clip_bank.hpp"

#include "platform/audio/recipes/recipes.hpp"
#include "platform/base/log.hpp"

namespace wd::audio {
namespace {

const recipes::Recipe* findRecipe(std::string_view name) noexcept {
  for (const recipes::Recipe& r : recipes::catalogue()) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

}  // namespace

ClipPtr synthesize(std::string_view name) {
  const recipes::Recipe* recipe = findRecipe(name);
  if (!recipe) return nullptr;
  synth::Samples samples = recipe->make();
  if (recipe->kind == ClipKind::music) {
    synth::finishLoop(samples);
  } else {
    synth::finishEffect(samples);
  }
  return makeClip(std::string(name), std::move(samples));
}

ClipPtr ClipBank::get(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto it = cache_.find(std::string(name)); it != cache_.end()) return it->second;
  ClipPtr clip = synthesize(name);
  if (!clip) {
    std::string line = "audio: no sound named '";
    line.append(name);
    line += "', playing silence instead";
    log::warn(line);
    clip = makeClip(std::string(name), synth::silence(kMissingSeconds));
  }
  cache_.emplace(std::string(name), clip);
  return clip;
}

void ClipBank::preloadAll() {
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

}  // namespace wd::audio
