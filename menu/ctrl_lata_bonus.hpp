#pragma once
// A can or a bomb of the bonus stage. A tapped can rings, counts ("lataDestruida") and bursts
// into its coin and breaking effects; a tapped bomb posts "explotaLata", on which every can and
// bomb on screen (itself included) does the same. One that ends its flight untouched leaves
// without counting (`destruyeSola`). Each counts at most once, however many blasts reach it.
#include "platform/engine/object.hpp"

namespace wd {

class CtrlLataBonus : public Component {
 public:
  WD_CLASS(CtrlLataBonus)

  Prefab efectoMoneda;
  Prefab efectoRoto;
  SoundRef lataSfx;
  SoundRef disparoSfx;

  static void reflect(Reflect<CtrlLataBonus>& r);

  void start() override;
  void lataPulsada();
  void lataPulsada1();
  void explotaLata();
  void bombaPulsada();
  void destruyeSola();

  [[nodiscard]] bool gone() const noexcept { return gone_; }

 private:
  bool gone_ = false;
};

// Destroys its own object `tiempoVida` seconds after its start (short-lived effects).
class ADestruir : public Component {
 public:
  WD_CLASS(ADestruir)
  float tiempoVida = 1;
  static void reflect(Reflect<ADestruir>& r) { r.field("tiempoVida", &ADestruir::tiempoVida); }
  void start() override;
};

}  // namespace wd
