#pragma once
// Small helpers the enemy components share: sounds through the sound manager, posts on the
// bus, effect copies with no rotation, and the body point two levels down an enemy.
#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/null_safe.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/world.hpp"

namespace wd::enemy {

inline const Name& aSalir() {
  static const Name n("aSalir");
  return n;
}

using wd::playSfx;

using wd::post;  // core/bus/notifications.hpp

// An effect copy at a world position; an effect left out of the scene data shows nothing.
inline GameObject* effect(World& world, const Prefab& fx, Vec2 at) {
  return fx.empty() ? nullptr : world.instantiate(fx, at, 0);
}

// The first child of the first child (the body of an enemy whose sprite sits two levels down);
// the object itself when the hierarchy is flatter.
inline GameObject& firstGrandChild(GameObject& o) {
  GameObject* c = o.child(0);
  if (c && c->child(0)) return *c->child(0);
  return c ? *c : o;
}

// A skeleton that meets the player: the walk (its parents' animator) stops where it is and its
// own clip turns to the attack.
inline void stopToAttack(Animator* walk, Animator* own) {
  static const Name aAtacar("aAtacar");
  if (walk) walk->setEnabled(false);
  if (own) own->setBoolName(aAtacar, true);
}

// The whole copy a spawner made of a skeleton that sits two levels below the copy's root.
inline void destroySkeletonCopy(World& world, GameObject& skeleton) {
  GameObject* copy = &skeleton;
  for (int up = 0; up < 2 && copy->parent(); ++up) copy = copy->parent();
  world.destroy(*copy);
}

// The free notification of a pooled enemy's point, by point code 0..7; null outside.
inline const Name* freeNotification(int code) {
  static const Name* const kNames[8] = {&notify::V1free,     &notify::V2free,    &notify::V3free,
                                        &notify::puertafree, &notify::bushfree,  &notify::cactusfree,
                                        &notify::skullfree,  &notify::mohawkfree};
  return code >= 0 && code < 8 ? kNames[code] : nullptr;
}

}  // namespace wd::enemy
