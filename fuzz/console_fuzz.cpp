// The console's line reader: any line splits into words or is refused with a reason, and run
// through the game's command registry against a small world (a canvas, a button, a label, an
// object tree) it answers one reply, never a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "platform/console/console.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/engine_classes.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wd::fuzz::quietLog();
  wd::registerEngineClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  wd::CommandLine words;
  std::string error;
  if (!words.parse(line, error)) {
    if (error.empty()) wd::fuzz::broken("console_fuzz", "a refused line gives no reason");
  } else {
    for (std::size_t i = 0; i < words.size(); ++i) (void)words.rest(i);
  }
  (void)wd::console::commandName(line);
  (void)wd::console::parseFieldAddress(line, error);

  wd::World world;
  wd::GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<wd::Canvas>();
  wd::GameObject& button = world.createObject("Play", &canvas);
  button.addComponent<wd::UiImage>();
  button.addComponent<wd::Button>();
  world.createObject("Label", &button).addComponent<wd::UiText>().text = "Play";
  world.createObject("Zombie", &canvas);
  world.createObject("Zombie", &canvas).setActive(false);
  world.step(1.f / 60);
  wd::ConsoleHost host;
  host.hasScene = [](std::string_view) { return false; };
  host.back = [] {};
  host.screenshot = [](const std::filesystem::path&, std::string& why) {
    why = "no screenshots here";
    return false;
  };
  wd::ConsoleContext ctx{world, host};
  const wd::Reply reply = wd::CommandRegistry::global().execute(ctx, line);
  if (!reply.ok && reply.error.empty()) wd::fuzz::broken("console_fuzz", "a failed command gives no reason");
  (void)reply.line(wd::console::commandName(line));
  world.shutdown();
  return 0;
}
