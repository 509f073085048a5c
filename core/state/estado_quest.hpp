#pragma once
// The quests' persistent state ("Sheriff tasks"): the two active quests, their completion
// flags and the counters they count with, saved to "quest.dat". One live instance,
// reached through `estadoQuest`.
#include <string>

#include "core/save/record_store.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_singleton.hpp"

namespace wd {

class EstadoQuest : public Component {
 public:
  WD_CLASS(EstadoQuest)

  int currentQuestPoint1 = 1;
  int currentQuestPoint2 = 2;
  bool quest1Completed = false;
  bool quest2Completed = false;
  int pistolerosEliminados = 0;
  int zombiesDisfrazados = 0;
  int corredoresMuertos = 0;
  int bombasDestruidas = 0;
  int escopeterosMuertos = 0;
  bool terceraVidaUnlock = false;
  int obesosMuertos = 0;
  int anunciosVistos = 0;
  int casaMuertos = 0;
  int fueraCasaMuertos = 0;
  int potenciadoresUsados = 0;
  int enemigosEliminados = 0;
  int calaverasEliminadas = 0;
  int ataquesEvitados = 0;
  int ametralladorasUsadas = 0;
  int astronautasEliminados = 0;
  int rehenesEliminados = 0;
  int partidasJugadas = 0;
  int dinamitasExplotadas = 0;
  int tormentasUsadas = 0;
  int esqueletosEliminados = 0;
  int dozorAyudas = 0;

  static inline SceneSingleton<EstadoQuest> estadoQuest;
  std::string rutaArchivo;

  static void reflect(Reflect<EstadoQuest>& r);

  void awake() override;
  void start() override;  // Cargar, Guardar, Cargar
  void onApplicationQuit() override;
  void onDestroy() override;

  void Cargar();
  void Guardar();
  void Reset();

 private:
  save::StoreFile file_;
};

}  // namespace wd
