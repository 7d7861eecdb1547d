/*
 * Simulates a point-particle effect on the CPU and hands the result over as a list of positions,
 * sizes and colours. A named preset fills the settings that spawning, motion and fading all read.
 * Each update re-applies the preset if its name changed, then advances emission and live particles
 * by the frame time; collect later derives size and colour from age without altering state.
 * Randomness comes from one generator per system, seeded in awake, so the order of draws is part
 * of the result.
 */
#include <algorithm>
#include <cmath>

#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace sy {

SY_REGISTER(ParticleSystem) {
  t.field("preset", &ParticleSystem::preset)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("loop", &ParticleSystem::loop)
      .field("enableEmission", &ParticleSystem::enableEmission)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("sizeScale", &ParticleSystem::sizeScale)
      .field("speedScale", &ParticleSystem::speedScale)
      .field("tint", &ParticleSystem::tint)
      .field("seed", &ParticleSystem::seed)
      .op("Play", &ParticleSystem::play)
      .op("Stop", &ParticleSystem::stop)
      .op("Clear", &ParticleSystem::clear);
}

// Resets s before matching, so an unknown name returns false and leaves plain defaults, with
// nothing kept from the previous preset.
bool ParticleSystem::presetSettings(const std::string& name, Settings& s) {
  s = Settings{};
  if (name == "dust") {
    s.rate = 25;
    s.lifetimeMin = 0.8f;
    s.lifetimeMax = 1.3f;
    s.speedMin = 0.4f;
    s.speedMax = 1.2f;
    s.upBias = 0.6f;
    s.spawnRadius = 0.3f;
    s.gravity = 0.4f;
    s.drag = 1.5f;
    s.sizeStart = 0.35f;
    s.sizeEnd = 1.4f;
    s.colorsStart = {{0.62f, 0.53f, 0.40f, 0.55f}, {0.55f, 0.47f, 0.36f, 0.5f}};
    s.colorEnd = {0.6f, 0.52f, 0.4f, 0};
    s.duration = 5;
    s.maxParticles = 200;
    return true;
  }
  if (name == "fireworks") {
    s.rate = 0;
    s.burstInterval = 0.45f;
    s.burstCount = 70;
    s.burstRadius = 2.5f;
    s.burstHeight = 4;
    s.lifetimeMin = 1.1f;
    s.lifetimeMax = 1.6f;
    s.speedMin = 4;
    s.speedMax = 7;
    s.spawnRadius = 0.1f;
    s.gravity = -3.5f;
    s.drag = 1.2f;
    s.sizeStart = 0.28f;
    s.sizeEnd = 0.06f;
    s.colorsStart = {Color::hex(0xff3b30), Color::hex(0xffd60a), Color::hex(0x34c759),
                     Color::hex(0x32ade6), Color::hex(0xff2dd4), Color::hex(0xff9500)};
    s.colorEnd = Color::clear();
    s.duration = 3;
    s.maxParticles = 800;
    s.additive = true;
    return true;
  }
  return false;
}

std::vector<std::string> ParticleSystem::presetNames() { return {"dust", "fireworks"}; }

void ParticleSystem::applyPreset() {
  // Recorded even when the name is unknown; otherwise update would see a mismatch and log the
  // warning every frame.
  appliedPreset_ = preset;
  if (!presetSettings(preset, settings_)) {
    log::warning("unknown particle preset '" + preset + "' on '" + name() + "'; using 'dust'");
    presetSettings("dust", settings_);
  }
}

void ParticleSystem::awake() {
  applyPreset();
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name()) h = (h ^ c) * 1099511628211ull;
  // With seed 0 the name hash is the start state, so systems sharing a name draw the same
  // sequence.
  rng_ = seed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9e3779b97f4a7c15ull : h;
}

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  stop();
  clear();
}

void ParticleSystem::play() {
  // A running effect is left alone, but one past its duration and only waiting for its last
  // particles restarts from zero.
  if (playing_ && !finished_) return;
  playing_ = true;
  finished_ = false;
  elapsed_ = carry_ = burstTimer_ = 0;
}

