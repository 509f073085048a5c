#pragma once
// Registers the engine's own component classes (rendering, widgets, physics and, as they
// are added, animation, particles and audio) so scene data can create them by name.
namespace wd {
void registerEngineClasses();
}  // namespace wd
