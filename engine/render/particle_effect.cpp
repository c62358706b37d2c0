/*
 * Runs a fixed pool of small box objects as ballistic particles. start() builds the pool, and each
 * update() turns elapsed time into emissions, then ages and moves the live slots. live_ has to
 * change together with the slots' live flags, because a stopped effect skips its update as soon as
 * live_ is 0.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace rl {

void ParticleEffect::play() { playing_ = true; }

void ParticleEffect::stop() {
  playing_ = false;
  // Drops the unfinished fraction, so the next play() starts counting from nothing.
  owed_ = 0;
}

int ParticleEffect::liveCount() const { return live_; }

void ParticleEffect::start() { buildPool(); }

// Particles live in the world, not under the emitter, so sparks stay where
// they were thrown while the bike slides on.
void ParticleEffect::buildPool() {
  material_ = std::make_shared<Material>("Particula", color);
  material_->setColor(Material::kEmissionColor, color * 2.f);
  material_->enableKeyword("_EMISSION");
  MeshPtr mesh = boxMesh({1, 1, 1});
  // At least one slot is kept, since emit() takes next_ modulo the pool size.
  pool_.resize(static_cast<size_t>(std::clamp(maxParticles, 1, 1024)));
  for (Particle& p : pool_) {
    GameObject& object = game().create(gameObject().name() + " particula");
    object.transform().setLocalScale(Vec3::one() * size);
    MeshRenderer& renderer = object.addComponent<MeshRenderer>(mesh, material_);
    renderer.setCastShadows(false);
    object.setActive(false);
    p.object = Ref<GameObject>(&object);
  }
}

Vec3 ParticleEffect::throwDirection() {
  Vec3 random{random_.range(-1.f, 1.f), random_.range(-1.f, 1.f), random_.range(-1.f, 1.f)};
  // The random offset can almost cancel the direction. Such a short sum has no usable direction,
  // so up is returned.
  Vec3 d = direction.normalized() + random * clamp01(spread);
  return d.sqrLength() > 1e-6f ? d.normalized() : Vec3::up();
}

void ParticleEffect::emit() {
  // next_ walks the pool as a ring, so the slot it reaches is the one filled longest ago. If that
  // particle is still in flight it is restarted, and live_ must not be counted up again.
  Particle& p = pool_[static_cast<size_t>(next_)];
  next_ = (next_ + 1) % static_cast<int>(pool_.size());
  GameObject* object = p.object.get();
  if (!object) return;
  if (!p.live) ++live_;
  p.live = true;
  p.age = 0;
  p.velocity = throwDirection() * speed * random_.range(0.6f, 1.f);
  object->transform().setPosition(transform().position());
  object->setActive(true);
}

void ParticleEffect::update() {
  if (!playing_ && live_ == 0) return;  // stopped with nothing in flight: the common case
  float dt = game().time().deltaTime();
  if (playing_ && !pool_.empty()) {
    owed_ += rate * dt;
    // At a rate of 60 and a dt of 0.025, owed_ reaches 1.5: one particle is emitted and 0.5
    // carries over, so the next such frame emits two.
    for (; owed_ >= 1; owed_ -= 1) emit();
  }
  for (Particle& p : pool_) {
    if (!p.live) continue;
    GameObject* object = p.object.get();
    if (!object) continue;
    p.age += dt;
    if (p.age >= lifetime) {
      p.live = false;
      --live_;
      object->setActive(false);
      continue;
    }
    // Velocity changes before position, so a particle emitted above already feels this frame's
    // gravity.
    p.velocity.y -= gravity * dt;
    Transform& t = object->transform();
    t.setPosition(t.position() + p.velocity * dt);
    // Shrinks as it cools.
    t.setLocalScale(Vec3::one() * (size * (1 - p.age / lifetime)));
  }
}

void ParticleEffect::onDestroy() {
  for (Particle& p : pool_)
    if (GameObject* object = p.object.get()) game().destroy(*object);
  pool_.clear();
  live_ = 0;
}

}  // namespace rl
