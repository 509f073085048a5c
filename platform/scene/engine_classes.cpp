#include "platform/scene/engine_classes.hpp"

#include "platform/engine/physics.hpp"
#include "platform/render/components.hpp"

namespace wd {

void registerEngineClasses() {
  registerClasses<Camera, SpriteRenderer, Canvas, UiImage, UiText, Button, ScrollBar, Collider2D, Rigidbody2D>();
}

}  // namespace wd
