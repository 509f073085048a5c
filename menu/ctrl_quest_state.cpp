/*
 * Works on copies of the quest counters. `iniciar` loads them from EstadoQuest, takes the two
 * active quest numbers, registers the observers and builds the texts. Handlers then pass events to
 * `cuenta`, which advances a copy and sets a completed flag in the store, and `guardaContadores`
 * carries the copies back. `actualizaMisiones` shows the confirm button of a flagged slot, and
 * `confirma` pays, gives the slot a new quest and refreshes the panel. Both stores must exist
 * before `iniciar` runs, or it does nothing.
 */
#include "menu/ctrl_quest_state.hpp"

#include <algorithm>
#include <array>

#include "core/bus/notification_center.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/estado_quest.hpp"
#include "core/state/null_safe.hpp"
#include "core/state/sound_manager.hpp"
#include "menu/quest_table.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// The working counters and the store counters they copy, in one list for both directions.
// clang-format off
#define WD_QUEST_COUNTERS(X)                                                                      \
  X(pistolerosMuertos, pistolerosEliminados) X(disfrazadosMuertos, zombiesDisfrazados)              \
  X(corredoresMuertos, corredoresMuertos) X(bombasDestruidas, bombasDestruidas)                     \
  X(escopeterosMuertos, escopeterosMuertos) X(obesosMuertos, obesosMuertos) X(casaMuertos, casaMuertos) \
  X(fueraCasaMuertos, fueraCasaMuertos) X(anunciosVistos, anunciosVistos)                           \
  X(potenciadoresUsados, potenciadoresUsados) X(enemigosEliminados, enemigosEliminados)             \
  X(calaverasEliminadas, calaverasEliminadas) X(ataquesEvitados, ataquesEvitados)                   \
  X(ametralladorasUsadas, ametralladorasUsadas) X(astronautasEliminados, astronautasEliminados)     \
  X(rehenesEliminados, rehenesEliminados) X(partidasJugadas, partidasJugadas)                       \
  X(dinamitaExplotada, dinamitasExplotadas) X(tormentasUsadas, tormentasUsadas)                     \
  X(esqueletosEliminados, esqueletosEliminados) X(dozorAyudas, dozorAyudas)
// clang-format on

namespace {
// Registered at start-up in this order.
constexpr std::array<const char*, 24> kObserved = {
    "PistoleroMuerto",  "personajeMuerto",    "disfrazadoMuerto",    "corredorMuerto",   "bombaDestruida",
    "escopeteroMuerto", "obesoMuerto",        "celebraCompletada",   "girlMuerta",       "vidaPerdida",
    "anuncioVisto2",    "casaMuerto",         "fueraCasaMuerto",     "potenciadorUsado", "enemigoMuerto",
    "calaveraMuerta",   "ametralladoraUsada", "astronautaEliminado", "nuevaPartida",     "tntExplotada",
    "tormentaUsada",    "esqueletoEliminado", "dozorAyuda",          "ataqueEvitado"};

// With no EstadoJuego the answer is Spanish; any nonzero `languageDetected` means English.
bool english() { return EstadoJuego::estadoJuego && EstadoJuego::estadoJuego->languageDetected != 0; }
}  // namespace

