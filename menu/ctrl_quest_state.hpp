#pragma once
// The quests ("Sheriff tasks"). In the menu it is the quest panel: the two quest texts, the
// boss objective and the confirm buttons that pay 200 coins. In the battle it counts: it
// observes the battle's notifications, counts while the matching quest is active, marks
// quests completed and copies its counters back into the store at every completed wave and
// at the player's death.
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "platform/render/components.hpp"

namespace wd {

class CtrlQuestState : public Component {
 public:
  WD_CLASS(CtrlQuestState)

  Ref<UiText> coinsTextValue;
  Ref<UiText> sherrifTask;
  Ref<UiText> target;
  int coinsActual = 0;
  int pistolerosMuertos = 0, disfrazadosMuertos = 0, corredoresMuertos = 0, bombasDestruidas = 0,
      escopeterosMuertos = 0, obesosMuertos = 0, casaMuertos = 0, fueraCasaMuertos = 0;
  int rondasSinRehen = 0;
  int rondasSinGolpe = 0;
  int anunciosVistos = 0, potenciadoresUsados = 0, enemigosEliminados = 0, calaverasEliminadas = 0, ataquesEvitados = 0,
      ametralladorasUsadas = 0, astronautasEliminados = 0, rehenesEliminados = 0, partidasJugadas = 0,
      dinamitaExplotada = 0, tormentasUsadas = 0, esqueletosEliminados = 0, dozorAyudas = 0;
  Prefab efectoCompletada;
  Prefab efectoMonedas;
  Ref<UiText> textoMision1;
  Ref<UiText> textoMision2;
  Ref<UiText> textoObjetivo;
  Ref<GameObject> butonCompletada1;
  Ref<GameObject> butonCompletada2;
  SoundRef completadaSFX;
  Ref<GameObject> imagenJoe, imagenJack, imagenBill, imagenBony;
  std::map<int, std::string> bankQuests;
  int currentQuestPoint1 = 0;
  int currentQuestPoint2 = 0;
  int bossActual = 0;

  static void reflect(Reflect<CtrlQuestState>& r);

  void start() override;
  // The start-up steps; the menu runs them again each time it opens the panel.
  void iniciar();
  void creaMisiones();
  void creaMisionesEn();
  void actualizaMisiones();
  void activaCompletada1();
  void activaCompletada2();
  void confirmaCompletada1();
  void confirmaCompletada2();

  // Notification handlers.
  void PistoleroMuerto();
  void personajeMuerto();
  void disfrazadoMuerto();
  void corredorMuerto();
  void bombaDestruida();
  void escopeteroMuerto();
  void obesoMuerto();
  void celebraCompletada();
  void girlMuerta();
  void vidaPerdida();
  void anuncioVisto2();
  void casaMuerto();
  void fueraCasaMuerto();
  void potenciadorUsado();
  void enemigoMuerto();
  void calaveraMuerta();
  void ametralladoraUsada();
  void astronautaEliminado();
  void nuevaPartida();
  void tntExplotada();
  void tormentaUsada();
  void esqueletoEliminado();
  void dozorAyuda();
  void ataqueEvitado();

 private:
  void creaTextos(bool english);
  // Counts `counter` for each (quest, target) pair whose quest sits in a slot.
  void cuenta(int& counter, std::initializer_list<std::pair<int, int>> pairs);
  void guardaContadores();
  void confirma(int slot);
  [[nodiscard]] bool enSlot(int quest) const { return currentQuestPoint1 == quest || currentQuestPoint2 == quest; }
};

}  // namespace wd
