#pragma once
// Presentation effects: particle systems and keyframed animation clips.
//
// Both advance in their component's every-frame hook, in scaled game time
// (a time scale of 0 freezes them), and are deterministic: particles draw
// from their own seeded generator, never from sy::Random.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TypeInfo.h"

namespace sy {

// ---------------------------------------------------------------- particles

// What the renderer draws: a camera-facing square of `size` world units.
struct LiveParticle {
  Vec3 position;
  float size = 0;
  Color color;
};

// A particle system emits from its object's world position; emitted
// particles move in world space (a moving emitter leaves a trail).
//
//  - play(): starts emitting (when emission is enabled); playing again while
//    playing changes nothing. isPlaying() is true from play() until stop(),
//    or, when `loop` is off, until `duration` has passed and the last
//    particle has died.
//  - stop(): stops emitting at once; particles already out live their life.
//    clear() removes them.
//  - setEnableEmission(false): a playing system keeps playing but emits
//    nothing new until emission is enabled again.
//  - Presets (scene field "preset"): "dust" (a steady puff of brown dust that
//    rises and spreads) and "fireworks" (bursts of coloured sparks that fall
//    and fade). The other scene fields scale a preset and do not depend on
//    their order in the file.
//  - Deactivating the object clears its particles and stops it; activating
//    it again plays it when playOnAwake is set.
class ParticleSystem : public Component {
  SY_COMPONENT(ParticleSystem)
 public:
  struct Settings {
    float rate = 0;             // particles per second, continuous
    float burstInterval = 0;    // > 0: a burst every this many seconds, from play()
    int burstCount = 0;
    float burstRadius = 0;      // bursts centre at a random point this far around...
    float burstHeight = 0;      // ...and this high above the emitter
    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 0, speedMax = 0;
    float upBias = 0;           // 0: any direction, 1: straight up
    float spawnRadius = 0;
    float gravity = 0;          // along world y, units/s^2 (negative falls)
    float drag = 0;             // per second
    float sizeStart = 0.1f, sizeEnd = 0.1f;
    Color colorEnd = Color::clear();     // colours lerp from a start colour to this
    std::vector<Color> colorsStart{Color::white()};  // one picked per particle (per burst for bursts)
    float duration = 5;         // seconds of emission when not looping
    int maxParticles = 500;
    bool additive = false;      // glows: the renderer adds it instead of blending
  };
  static bool presetSettings(const std::string& name, Settings& out);
  static std::vector<std::string> presetNames();

  std::string preset = "dust";
  bool playOnAwake = true;
  bool loop = true;
  bool enableEmission = true;
  float emissionRate = -1;   // < 0: the preset's rate
  float sizeScale = 1;
  float speedScale = 1;
  Color tint = Color::white();
  int seed = 0;              // 0: derived from the object's name

  void play();
  void stop();
  void clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && enableEmission && !finished_; }
  // Particles still alive (playing or not).
  bool isAlive() const { return !particles_.empty(); }
  void setEnableEmission(bool on) { enableEmission = on; }
  // Emits `count` particles now, as one burst would (even when stopped).
  void emit(int count);
  int particleCount() const { return static_cast<int>(particles_.size()); }

  const Settings& settings() const { return settings_; }
  // The live particles as they are to be drawn this frame.
  void collect(std::vector<LiveParticle>& out) const;
  bool additive() const { return settings_.additive; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  // Advances the simulation by `dt` seconds (update() calls it with the frame time).
  void simulate(float dt);

 private:
  struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1;
    Color color;
  };
  void applyPreset();
  void spawn(const Vec3& centre, const Color& c);
  float random01();
  float randomRange(float a, float b) { return a + (b - a) * random01(); }
  Vec3 randomDirection(float upBias);

  Settings settings_;
  std::vector<Particle> particles_;
  uint64_t rng_ = 0;
  bool playing_ = false, finished_ = false;
  float elapsed_ = 0, carry_ = 0, burstTimer_ = 0;
  std::string appliedPreset_;
};

// ---------------------------------------------------------------- animation

// Keyframes of one part of the object: local position, Euler rotation
// (degrees) and scale. Rotations interpolate by their Euler angles, so a key
// pair 0 -> 360 spins a full turn.
struct AnimationKey {
  float time = 0;
  Vec3 position;
  Vec3 euler;
  Vec3 scale = Vec3::one();
};

struct AnimationTrack {
  std::string path;  // child path from the animated object ("Arm", "Body/Arm"); "" is the object
  bool rotation = false;  // keys carry a rotation
  bool scale = false;     // keys carry a scale
  std::vector<AnimationKey> keys;  // sorted by time
  // The key values at `t`: clamped before the first and after the last key.
  AnimationKey sample(float t) const;
};

// Template and scene files give clips as a field:
//   "clips": { "CharAnim_Back": { "length": 1.0, "loop": false,
//              "tracks": [ { "path": "Arm", "keys": [[t, px, py, pz, ex, ey, ez], ...] } ] } }
// A key is [t, px, py, pz] (position only), [t, p.., e..] (with rotation) or
// [t, p.., e.., sx, sy, sz] (with scale); all keys of a track alike. The
// length defaults to the last key's time.
struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

using AnimationClips = std::map<std::string, AnimationClip>;

bool valueToAnimationClips(const Value& v, AnimationClips& out, std::string& err);
Value animationClipsToValue(const AnimationClips& clips);

template <>
struct ValueTraits<AnimationClips> {
  static constexpr const char* kind = "{clip name: {length, loop, tracks}}";
  static bool from(const Value& v, AnimationClips& out, LoadContext*, std::string& e) {
    return valueToAnimationClips(v, out, e);
  }
  static Value to(const AnimationClips& c) { return animationClipsToValue(c); }
};

// Plays one clip at a time on an object's parts.
//  - play(name) starts the clip from its beginning and poses its parts at
//    once; other clips stop. A clip that is already playing goes on without
//    rewinding. An unknown name logs a warning and changes nothing.
//  - Each later frame advances the clip by the frame time and poses the
//    parts. A clip that does not loop stops at its end, leaving the parts in
//    the end pose; a looping one wraps.
//  - stop() stops at the current pose.
class Animation : public Component {
  SY_COMPONENT(Animation)
 public:
  AnimationClips clips;
  std::string clip;               // the default clip
  bool playAutomatically = false; // play the default clip on the first frame

  bool play(const std::string& name);
  bool play() { return play(clip); }
  bool isPlaying(const std::string& name) const { return playing_ && current_ == name; }
  bool isPlaying() const { return playing_; }
  void stop();
  void stop(const std::string& name);
  const std::string& currentClip() const { return current_; }
  float time() const { return time_; }
  // Poses the parts as the clip has them at time `t` (no playing state
  // changes); false for an unknown clip.
  bool sample(const std::string& name, float t);
  const AnimationClip* findClip(const std::string& name) const;

  void start() override;
  void update() override;

 private:
  void pose(const AnimationClip& c, float t);
  std::string current_;
  bool playing_ = false;
  float time_ = 0;
  long startedFrame_ = -1;
  std::vector<std::string> warned_;
};

}  // namespace sy
