#include "core/state/estado_quest.hpp"

#include <system_error>

#include "core/save/record_store.hpp"
#include "core/save/save_writer.hpp"
#include "core/state/device_access.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// clang-format off
#define WD_QUEST_RECORD_MEMBERS(X)                                                                          \
  X(currentQuestPoint1) X(currentQuestPoint2) X(quest1Completed) X(quest2Completed) X(pistolerosEliminados) \
  X(zombiesDisfrazados) X(corredoresMuertos) X(bombasDestruidas) X(escopeterosMuertos) X(terceraVidaUnlock)  \
  X(obesosMuertos) X(anunciosVistos) X(casaMuertos) X(fueraCasaMuertos) X(potenciadoresUsados)               \
  X(enemigosEliminados) X(calaverasEliminadas) X(ataquesEvitados) X(ametralladorasUsadas)                    \
  X(astronautasEliminados) X(rehenesEliminados) X(partidasJugadas) X(dinamitasExplotadas) X(tormentasUsadas) \
  X(esqueletosEliminados) X(dozorAyudas)
// clang-format on

void EstadoQuest::reflect(Reflect<EstadoQuest>& r) {
#define WD_FIELD(m) r.field(#m, &EstadoQuest::m);
  WD_QUEST_RECORD_MEMBERS(WD_FIELD)
  WD_FIELD(rutaArchivo)
#undef WD_FIELD
  r.op("Cargar", &EstadoQuest::Cargar);
  r.op("Guardar", &EstadoQuest::Guardar);
  r.op("Reset", &EstadoQuest::Reset);
}

void EstadoQuest::awake() {
  rutaArchivo = (state::dataFolder() / "quest.dat").string();
  estadoQuest.claim(*this);
}

void EstadoQuest::start() {
  if (estadoQuest != this) return;
  Cargar();
  Guardar();
  Cargar();
}

void EstadoQuest::onApplicationQuit() { estadoQuest.release(*this); }

void EstadoQuest::onDestroy() { estadoQuest.release(*this); }

void EstadoQuest::Cargar() {
  // The same rules as the game state's load (core/save/record_store.hpp); when the file was
  // damaged and this run holds values, they are written back at once.
  auto loaded = file_.load<save::QuestRecord>(rutaArchivo);
  if (loaded.values) {
    const save::QuestRecord& rec = *loaded.values;
#define WD_COPY_IN(m) m = rec.m;
    WD_QUEST_RECORD_MEMBERS(WD_COPY_IN)
#undef WD_COPY_IN
  }
  if (loaded.writeBack) Guardar();
}

void EstadoQuest::Guardar() {
  save::QuestRecord rec;
#define WD_COPY_OUT(m) rec.m = m;
  WD_QUEST_RECORD_MEMBERS(WD_COPY_OUT)
#undef WD_COPY_OUT
  (void)file_.save(rutaArchivo, rec);
}

void EstadoQuest::Reset() {
  if (file_.keepsFile()) return;  // a file that could not be read is never deleted
  (void)save::waitForSaves();     // a save still being written would bring the file back
  std::error_code ec;
  if (!std::filesystem::exists(rutaArchivo, ec)) return;
  std::filesystem::remove(rutaArchivo, ec);
  Cargar();
  Guardar();
}

}  // namespace wd