void CtrlQuestState::reflect(Reflect<CtrlQuestState>& r) {
  r.field("coinsTextValue", &CtrlQuestState::coinsTextValue)
      .field("sherrifTask", &CtrlQuestState::sherrifTask)
      .field("target", &CtrlQuestState::target)
      .field("coinsActual", &CtrlQuestState::coinsActual)
      .field("rondasSinRehen", &CtrlQuestState::rondasSinRehen)
      .field("rondasSinGolpe", &CtrlQuestState::rondasSinGolpe)
      .field("efectoCompletada", &CtrlQuestState::efectoCompletada)
      .field("efectoMonedas", &CtrlQuestState::efectoMonedas)
      .field("textoMision1", &CtrlQuestState::textoMision1)
      .field("textoMision2", &CtrlQuestState::textoMision2)
      .field("textoObjetivo", &CtrlQuestState::textoObjetivo)
      .field("butonCompletada1", &CtrlQuestState::butonCompletada1)
      .field("butonCompletada2", &CtrlQuestState::butonCompletada2)
      .field("completadaSFX", &CtrlQuestState::completadaSFX)
      .field("imagenJoe", &CtrlQuestState::imagenJoe)
      .field("imagenJack", &CtrlQuestState::imagenJack)
      .field("imagenBill", &CtrlQuestState::imagenBill)
      .field("imagenBony", &CtrlQuestState::imagenBony)
      .field("currentQuestPoint1", &CtrlQuestState::currentQuestPoint1)
      .field("currentQuestPoint2", &CtrlQuestState::currentQuestPoint2)
      .field("bossActual", &CtrlQuestState::bossActual);
// `rondasSinRehen` and `rondasSinGolpe` are outside the counter list, so they need their own lines
// above and take no part in the copies to and from the store. `#mine` makes the reflected name
// follow the member's name.
#define WD_FIELD(mine, store) r.field(#mine, &CtrlQuestState::mine);
  WD_QUEST_COUNTERS(WD_FIELD)
#undef WD_FIELD
  r.op("iniciar", &CtrlQuestState::iniciar);
  r.op("creaMisiones", &CtrlQuestState::creaMisiones);
  r.op("creaMisionesEn", &CtrlQuestState::creaMisionesEn);
  r.op("actualizaMisiones", &CtrlQuestState::actualizaMisiones);
  r.op("activaCompletada1", &CtrlQuestState::activaCompletada1);
  r.op("activaCompletada2", &CtrlQuestState::activaCompletada2);
  r.op("confirmaCompletada1", &CtrlQuestState::confirmaCompletada1);
  r.op("confirmaCompletada2", &CtrlQuestState::confirmaCompletada2);
  // From here down the op names match `kObserved` letter for letter. A new handler needs both
  // entries: one registers the observer, the other ties the name to a method.
  r.op("PistoleroMuerto", &CtrlQuestState::PistoleroMuerto);
  r.op("personajeMuerto", &CtrlQuestState::personajeMuerto);
  r.op("disfrazadoMuerto", &CtrlQuestState::disfrazadoMuerto);
  r.op("corredorMuerto", &CtrlQuestState::corredorMuerto);
  r.op("bombaDestruida", &CtrlQuestState::bombaDestruida);
  r.op("escopeteroMuerto", &CtrlQuestState::escopeteroMuerto);
  r.op("obesoMuerto", &CtrlQuestState::obesoMuerto);
  r.op("celebraCompletada", &CtrlQuestState::celebraCompletada);
  r.op("girlMuerta", &CtrlQuestState::girlMuerta);
  r.op("vidaPerdida", &CtrlQuestState::vidaPerdida);
  r.op("anuncioVisto2", &CtrlQuestState::anuncioVisto2);
  r.op("casaMuerto", &CtrlQuestState::casaMuerto);
  r.op("fueraCasaMuerto", &CtrlQuestState::fueraCasaMuerto);
  r.op("potenciadorUsado", &CtrlQuestState::potenciadorUsado);
  r.op("enemigoMuerto", &CtrlQuestState::enemigoMuerto);
  r.op("calaveraMuerta", &CtrlQuestState::calaveraMuerta);
  r.op("ametralladoraUsada", &CtrlQuestState::ametralladoraUsada);
  r.op("astronautaEliminado", &CtrlQuestState::astronautaEliminado);
  r.op("nuevaPartida", &CtrlQuestState::nuevaPartida);
  r.op("tntExplotada", &CtrlQuestState::tntExplotada);
  r.op("tormentaUsada", &CtrlQuestState::tormentaUsada);
  r.op("esqueletoEliminado", &CtrlQuestState::esqueletoEliminado);
  r.op("dozorAyuda", &CtrlQuestState::dozorAyuda);
  r.op("ataqueEvitado", &CtrlQuestState::ataqueEvitado);
}

void CtrlQuestState::start() { iniciar(); }

// The order matters: counters, slot numbers and `bossActual` must be in place before the last
// step, since `creaTextos` builds its lines from the counters and ends by calling
// `actualizaMisiones`, which reads the other three.
void CtrlQuestState::iniciar() {
  EstadoQuest* q = EstadoQuest::estadoQuest;
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!q || !e) return;
// Running this again replaces the working counters with the stored ones, so counts made since the
// last `guardaContadores` are not kept.
#define WD_COPY_IN(mine, store) mine = q->store;
  WD_QUEST_COUNTERS(WD_COPY_IN)
#undef WD_COPY_IN
  for (const char* name : kObserved) NotificationCenter::DefaultCenter(world())->AddObserver(this, name);
  coinsActual = e->coinsState;
  setText(coinsTextValue, std::to_string(coinsActual));
  bankQuests.clear();
  currentQuestPoint1 = q->currentQuestPoint1;
  currentQuestPoint2 = q->currentQuestPoint2;
  bossActual = e->bossActual;
  if (e->languageDetected != 0) creaMisionesEn();
  else creaMisiones();
}

