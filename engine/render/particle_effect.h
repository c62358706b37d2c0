#pragma once
// ParticleEffect: a small burst-and-fade emitter, for sparks, dust and the
// like. Particles are pooled child objects, each a tiny glowing box, so they
// are drawn by the ordinary renderer and cost nothing while the effect is
// stopped. Movement is simple ballistics on the game clock; particles do not
// collide.
//
// play() starts emitting `rate` particles a second from the object's
// position; stop() stops emitting and lets those in flight fade out. The pool
// holds `maxParticles`: at a high rate the oldest live particle is reused.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace rl {

class GameObject;
class Material;

class ParticleEffect : public Behaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  float rate = 60;          // particles per second while playing
  float lifetime = 0.35f;   // seconds a particle lives
  float speed = 3.5f;       // initial speed, m/s
  float spread = 0.8f;      // 0: straight along `direction`, 1: any way in its hemisphere
  Vec3 direction{0, 1, 0};  // world direction particles are thrown towards
  float gravity = 9.81f;    // m/s^2 downwards
  float size = 0.03f;       // edge of a particle, metres
  Color color{1.f, 0.62f, 0.18f, 1.f};
  int maxParticles = 48;

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  /// Particles in flight now.
  int liveCount() const;

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  struct Particle {
    Ref<GameObject> object;
    Vec3 velocity;
    float age = 0;
    bool live = false;
  };
  void emit();
  Vec3 throwDirection();
  void buildPool();

  bool playing_ = false;
  int live_ = 0;    // pool slots in flight
  float owed_ = 0;  // particles due but not yet emitted (fractional)
  int next_ = 0;    // pool slot the next emission takes
  std::vector<Particle> pool_;
  std::shared_ptr<Material> material_;
  Random random_{0x5BA4C};
};

}  // namespace rl
