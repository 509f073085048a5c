/*
 * Checks the small components that hang on the menu's panels, each on a few objects built by hand
 * under the fixture's canvas. A test wires the component's references, changes a store value, a
 * label or an active flag, and reads back texts, sprites and active flags. Some results are
 * expected the moment an object is switched on and others only after a world step, so the steps
 * are part of what is checked. The back-button tests call the listeners in creation order, because
 * one press reaches several of them and the earlier ones change what the later ones see.
 */
#include "menu/menu_widgets.hpp"

#include "menu/temp_menu.hpp"

#include <functional>
#include <string>
#include <vector>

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
  // Language 0 gives the Spanish text, and both 1 and 2 give the English one. No frame runs inside
  // the loop, so switching the object back on must set the text by itself.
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
  // With their parent at -320 the rows sit at 320, 160, 0, -160, -320, -480 and -640 in the list's
  // space, so the band from 330 to -330 takes in the first five. The list's own -40 must not
  // count: it would put the fifth row at -360, outside the band.
  for (int i = 0; i < 7; ++i)
    object("Row" + std::to_string(i), &rows).setLocalPosition({0, 640.f - 160.f * static_cast<float>(i)});
  auto& bar = list.addComponent<ScrollBar>();
  bar.content = Ref<GameObject>(&rows);
  bar.contentTravel = -320;
  auto& clip = list.addComponent<RecorteLista>();
  clip.content = Ref<GameObject>(&rows);
  clip.arriba = 330;
  clip.abajo = -330;
  auto& arrows = list.addComponent<DesplazaLista>();
  arrows.barra = Ref<ScrollBar>(&bar);
  // The rows' parent stands at the bar's value times contentTravel, so half the bar is 160,
  // exactly one row. At 0.5 the parent is at -160, which puts Row0 at 480, outside the band, and
  // Row5 at -320, inside it.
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
  // The bar is at 0.5 here: the second step brings it to 0 and the third must leave it there.
  arrows.baja();
  world->step(kFrame);
  EXPECT_FLOAT_EQ(bar.value, 0.f);
  EXPECT_EQ(shown(), "0011111") << "the bottom, and no further";
  for (int i = 0; i < 3; ++i) arrows.sube();
  world->step(kFrame);
  EXPECT_FLOAT_EQ(bar.value, 1.f);
  EXPECT_EQ(shown(), "1111100");
}

TEST_F(MenuWidgetsTest, TheBackButtonClosesOnePanelPerPressTheInnerOneFirst) {
  // A shop with its help open over it; each close button hides its own panel.
  GameObject& shop = object("Shop", canvas);
  GameObject& help = object("Help", &shop);
  std::vector<std::string> closed;
  auto closer = [&](GameObject& panel, const std::string& name) -> BotonAtras& {
    auto& b = object("Close", &panel).addComponent<Button>();
    // The name is captured by value because the parameter is gone by the time the button is
    // clicked; the shared list keeps the order of closing across both panels.
    b.listeners.push_back([&panel, &closed, name] {
      closed.push_back(name);
      panel.setActive(false);
    });
    auto& back = object("Back", &panel).addComponent<BotonAtras>();
    back.boton = Ref<Button>(&b);
    return back;
  };
  BotonAtras& helpBack = closer(help, "help");
  BotonAtras& shopBack = closer(shop, "shop");
  world->step(kFrame);
  auto press = [&] {  // as the game delivers a press: every listener, in creation order
    helpBack.onBack();
    shopBack.onBack();
    world->step(kFrame);
  };
  // The shop's listener runs after the same press has already hidden the help, and must still
  // leave the shop open. Later presses also call the listeners of hidden panels, which must then
  // do nothing.
  press();
  EXPECT_EQ(closed, (std::vector<std::string>{"help"}));
  EXPECT_TRUE(shop.activeSelf());
  press();
  EXPECT_EQ(closed, (std::vector<std::string>{"help", "shop"}));
  press();
  EXPECT_EQ(closed.size(), 2u) << "nothing open, nothing pressed";
}

