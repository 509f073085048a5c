/*
 * Flies one energy ball at the player and bursts it on a tap, on contact or when the wave or fight
 * ends. All of these go through explotaSola, which plays the burst, posts dispara unless the round
 * is over, and destroys the ball. disparoZombie adds a hit on the player to that burst. Nothing
 * moves until activaSeguimiento sets seguimiento.
 */
#include "bosses/homing_ball.hpp"

#include "core/bus/notifications.hpp"
#include "bosses/homing.hpp"
#include "enemies/enemy_fx.hpp"

namespace wd {

void HomingBall::reflect(Reflect<HomingBall>& r) {
  r.field("target", &HomingBall::target)
      .field("btn", &HomingBall::btn)
      .field("rotateSpeed", &HomingBall::rotateSpeed)
      .field("ballSFX", &HomingBall::ballSFX)
      .field("ballGrowSFX", &HomingBall::ballGrowSFX)
      .field("rondaTerminada", &HomingBall::rondaTerminada)
      .field("ballEfect", &HomingBall::ballEfect)
      .field("finalBoss", &HomingBall::finalBoss)
      .field("rb", &HomingBall::rb)
      .field("seguimiento", &HomingBall::seguimiento)
      .field("isBony", &HomingBall::isBony);
  r.op("activaSeguimiento", &HomingBall::activaSeguimiento)
      .op("activaBoton", &HomingBall::activaBoton)
      .op("explotaSola", &HomingBall::explotaSola)
      .op("disparoZombie", &HomingBall::disparoZombie)
      .op("suenaCreciendo", &HomingBall::suenaCreciendo)
      .op("bossEnd", &HomingBall::bossEnd)
      .op("bossKilled", &HomingBall::bossKilled)
      .op("endingWave", &HomingBall::endingWave);
}

void HomingBall::start() {
  target = world().findWithTag("Player");
  // The tap button has to stay the first child, since it is found by its index.
  btn = gameObject().child(0);
  rb = gameObject().getComponent<Rigidbody2D>();
  auto* bus = NotificationCenter::DefaultCenter(world());
  for (const char* n : {"bossEnd", "bossKilled", "endingWave"}) bus->AddObserver(this, n);
}

void HomingBall::activaSeguimiento() {
  seguimiento = true;
  // The button follows the release by 0.15 s, so the ball is already flying when it can be tapped.
  invoke("activaBoton", 0.15);
}

void HomingBall::activaBoton() {
  if (GameObject* b = btn.get()) b->setActive(true);
}

// Without a player to home on it keeps the course it has.
void HomingBall::fixedUpdate() {
  if (!seguimiento) return;
  if (GameObject* t = target.get())
    homing::steer(gameObject(), rb.get(), t->position(), rotateSpeed, world().fixedDeltaTime(), kSpeed);
}

void HomingBall::explotaSola() {
  enemy::playSfx(ballSFX, volume());
  enemy::effect(world(), ballEfect, gameObject().position());
  if (!rondaTerminada) enemy::post(*this, notify::dispara);
  world().destroy(gameObject());
}

void HomingBall::disparoZombie() {
  explotaSola();
  // The hit is dropped only when both flags are set; either one alone still lets it through.
  if (!(finalBoss && rondaTerminada)) enemy::post(*this, notify::DisparoZombie);
}

// A ball that reaches the player hits twice.
void HomingBall::onTriggerEnter(GameObject& other) {
  if (!other.compareTag("Player")) return;
  // The first hit comes from this call, along with the burst, and the second from the line below.
  disparoZombie();
  enemy::post(*this, notify::DisparoZombie);
}

void HomingBall::suenaCreciendo() { enemy::playSfx(ballGrowSFX, volume()); }

// The flags are set after the burst, so these bursts still make the player shoot.
void HomingBall::bossEnd() {
  explotaSola();
  rondaTerminada = true;
}

void HomingBall::endingWave() {
  explotaSola();
  rondaTerminada = true;
}

void HomingBall::bossKilled() {
  // Sets finalBoss only; rondaTerminada is left to bossEnd and endingWave.
  explotaSola();
  finalBoss = true;
}

}  // namespace wd
