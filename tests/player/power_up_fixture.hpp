#pragma once
// A bare world with the game state and a record of every post, for the power-up components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/estado_juego.hpp"
#include "platform/engine/world.hpp"
#include "tests/support/bus_recorder.hpp"
#include "tests/support/log_capture.hpp"

namespace wd::test {

using gfx::test::LogCapture;

class PowerUpFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.05f;

  void SetUp() override { EstadoJuego::estadoJuego = &state; }
  void TearDown() override { EstadoJuego::estadoJuego = nullptr; }

  // The lines that name a scene field left unset.
  static std::vector<std::string> unsetFields() {
    std::vector<std::string> out;
    for (const std::string& l : LogCapture::lines())
      if (l.find("is not set") != std::string::npos) out.push_back(l);
    return out;
  }
  void post(const char* n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kStep) world.step(kStep);
  }
  GameObject& object(const char* name, GameObject* parent = nullptr, bool active = true) {
    GameObject& o = world.createObject(name, parent);
    o.setActive(active);
    return o;
  }

  EstadoJuego state;
  World world;
  BusRecorder bus;
};

}  // namespace wd::test