// The language given here settles the headings and the quest bank only. The boss objective and the
// line for no tasks follow `english()`; the two agree when `iniciar` chooses, since both test the
// same `languageDetected`.
void CtrlQuestState::creaMisiones() { creaTextos(false); }
void CtrlQuestState::creaMisionesEn() { creaTextos(true); }

void CtrlQuestState::creaTextos(bool en) {
  setText(sherrifTask, en ? "Sheriff tasks" : "Tareas de Sheriff");
  setText(target, en ? "Target" : "Objetivo");
  // The count each counted quest shows, as of this start-up.
  const std::array<int, quests::kQuestCount + 1> counts = {0,
                                                           0,
                                                           0,
                                                           bombasDestruidas,
                                                           0,
                                                           pistolerosMuertos,
                                                           corredoresMuertos,
                                                           escopeterosMuertos,
                                                           calaverasEliminadas,
                                                           potenciadoresUsados,
                                                           0,
                                                           obesosMuertos,
                                                           0,
                                                           anunciosVistos,
                                                           casaMuertos,
                                                           fueraCasaMuertos,
                                                           0,
                                                           0,
                                                           enemigosEliminados,
                                                           disfrazadosMuertos,
                                                           ataquesEvitados,
                                                           ametralladorasUsadas,
                                                           astronautasEliminados,
                                                           rehenesEliminados,
                                                           partidasJugadas,
                                                           dinamitaExplotada,
                                                           pistolerosMuertos,
                                                           corredoresMuertos,
                                                           escopeterosMuertos,
                                                           0,
                                                           tormentasUsadas,
                                                           obesosMuertos,
                                                           casaMuertos,
                                                           esqueletosEliminados,
                                                           dozorAyudas,
                                                           0,
                                                           fueraCasaMuertos,
                                                           potenciadoresUsados,
                                                           partidasJugadas,
                                                           0,
                                                           enemigosEliminados,
                                                           0};
  // The index into `counts` is the quest number, so a new quest needs its entry at exactly its own
  // place: entries 5 and 26 both hold `pistolerosMuertos`, as `PistoleroMuerto` counts for both.
  // Quests tested by condition hold 0, and so do the round streaks 10, 12 and 35. The texts are
  // snapshots: a later count shows only after another build.
  for (int n = 1; n <= quests::kQuestCount; ++n)
    bankQuests[n] = quests::buildQuestText(n, en, counts[static_cast<size_t>(n)]);
  actualizaMisiones();
}

// Refreshes the panel from the numbers and texts already held. It can itself complete a quest, so
// the conditions run before the buttons are considered; in the other order a quest fulfilled just
// now would get no button until the next call.
void CtrlQuestState::actualizaMisiones() {
  EstadoQuest* q = EstadoQuest::estadoQuest;
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!q || !e) return;
  const bool en = english();
  static constexpr const char* kObjetivoEs[] = {"Acaba con \n 'Vavada Vad'", "Acaba con \n 'Div Eded Evoz'",
                                                "Acaba con \n 'Rodiv-Ired'", "Acaba con \n 'Rov-Ezer'"};
  static constexpr const char* kObjetivoEn[] = {"Kill \n 'Vavada Vad'", "Kill \n 'Div Eded Evoz'",
                                                "Kill \n 'Rodiv-Ired'", "Kill \n 'Rov-Ezer'"};
  // Bosses count from 1 and the tables from 0: `bossActual` 3 takes entry 2 of the texts and shows
  // only `imagenBill`. A value outside 1 to 4 leaves the text and the portraits as they were.
  if (bossActual >= 1 && bossActual <= 4) {
    setText(textoObjetivo, en ? kObjetivoEn[bossActual - 1] : kObjetivoEs[bossActual - 1]);
    // Only the current boss's portrait: a boss chosen since the last opening replaces it.
    const Ref<GameObject>* portraits[] = {&imagenJoe, &imagenJack, &imagenBill, &imagenBony};
    for (int i = 0; i < 4; ++i) show(*portraits[i], i == bossActual - 1);
  }
  const std::string none = en ? "No more tasks for now" : "No hay mas tareas por ahora";
  // Uses `find`, so a number absent from the bank gives the closing line and adds no empty entry.
  // `confirma` can lead there, since it raises the number without an upper limit.
  auto textOf = [&](int n) {
    auto it = bankQuests.find(n);
    return it == bankQuests.end() ? none : it->second;
  };
  setText(textoMision1, textOf(currentQuestPoint1));
  setText(textoMision2, textOf(currentQuestPoint2));
  // Condition quests, each tested for slot 2 and then slot 1.
  auto condition = [&](int quest, bool holds) {
    // A condition that does not hold leaves the flags alone, so a completed quest stays completed
    // until `confirma` clears it.
    if (!holds) return;
    if (currentQuestPoint2 == quest) q->quest2Completed = true;
    if (currentQuestPoint1 == quest) q->quest1Completed = true;
  };
  condition(16, q->terceraVidaUnlock);
  condition(41, e->birdState == 5);
  // The wave quests share `waveReached`, but only one that sits in a slot is marked. With 30,
  // quests 4 and 17 hold and 29 does not, so quest 17 is completed as soon as it enters a slot.
  condition(4, e->waveReached >= 10);
  condition(17, e->waveReached >= 26);
  condition(29, e->waveReached >= 42);
  condition(39, e->waveReached >= 57);
  if (q->quest1Completed) activaCompletada1();
  if (q->quest2Completed) activaCompletada2();
}

