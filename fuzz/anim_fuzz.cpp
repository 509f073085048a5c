// Animator controller files: any text is refused with a reason or gives a controller; a
// controller that parses drives an animator for a few frames without a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/controller.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/engine_classes.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wd::fuzz::quietLog();
  wd::registerEngineClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // A variant ("extends") reads its base from the folder: the input itself, under a second name.
  const auto folder = wd::fuzz::scratch() / "anim";
  wd::fuzz::writeFile(folder / "base.json", data, size);
  const wd::anim::ControllerPtr controller = wd::anim::parseControllerText("fuzzed", text, error, &folder);
  if (!controller) {
    if (error.empty()) wd::fuzz::broken("anim_fuzz", "a refused controller gives no reason");
    return 0;
  }
  auto& library = wd::anim::ControllerLibrary::global();
  library.clear();
  library.setDirectory(folder.string());
  if (!library.add("fuzzed", text)) wd::fuzz::broken("anim_fuzz", "a controller that parsed is refused by the library");
  wd::World world;
  wd::GameObject& o = world.createObject("Animated");
  o.addComponent<wd::SpriteRenderer>();
  world.createObject("Child", &o).addComponent<wd::UiImage>();
  auto& animator = o.addComponent<wd::Animator>();
  animator.setController("fuzzed");
  for (int i = 0; i < 8; ++i) world.step(1.f / 60);
  world.shutdown();
  return 0;
}
