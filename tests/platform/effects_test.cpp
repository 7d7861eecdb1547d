/*
 * Drives particle systems and animation clips in small time steps and checks particle counts,
 * colours, poses and log warnings. The particle tests build one emitter and mostly step it
 * directly with simulate(); those about time scale, activation or scene files go through whole
 * engine frames instead. The animation tests parse clips from JSON, most of them onto a parent
 * with a child part, and compare the transforms with poses worked out from the keys. They share
 * one engine, which the fixture resets before and after each test, so no object pointer may be
 * used past a reset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

using sy::Animation;
using sy::AnimationClips;
using sy::ParticleSystem;
using sy::Vec3;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { sy::Engine::get().reset(); }
  void TearDown() override { sy::Engine::get().reset(); }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(dt);
  }
  // The fixed default seed keeps the particle tests repeatable. Setting the object active at the
  // end is what runs the creation hooks, so with playOnAwake the system is already playing on
  // return.
  ParticleSystem* system(const std::string& preset, bool playOnAwake = false, int seed = 1) {
    sy::GameObject* o = sy::Engine::get().createObject("ps");
    o->setActive(false);  // fields first, then the creation hooks, as a scene file does
    auto* p = o->addComponent<ParticleSystem>();
    p->preset = preset;
    p->playOnAwake = playOnAwake;
    p->seed = seed;
    o->setActive(true);
    return p;
  }
  static AnimationClips parse(const char* json) {
    AnimationClips c;
    std::string err;
    EXPECT_TRUE(sy::valueToAnimationClips(sy::Value::parseJson(json), c, err)) << err;
    return c;
  }
};

// ---------------------------------------------------------------- particles

TEST_F(EffectsTest, EmitsAtItsRateOnlyWhilePlayingAndEmitting) {
  // One particle per 0.05-s step; none lives less than 0.8 s, so none dies here.
  ParticleSystem* p = system("dust");
  p->emissionRate = 20;
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) p->simulate(0.05f);
  };
  EXPECT_FALSE(p->isPlaying());
  steps(5);
  EXPECT_EQ(p->particleCount(), 0) << "not playing";
  p->play();
  steps(5);
  EXPECT_EQ(p->particleCount(), 5);
  p->setEnableEmission(false);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FALSE(p->isEmitting());
  steps(3);
  EXPECT_EQ(p->particleCount(), 5) << "emission off: nothing new";
  p->setEnableEmission(true);
  steps(3);
  // 5 + 3, not 11: the three steps without emission are not made up for later.
  EXPECT_EQ(p->particleCount(), 8);
}

TEST_F(EffectsTest, StopLetsParticlesLiveOutTheirLife) {
  ParticleSystem* p = system("dust");
  p->play();
  for (int i = 0; i < 10; ++i) p->simulate(0.1f);
  ASSERT_GT(p->particleCount(), 10);
  p->stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->isAlive());
  const int before = p->particleCount();
  p->simulate(0.1f);
  EXPECT_LE(p->particleCount(), before) << "no new ones";
  for (int i = 0; i < 14; ++i) p->simulate(0.1f);  // longer than the longest life (1.3 s)
  EXPECT_FALSE(p->isAlive());
  p->play();
  p->play();  // playing again changes nothing
  p->simulate(0.1f);
  // 0.1 s at 25 per second makes 2.5, and only whole particles are born, so 2.
  EXPECT_EQ(p->particleCount(), 2) << "25 per second from a fresh start";
}

TEST_F(EffectsTest, FireworksBurstAndFall) {
  ParticleSystem* p = system("fireworks");
  EXPECT_TRUE(p->additive());
  p->play();
  // The step is so short that particles seen after it can only come from a burst due at time zero.
  p->simulate(0.01f);
  EXPECT_EQ(p->particleCount(), p->settings().burstCount) << "the first burst comes at once";
  // Sparks fly apart, so a single one tells little about falling; the mean height of all of them
  // does. It needs at least one live particle, since it divides by their number.
  auto centroidY = [&] {
    std::vector<sy::LiveParticle> live;
    p->collect(live);
    float y = 0;
    for (auto& l : live) y += l.position.y;
    return y / static_cast<float>(live.size());
  };
  const float start = centroidY();
  EXPECT_GT(start, 3.0f) << "bursts go off above the emitter";
  // Another burst would add to the count and lift the mean height, which would spoil both checks
  // below.
  p->stop();  // no more bursts; the sparks of this one live at least 1.1 s
  for (int i = 0; i < 10; ++i) p->simulate(0.1f);
  EXPECT_EQ(p->particleCount(), p->settings().burstCount);
  EXPECT_LT(centroidY(), start - 0.5f) << "they fall";
  std::vector<sy::LiveParticle> live;
  p->collect(live);
  ASSERT_FALSE(live.empty());
  EXPECT_LT(live[0].size, p->settings().sizeStart) << "sparks shrink";
  EXPECT_LT(live[0].color.a, 1.0f) << "and fade";
}

TEST_F(EffectsTest, NonLoopingSystemEndsAfterItsDurationAndLastParticle) {
  ParticleSystem* p = system("fireworks");
  p->loop = false;
  p->play();
  float t = 0;
  while (p->isEmitting() && t < 10) {
    p->simulate(0.1f);
    t += 0.1f;
  }
  // Time moves in 0.1-s steps here, so the end may be noticed up to one step late; the other 0.01
  // is for rounding.
  EXPECT_NEAR(t, p->settings().duration, 0.11f);
  // After stop(), isPlaying() is false at once; a system that runs out of its duration plays on
  // until its last particle is gone.
  EXPECT_TRUE(p->isPlaying()) << "still playing while sparks remain";
  while (p->isPlaying() && t < 20) {
    p->simulate(0.1f);
    t += 0.1f;
  }
  EXPECT_FALSE(p->isAlive());
  // The last spark is born no later than the duration and lives at most lifetimeMax; 0.2 allows
  // for two steps of lateness.
  EXPECT_LE(t, p->settings().duration + p->settings().lifetimeMax + 0.2f);
}

TEST_F(EffectsTest, SameSeedSameParticles) {
  auto run = [&](int seed) {
    // Resets the engine, so each run starts from the same state and only the seed can make a
    // difference. The particles are returned by value and outlive the reset.
    SetUp();
    ParticleSystem* p = system("fireworks", false, seed);
    p->play();
    for (int i = 0; i < 12; ++i) p->simulate(0.05f);
    std::vector<sy::LiveParticle> live;
    p->collect(live);
    return live;
  };
  auto a = run(3), b = run(3), c = run(4);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].color, b[i].color);
  }
  ASSERT_FALSE(c.empty());
  EXPECT_NE(a[0].position, c[0].position);
}

TEST_F(EffectsTest, CapsTimeScaleAndActivation) {
  ParticleSystem* p = system("dust", true);
  EXPECT_TRUE(p->isPlaying()) << "plays on awake";
  // 0.5 s at this rate asks for 500 particles, so the cap decides the count.
  p->emissionRate = 1000;
  frames(5);
  EXPECT_EQ(p->particleCount(), p->settings().maxParticles);
  sy::Time::setTimeScale(0);
  std::vector<sy::LiveParticle> a, b;
  p->collect(a);
  frames(3);
  p->collect(b);
  EXPECT_EQ(a[0].position, b[0].position) << "frozen while paused";
  sy::Time::setTimeScale(1);

  p->gameObject().setActive(false);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 0);
  // playOnAwake applies to this second activation as well as the first, so the system starts again
  // without a call to play().
  p->gameObject().setActive(true);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(EffectsTest, UnknownPresetFallsBackToDust) {
  // Must be open before the system is made, or a warning logged during activation would be missed.
  sy::log::Capture cap;
  ParticleSystem* p = system("confetti");
  sy::ParticleSystem::Settings dust;
  ASSERT_TRUE(sy::ParticleSystem::presetSettings("dust", dust));
  EXPECT_EQ(p->settings().rate, dust.rate);
  EXPECT_TRUE(cap.contains(sy::log::Level::Warning, "unknown particle preset 'confetti' on 'ps'; using 'dust'"));
  p->preset = "fireworks";  // a preset changed at run time applies on the next frame
  frames(2);
  EXPECT_TRUE(p->additive());
}

TEST_F(EffectsTest, EmitWorksWhileStoppedAndScalesApply) {
  ParticleSystem* p = system("dust");
  p->sizeScale = 2;
  p->tint = sy::Color(1, 0, 0, 1);
  // emit() needs neither play() nor a step. The seven are there at once and have not aged, which
  // is why the size is exactly sizeStart times the scale.
  p->emit(7);
  std::vector<sy::LiveParticle> live;
  p->collect(live);
  ASSERT_EQ(live.size(), 7u);
  EXPECT_FLOAT_EQ(live[0].size, p->settings().sizeStart * 2);
  EXPECT_EQ(live[0].color.g, 0.0f);
  EXPECT_FALSE(p->isPlaying());
}

// ---------------------------------------------------------------- animation

const char* kArmClips = R"({
  "Lift": { "length": 1.0, "tracks": [
    { "path": "Arm", "keys": [[1, 0, 2, 0, 80, 0, 0], [0, 0, 0, 0, 0, 0, 0], [0.5, 1, 1, 0, 40, 0, 0]] } ] },
  "Spin": { "loop": true, "tracks": [ { "path": "", "keys": [[0, 0, 0, 0, 0, 0, 0], [2, 0, 0, 0, 0, 360, 0]] } ] },
  "Grow": { "tracks": [ { "path": "Arm", "keys": [[0, 0, 0, 0, 0, 0, 0, 1, 1, 1], [1, 0, 0, 0, 0, 0, 0, 3, 1, 1]] } ] }
})";

// The object with the Animation, its child and the component. Track paths are looked up from root:
// "Arm" reaches the child, an empty path root itself.
struct Rig {
  sy::GameObject* root;
  sy::Transform* arm;
  Animation* anim;
};

Rig makeRig() {
  sy::GameObject* root = sy::Engine::get().createObject("driver");
  sy::GameObject* arm = sy::Engine::get().createObject("Arm", root);
  auto* a = root->addComponent<Animation>();
  std::string err;
  EXPECT_TRUE(sy::valueToAnimationClips(sy::Value::parseJson(kArmClips), a->clips, err)) << err;
  return {root, &arm->transform(), a};
}

TEST_F(EffectsTest, TrackSamplesAtAndBetweenKeys) {
  AnimationClips clips = parse(kArmClips);
  const sy::AnimationTrack& tr = clips.at("Lift").tracks.at(0);
  ASSERT_EQ(tr.keys.size(), 3u);
  EXPECT_EQ(tr.keys[1].time, 0.5f) << "keys are sorted by time";
  struct Case {
    float t;
    Vec3 pos;
    float ex;
  } cases[] = {{-1, {0, 0, 0}, 0},  {0, {0, 0, 0}, 0},    {0.25f, {0.5f, 0.5f, 0}, 20},
               {0.5f, {1, 1, 0}, 40}, {0.75f, {0.5f, 1.5f, 0}, 60}, {1, {0, 2, 0}, 80},
               {3, {0, 2, 0}, 80}};
  // Times outside the keys hold the nearest end key. At 0.75, halfway from (1, 1, 0) to (0, 2, 0),
  // the position is (0.5, 1.5, 0), and the x angle is halfway from 40 to 80, so 60.
  for (const auto& c : cases) {
    sy::AnimationKey k = tr.sample(c.t);
    EXPECT_EQ(k.position, c.pos) << c.t;
    EXPECT_FLOAT_EQ(k.euler.x, c.ex) << c.t;
  }
  EXPECT_EQ(clips.at("Spin").length, 2.0f) << "length from the last key";
}

TEST_F(EffectsTest, PlayPosesAtOnceAndAdvancesWithTheFrames) {
  Rig r = makeRig();
  frames(1);
  // A place where no clip puts the arm, so the check after play() passes only if play() itself set
  // the pose.
  r.arm->setLocalPosition({9, 9, 9});
  ASSERT_TRUE(r.anim->play("Lift"));
  EXPECT_EQ(r.arm->localPosition(), Vec3(0, 0, 0)) << "first pose at once";
  frames(1);
  EXPECT_NEAR(r.anim->time(), 0.1f, 1e-6f);
  frames(4);  // 0.5 s
  EXPECT_NEAR(r.arm->localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(r.arm->localPosition().y, 1.0f, 1e-5f);
  EXPECT_NEAR(r.arm->localEulerAngles().x, 40.0f, 1e-3f);
  EXPECT_TRUE(r.anim->isPlaying("Lift"));
  frames(6);  // past the end
  EXPECT_FALSE(r.anim->isPlaying());
  EXPECT_EQ(r.arm->localPosition(), Vec3(0, 2, 0)) << "stays in the end pose";
  EXPECT_NEAR(r.arm->localEulerAngles().x, 80.0f, 1e-3f);
}

TEST_F(EffectsTest, PlayingTheCurrentClipDoesNotRewindAndOthersSwitch) {
  Rig r = makeRig();
  frames(1);
  r.anim->play("Lift");
  frames(3);
  // A second play() of the running clip leaves its time at 0.3 s; switching to another clip starts
  // from 0.
  r.anim->play("Lift");
  EXPECT_NEAR(r.anim->time(), 0.3f, 1e-5f);
  r.anim->play("Grow");
  EXPECT_FALSE(r.anim->isPlaying("Lift"));
  EXPECT_TRUE(r.anim->isPlaying("Grow"));
  EXPECT_EQ(r.anim->time(), 0.0f);
  // Halfway through Grow, whose x scale goes from 1 to 3 in one second, so 2.
  frames(5);
  EXPECT_NEAR(r.arm->localScale().x, 2.0f, 1e-5f);
  r.anim->stop();
  frames(2);
  EXPECT_NEAR(r.arm->localScale().x, 2.0f, 1e-5f) << "stop keeps the pose";

  sy::log::Capture cap;
  EXPECT_FALSE(r.anim->play("CharAnim_Nope"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Warning, "'driver' has no animation clip 'CharAnim_Nope'"));
  EXPECT_FALSE(r.anim->isPlaying());
}

TEST_F(EffectsTest, LoopingClipWrapsAndSpinsByEulerAngles) {
  Rig r = makeRig();
  frames(1);
  r.anim->play("Spin");
  frames(25);  // 2.5 s of a 2-s loop
  EXPECT_TRUE(r.anim->isPlaying("Spin"));
  // 2.5 s wraps to 0.5 s, a quarter of the 2-s turn: 90 degrees.
  EXPECT_NEAR(r.anim->time(), 0.5f, 1e-4f);
  EXPECT_NEAR(r.root->transform().localEulerAngles().y, 90.0f, 1e-3f);
  // Keys at 0 and 360 degrees are the same orientation, so blending rotations instead of angles
  // would not turn the object at all.
  ASSERT_TRUE(r.anim->sample("Spin", 1.0f));
  EXPECT_NEAR(r.root->transform().localEulerAngles().y, 180.0f, 1e-3f) << "0 -> 360 turns through 180";
}

TEST_F(EffectsTest, MissingPartsWarnOnce) {
  sy::GameObject* lone = sy::Engine::get().createObject("lone");
  auto* a = lone->addComponent<Animation>();
  a->clips = parse(kArmClips);
  sy::log::Capture cap;
  frames(1);
  a->play("Lift");
  frames(3);
  EXPECT_EQ(cap.count(sy::log::Level::Warning), 1u);
  EXPECT_TRUE(cap.containsSubstring("no part 'Arm'"));
}

TEST_F(EffectsTest, MalformedClipsAreNamed) {
  // The error text is only the start of the expected message; tracks and keys are numbered from 0.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"A": {"tracks": [{"keys": [[0, 1, 2]]}]}})", "clip 'A': track 0: key 0: expected [t, px, py, pz]"},
      {R"({"A": {"tracks": [{"keys": [[0, 1, 2, 3], [1, 1, 2, 3, 0, 0, 0]]}]}})",
       "clip 'A': track 0: key 1: every key of a track has the same number of values"},
      {R"({"A": {"length": -1}})", "clip 'A': length: expected a number from 0"},
      {R"({"A": {"lenght": 1}})", "clip 'A': unknown key 'lenght'"},
      {R"({"A": {"tracks": [{"path": "Arm"}]}})", "clip 'A': track 0: keys: expected a list of keys"},
      {R"({"A": {"tracks": [{"keys": [["x", 0, 0, 0]]}]}})", "clip 'A': track 0: key 0: expected numbers"},
      {R"([1])", "expected an object of clips by name, got array"},
  };
  for (const auto& c : cases) {
    AnimationClips out;
    std::string err;
    EXPECT_FALSE(sy::valueToAnimationClips(sy::Value::parseJson(c.json), out, err)) << c.json;
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
  }
  // What a state dump writes reads back the same.
  AnimationClips clips = parse(kArmClips), back;
  std::string err;
  ASSERT_TRUE(sy::valueToAnimationClips(sy::animationClipsToValue(clips), back, err)) << err;
  EXPECT_EQ(sy::animationClipsToValue(back), sy::animationClipsToValue(clips));
}

TEST_F(EffectsTest, SceneFilesSetPresetsAndClips) {
  sy::Engine::get().setAssetRoot(STUNTYARD_FIXTURE_DIR "/effects");
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Effects"));
  auto* fw = sy::Engine::get().find("FireWorks")->getComponent<ParticleSystem>();
  auto* dust = sy::Engine::get().find("Dust")->getComponent<ParticleSystem>();
  ASSERT_TRUE(fw && dust);
  EXPECT_FALSE(fw->isPlaying());
  EXPECT_TRUE(fw->additive());
  EXPECT_TRUE(dust->isPlaying());
  auto* anim = sy::Engine::get().find("charwithanim")->getComponent<Animation>();
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->clips.size(), 2u);
  frames(1);  // playAutomatically plays the default clip on the first frame
  EXPECT_TRUE(anim->isPlaying("CharAnim_Back"));
  frames(6);
  // One frame above and six here make 0.7 s, so 7 particles.
  EXPECT_EQ(dust->particleCount(), 7) << "10 per second from the scene field";
  // An angle of -54 degrees is read back as 306.
  EXPECT_NEAR(sy::Engine::get().find("Arm")->transform().localEulerAngles().x, 360.0f - 54.0f, 1e-2f);
}

}  // namespace
