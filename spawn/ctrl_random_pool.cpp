/*
 * Releases one object per request during a wave: a coroutine picks an entry by boss number, waits
 * a random time, then creates the object and posts zombieGenerado. Requests arrive as
 * notifications that start() subscribes to. The waveEnded flag gates it all: startWave clears it
 * and asks for a first release, endingWave sets it and stops the routine. Nothing here loops, so
 * each further object needs another randomfree.
 */
#include "spawn/ctrl_random_pool.hpp"

#include <algorithm>

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {

namespace {
// release() runs under this name so that endingWave can stop it during its wait.
const Name kRoutine("randomfree");
}

void CtrlRandomPool::reflect(Reflect<CtrlRandomPool>& r) {
  r.field("randomON", &CtrlRandomPool::randomON)
      .field("randomONLB", &CtrlRandomPool::randomONLB)
      .field("randomONpos", &CtrlRandomPool::randomONpos)
      .field("randomLBONpos", &CtrlRandomPool::randomLBONpos)
      .field("randomObjects", &CtrlRandomPool::randomObjects)
      .field("rangoPiscina", &CtrlRandomPool::rangoPiscina)
      .field("objetoRandom", &CtrlRandomPool::objetoRandom)
      .field("tiempoMinGenRandom", &CtrlRandomPool::tiempoMinGenRandom)
      .field("tiempoMaxGenRandom", &CtrlRandomPool::tiempoMaxGenRandom)
      .field("tiempoGenRandom", &CtrlRandomPool::tiempoGenRandom)
      .field("waveEnded", &CtrlRandomPool::waveEnded);
  r.op("randomfree", &CtrlRandomPool::randomfree);
  r.op("startWave", &CtrlRandomPool::startWave);
  r.op("endingWave", &CtrlRandomPool::endingWave);
}

// Bosses 1, 2 and 3 give entries 0, 1 and 2, and later ones stay at 2. Boss 0 gives -1, which
// release() turns down.
int CtrlRandomPool::entryFor(int bossActual) noexcept { return std::min(bossActual - 1, 2); }

void CtrlRandomPool::awake() {
  randomONpos = randomON;
  randomLBONpos = randomONLB;
}

void CtrlRandomPool::readBoss() {
  // With no game state, boss 1 is assumed, which selects entry 0.
  int boss = EstadoJuego::estadoJuego ? EstadoJuego::estadoJuego->bossActual : 1;
  rangoPiscina = entryFor(boss);
}

void CtrlRandomPool::start() {
  readBoss();
  auto* bus = NotificationCenter::DefaultCenter(world());
  bus->AddObserver(this, "randomfree");
  bus->AddObserver(this, "endingWave");
  bus->AddObserver(this, "startWave");
}

void CtrlRandomPool::randomfree() { startRoutine(release(), kRoutine); }

void CtrlRandomPool::startWave() {
  // Must be cleared before randomfree(), since release() gives up at once while it is set.
  waveEnded = false;
  readBoss();
  randomfree();
}

void CtrlRandomPool::endingWave() {
  waveEnded = true;
  stopRoutine(kRoutine);
  post(*this, notify::randomParada);
}

Routine CtrlRandomPool::release() {
  if (waveEnded) {
    post(*this, notify::randomParada);
    co_return;
  }
  tiempoGenRandom = world().random().range(tiempoMinGenRandom, tiempoMaxGenRandom);
  // A stored boss number outside 1 to 4 would index outside the list: keep to the list.
  if (rangoPiscina >= 0 && rangoPiscina < static_cast<int>(randomObjects.size())) {
    objetoRandom = randomObjects[static_cast<size_t>(rangoPiscina)];
  } else {
    if (!warned_) log::warn("CtrlRandomPool: no entry " + std::to_string(rangoPiscina) + " in randomObjects");
    warned_ = true;
    objetoRandom = {};
  }
  co_await wait(tiempoGenRandom);
  if (waveEnded) co_return;  // the stop was reported by endingWave
  if (objetoRandom.empty()) co_return;
  // Entry 2, used from boss 3 on, has its own spawn point; if the chosen point is unset, the
  // controller's own position serves.
  GameObject* at = (rangoPiscina == 2 ? randomLBONpos : randomONpos).get();
  Vec2 pos = at ? at->position() : gameObject().position();
  if (!world().instantiate(objetoRandom, pos, 0, &gameObject())) {
    log::warn("CtrlRandomPool: could not create '" + objetoRandom.name + "'");
    co_return;
  }
  // Reached only once the object exists: an empty entry or a failed creation posts nothing.
  post(*this, notify::zombieGenerado);
}

}  // namespace wd
