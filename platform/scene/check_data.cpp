#include "platform/scene/check_data.hpp"

#include <algorithm>
#include <vector>

#include "platform/scene/json_scene_source.hpp"

namespace wd {

namespace {

// A world whose creation batch never closes, so no component of the data under test ever
// wakes; the world is dropped without callbacks.
struct ScratchWorld {
  World world{1};
  ScratchWorld(JsonSceneSource& source, const AssetLookup* assets) {
    world.setSceneSource(&source);
    if (assets) world.setAssets(*assets);
    world.beginBatch();
  }
};

}  // namespace

bool checkAllData(const std::filesystem::path& root, std::string& report, const AssetLookup* assets) {
  JsonSceneSource source(root);
  std::vector<std::string> errors;
  const auto scenes = source.sceneNames();
  const auto templates = source.templateNames();
  for (const std::string& name : scenes) {
    ScratchWorld scratch(source, assets);
    source.checkScene(scratch.world, name, errors);
  }
  for (const std::string& name : templates) {
    ScratchWorld scratch(source, assets);
    source.checkTemplate(scratch.world, name, errors);
  }
  // A broken template is reported once, however many files use it.
  std::vector<std::string> unique;
  for (auto& e : errors)
    if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(e);
  report.clear();
  for (auto& e : unique) report += e + "\n";
  report += std::to_string(scenes.size()) + " scenes, " + std::to_string(templates.size()) + " templates, " +
            std::to_string(unique.size()) + (unique.size() == 1 ? " problem\n" : " problems\n");
  return unique.empty();
}

}  // namespace wd
