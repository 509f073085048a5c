/*
 * Steps a small world holding one particle burst and checks where particles start, how they move,
 * fade and shrink, and when the burst removes its own object. Each test sets the burst's fields
 * first and then calls world.step(0), which makes it emit with no time passed. Later steps age and
 * move the particles, so expected values follow from the total stepped time.
 */
#include "platform/render/particles.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/world.hpp"

namespace wd {
namespace {

class ParticleBurstTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.f / 60.f;
  World world{11};

  // Jitter is zeroed so that all particles of a burst live equally long; tests about uneven lives
  // set it again before the first step.
  ParticleBurst& burstAt(Vec2 at) {
    GameObject& o = world.createObject("Blood");
    o.setPosition(at);
    auto& b = o.addComponent<ParticleBurst>();
    b.lifetimeJitter = 0;
    return b;
  }
  // Adding 0.5 rounds to the nearest whole frame: 0.35 s gives 21 frames even if the float
  // division lands just under 21.
  void run(double seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames; ++i) world.step(kStep);
  }
};

TEST_F(ParticleBurstTest, EmitsItsCountAtTheObjectInsideTheCone) {
  ParticleBurst& b = burstAt({3, 2});
  b.count = 40;
  b.gravity = {0, 0};
  b.direction = 90;
  b.spread = 60;
  b.speedMin = 1;
  b.speedMax = 2;
  world.step(0);
  ASSERT_EQ(b.liveCount(), 40u);
  for (const auto& p : b.particles()) EXPECT_EQ(p.position, (Vec2{3, 2}));
  world.step(0.1f);
  for (const auto& p : b.particles()) {
    // Without gravity the path is straight: speeds 1 to 2 over 0.1 s cover 0.1 to 0.2 units, and a
    // 60 degree spread centred on 90 gives angles from 60 to 120.
    const Vec2 d = p.position - Vec2{3, 2};
    const float angle = std::atan2(d.y, d.x) / kDegToRad;
    EXPECT_GE(angle, 60 - 1e-3f);
    EXPECT_LE(angle, 120 + 1e-3f);
    EXPECT_GE(d.length(), 0.1f - 1e-4f);
    EXPECT_LE(d.length(), 0.2f + 1e-4f);
  }
}

TEST_F(ParticleBurstTest, ColourAndSizeGoFromStartToEndOverTheLife) {
  ParticleBurst& b = burstAt({});
  b.count = 5;
  b.lifetime = 1;
  b.startColor = {1, 0, 0, 1};
  b.endColor = {0, 0, 1, 0};
  b.startSize = 0.4f;
  b.endSize = 0.2f;
  world.step(0);
  world.step(0.5f);
  ASSERT_EQ(b.liveCount(), 5u);
  for (const auto& p : b.particles()) {
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 0.3f, 1e-4f);
  }
}

TEST_F(ParticleBurstTest, GravityPullsTheParticlesDown) {
  ParticleBurst& b = burstAt({});
  b.count = 3;
  b.speedMin = b.speedMax = 0;
  b.gravity = {0, -10};
  b.lifetime = 2;
  world.step(0);
  run(0.5);
  // 10 * 0.5 * 0.5 / 2 is 1.25; the tolerance leaves room for adding up 30 separate frames instead
  // of the exact curve.
  for (const auto& p : b.particles()) EXPECT_NEAR(p.position.y, -1.25f, 0.06f);  // g t^2 / 2
}

TEST_F(ParticleBurstTest, DestroysItsObjectOnceTheLastParticleDies) {
  ParticleBurst& b = burstAt({});
  b.lifetime = 0.5f;
  b.lifetimeJitter = 0.5f;  // lives between 0.25 and 0.5 s
  Ref<GameObject> obj(b.gameObject());
  world.step(0);
  // 0.2 s is short of the shortest life, 0.25 s; the next run brings the total to 0.55 s, past the
  // longest.
  run(0.2);
  EXPECT_TRUE(obj.alive());
  EXPECT_GT(b.liveCount(), 0u);
  run(0.35);
  EXPECT_FALSE(obj.alive());
}

TEST_F(ParticleBurstTest, KeptBurstCanEmitAgain) {
  ParticleBurst& b = burstAt({});
  b.destroyWhenDone = false;
  b.count = 4;
  b.lifetime = 0.1f;
  Ref<GameObject> obj(b.gameObject());
  world.step(0);
  run(0.3);
  ASSERT_TRUE(obj.alive());
  EXPECT_EQ(b.liveCount(), 0u);
  b.emit();
  EXPECT_EQ(b.liveCount(), 4u);
}

TEST_F(ParticleBurstTest, FramesReuseTheParticleStorage) {
  ParticleBurst& b = burstAt({});
  b.count = 50;
  b.lifetime = 1;
  b.lifetimeJitter = 0.9f;
  world.step(0);
  // Taken after the emission, so a later reallocation would show as a different address.
  const auto* storage = b.particles().data();
  for (int i = 0; i < 40; ++i) {
    world.step(kStep);
    if (b.liveCount() > 0) {
      EXPECT_EQ(b.particles().data(), storage);
    }
  }
  EXPECT_LT(b.liveCount(), 50u);  // some died along the way and the storage stayed put
}

TEST_F(ParticleBurstTest, SameSeedSameBurst) {
  auto positions = [](uint64_t seed) {
    World w(seed);
    GameObject& o = w.createObject("Sparks");
    auto& b = o.addComponent<ParticleBurst>();
    b.count = 8;
    w.step(0);
    w.step(0.1f);
    std::vector<Vec2> out;
    for (const auto& p : b.particles()) out.push_back(p.position);
    return out;
  };
  // Each call builds a fresh world, so the seed is the only thing that differs between the calls.
  EXPECT_EQ(positions(5), positions(5));
  EXPECT_NE(positions(5), positions(6));
}

}  // namespace
}  // namespace wd
