#include "menu/menu_widgets.hpp"

#include "menu_fixture.hpp"

namespace wd {
namespace {

class MenuWidgetsTest : public test::MenuFixture {};

TEST_F(MenuWidgetsTest, AFixedLabelShowsTheDeviceLanguageEachTimeItAppears) {
  GameObject& o = object("Title", canvas);
  auto& t = o.addComponent<UiText>();
  auto& both = o.addComponent<TextoIdioma>();
  both.texto = "TIENDA";
  both.textoEn = "SHOP";
  world->step(kFrame);
  EXPECT_EQ(t.text, "TIENDA");
  for (auto [language, expected] : {std::pair{1, "SHOP"}, std::pair{0, "TIENDA"}, std::pair{2, "SHOP"}}) {
    juego().languageDetected = language;
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(t.text, expected) << language;
  }
}

TEST_F(MenuWidgetsTest, AScrolledListHidesTheRowsOutsideItsBandAndTheArrowsMoveItOneRow) {
  GameObject& list = object("List", canvas);
  list.setLocalPosition({0, -40});
  GameObject& rows = object("Rows", &list);
  rows.setLocalPosition({0, -320});
  for (int i = 0; i < 7; ++i) object("Row" + std::to_string(i), &rows).setLocalPosition({0, 640.f - 160.f * i});
  auto& bar = list.addComponent<ScrollBar>();
  bar.content = Ref<GameObject>(&rows);
  bar.contentTravel = -320;
  auto& clip = list.addComponent<RecorteLista>();
  clip.content = Ref<GameObject>(&rows);
  clip.arriba = 330;
  clip.abajo = -330;
  auto& arrows = list.addComponent<DesplazaLista>();
  arrows.barra = Ref<ScrollBar>(&bar);
  arrows.paso = 0.5f;
  bar.setValue(1);
  world->step(kFrame);

  auto shown = [&] {
    std::string s;
    for (GameObject* r : rows.children()) s += r->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "1111100") << "the top of the list";
  arrows.baja();
  world->step(kFrame);
  EXPECT_EQ(shown(), "0111110");
  arrows.baja();
  arrows.baja();
  world->step(kFrame);
  EXPECT_FLOAT_EQ(bar.value, 0.f);
  EXPECT_EQ(shown(), "0011111") << "the bottom, and no further";
  for (int i = 0; i < 3; ++i) arrows.sube();
  world->step(kFrame);
  EXPECT_FLOAT_EQ(bar.value, 1.f);
  EXPECT_EQ(shown(), "1111100");
}

}  // namespace
}  // namespace wd
