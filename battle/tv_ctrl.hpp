#pragma once
// The reward TV of the battle: its control asks for the reward, and the battle controller
// decides whether the TV was lit (see GameCtrl::anuncioVisto).
#include "platform/engine/object.hpp"

namespace wd {

class TvCtrl : public Component {
 public:
  WD_CLASS(TvCtrl)
  static void reflect(Reflect<TvCtrl>& r) { r.op("verAnuncio", &TvCtrl::verAnuncio); }
  void verAnuncio();
};

}  // namespace wd
