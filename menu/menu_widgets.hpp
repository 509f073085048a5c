#pragma once
// Two small helpers of the menu scene's data.
//
// TextoIdioma: a fixed label in both languages; shows `texto` on a Spanish device and
// `textoEn` otherwise, each time its object becomes active.
//
// RecorteLista: a scrolling list without a mask: rows of `content` whose centre leaves the
// band between `arriba` and `abajo` (canvas pixels, relative to this object) are hidden, so
// a scrolled row never draws over the panel's header or footer.
//
// DesplazaLista: the arrow buttons of such a list. `sube` scrolls towards the top (value 1),
// `baja` towards the bottom (value 0), one `paso` at a time.
//
// BotonAtras: the phone's back button closes the panel on top by clicking its close button
// `boton`. Every open panel hears the press; the first one in creation order acts, so a panel
// opened over another (the shop's help) keeps its holder before the other's in the scene.
//
// PreguntaSalir: the back button with no panel open asks before quitting: it shows
// `pregunta`, whose Yes quits through the menu and whose No (or the next back) hides it.
// A press that closed a panel never also asks, whatever the creation order.
//
// JefeElegido: on a boss card, shows `marca` while that card's boss (`jefe`, 1 to 4) is the
// chapter the next battle starts in, so a choice stays visible after its puff has faded.
#include <cstdint>
#include <string>

#include "platform/render/components.hpp"

namespace wd {

class TextoIdioma : public Component {
 public:
  WD_CLASS(TextoIdioma)
  std::string texto;
  std::string textoEn;
  static void reflect(Reflect<TextoIdioma>& r);
  void onEnable() override;
  void start() override { onEnable(); }
};

class RecorteLista : public Component {
 public:
  WD_CLASS(RecorteLista)
  Ref<GameObject> content;
  float arriba = 300;
  float abajo = -300;
  static void reflect(Reflect<RecorteLista>& r);
  void lateUpdate() override;
  void start() override { lateUpdate(); }
};

class DesplazaLista : public Component {
 public:
  WD_CLASS(DesplazaLista)
  Ref<ScrollBar> barra;
  float paso = 0.5f;
  static void reflect(Reflect<DesplazaLista>& r);
  void sube();
  void baja();
};

class BotonAtras : public Component {
 public:
  WD_CLASS(BotonAtras)
  Ref<Button> boton;
  static void reflect(Reflect<BotonAtras>& r);
  void onBack();

  // True while a press would close this panel.
  [[nodiscard]] bool puedeCerrar() const;
  // Whether something already acted on this frame's back press; `atiende` claims it for `by`.
  static bool atendida(const World& w);
  static void atiende(const Component& by);

 private:
  // One action per press. The claimer is held by handle, so a world that has gone (and a
  // new one built at the same address, as tests do) never inherits an old claim.
  static inline uint64_t handledFrame_ = UINT64_MAX;
  static inline Ref<const Component> handledBy_;
};

class PreguntaSalir : public Component {
 public:
  WD_CLASS(PreguntaSalir)
  Ref<GameObject> pregunta;
  static void reflect(Reflect<PreguntaSalir>& r);
  void onBack();
};

class JefeElegido : public Component {
 public:
  WD_CLASS(JefeElegido)
  int jefe = 0;
  Ref<GameObject> marca;
  static void reflect(Reflect<JefeElegido>& r);
  void lateUpdate() override;
  void start() override { lateUpdate(); }
};

// The coin pile of a daily-reward prize: small, medium or big by the amount its label shows
// (up to 50, up to 100, more), chosen each time the prize is shown.
class MontonMonedas : public Component {
 public:
  WD_CLASS(MontonMonedas)
  Ref<UiText> cantidad;
  SpriteRef pequeno, mediano, grande;
  static void reflect(Reflect<MontonMonedas>& r);
  void onEnable() override;
};

class TempMenu;

// The daily reward stage's last line: once the chosen prize has been paid (the hats and the
// three prizes are gone) it shows what was won, "{0}" standing for the amount, in the
// language of the device.
class PremioGanado : public Component {
 public:
  WD_CLASS(PremioGanado)
  Ref<TempMenu> menu;
  Ref<UiText> etiqueta;
  std::string texto, textoEn;
  static void reflect(Reflect<PremioGanado>& r);
  void lateUpdate() override;
};

}  // namespace wd