TEST_F(MenuWidgetsTest, EachBossCardKeepsItsCheckWhileItsChapterIsTheOneToPlay) {
  std::vector<GameObject*> marks;
  for (int boss = 1; boss <= 4; ++boss) {
    GameObject& card = object("Card" + std::to_string(boss), canvas);
    GameObject& mark = object("Chosen", &card, boss % 2 == 0);  // some start shown, wrongly
    auto& chosen = card.addComponent<JefeElegido>();
    chosen.jefe = boss;
    chosen.marca = Ref<GameObject>(&mark);
    marks.push_back(&mark);
  }
  auto shown = [&] {
    std::string s;
    for (GameObject* m : marks) s += m->activeSelf() ? '1' : '0';
    return s;
  };
  // Boss 1 comes first, so that pass must also switch off the marks of cards 2 and 4, which began
  // shown. Boss 0 belongs to no card and clears them all.
  for (auto [boss, expected] :
       {std::pair{1, "1000"}, std::pair{3, "0010"}, std::pair{4, "0001"}, std::pair{0, "0000"}, std::pair{2, "0100"}}) {
    juego().bossActual = boss;
    world->step(kFrame);
    EXPECT_EQ(shown(), expected) << "bossActual " << boss;
  }
}

// The main menu with its shop and the quit question, built with the asker either before the
// panels (the scene's order: it sits on the menu object) or after them.
class QuitQuestionTest : public test::MenuFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void build(bool askerFirst) {
    GameObject& menuObject = object("Menu", nullptr);
    menu = &menuObject.addComponent<TempMenu>();
    if (askerFirst) asker = &menuObject.addComponent<PreguntaSalir>();
    // The listener captures this and not the panel, since shop is assigned only once panel() has
    // returned.
    shop = &panel("Shop", [this] { shop->setActive(false); });
    question = &panel("Question", [this] { question->setActive(false); });
    auto& yes = object("Yes", question).addComponent<Button>();
    yes.listeners.push_back([this] { menu->quitaJuego(); });
    yesButton = &yes;
    if (!askerFirst) asker = &object("Asker", canvas).addComponent<PreguntaSalir>();
    // Wired last because in the asker-first order the question does not exist yet when the asker
    // is added.
    asker->pregunta = Ref<GameObject>(question);
    shop->setActive(false);
    question->setActive(false);
    world->step(kFrame);
  }
  // A panel whose close button (the one its back button presses) runs `close`.
  GameObject& panel(const std::string& name, std::function<void()> close) {
    GameObject& p = object(name, canvas);
    auto& closeButton = object("Close", &p).addComponent<Button>();
    closeButton.listeners.push_back(std::move(close));
    object("Back", &p).addComponent<BotonAtras>().boton = Ref<Button>(&closeButton);
    return p;
  }
  // As the game delivers a press: every active listener, in creation order; then a frame.
  void press() {
    static const Name onBack("onBack");
    // The listeners are gathered before any is called, so a component switched on during the press
    // does not hear it. Otherwise the question's own Back could close the question in the press
    // that opened it. Each reference is resolved again before its call, in case an earlier
    // listener destroyed the component.
    std::vector<Ref<Component>> listeners;
    for (Component* c : world->allComponents())
      if (c && c->isActiveAndEnabled() && c->classInfo().findOp(onBack)) listeners.emplace_back(c);
    for (auto& r : listeners)
      if (Component* c = r.get()) c->call(onBack);
    world->step(kFrame);
  }

  // The world owns these objects; the pointers are null until build() has run.
  TempMenu* menu = nullptr;
  PreguntaSalir* asker = nullptr;
  GameObject* shop = nullptr;
  GameObject* question = nullptr;
  Button* yesButton = nullptr;
};

TEST_P(QuitQuestionTest, BackClosesTheShopAndOnlyTheNextPressAsks) {
  build(GetParam());
  shop->setActive(true);
  world->step(kFrame);
  // With the asker first, the shop is still open when the asker hears the press; with the asker
  // last, the shop has just been closed by that same press. Neither order may bring up the
  // question.
  press();
  EXPECT_FALSE(shop->activeSelf());
  EXPECT_FALSE(question->activeSelf()) << "the press that closed the shop must not also ask";
  press();
  EXPECT_TRUE(question->activeSelf());
  EXPECT_FALSE(world->quitRequested());
}

