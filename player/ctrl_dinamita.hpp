#pragma once
// The dynamite the player character places in the street. Once placed it waits for an enemy's
// animation to set it off ("explotaDinamita"), then blows up the points of its upgrade level
// at once. A boss wave or the player's death withdraws it unexploded.
#include <span>

#include "platform/engine/object.hpp"

namespace wd {

class CtrlDinamita : public Component {
 public:
  WD_CLASS(CtrlDinamita)

  SoundRef bombSFX;
  Prefab efectoBomba;
  int dinamitaState = 0;

  static void reflect(Reflect<CtrlDinamita>& r);

  void onEnable() override;

  void actualizaDinamita();
  void personajeMuerto();
  void bossBattle();
  void explotaDinamita();

  // The kill notifications of an upgrade level, in the order they go out (empty outside 1..5).
  [[nodiscard]] static std::span<const Name> killsFor(int level) noexcept;

 private:
  bool observing_ = false;
};

}  // namespace wd