void CtrlQuestState::activaCompletada1() { show(butonCompletada1, true); }
void CtrlQuestState::activaCompletada2() { show(butonCompletada2, true); }
void CtrlQuestState::confirmaCompletada1() { confirma(1); }
void CtrlQuestState::confirmaCompletada2() { confirma(2); }

// Expects the slot's quest to be completed already, which is when its button is shown. With either
// store missing nothing is paid or changed, while a missing label costs only its effect.
void CtrlQuestState::confirma(int slot) {
  EstadoQuest* q = EstadoQuest::estadoQuest;
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!q || !e) return;
  const Ref<UiText>& label = slot == 1 ? textoMision1 : textoMision2;
  if (UiText* t = label.get()) spawnAt(world(), efectoCompletada, t->gameObject());
  if (UiText* t = coinsTextValue.get()) spawnAt(world(), efectoMonedas, t->gameObject());
  // `coinsActual` has to equal the stored amount on entry, as `iniciar` leaves it, because the sum
  // replaces `coinsState` outright: 350 becomes 550 on the label and in the store.
  coinsActual += 200;
  setText(coinsTextValue, std::to_string(coinsActual));
  e->coinsState = coinsActual;
  e->Guardar();
  playSfx(completadaSFX, 0.5f);
  // A reference, so the switch below must run before `number` is reassigned: it needs the quest
  // just finished, not the next one.
  int& number = slot == 1 ? currentQuestPoint1 : currentQuestPoint2;
  // Quests that share a counter with a later one start that counter again.
  switch (number) {
    // The zero goes to the store, and `iniciar` brings it into the working copy. Quest 5 ends at
    // 250, and without the reset quest 26 would start halfway to its 500.
    case 5:
    case 26: q->pistolerosEliminados = 0; break;
    case 6:
    case 27: q->corredoresMuertos = 0; break;
    case 7:
    case 28: q->escopeterosMuertos = 0; break;
    case 11:
    case 31: q->obesosMuertos = 0; break;
    case 14:
    case 32: q->casaMuertos = 0; break;
    case 15:
    case 36: q->fueraCasaMuertos = 0; break;
    case 9:
    case 37: q->potenciadoresUsados = 0; break;
    case 24:
    case 38: q->partidasJugadas = 0; break;
    case 18:
    case 40: q->enemigosEliminados = 0; break;
    default: break;
  }
  // Going past the higher of both slots keeps them on different quests: with 4 in slot 1 and 5 in
  // slot 2, confirming slot 1 gives it 6, and confirming slot 2 after that gives it 7.
  number = std::max(currentQuestPoint1, currentQuestPoint2) + 1;
  if (slot == 1) {
    q->quest1Completed = false;
    show(butonCompletada1, false);
    q->currentQuestPoint1 = number;
  } else {
    q->quest2Completed = false;
    show(butonCompletada2, false);
    q->currentQuestPoint2 = number;
  }
  q->Guardar();
  actualizaMisiones();
}

