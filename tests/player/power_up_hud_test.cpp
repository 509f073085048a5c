/*
 * These tests set flags and times directly on the character and on Dozor, step the world, and read
 * back which rows the HUD shows, their height and how full their bars are. The HUD finds both
 * through references the fixture wires up, so no power-up has to be really played. The last test
 * calls the time formula alone, without a scene.
 */
#include "player/power_up_hud.hpp"

#include "player/ctrl_dozor.hpp"
#include "player/ctrl_personaje.hpp"
#include "power_up_fixture.hpp"

namespace wd::test {
namespace {

class PowerUpHudTest : public PowerUpFixture {
 protected:
  PowerUpHud& build() {
    world.beginBatch();
    p = &object("Personaje").addComponent<CtrlPersonaje>();
    d = &object("Dozor", nullptr, false).addComponent<CtrlDozor>();
    GameObject& root = object("Hud");
    hud = &root.addComponent<PowerUpHud>();
    hud->personaje = p;
    hud->dozor = d;
    // This is the stacking order too: with two rows shown, the earlier one here takes the top.
    Ref<GameObject>* rows[] = {&hud->gatling, &hud->shield, &hud->tormenta, &hud->dinamita, &hud->dozorRow};
    for (int i = 0; i < 5; ++i) {
      GameObject& row = object("row", &root);
      // The designed places are 84 apart: 300, 216, 132, 48 and -36. A lone storm is built at 132,
      // so finding it at 300 proves the HUD moved it.
      row.setLocalPosition({-860, 300.f - 84.f * static_cast<float>(i)});
      object("Fill", &row).addComponent<UiImage>();
      *rows[i] = &row;
    }
    world.endBatch();
    world.step(kStep);
    return *hud;
  }
  static float fill(const Ref<GameObject>& row) { return row->child(0)->getComponent<UiImage>()->fillAmount; }
  static float y(const Ref<GameObject>& row) { return row->localPosition().y; }

  CtrlPersonaje* p = nullptr;
  CtrlDozor* d = nullptr;
  PowerUpHud* hud = nullptr;
};

TEST_F(PowerUpHudTest, ARowShowsWhileItsPowerUpRunsStackedFromTheTopWithTheTimeLeft) {
  build();
  EXPECT_FALSE(hud->gatling->activeSelf());
  EXPECT_FALSE(hud->tormenta->activeSelf());
  p->tormentaOn = true;
  p->timeOfTormenta = 7;  // the cloud stays 8 s
  world.step(kStep);
  EXPECT_TRUE(hud->tormenta->activeSelf());
  EXPECT_FLOAT_EQ(y(hud->tormenta), 300) << "alone, it takes the top row";
  run(4);
  // About 4 of the 8 seconds have gone, hence one half; the tolerance absorbs the extra steps.
  EXPECT_NEAR(fill(hud->tormenta), 0.5f, 0.02f);
  p->usandoShield = true;
  p->timeOfShield = 10;
  world.step(kStep);
  EXPECT_FLOAT_EQ(y(hud->shield), 300);
  EXPECT_FLOAT_EQ(y(hud->tormenta), 216) << "below the shield, in the fixed order";
  p->tormentaOn = false;
  world.step(kStep);
  EXPECT_FALSE(hud->tormenta->activeSelf());
  // A storm that starts again starts a full bar.
  p->tormentaOn = true;
  world.step(kStep);
  EXPECT_NEAR(fill(hud->tormenta), 1.f, 0.02f);
}

TEST_F(PowerUpHudTest, DozorsBarCountsHisLoopsAndTheDynamitesStaysFull) {
  build();
  p->dozorOn = true;
  p->dinamitaON = true;
  d->DozorState = 4;
  // One loop of four is done, so (4 - 1) / 4 = 0.75 remains, however long the run below lasts.
  d->loopTimes = 1;
  run(3);
  EXPECT_FLOAT_EQ(fill(hud->dozorRow), 0.75f);
  EXPECT_FLOAT_EQ(fill(hud->dinamita), 1.f);
  EXPECT_FLOAT_EQ(y(hud->dinamita), 300);
  EXPECT_FLOAT_EQ(y(hud->dozorRow), 216);
}

TEST_F(PowerUpHudTest, TimeLeft) {
  EXPECT_FLOAT_EQ(PowerUpHud::left(5, 5, 10), 1);
  EXPECT_FLOAT_EQ(PowerUpHud::left(7.5, 5, 10), 0.75f);
  // Begun at 5 for 10 seconds, it ended at 15; at 20 the plain formula gives -0.5, which is held
  // at 0.
  EXPECT_FLOAT_EQ(PowerUpHud::left(20, 5, 10), 0);
  EXPECT_FLOAT_EQ(PowerUpHud::left(5, 5, 0), 0) << "no duration: nothing left, no division by zero";
}

}  // namespace
}  // namespace wd::test
