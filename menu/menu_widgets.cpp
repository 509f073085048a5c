/*
 * Small independent menu components that bring scene objects into line with the game state, some
 * when enabled and others in each late update. The back button is where two of them cooperate:
 * `BotonAtras` and `PreguntaSalir` share a static record of who took the press and in which frame,
 * so one press closes one panel or opens the exit question, not both.
 */
#include "menu/menu_widgets.hpp"

#include <charconv>

#include "core/state/estado_juego.hpp"
#include "menu/temp_menu.hpp"
#include "platform/engine/world.hpp"

namespace wd {

void TextoIdioma::reflect(Reflect<TextoIdioma>& r) {
  r.field("texto", &TextoIdioma::texto).field("textoEn", &TextoIdioma::textoEn);
}

// The language is read only on enabling, so a change made while the label is visible appears the
// next time it is enabled.
void TextoIdioma::onEnable() {
  UiText* label = gameObject().getComponent<UiText>();
  if (!label) return;
  const EstadoJuego* e = EstadoJuego::estadoJuego;
  label->text = e && e->languageDetected != 0 ? textoEn : texto;
}

void RecorteLista::reflect(Reflect<RecorteLista>& r) {
  r.field("content", &RecorteLista::content)
      .field("arriba", &RecorteLista::arriba)
      .field("abajo", &RecorteLista::abajo);
}

// Heights are taken relative to this object and both limits count as inside. With `arriba` 100 and
// this object at 200, a row at 300 stays and one at 301 is switched off. Rows are driven from
// here, so an active state set elsewhere is overridden.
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

bool BotonAtras::puedeCerrar() const {
  const Button* b = boton.get();
  return b && isActiveAndEnabled() && b->gameObject().activeInHierarchy();
}

// The world is compared as well as the frame, since the frame counts of two worlds can coincide.
bool BotonAtras::atendida(const World& w) {
  const Component* by = handledBy_.get();
  return by && &by->world() == &w && handledFrame_ == w.frameCount();
}

void BotonAtras::atiende(const Component& by) {
  handledBy_ = Ref<const Component>(&by);
  handledFrame_ = by.world().frameCount();
}

// The press is recorded before the click, so whatever the click opens or closes, another handler
// in the same frame finds it taken.
void BotonAtras::onBack() {
  if (!puedeCerrar() || atendida(world())) return;
  atiende(*this);
  boton.get()->click();
}

void PreguntaSalir::reflect(Reflect<PreguntaSalir>& r) {
  r.field("pregunta", &PreguntaSalir::pregunta);
  r.op("onBack", &PreguntaSalir::onBack);
}

// The check of `atendida` covers a panel that handled the press earlier in the frame; the search
// covers one whose turn comes later. Together they make the order of the handlers irrelevant.
void PreguntaSalir::onBack() {
  GameObject* q = pregunta.get();
  // Open already: its own back button answers No.
  if (!q || q->activeInHierarchy() || BotonAtras::atendida(world())) return;
  // An open panel closes first; the question waits for the next press.
  for (const Component* c : world().allComponents())
    if (const auto* panel = dynamic_cast<const BotonAtras*>(c); panel && panel->puedeCerrar()) return;
  BotonAtras::atiende(*this);
  q->setActive(true);
}

void JefeElegido::reflect(Reflect<JefeElegido>& r) {
  r.field("jefe", &JefeElegido::jefe).field("marca", &JefeElegido::marca);
}

void JefeElegido::lateUpdate() {
  GameObject* m = marca.get();
  if (!m) return;
  const EstadoJuego* e = EstadoJuego::estadoJuego;
  const bool chosen = e && e->bossActual == jefe;
  if (m->activeSelf() != chosen) m->setActive(chosen);
}

void MontonMonedas::reflect(Reflect<MontonMonedas>& r) {
  r.field("cantidad", &MontonMonedas::cantidad)
      .field("pequeno", &MontonMonedas::pequeno)
      .field("mediano", &MontonMonedas::mediano)
      .field("grande", &MontonMonedas::grande);
}

// The label must be filled before this is enabled. Text that does not begin with a number leaves
// the amount at 0 and gives `pequeno`; 50 is still `pequeno`, 100 still `mediano`, and 101 is
// `grande`.
void MontonMonedas::onEnable() {
  const UiText* label = cantidad.get();
  UiImage* image = gameObject().getComponent<UiImage>();
  if (!label || !image) return;
  int amount = 0;
  const std::string& t = label->text;
  std::from_chars(t.data(), t.data() + t.size(), amount);
  image->sprite = amount <= 50 ? pequeno : amount <= 100 ? mediano : grande;
}

void PremioGanado::reflect(Reflect<PremioGanado>& r) {
  r.field("menu", &PremioGanado::menu)
      .field("etiqueta", &PremioGanado::etiqueta)
      .field("texto", &PremioGanado::texto)
      .field("textoEn", &PremioGanado::textoEn);
}

// The prize shows once `rewardFinal` is above 0 and none of the six hat and reward objects is
// still active; an unset one does not hold it back. Only the first "{0}" in the text is replaced.
void PremioGanado::lateUpdate() {
  const TempMenu* m = menu.get();
  UiText* label = etiqueta.get();
  if (!m || !label) return;
  bool paid = m->rewardFinal > 0;
  for (const auto* o :
       {&m->sombreroI, &m->sombreroC, &m->sombreroD, &m->rewardIzquierda, &m->rewardCentro, &m->rewardDerecha})
    if (const GameObject* g = o->get(); g && g->activeSelf()) paid = false;
  GameObject& shown = label->gameObject();
  if (shown.activeSelf() != paid) shown.setActive(paid);
  if (!paid) return;
  const EstadoJuego* e = EstadoJuego::estadoJuego;
  std::string text = e && e->languageDetected != 0 ? textoEn : texto;
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(m->rewardFinal));
  if (label->text != text) label->text = std::move(text);
}

}  // namespace wd
