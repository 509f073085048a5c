/*
 * Gives SpawnSlot ten sets of compile-time settings and names the ten component types made from
 * them. A traits struct holds no state: SpawnSlot reads its strings in reflect() as the keys of
 * fields and operations, its delays as the first values of tiempoMinGen and tiempoMaxGen, and its
 * range to decide whether unlock notifications count. At run time freeName starts the next release
 * routine, and stopName is posted once the wave is over. The strings within one struct must stay
 * distinct, because reflect() registers them side by side on the same component.
 */
#pragma once
// The ten pooled spawn slots: names, delays (seconds) and pick rules of each.
#include "core/bus/notifications.hpp"
#include "spawn/spawn_slot.hpp"

namespace wd::slots {

// One of the four slots with unlockable entries: afterList makes reflect() place rangoPiscina
// between the list and the picked enemy. With the default of 5 an index from 0 to 4 is drawn; one
// unlock notification raises it to 6, and index 5 becomes reachable if the list holds six.
struct CtrlPoolsTraits {
  static constexpr const char* name = "CtrlPools";
  static constexpr const char* marker = "v1ON";
  static constexpr const char* markerPos = "V1ONpos";
  static constexpr const char* list = "zombiesV1";
  static constexpr const char* picked = "zombieV1";
  static constexpr const char* anim = "zombieV1anim";
  static constexpr const char* delayMin = "tiempoMinGenV1";
  static constexpr const char* delayMax = "tiempoMaxGenV1";
  static constexpr const char* delayDrawn = "tiempoGenV1";
  // Serves SpawnSlot three times: as the reflected operation that runs freed(), as the observed
  // notification and as the name of the routine. An enemy that leaves must post exactly this text,
  // or the slot stays idle until the next startWave.
  static constexpr const char* freeName = "V1free";
  // The address of a namespace-level object is a constant expression, so it can sit here whatever
  // the object's own initialisation needs. release() dereferences it when it posts the stop.
  static constexpr const Name* stopName = &notify::p1Parada;
  // Seconds. This is the initial value of a reflected field, so a component can hold a different
  // delay from the one given here.
  static constexpr float minDelay = 1.5f;
  static constexpr float maxDelay = 4.0f;
  static constexpr PickRange range = PickRange::afterList;
};
// afterAnimator moves rangoPiscina behind the animator in reflect(); otherwise it acts like
// afterList, as both make unlocks() true. An unlock reaches this slot together with the other
// window and door slots, because they register for the same three notifications.
struct CtrlPoolV2Traits {
  static constexpr const char* name = "CtrlPoolV2";
  static constexpr const char* marker = "v2ON";
  static constexpr const char* markerPos = "V2ONpos";
  static constexpr const char* list = "zombiesV2";
  static constexpr const char* picked = "zombieV2";
  static constexpr const char* anim = "zombieV2anim";
  static constexpr const char* delayMin = "tiempoMinGenV2";
  static constexpr const char* delayMax = "tiempoMaxGenV2";
  static constexpr const char* delayDrawn = "tiempoGenV2";
  static constexpr const char* freeName = "V2free";
  static constexpr const Name* stopName = &notify::p2Parada;
  static constexpr float minDelay = 1.6f;
  static constexpr float maxDelay = 3.0f;
  static constexpr PickRange range = PickRange::afterAnimator;
};
// The widest wait of the unlockable slots, 1.4 to 5.0 seconds. If endingWave arrives just after a
// delay was drawn, the stop can follow up to 5.0 seconds later, since release() looks at waveEnded
// again after the wait, not during it.
struct CtrlPoolV3Traits {
  static constexpr const char* name = "CtrlPoolV3";
  static constexpr const char* marker = "v3ON";
  static constexpr const char* markerPos = "V3ONpos";
  static constexpr const char* list = "zombiesV3";
  static constexpr const char* picked = "zombieV3";
  static constexpr const char* anim = "zombieV3anim";
  static constexpr const char* delayMin = "tiempoMinGenV3";
  static constexpr const char* delayMax = "tiempoMaxGenV3";
  static constexpr const char* delayDrawn = "tiempoGenV3";
  static constexpr const char* freeName = "V3free";
  static constexpr const Name* stopName = &notify::p3Parada;
  static constexpr float minDelay = 1.4f;
  static constexpr float maxDelay = 5.0f;
  static constexpr PickRange range = PickRange::afterAnimator;
};
// The last of the slots that reflect rangoPiscina. If unlocks push the range past the list, for
// example to 7 with six enemies, pick() logs it once and draws from the six.
struct CtrlPoolPuertaTraits {
  static constexpr const char* name = "CtrlPoolPuerta";
  static constexpr const char* marker = "puertaON";
  static constexpr const char* markerPos = "puertaONpos";
  static constexpr const char* list = "zombiesPuerta";
  static constexpr const char* picked = "zombiePuerta";
  static constexpr const char* anim = "zombiePuertaanim";
  static constexpr const char* delayMin = "tiempoMinGenPuerta";
  static constexpr const char* delayMax = "tiempoMaxGenPuerta";
  static constexpr const char* delayDrawn = "tiempoGenPuerta";
  static constexpr const char* freeName = "puertafree";
  static constexpr const Name* stopName = &notify::p4Parada;
  static constexpr float minDelay = 1.2f;
  static constexpr float maxDelay = 4.3f;
  static constexpr PickRange range = PickRange::afterAnimator;
};
// From here on the structs use wholeList: start() registers no unlock notifications, rangoPiscina
// is not reflected, and pick() draws from as many entries as the list holds.
struct CtrlPoolBushTraits {
  static constexpr const char* name = "CtrlPoolBush";
  static constexpr const char* marker = "bushON";
  static constexpr const char* markerPos = "bushONpos";
  static constexpr const char* list = "zombiesBush";
  static constexpr const char* picked = "zombieBush";
  static constexpr const char* anim = "zombieBushanim";
  static constexpr const char* delayMin = "tiempoMinGenBush";
  static constexpr const char* delayMax = "tiempoMaxGenBush";
  static constexpr const char* delayDrawn = "tiempoGenBush";
  static constexpr const char* freeName = "bushfree";
  static constexpr const Name* stopName = &notify::p5Parada;
  static constexpr float minDelay = 1.2f;
  static constexpr float maxDelay = 5.2f;
  static constexpr PickRange range = PickRange::wholeList;
};
// An empty list is tolerated here as in the other slots: pick() clears the pick, and the routine
// goes on drawing delays of 1.7 to 3.7 seconds so that the stop is still reported.
struct CtrlPoolCactusTraits {
  static constexpr const char* name = "CtrlPoolCactus";
  static constexpr const char* marker = "cactusON";
  static constexpr const char* markerPos = "cactusONpos";
  static constexpr const char* list = "zombiesCactus";
  static constexpr const char* picked = "zombieCactus";
  static constexpr const char* anim = "zombieCactusanim";
  static constexpr const char* delayMin = "tiempoMinGenCactus";
  static constexpr const char* delayMax = "tiempoMaxGenCactus";
  static constexpr const char* delayDrawn = "tiempoGenCactus";
  static constexpr const char* freeName = "cactusfree";
  static constexpr const Name* stopName = &notify::p6Parada;
  static constexpr float minDelay = 1.7f;
  static constexpr float maxDelay = 3.7f;
  static constexpr PickRange range = PickRange::wholeList;
};
// The widest spread of the ten, 1.8 to 6.5 seconds, so this slot's stop may come well after those
// of the others when a wave ends during a wait.
struct CtrlPoolSkullTraits {
  static constexpr const char* name = "CtrlPoolSkull";
  static constexpr const char* marker = "skullON";
  static constexpr const char* markerPos = "skullONpos";
  static constexpr const char* list = "zombiesSkull";
  static constexpr const char* picked = "zombieSkull";
  static constexpr const char* anim = "zombieSkullanim";
  static constexpr const char* delayMin = "tiempoMinGenSkull";
  static constexpr const char* delayMax = "tiempoMaxGenSkull";
  static constexpr const char* delayDrawn = "tiempoGenSkull";
  static constexpr const char* freeName = "skullfree";
  static constexpr const Name* stopName = &notify::p7Parada;
  static constexpr float minDelay = 1.8f;
  static constexpr float maxDelay = 6.5f;
  static constexpr PickRange range = PickRange::wholeList;
};
struct CtrlPoolMohawkTraits {
  static constexpr const char* name = "CtrlPoolMohawk";
  static constexpr const char* marker = "mohawkON";
  static constexpr const char* markerPos = "mohawkONpos";
  static constexpr const char* list = "zombiesMohawk";
  static constexpr const char* picked = "zombieMohawk";
  // The capital A differs from the lower-case anim of the slots above. The string is the reflected
  // key of zombieAnim, so evening out the spelling would rename the field.
  static constexpr const char* anim = "zombieMohawkAnim";
  static constexpr const char* delayMin = "tiempoMinGenMohawk";
  static constexpr const char* delayMax = "tiempoMaxGenMohawk";
  static constexpr const char* delayDrawn = "tiempoGenMohawk";
  static constexpr const char* freeName = "mohawkfree";
  static constexpr const Name* stopName = &notify::p8Parada;
  static constexpr float minDelay = 2.5f;
  static constexpr float maxDelay = 6.0f;
  static constexpr PickRange range = PickRange::wholeList;
};
// The slowest slot: its shortest delay equals the longest one of CtrlPools. An enemy that is out
// when the wave ends holds the stop back until fatfree is posted, because that starts release(),
// which then finds waveEnded set.
struct CtrlPoolFatTraits {
  static constexpr const char* name = "CtrlPoolFat";
  static constexpr const char* marker = "fatON";
  static constexpr const char* markerPos = "fatONpos";
  static constexpr const char* list = "zombiesFat";
  static constexpr const char* picked = "zombieFat";
  static constexpr const char* anim = "zombieFatAnim";
  static constexpr const char* delayMin = "tiempoMinGenFat";
  static constexpr const char* delayMax = "tiempoMaxGenFat";
  static constexpr const char* delayDrawn = "tiempoGenFat";
  static constexpr const char* freeName = "fatfree";
  static constexpr const Name* stopName = &notify::fatParada;
  static constexpr float minDelay = 4.0f;
  static constexpr float maxDelay = 8.0f;
  static constexpr PickRange range = PickRange::wholeList;
};
struct CtrlPoolSpaceTraits {
  static constexpr const char* name = "CtrlPoolSpace";
  // Written with a lower-case n, unlike the ON of the other markers, and markerPos follows it.
  // Both are keys in reflect(), so the spelling matters.
  static constexpr const char* marker = "spaceOn";
  static constexpr const char* markerPos = "spaceOnpos";
  static constexpr const char* list = "zombiesSpace";
  static constexpr const char* picked = "zombieSpace";
  static constexpr const char* anim = "zombieSpaceAnim";
  static constexpr const char* delayMin = "tiempoMinGenSpace";
  static constexpr const char* delayMax = "tiempoMaxGenSpace";
  static constexpr const char* delayDrawn = "tiempoGenSpace";
  static constexpr const char* freeName = "spacefree";
  static constexpr const Name* stopName = &notify::spaceParada;
  static constexpr float minDelay = 3.0f;
  static constexpr float maxDelay = 5.0f;
  static constexpr PickRange range = PickRange::wholeList;
};

}  // namespace wd::slots

namespace wd {

using CtrlPools = SpawnSlot<slots::CtrlPoolsTraits>;
using CtrlPoolV2 = SpawnSlot<slots::CtrlPoolV2Traits>;
using CtrlPoolV3 = SpawnSlot<slots::CtrlPoolV3Traits>;
using CtrlPoolPuerta = SpawnSlot<slots::CtrlPoolPuertaTraits>;
using CtrlPoolBush = SpawnSlot<slots::CtrlPoolBushTraits>;
using CtrlPoolCactus = SpawnSlot<slots::CtrlPoolCactusTraits>;
using CtrlPoolSkull = SpawnSlot<slots::CtrlPoolSkullTraits>;
using CtrlPoolMohawk = SpawnSlot<slots::CtrlPoolMohawkTraits>;
using CtrlPoolFat = SpawnSlot<slots::CtrlPoolFatTraits>;
using CtrlPoolSpace = SpawnSlot<slots::CtrlPoolSpaceTraits>;

}  // namespace wd
