#include "platform/scene/check_data.hpp"

#include <algorithm>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/render/components.hpp"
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

// Every animator of the built file against its controller and its own object tree.
void checkAnimators(const World& world, const std::string& file, std::vector<std::string>& errors) {
  for (const Component* c : world.allComponents())
    if (const auto* a = dynamic_cast<const Animator*>(c)) a->check(file + ": " + objectPath(&a->gameObject()), errors);
}

// A button call without a class is a message send, which silently does nothing when no
// component of the target has the operation: in data that is always a typo.
void checkButtonCalls(const World& world, const std::string& file, std::vector<std::string>& errors) {
  for (const Component* c : world.allComponents()) {
    const auto* b = dynamic_cast<const Button*>(c);
    if (!b) continue;
    for (size_t i = 0; i < b->onClick.size(); ++i) {
      const ButtonCall& call = b->onClick[i];
      const GameObject* target = call.target.get();
      if (!target || !call.component.empty()) continue;
      const Name op = call.op;
      bool found = false;
      for (const auto& tc : target->components()) found = found || tc->classInfo().findOp(op);
      if (!found)
        errors.push_back(scene::describeError(file, objectPath(&b->gameObject()), "Button", "onClick",
                                              std::string("[").append(std::to_string(i)) + "]: no component of '" +
                                                  objectPath(target) + "' has the operation '" + call.op.str() + "'"));
    }
  }
}

}  // namespace

bool checkAllData(const std::filesystem::path& root, std::string& report, const AssetLookup* assets) {
  JsonSceneSource source(root);
  std::vector<std::string> errors;
  const auto scenes = source.sceneNames();
  const auto templates = source.templateNames();
  // Controllers are looked up in this assets folder while it is checked.
  auto& controllers = anim::ControllerLibrary::global();
  const std::string previousDir = controllers.directory();
  controllers.setDirectory((root / "anim").string());
  anim::checkControllerFiles(root / "anim", errors);
  for (const std::string& name : scenes) {
    ScratchWorld scratch(source, assets);
    if (source.checkScene(scratch.world, name, errors)) {
      checkAnimators(scratch.world, "scene " + name, errors);
      checkButtonCalls(scratch.world, "scene " + name, errors);
    }
  }
  for (const std::string& name : templates) {
    ScratchWorld scratch(source, assets);
    if (source.checkTemplate(scratch.world, name, errors)) {
      checkAnimators(scratch.world, "template " + name, errors);
      checkButtonCalls(scratch.world, "template " + name, errors);
    }
  }
  controllers.setDirectory(previousDir);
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
