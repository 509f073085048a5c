// The scene and template reader: any text, read as a scene file and as a template file, is
// refused with reasons or built into objects. Read through the game's own source from a folder,
// the same bytes are both the scene and a template it may copy, and the built scene runs a few
// frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "platform/engine/world.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "platform/scene/scene_data.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wd::fuzz::quietLog();
  wd::registerEngineClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool asTemplate : {false, true}) {
    const auto file =
        asTemplate ? wd::scene::parseTemplateText(text, "t.json") : wd::scene::parseSceneText(text, "s.json");
    for (const auto& e : file.errors)
      if (e.empty()) wd::fuzz::broken("scene_fuzz", "an empty error line");
    if (asTemplate && file.errors.empty() && file.roots.size() != 1)
      wd::fuzz::broken("scene_fuzz", "a template read without errors has no single root");
  }
  const auto root = wd::fuzz::scratch() / "assets";
  wd::fuzz::writeFile(root / "scenes" / "F.json", data, size);
  wd::fuzz::writeFile(root / "templates" / "t.json", data, size);
  wd::JsonSceneSource source(root);
  wd::World world;
  world.setSceneSource(&source);
  if (world.loadSceneNow("F")) {
    source.instantiate(world, "t", nullptr);
    for (int i = 0; i < 3; ++i) world.step(1.f / 60);
  }
  world.shutdown();
  return 0;
}
