/*
 * Carries out SceneSingleton's two requests through the component's world, so the template header
 * doesn't need world.hpp.
 */
#include "platform/engine/scene_singleton.hpp"

#include "platform/engine/object.hpp"
#include "platform/engine/world.hpp"

namespace wd::detail {

void keepAcrossLoads(Component& c) { c.world().dontDestroyOnLoad(c.gameObject()); }
void destroyObjectOf(Component& c) { c.world().destroy(c.gameObject()); }

}  // namespace wd::detail
