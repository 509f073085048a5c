/*
 * Reaches into a scene object and changes what it finds there: one helper plays an animator state,
 * the other colours a single sprite or image. An object without the needed component is left as it
 * is.
 */
#include "battle/scene_util.hpp"

#include "core/bus/notification_center.hpp"
#include "platform/anim/animator.hpp"

namespace wd::battle {

void playState(const Ref<GameObject>& o, std::string_view state) {
  if (GameObject* g = o.get())
    if (auto* a = g->getComponent<Animator>()) a->play(state);
}

namespace {
bool colorFirst(GameObject& o, gfx::Color c) {
  for (GameObject* ch : o.children()) {
    if (auto* s = ch->getComponent<SpriteRenderer>()) {
      s->color = c;
      return true;
    }
    if (auto* i = ch->getComponent<UiImage>()) {
      i->color = c;
      return true;
    }
    // Depth first: this child's whole subtree is searched before its next sibling.
    if (colorFirst(*ch, c)) return true;
  }
  return false;
}
}  // namespace

void setFirstImageColor(GameObject& root, gfx::Color c) {
  if (colorFirst(root, c)) return;
  if (auto* s = root.getComponent<SpriteRenderer>()) s->color = c;
  else if (auto* i = root.getComponent<UiImage>()) i->color = c;
}

}  // namespace wd::battle
