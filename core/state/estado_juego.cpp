#include "core/state/estado_juego.hpp"

#include <system_error>

#include "core/save/record_codec.hpp"
#include "core/save/record_store.hpp"
#include "core/save/save_writer.hpp"
#include "core/state/device_access.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// The saved members, in file order; one list for both directions of the copy.
// clang-format off
#define WD_GAME_RECORD_MEMBERS(X)                                                                         \
  X(bossActual) X(languageDetected) X(puntuacionMaxima) X(waveReached) X(waveCheckPoint) X(muteMusic)     \
  X(muteSfx) X(firstTimeShop) X(anyItem) X(coinsState) X(livesState) X(birdState) X(gatlingState)          \
  X(shieldState) X(tntState) X(tormentaState) X(dozorState) X(bossMenu) X(bossMenuValue) X(firstReward)    \
  X(fechaUltimoReward) X(primeraPartida) X(countDownRate)
// clang-format on

void EstadoJuego::reflect(Reflect<EstadoJuego>& r) {
#define WD_FIELD(m) r.field(#m, &EstadoJuego::m);
  WD_GAME_RECORD_MEMBERS(WD_FIELD)
  // clang-format off
  WD_FIELD(waveActual) WD_FIELD(bonusDisponible) WD_FIELD(VidasCheck) WD_FIELD(SpecialCheckWave)
  WD_FIELD(specialCheckOn) WD_FIELD(SpecialCheckSelected) WD_FIELD(adInterCountDown) WD_FIELD(rateActive)
  WD_FIELD(rateDecreased) WD_FIELD(rutaArchivo)
  // clang-format on
#undef WD_FIELD
              r.op("Cargar", &EstadoJuego::Cargar);
  r.op("Guardar", &EstadoJuego::Guardar);
  r.op("Reset", &EstadoJuego::Reset);
  r.op("autodetectLanguage", &EstadoJuego::autodetectLanguage);
  r.op("checkCountDownRate", &EstadoJuego::checkCountDownRate);
}

void EstadoJuego::awake() {
  rutaArchivo = (state::dataFolder() / "datos.dat").string();
  estadoJuego.claim(*this);
}

void EstadoJuego::start() {
  if (estadoJuego == this) Cargar();
}

void EstadoJuego::onApplicationQuit() { estadoJuego.release(*this); }

void EstadoJuego::onDestroy() { estadoJuego.release(*this); }

void EstadoJuego::Cargar() {
  // A missing file gives the first-run values; a damaged one is moved aside (logged) and gives
  // them too, unless this run already holds values, which are then kept and written back; an
  // unreadable one leaves the values in memory (core/save/record_store.hpp).
  auto loaded = file_.load<save::GameRecord>(rutaArchivo);
  if (loaded.values) {
    const save::GameRecord& rec = *loaded.values;
#define WD_COPY_IN(m) m = rec.m;
    WD_GAME_RECORD_MEMBERS(WD_COPY_IN)
#undef WD_COPY_IN
  }
  languageDetected = state::deviceIsSpanish() ? 0 : 1;
  Guardar();
}

bool EstadoJuego::save() {
  // What is written must load back: a date that is not valid text is dropped here, so memory
  // and file agree.
  if (!save::isSavableText(fechaUltimoReward)) {
    log::warn("save: the reward date is not valid text (" + std::to_string(fechaUltimoReward.size()) +
              " bytes); it is cleared");
    fechaUltimoReward.clear();
  }
  save::GameRecord rec;
#define WD_COPY_OUT(m) rec.m = m;
  WD_GAME_RECORD_MEMBERS(WD_COPY_OUT)
#undef WD_COPY_OUT
  // A failed write is logged by the writer; the values in memory stay as they are.
  return file_.save(rutaArchivo, rec);
}

void EstadoJuego::Guardar() { (void)save(); }

void EstadoJuego::Reset() {
  if (file_.keepsFile()) return;  // a file that could not be read is never deleted
  (void)save::waitForSaves();     // a save still being written would bring the file back
  std::error_code ec;
  if (!std::filesystem::exists(rutaArchivo, ec)) return;
  std::filesystem::remove(rutaArchivo, ec);
  Cargar();
}

void EstadoJuego::autodetectLanguage() {
  languageDetected = state::deviceIsSpanish() ? 0 : 1;
  Guardar();
}

void EstadoJuego::checkCountDownRate() {
  if (countDownRate > 0) --countDownRate;
  if (countDownRate == 0) rateActive = true;
}

}  // namespace wd