// Halts emission only; live particles keep moving and ageing in simulate until they expire.
void ParticleSystem::stop() {
  playing_ = false;
  finished_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

float ParticleSystem::random01() {
  // PCG-style step with an xorshift output: fixed across machines and runs.
  rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
  uint64_t x = rng_;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  // The top 24 bits fit a float exactly, so the result is at least 0 and strictly below 1.
  return static_cast<float>(x >> 40) / 16777216.0f;
}

Vec3 ParticleSystem::randomDirection(float upBias) {
  // Uniform height plus uniform angle spreads directions evenly over the sphere; the height goes
  // into y.
  float z = randomRange(-1, 1), a = randomRange(0, 2 * kPi);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vec3 d{r * std::cos(a), z, r * std::sin(a)};
  if (upBias > 0) {
    d = lerp(d, Vec3::up(), upBias);
    d = d.normalized();
    // Straight down blended with up at a bias of 0.5 cancels to zero length, so a zero vector is
    // replaced by up.
    if (d == Vec3{}) d = Vec3::up();
  }
  return d;
}

void ParticleSystem::spawn(const Vec3& centre, const Color& c) {
  if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
  const Settings& s = settings_;
  Particle p;
  p.position = centre + randomDirection(0) * (s.spawnRadius * random01());
  p.velocity = randomDirection(s.upBias) * (randomRange(s.speedMin, s.speedMax) * speedScale);
  // The floor keeps the division by lifetime in collect away from zero.
  p.lifetime = std::max(0.01f, randomRange(s.lifetimeMin, s.lifetimeMax));
  p.color = c;
  particles_.push_back(p);
}

// One colour is drawn for the whole batch, and playing state is not consulted; the particle cap in
// spawn still applies.
void ParticleSystem::emit(int count) {
  const Settings& s = settings_;
  const Vec3 origin = transform().position();
  const Color c = s.colorsStart.empty() ? Color::white()
                                        : s.colorsStart[static_cast<size_t>(random01() * s.colorsStart.size()) %
                                                        s.colorsStart.size()];
  for (int i = 0; i < count; ++i) spawn(origin, c);
}

void ParticleSystem::simulate(float dt) {
  // Written as a negation so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0)) return;
  const Settings& s = settings_;
  auto pick = [&] {
    if (s.colorsStart.empty()) return Color::white();
    return s.colorsStart[static_cast<size_t>(random01() * static_cast<float>(s.colorsStart.size())) %
                         s.colorsStart.size()];
  };
  if (playing_ && !finished_) {
    elapsed_ += dt;
    if (enableEmission) {
      const Vec3 origin = transform().position();
      // A negative emissionRate selects the preset's rate; 0 is a real override that stops the
      // steady stream but not bursts.
      const float rate = emissionRate >= 0 ? emissionRate : s.rate;
      // Carries fractions between frames: at rate 25 and dt 0.02 each step adds 0.5, so one
      // particle appears every second step.
      carry_ += rate * dt;
      int n = static_cast<int>(std::floor(carry_));
      carry_ -= static_cast<float>(n);
      for (int i = 0; i < n; ++i) spawn(origin, pick());
      if (s.burstInterval > 0) {
        burstTimer_ -= dt;
        // play zeroes the timer, so the first burst comes on the first emitting step. A long step
        // catches up: from 0 with dt 1 and interval 0.45, bursts fire at -1, -0.55 and -0.1,
        // leaving 0.35.
        while (burstTimer_ <= 0) {
          // The square root spreads burst centres evenly over the disc; without it they would
          // crowd the middle.
          float a = randomRange(0, 2 * kPi), r = s.burstRadius * std::sqrt(random01());
          Vec3 centre = origin + Vec3{r * std::cos(a), s.burstHeight * randomRange(0.8f, 1.2f), r * std::sin(a)};
          Color c = pick();
          for (int i = 0; i < s.burstCount; ++i) spawn(centre, c);
          burstTimer_ += s.burstInterval;
        }
      }
    }
    if (!loop && elapsed_ >= s.duration) finished_ = true;
  }
  // Exponential damping makes the drag factor independent of step size: two steps of 0.01 multiply
  // to the same as one of 0.02.
  const float damp = std::exp(-s.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y += s.gravity * dt;
    p.velocity *= damp;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // playing_ stays set through the fade-out and drops only once the last particle is gone.
  if (finished_ && particles_.empty()) playing_ = finished_ = false;
}

void ParticleSystem::update() {
  // Live particles keep their velocity, lifetime and start colour across a preset change, but take
  // the new gravity, drag, sizes and end colour.
  if (preset != appliedPreset_) applyPreset();
  simulate(Time::deltaTime());
}

void ParticleSystem::collect(std::vector<LiveParticle>& out) const {
  const Settings& s = settings_;
  for (const Particle& p : particles_) {
    float t = mathf::clamp01(p.age / p.lifetime);
    Color c{mathf::lerp(p.color.r, s.colorEnd.r, t), mathf::lerp(p.color.g, s.colorEnd.g, t),
            mathf::lerp(p.color.b, s.colorEnd.b, t), mathf::lerp(p.color.a, s.colorEnd.a, t)};
    // sizeScale and tint act here, so changes show on live particles at once, whereas speedScale
    // affects only later spawns. A dust particle at half its life has size 0.875 before scaling.
    out.push_back({p.position, mathf::lerp(s.sizeStart, s.sizeEnd, t) * sizeScale, c * tint});
  }
}

}  // namespace sy
