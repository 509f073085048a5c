#include "menu/menu_widgets.hpp"

#include "core/state/estado_juego.hpp"
#include "platform/engine/world.hpp"

namespace wd {

void TextoIdioma::reflect(Reflect<TextoIdioma>& r) {
  r.field("texto", &TextoIdioma::texto).field("textoEn", &TextoIdioma::textoEn);
}

void TextoIdioma::onEnable() {
  UiText* label = gameObject().getComponent<UiText>();
  if (!label) return;
  const EstadoJuego* e = EstadoJuego::estadoJuego;
  label->text = e && e->languageDetected != 0 ? textoEn : texto;
}

void RecorteLista::reflect(Reflect<RecorteLista>& r) {
  r.field("content", &RecorteLista::content).field("arriba", &RecorteLista::arriba).field("abajo", &RecorteLista::abajo);
}

void RecorteLista::lateUpdate() {
  GameObject* list = content.get();
  if (!list) return;
  const float base = gameObject().position().y;
  for (GameObject* row : list->children()) {
    const float y = row->position().y - base;
    const bool inside = y <= arriba && y >= abajo;
    if (row->activeSelf() != inside) row->setActive(inside);
  }
}

void DesplazaLista::reflect(Reflect<DesplazaLista>& r) {
  r.field("barra", &DesplazaLista::barra).field("paso", &DesplazaLista::paso);
  r.op("sube", &DesplazaLista::sube).op("baja", &DesplazaLista::baja);
}

void DesplazaLista::sube() {
  if (ScrollBar* b = barra.get()) b->setValue(b->value + paso);
}

void DesplazaLista::baja() {
  if (ScrollBar* b = barra.get()) b->setValue(b->value - paso);
}

void BotonAtras::reflect(Reflect<BotonAtras>& r) {
  r.field("boton", &BotonAtras::boton);
  r.op("onBack", &BotonAtras::onBack);
}

void BotonAtras::onBack() {
  Button* b = boton.get();
  if (!b || !gameObject().activeInHierarchy() || !b->gameObject().activeInHierarchy()) return;
  if (handledWorld_ == &world() && handledFrame_ == world().frameCount()) return;
  handledWorld_ = &world();
  handledFrame_ = world().frameCount();
  b->click();
}

}  // namespace wd
