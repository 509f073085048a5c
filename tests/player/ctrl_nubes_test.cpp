/*
 * Lets the physics step move a cloud and checks its velocity and position over time. The cloud
 * drifts along its own right axis, and touching a collider tagged DesNube carries it to the x of
 * origen.
 */
#include "player/ctrl_nubes.hpp"

#include "power_up_fixture.hpp"

namespace wd::test {
namespace {

class CloudTest : public PowerUpFixture {};

TEST_F(CloudTest, DriftsAlongItsRightAndWrapsAtTheTriggerKeepingItsHeight) {
  world.beginBatch();
  GameObject& origen = object("Origen");
  origen.setPosition({12, -7});
  GameObject& wall = object("DesNube");
  wall.setTag("DesNube");
  wall.setPosition({-10, 3});
  wall.addComponent<Collider2D>().size = {1, 6};
  GameObject& cloud = object("Nube");
  cloud.setPosition({-6, 3.5f});
  cloud.addComponent<Rigidbody2D>();
  cloud.addComponent<Collider2D>().size = {2, 1};
  CtrlNubes& n = cloud.addComponent<CtrlNubes>();
  n.speed = -1;
  n.origen = &origen;
  world.endBatch();
  world.step(kStep);
  EXPECT_FLOAT_EQ(n.rig->velocity.x, -1);
  EXPECT_FLOAT_EQ(n.rig->velocity.y, 0);
  run(1);
  EXPECT_NEAR(cloud.position().x, -7, 0.1);
  // Contact comes with the cloud's centre at -10 + 0.5 + 1 = -8.5, about 2.5 s from -6 at speed
  // -1. At 2.4 s it must not have wrapped yet.
  run(1.4);
  EXPECT_NEAR(cloud.position().x, -8.4, 0.1);
  run(0.2);  // its edge reaches the trigger's at x = -8.5
  EXPECT_NEAR(cloud.position().x, 12, 0.2);
  // Only x is taken from origen; its y of -7 must not reach the cloud.
  EXPECT_FLOAT_EQ(cloud.position().y, 3.5f);
  run(1);
  EXPECT_NEAR(cloud.position().x, 11, 0.2) << "drifts on from the other side";
}

TEST_F(CloudTest, AnotherTagDoesNotWrapAndATurnedCloudDriftsItsOwnWay) {
  world.beginBatch();
  GameObject& origen = object("Origen");
  origen.setPosition({12, 0});
  GameObject& post = object("Post");
  post.setTag("Player");
  post.setPosition({-5, 2.4f});
  post.addComponent<Collider2D>();
  GameObject& cloud = object("Nube");
  cloud.setPosition({-5, 3});
  cloud.setRotation(90);
  cloud.addComponent<Rigidbody2D>();
  cloud.addComponent<Collider2D>();
  CtrlNubes& n = cloud.addComponent<CtrlNubes>();
  n.origen = &origen;
  world.endBatch();
  world.step(kStep);
  EXPECT_NEAR(n.rig->velocity.x, 0, 1e-5);
  // Turned by 90 degrees, the right axis is (0, 1), and times -0.5 that gives (0, -0.5).
  EXPECT_NEAR(n.rig->velocity.y, -0.5f, 1e-5) << "the default speed along its turned right";
  run(0.5);
  // A wrap would have moved x to 12.
  EXPECT_NEAR(cloud.position().x, -5, 1e-3);
}

}  // namespace
}  // namespace wd::test
