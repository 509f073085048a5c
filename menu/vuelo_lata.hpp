#pragma once
// The throw of a bonus-stage can or bomb out of its launcher: it leaves the launcher's mouth
// upwards with a random speed, drifts sideways (pulled towards the middle of the screen, so the
// outer launchers throw inwards), spins, falls back under gravity and, once it has dropped below
// the mouth again, ends its flight by calling `destruyeSola` on its object. Units are those of
// its space: canvas pixels on the bonus panel. The tap area stays upright; only `cuerpo` spins.
#include <string>
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class VueloLata : public Component {
 public:
  WD_CLASS(VueloLata)

  Vec2 salida{0, 100};     // the launcher's mouth, from the launcher
  float subidaMin = 1250;  // upward speed at launch
  float subidaMax = 1550;
  float ladoMax = 260;        // random sideways speed, either way
  float haciaCentro = 0.35f;  // sideways speed towards x = 0 per unit of the launcher's distance from it
  float gravedad = 1600;
  float giroMax = 420;                     // spin, degrees per second, either way
  float caida = 60;                        // how far below the mouth the flight ends
  std::string estadoLanzador = "Dispara";  // played on the launcher's animator at the throw
  SoundRef sonidoSalida;                   // played at the throw (optional)
  Ref<GameObject> cuerpo;                  // the picture that spins and takes a look; the object itself if unset
  std::vector<SpriteRef> aspectos;         // looks to pick from at the throw (optional)

  static void reflect(Reflect<VueloLata>& r);

  void awake() override;
  void update() override;

  [[nodiscard]] Vec2 velocidad() const noexcept { return velocity_; }
  [[nodiscard]] bool volando() const noexcept { return flying_; }

 private:
  Vec2 velocity_{};
  float spin_ = 0;
  float floor_ = 0;
  bool flying_ = false;
};

}  // namespace wd