// A pair whose quest is in a slot moves the counter one step, up to its goal. For (5, 250), 248
// becomes 249 and nothing is marked; 249 becomes 250 and the slot holding quest 5 is marked. A
// quest in no slot counts nothing, so its progress begins when it becomes active.
void CtrlQuestState::cuenta(int& counter, std::initializer_list<std::pair<int, int>> pairs) {
  EstadoQuest* q = EstadoQuest::estadoQuest;
  for (auto [quest, goal] : pairs) {
    if (!enSlot(quest)) continue;
    counter = counter < goal ? counter + 1 : goal;
    // The flag goes straight to the store object, while the counter waits in the working copy for
    // `guardaContadores`. Without a store the count still advances, but nothing is marked.
    if (counter == goal && q) {
      if (currentQuestPoint1 == quest) q->quest1Completed = true;
      if (currentQuestPoint2 == quest) q->quest2Completed = true;
    }
  }
}

// Writes every counter in the list, not just those of the active quests, so `iniciar` must have
// loaded them first: otherwise the zeros they start with would replace the stored progress.
void CtrlQuestState::guardaContadores() {
  EstadoQuest* q = EstadoQuest::estadoQuest;
  if (!q) return;
#define WD_COPY_OUT(mine, store) q->store = mine;
  WD_QUEST_COUNTERS(WD_COPY_OUT)
#undef WD_COPY_OUT
  q->Guardar();
}

void CtrlQuestState::PistoleroMuerto() { cuenta(pistolerosMuertos, {{5, 250}, {26, 500}}); }
void CtrlQuestState::personajeMuerto() { guardaContadores(); }
void CtrlQuestState::disfrazadoMuerto() { cuenta(disfrazadosMuertos, {{19, 50}}); }
void CtrlQuestState::corredorMuerto() { cuenta(corredoresMuertos, {{6, 25}, {27, 50}}); }
void CtrlQuestState::bombaDestruida() { cuenta(bombasDestruidas, {{3, 30}}); }
void CtrlQuestState::escopeteroMuerto() { cuenta(escopeterosMuertos, {{7, 10}, {28, 20}}); }
void CtrlQuestState::obesoMuerto() { cuenta(obesosMuertos, {{11, 50}, {31, 75}}); }

// The save does not include the round streaks, which live only as long as this component. While
// quest 10 is active, ten calls with no `girlMuerta` between them complete it; `rondasSinGolpe`
// has to reach 5 for quest 12 and 10 for quest 35.
void CtrlQuestState::celebraCompletada() {
  guardaContadores();
  cuenta(rondasSinRehen, {{10, 10}});
  cuenta(rondasSinGolpe, {{12, 5}});
  cuenta(rondasSinGolpe, {{35, 10}});
}

void CtrlQuestState::girlMuerta() {
  if (enSlot(10)) rondasSinRehen = 0;
  cuenta(rehenesEliminados, {{23, 5}});
}

// Quests 12 and 35 share the streak, so either being active is enough to clear it: a life lost
// after 4 rounds sends quest 12 back to needing 5.
void CtrlQuestState::vidaPerdida() {
  if (enSlot(12) || enSlot(35)) rondasSinGolpe = 0;
}

void CtrlQuestState::anuncioVisto2() { cuenta(anunciosVistos, {{13, 5}}); }
void CtrlQuestState::casaMuerto() { cuenta(casaMuertos, {{14, 250}, {32, 500}}); }
void CtrlQuestState::fueraCasaMuerto() { cuenta(fueraCasaMuertos, {{15, 250}, {36, 500}}); }
void CtrlQuestState::potenciadorUsado() { cuenta(potenciadoresUsados, {{9, 20}, {37, 50}}); }
void CtrlQuestState::enemigoMuerto() { cuenta(enemigosEliminados, {{18, 1000}, {40, 5000}}); }
void CtrlQuestState::calaveraMuerta() { cuenta(calaverasEliminadas, {{8, 30}}); }
void CtrlQuestState::ametralladoraUsada() { cuenta(ametralladorasUsadas, {{21, 20}}); }
void CtrlQuestState::astronautaEliminado() { cuenta(astronautasEliminados, {{22, 30}}); }
void CtrlQuestState::nuevaPartida() { cuenta(partidasJugadas, {{24, 20}, {38, 30}}); }
void CtrlQuestState::tntExplotada() { cuenta(dinamitaExplotada, {{25, 20}}); }
void CtrlQuestState::tormentaUsada() { cuenta(tormentasUsadas, {{30, 20}}); }
void CtrlQuestState::esqueletoEliminado() { cuenta(esqueletosEliminados, {{33, 30}}); }
void CtrlQuestState::dozorAyuda() { cuenta(dozorAyudas, {{34, 20}}); }
void CtrlQuestState::ataqueEvitado() { cuenta(ataquesEvitados, {{20, 20}}); }

}  // namespace wd
