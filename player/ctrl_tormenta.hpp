#pragma once
// The storm cloud. While it is shown, a zombie reaching its point asks for a bolt
// ("rayoAV1" ... "rayoAPuerta"); a charged cloud strikes that point (the bolt flashes and the
// point's kill notification goes out) and recharges. One charge serves all seven points, so a
// request that comes while it recharges is dropped. The sky and the clouds darken meanwhile.
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class CtrlTormenta : public Component {
 public:
  WD_CLASS(CtrlTormenta)

  SoundRef rayoSFX;
  Ref<GameObject> rayoV1;
  Ref<GameObject> rayoV2;
  Ref<GameObject> rayoV3;
  Ref<GameObject> rayoCactus;
  Ref<GameObject> rayoSkull;
  Ref<GameObject> rayoBush;
  Ref<GameObject> rayoPuerta;
  std::vector<Ref<GameObject>> nubes;
  Ref<GameObject> cieloA;
  float timeOfSpawn = 1.3f;
  bool rayoCargado = false;
  int rayosCaidos = 0;  // bolts struck in this storm (the HUD and the console read it)

  static void reflect(Reflect<CtrlTormenta>& r);

  void onEnable() override;

  void empiezaTormenta();
  void cambiaColorNubes();
  void desactivaTormenta();
  Routine cargandoRayo();
  // Each request starts the bolt routine of its point under the request's own name.
  void rayoAV1();
  void rayoAV2();
  void rayoAV3();
  void rayoASkull();
  void rayoABush();
  void rayoACactus();
  void rayoAPuerta();

 private:
  void registerRequests();
  void strike(const char* request, const Ref<GameObject>& bolt, Name kill);
  Routine rayo(Ref<GameObject> bolt, Name kill);
  bool registered_ = false;
};

}  // namespace wd
