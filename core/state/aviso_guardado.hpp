#pragma once
// The notice that a save failed: while the player's progress cannot be stored (a full disk, a
// browser storage that refuses it), each failed save shows `fallo` (or `falloEn`) for
// `segundos`: the progress is not stored, free some space. Every later save tries again, and
// when saving works again `recuperado` (`recuperadoEn`) says so for as long. The texts are the
// scene's; the language is the device's. It reads platform/base/save_status.hpp, which every
// storage backend feeds, once a frame (one atomic read while nothing changes), and never takes
// a tap.
#include <cstdint>

#include "platform/engine/object.hpp"

namespace wd {

class AvisoGuardado : public Component {
 public:
  WD_CLASS(AvisoGuardado)
  Ref<GameObject> fallo, falloEn;
  Ref<GameObject> recuperado, recuperadoEn;
  float segundos = 6;

  static void reflect(Reflect<AvisoGuardado>& r);
  void start() override;
  void update() override;

 private:
  void showOnly(Ref<GameObject>* shown);
  std::uint64_t seen_ = 0;
  bool failing_ = false;
  float left_ = 0;  // seconds the shown notice stays
};

}  // namespace wd
