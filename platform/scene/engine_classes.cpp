/*
 * Hands the engine's own component types to the class registration in a single call.
 */
#include "platform/scene/engine_classes.hpp"

#include "platform/anim/animator.hpp"
#include "platform/engine/physics.hpp"
#include "platform/render/components.hpp"
#include "platform/render/screen_feedback.hpp"
#include "platform/render/screen_shape.hpp"
#include "platform/render/object_switch.hpp"
#include "platform/render/particles.hpp"
#include "platform/sound/audio_source.hpp"

namespace wd {

void registerEngineClasses() {
  // Has to run before the first file is parsed, since parsing looks classes up by name and records
  // an unknown one as an error.
  registerClasses<Camera, SpriteRenderer, Canvas, UiImage, UiText, Button, ScrollBar, Collider2D, Rigidbody2D, Animator,
                  AudioSource, ParticleBurst, ObjectSwitch, EdgeAnchor, PortraitNotice, ScreenFeedback>();
}

}  // namespace wd