TEST_P(QuitQuestionTest, BackWithNothingOpenAsksAndTheNextBackAnswersNo) {
  build(GetParam());
  press();
  EXPECT_TRUE(question->activeSelf());
  // In the asker-last order the question is already hidden when the asker is called, and it must
  // not be opened again by the same press.
  press();
  EXPECT_FALSE(question->activeSelf()) << "the second back closes the question";
  EXPECT_FALSE(world->quitRequested());
  press();
  EXPECT_TRUE(question->activeSelf()) << "and a third asks again";
}

TEST_P(QuitQuestionTest, YesQuitsTheGame) {
  build(GetParam());
  // Yes is active itself, but its parent, the question, is off, and that must be enough to stop
  // the click.
  yesButton->click();
  EXPECT_FALSE(world->quitRequested()) << "a hidden Yes does nothing";
  press();
  ASSERT_TRUE(question->activeSelf());
  yesButton->click();
  EXPECT_TRUE(world->quitRequested());
}

INSTANTIATE_TEST_SUITE_P(AskerOrder, QuitQuestionTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "AskerFirst" : "AskerLast"; });

TEST_F(MenuWidgetsTest, ARewardPrizeShowsACoinPileSizedByItsAmount) {
  GameObject& prize = object("Prize", canvas, false);
  auto& amount = label("Value", &prize);
  GameObject& pile = object("Pile", &prize);
  auto& image = pile.addComponent<UiImage>();
  auto& heap = pile.addComponent<MontonMonedas>();
  heap.cantidad = Ref<UiText>(&amount);
  heap.pequeno = SpriteRef{"small"};
  heap.mediano = SpriteRef{"medium"};
  heap.grande = SpriteRef{"big"};
  for (auto [text, sprite] : {std::pair{"200", "big"}, std::pair{"50", "small"}, std::pair{"100", "medium"}}) {
    // The amount is set while the prize is hidden and the sprite is read without a frame in
    // between, so the pile has to be chosen as the prize appears.
    amount.text = text;
    prize.setActive(true);
    EXPECT_EQ(image.sprite.name, sprite) << text;
    prize.setActive(false);
  }
}

TEST_F(MenuWidgetsTest, TheRewardStageTellsWhatWasWonOnceThePrizeIsPaidInTheDeviceLanguage) {
  auto& menu = object("Menu", nullptr).addComponent<TempMenu>();
  GameObject& hat = object("Hat", canvas);
  GameObject& prize = object("Prize", canvas, false);
  menu.sombreroC = Ref<GameObject>(&hat);
  menu.rewardCentro = Ref<GameObject>(&prize);
  // The component sits on the parent, which stays active, and only the child label is switched on
  // and off.
  GameObject& won = object("Won", canvas);
  auto& text = label("Text", &won);
  auto& line = won.addComponent<PremioGanado>();
  line.menu = Ref<TempMenu>(&menu);
  line.etiqueta = Ref<UiText>(&text);
  line.texto = "¡Has ganado {0} monedas!";
  line.textoEn = "You won {0} coins!";
  world->step(kFrame);
  EXPECT_FALSE(text.gameObject().activeSelf()) << "nothing picked yet";
  menu.rewardFinal = 200;
  // The prize is hidden both before the reveal and after the payment; here the hat and the amount
  // are what differ between those two moments.
  hat.setActive(false);
  prize.setActive(true);  // revealed, not yet paid
  world->step(kFrame);
  EXPECT_FALSE(text.gameObject().activeSelf());
  prize.setActive(false);
  world->step(kFrame);
  EXPECT_TRUE(text.gameObject().activeSelf());
  EXPECT_EQ(text.text, "¡Has ganado 200 monedas!");
  // The line is already showing, so a change of language must reach it on the next frame without
  // hiding it first.
  juego().languageDetected = 1;
  world->step(kFrame);
  EXPECT_EQ(text.text, "You won 200 coins!");
}

}  // namespace
}  // namespace wd
