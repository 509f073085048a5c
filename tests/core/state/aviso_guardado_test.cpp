// The save notice: what each report of the save status shows, in each language, and for how long.
#include "core/state/aviso_guardado.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "core/state/device_access.hpp"
#include "platform/base/save_status.hpp"
#include "platform/engine/world.hpp"
#include "tests/support/log_capture.hpp"

namespace wd {
namespace {

// The parameter is the device language: true runs a test in Spanish, false in English.
class AvisoGuardadoTest : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr float kFrame = 1.f / 60;
  void SetUp() override {
    // The save status outlives a world, so it is cleared before and after each test; otherwise a
    // failure reported by one test would show a notice in the next.
    save_status::resetForTests();
    state::overrideDevice(state::DeviceOverride{".", spanish()});
    world = std::make_unique<World>();
    GameObject& root = world->createObject("AvisoGuardado");
    aviso = &root.addComponent<AvisoGuardado>();
    for (auto [field, name] : {std::pair{&aviso->fallo, "Fallo"},
                               {&aviso->falloEn, "FalloEn"},
                               {&aviso->recuperado, "Recuperado"},
                               {&aviso->recuperadoEn, "RecuperadoEn"}}) {
      // All four objects start hidden, so whatever shown() finds active was turned on by the
      // component.
      GameObject& o = world->createObject(name, &root);
      o.setActive(false);
      *field = Ref<GameObject>(o);
    }
  }
  void TearDown() override {
    world->shutdown();
    world.reset();
    state::overrideDevice(std::nullopt);
    save_status::resetForTests();
  }
  static bool spanish() { return GetParam(); }
  void run(double seconds) {
    // The small margin absorbs rounding in the summed frame times, which could otherwise add a
    // frame: run(0.5) is meant to be 30 frames of 1/60 s.
    const double end = world->time() + seconds - 1e-9;
    while (world->time() < end) world->step(kFrame);
  }
  // Which of the four shows: "" when none, else its name; "many" if more than one.
  std::string shown() const {
    // Reading all four objects also catches a notice in the wrong language, or a failure and a
    // recovery shown together.
    std::string out;
    for (const Ref<GameObject>* r : {&aviso->fallo, &aviso->falloEn, &aviso->recuperado, &aviso->recuperadoEn})
      if ((*r)->activeSelf()) out = out.empty() ? (*r)->name() : "many";
    return out;
  }
  std::string failing() const { return spanish() ? "Fallo" : "FalloEn"; }
  std::string recovered() const { return spanish() ? "Recuperado" : "RecuperadoEn"; }

  gfx::test::LogCapture log;
  std::unique_ptr<World> world;
  AvisoGuardado* aviso = nullptr;
};

TEST_P(AvisoGuardadoTest, EachFailedSaveShowsTheNoticeForItsTimeAndARecoverySaysSo) {
  world->step(kFrame);
  EXPECT_EQ(shown(), "");
  save_status::failed("datos.dat", "No space left on device");
  world->step(kFrame);
  EXPECT_EQ(shown(), failing());
  // The notice has been up for about 5.9 s after this run and about 6.1 s after the next, so the
  // two checks bracket the moment it goes away.
  run(5.9);
  EXPECT_EQ(shown(), failing());
  run(0.2);
  EXPECT_EQ(shown(), "") << "a short notice, not one that stays";
  // A later failed save of the same file shows it again.
  save_status::failed("datos.dat", "No space left on device");
  world->step(kFrame);
  EXPECT_EQ(shown(), failing());
  // The failure notice is still up here, so the recovery has to replace it at once; with both
  // active, shown() would give "many".
  save_status::written("datos.dat");
  world->step(kFrame);
  EXPECT_EQ(shown(), recovered());
  run(6.1);
  EXPECT_EQ(shown(), "");
  // A save that works while nothing failed shows nothing.
  save_status::written("quest.dat");
  run(0.5);
  EXPECT_EQ(shown(), "");
}

TEST_P(AvisoGuardadoTest, SavingWorksAgainOnlyOnceEveryFailedFileIsWritten) {
  world->step(kFrame);
  save_status::failed("datos.dat", "No space left on device");
  save_status::failed("quest.dat", "No space left on device");
  world->step(kFrame);
  save_status::written("quest.dat");
  // Half a second passes, not one frame, so that a recovery announced late would be seen too. One
  // of the two files is still unwritten.
  run(0.5);
  EXPECT_EQ(shown(), failing());
  EXPECT_TRUE(save_status::current().failing);
  save_status::written("datos.dat");
  world->step(kFrame);
  EXPECT_EQ(shown(), recovered());
}

TEST_P(AvisoGuardadoTest, ASceneStartedWhileSavesFailShowsTheNoticeAtOnce) {
  save_status::failed("datos.dat", "Read-only file system");
  // A notice made after the failure (the next scene's) tells it from its first frame.
  GameObject& root = world->createObject("Otro");
  // Just the field for the current language is filled in and the other three stay empty, so the
  // component has to work with a partly wired set. The check reads f itself because shown() looks
  // at the notice made in SetUp, which lives in the same world.
  auto& later = root.addComponent<AvisoGuardado>();
  GameObject& f = world->createObject(failing(), &root);
  f.setActive(false);
  (spanish() ? later.fallo : later.falloEn) = Ref<GameObject>(f);
  world->step(kFrame);
  EXPECT_TRUE(f.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Languages, AvisoGuardadoTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Spanish" : "English"; });

}  // namespace
}  // namespace wd
