/*
 * Checks sound from the samples up: the generated clips and their shared library, sources playing
 * on engine frames, the mixer's resampling and the opening of a device. Without a device, a
 * source's time advances with the frames, so those tests can count exact tenths of a second. With
 * the dummy device, playback runs in real time, so the tests poll with a limit and compare
 * loosely. The driver is chosen through an environment variable, which must be set before the
 * device is opened. The clip library and listener volume are shared by the whole process, so tests
 * reset what they depend on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/Mixer.h"

namespace {

using sy::AudioClip;
using sy::AudioClips;
using sy::AudioSource;

// Each test starts with an empty engine and full volume. Closing the device in TearDown keeps a
// test that stopped early from leaving one open for the next.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::Engine::get().reset();
    sy::AudioListener::setVolume(1);
  }
  void TearDown() override {
    sy::Engine::get().reset();
    sy::Audio::close();
  }
  // Frames of 0.1 s; sources start on their first frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(0.1f);
  }
  AudioSource* source(const char* clip, bool playOnAwake = false) {
    sy::GameObject* o = sy::Engine::get().createObject("speaker");
    auto* s = o->addComponent<AudioSource>();
    // Set before any frame has run, so this is the value the source sees when it starts. A null
    // clip name makes a source with nothing to play.
    s->playOnAwake = playOnAwake;
    s->clip = clip ? AudioClips::get(clip) : nullptr;
    return s;
  }
};

TEST(AudioClipsTest, GeneratedClipsAreDeterministicAndAudible) {
  struct Case {
    const char* name;
    float seconds;
    bool loops;
  } cases[] = {{"music", 8.0f, true}, {"engine", 1.0f, true}, {"crash", 0.9f, false},
               {"click", 0.04f, false}, {"finish", 1.2f, false}};
  // Ties the table to the library: a new generated clip fails here until it gets a row.
  EXPECT_EQ(AudioClips::generatedNames().size(), std::size(cases));
  for (const auto& c : cases) {
    AudioClip a, b;
    ASSERT_TRUE(AudioClips::generate(c.name, a)) << c.name;
    ASSERT_TRUE(AudioClips::generate(c.name, b));
    // Two separate generations must agree sample for sample, so a generator cannot use unseeded
    // randomness or carry state from one call to the next.
    EXPECT_EQ(a.samples, b.samples) << c.name;
    EXPECT_NEAR(a.length(), c.seconds, 1e-3f) << c.name;
    int peak = 0, maxStep = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(a.samples[i])));
      // The largest jump between neighbouring samples is the yardstick for the loop seam below.
      if (i > 0) maxStep = std::max(maxStep, std::abs(a.samples[i] - a.samples[i - 1]));
    }
    EXPECT_GT(peak, 16000) << c.name << " is audible";
    // A peak at the 16-bit limit would suggest flattened wave tops, so it has to stay below.
    EXPECT_LT(peak, 32767) << c.name << " does not clip";
    if (c.loops) {
      // When a loop wraps, the last sample is followed by the first. A jump no larger than those
      // already inside the clip does not stand out as a click.
      int seam = std::abs(a.samples.back() - a.samples.front());
      EXPECT_LE(seam, maxStep) << c.name << " joins without a click";
    }
  }
  AudioClip none;
  EXPECT_FALSE(AudioClips::generate("nope", none));
}

TEST(AudioClipsTest, PreparedInTheBackgroundTheSameAsMadeAtOnce) {
  // Emptied first, so that clips cached by earlier tests cannot stand in for the worker's results.
  AudioClips::clear();
  AudioClips::prepareInBackground();
  AudioClips::prepareInBackground();  // a second call while one runs is harmless
  // A clip put while the worker runs is the one found afterwards.
  auto own = std::make_shared<AudioClip>();
  own->name = "click";
  own->samples = {1, 2, 3};
  AudioClips::put("click", own);
  for (const std::string& name : AudioClips::generatedNames()) {
    SCOPED_TRACE(name);
    sy::AudioClipRef got = AudioClips::get(name);
    ASSERT_NE(got, nullptr);
    if (name == "click") {
      // The worker makes a "click" of its own, but must not overwrite the one put by the test.
      EXPECT_EQ(got, own);
      continue;
    }
    AudioClip made;
    ASSERT_TRUE(AudioClips::generate(name, made));
    EXPECT_EQ(got->samples, made.samples);
    // A second lookup gives the same object, not an equal copy.
    EXPECT_EQ(got, AudioClips::get(name));
  }
  // Clearing while a worker runs waits for it; nothing it made survives.
  AudioClips::prepareInBackground();
  AudioClips::clear();
  // After the clear the library makes a fresh "click", so the test's three-sample clip is gone.
  // The last clear keeps these clips from reaching other tests.
  EXPECT_NE(AudioClips::get("click"), own);
  AudioClips::clear();
}

TEST(AudioClipsTest, LookupsShareClipsAndReportUnknownNamesOnce) {
  EXPECT_EQ(AudioClips::get("click"), AudioClips::get("click"));
  sy::log::Capture cap;
  EXPECT_EQ(AudioClips::get("trumpet"), nullptr);
  EXPECT_EQ(AudioClips::get("trumpet"), nullptr);
  // The failed name is remembered: two lookups, one error. A source asking again and again does
  // not flood the log.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);

  sy::AudioClipRef c;
  std::string err;
  EXPECT_TRUE(sy::ValueTraits<sy::AudioClipRef>::from(sy::Value("crash"), c, nullptr, err));
  EXPECT_EQ(c->name, "crash");
  // An empty value is a valid way to say "no clip" and succeeds with null, while an unknown name
  // fails and fills in the error text.
  EXPECT_TRUE(sy::ValueTraits<sy::AudioClipRef>::from(sy::Value(), c, nullptr, err));
  EXPECT_EQ(c, nullptr);
  EXPECT_FALSE(sy::ValueTraits<sy::AudioClipRef>::from(sy::Value("trumpet"), c, nullptr, err));
  EXPECT_EQ(err, "no audio clip 'trumpet'");

  auto mine = std::make_shared<AudioClip>();
  mine->name = "beep";
  mine->samples.assign(100, 1000);
  AudioClips::put("beep", mine);
  EXPECT_EQ(AudioClips::get("beep"), mine);
}

TEST_F(AudioTest, OneShotPlaysForItsLengthAtItsPitch) {
  // "crash" lasts 0.9 s: at pitch 1 it is over after the ninth 0.1-s frame of play.
  for (float pitch : {1.0f, 2.0f}) {
    // Called again by hand so that the second pitch also begins with an empty engine.
    SetUp();
    AudioSource* s = source("crash");
    s->pitch = pitch;
    frames(1);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    int played = 0;
    // The limit of 100 frames turns a clip that never ends into a failed count instead of a hang.
    while (s->isPlaying() && played < 100) {
      frames(1);
      ++played;
    }
    // At pitch 2 the 0.9 s take 0.45 s: four frames reach only 0.4 s, so the fifth ends it.
    EXPECT_EQ(played, pitch == 1.0f ? 9 : 5) << pitch;
    EXPECT_EQ(s->time(), 0.0f);
  }
}

TEST_F(AudioTest, LoopKeepsPlayingAndStopEndsIt) {
  AudioSource* s = source("engine");
  s->loop = true;
  frames(1);
  s->play();
  frames(25);  // 2.5 s of a 1-s clip
  EXPECT_TRUE(s->isPlaying());
  // Two full rounds of the 1-s clip are taken off: 2.5 - 2 = 0.5.
  EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DelayedPlayWaitsThenPlays) {
  AudioSource* s = source("finish");
  frames(1);
  s->playDelayed(0.5f);
  EXPECT_TRUE(s->isPlaying()) << "scheduled counts as playing";
  EXPECT_TRUE(s->isWaiting());
  // Four frames use 0.4 s of the 0.5-s delay, and the clip's own time stays at 0. The fifth ends
  // the wait, and only the frame after it moves the clip on by 0.1 s.
  frames(4);
  EXPECT_TRUE(s->isWaiting());
  EXPECT_EQ(s->time(), 0.0f);
  frames(1);
  EXPECT_FALSE(s->isWaiting());
  EXPECT_TRUE(s->isPlaying());
  frames(1);
  EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
}

TEST_F(AudioTest, BackgroundMusicSequenceStartsAtOnceAndLoops) {
  // Stop, set the clip, play after 0.5 s, play, then loop: play() cancels the delay.
  sy::GameObject* o = sy::Engine::get().createObject("music");
  auto* s = o->addComponent<AudioSource>();
  frames(1);
  s->stop();
  s->clip = AudioClips::get("music");
  s->playDelayed(0.5f);
  s->play();
  // Loop is set after play has begun and must still take effect when the clip reaches its end.
  s->loop = true;
  EXPECT_FALSE(s->isWaiting());
  frames(100);  // 10 s of an 8-s loop
  EXPECT_TRUE(s->isPlaying());
  // 10 s less one round of 8 s leaves 2. Had the delay still counted, the result would be 1.5.
  EXPECT_NEAR(s->time(), 2.0f, 1e-3f);
}

TEST_F(AudioTest, SoundIgnoresTheTimeScale) {
  AudioSource* s = source("crash");
  frames(1);
  // At scale 0 game time stands still, yet ten frames make 1 s of real frame time, enough to
  // finish the 0.9-s clip.
  sy::Time::setTimeScale(0);
  s->play();
  frames(10);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, EnablingAndDisablingFollowPlayOnAwake) {
  AudioSource* s = source("engine", true);
  s->loop = true;
  // Switching the object off and on triggers the enable step without running a frame.
  s->gameObject().setActive(false);
  s->gameObject().setActive(true);
  EXPECT_TRUE(s->isPlaying()) << "plays on enable";
  s->gameObject().setActive(false);
  EXPECT_FALSE(s->isPlaying()) << "deactivating stops it";

  sy::log::Capture cap;
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(cap.contains(sy::log::Level::Warning, "cannot play a disabled audio source on 'speaker'"));

  AudioSource* silent = source(nullptr, true);
  silent->gameObject().setActive(false);
  silent->gameObject().setActive(true);
  // With no clip, neither enabling nor an explicit play starts anything.
  silent->play();
  EXPECT_FALSE(silent->isPlaying()) << "nothing to play";
}

TEST_F(AudioTest, ListenerVolumeIsClamped) {
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {NAN, 0}, {0, 0}, {1, 1}};
  for (const auto& c : cases) {
    sy::AudioListener::setVolume(c.in);
    EXPECT_EQ(sy::AudioListener::volume(), c.out) << c.in;
  }
}

TEST(AudioMixerTest, ResamplerFollowsPitchGainAndLoop) {
  AudioClip ramp;
  ramp.sampleRate = 44100;
  // Each sample is 1000 times its position, so an output value shows where the cursor read: 500
  // means halfway between the first two samples.
  ramp.samples = {0, 1000, 2000, 3000};
  struct Case {
    float pitch, gain;
    bool loop;
    std::vector<int16_t> left;  // first channel of 6 frames
  } cases[] = {
      {1, 1, false, {0, 1000, 2000, 3000, 0, 0}},
      {0.5f, 1, false, {0, 500, 1000, 1500, 2000, 2500}},
      {2, 1, false, {0, 2000, 0, 0, 0, 0}},
      {1, 0.5f, false, {0, 500, 1000, 1500, 0, 0}},
      {1, 1, true, {0, 1000, 2000, 3000, 0, 1000}},
      {1.5f, 1, true, {0, 1500, 3000, 500, 2000, 1500}},  // 4.5 wraps to 0.5; 3.5 reads halfway back to 0
  };
  for (const auto& c : cases) {
    // The cursor carries the position and the finished flag between calls, so each case needs a
    // new one.
    sy::audio::Cursor cur;
    int16_t out[12];
    sy::audio::render(ramp, cur, {c.gain, c.pitch, c.loop}, 44100, 2, out, 6);
    for (int f = 0; f < 6; ++f) {
      EXPECT_EQ(out[f * 2], c.left[f]) << "pitch " << c.pitch << " frame " << f;
      EXPECT_EQ(out[f * 2 + 1], out[f * 2]) << "both channels";
    }
    // At pitch 0.5 six frames only bring the cursor to position 3, still inside the four samples.
    // The other cases without a loop run past the end, and a looping one never finishes.
    EXPECT_EQ(cur.finished, !c.loop && c.pitch >= 1) << c.pitch;
  }
  // Output at 22050 Hz steps through a 44100-Hz clip twice as fast.
  sy::audio::Cursor cur;
  int16_t mono[2];
  // The step is 44100 / 22050 = 2 samples a frame, so the second frame reads position 2.
  sy::audio::render(ramp, cur, {1, 1, false}, 22050, 1, mono, 2);
  EXPECT_EQ(mono[1], 2000);
}

TEST_F(AudioTest, SilentDeviceStartsAndStopsVoices) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(sy::Audio::open());
  EXPECT_EQ(sy::Audio::driver(), "dummy");
  AudioSource* hum = source("engine");
  hum->loop = true;
  AudioSource* tick = source("click");
  frames(1);
  hum->play();
  tick->play();
  EXPECT_EQ(sy::Audio::activeVoices(), 2);
  hum->pitch = 1.8f;
  hum->volume = 0.3f;
  sy::AudioListener::setVolume(0.5f);
  // The dummy driver plays in real time: wait for the 40-ms tick to end.
  for (int i = 0; i < 200 && tick->isPlaying(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    frames(1);
  }
  EXPECT_FALSE(tick->isPlaying());
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_EQ(sy::Audio::activeVoices(), 1);
  hum->stop();
  // Stopping gives up the voice at once, with no frame in between.
  EXPECT_EQ(sy::Audio::activeVoices(), 0);
  sy::Audio::close();
  EXPECT_FALSE(sy::Audio::isOpen());
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, NoSoundDeviceFallsBackToTheSilentDriver) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  sy::log::Capture cap;
  ASSERT_TRUE(sy::Audio::open());
  EXPECT_EQ(sy::Audio::driver(), "dummy");
  EXPECT_TRUE(cap.containsSubstring("no sound device ("));
  // A machine without sound is a normal case: the fallback is logged, but not as an error, and
  // open still succeeds.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 0u);
  sy::Audio::close();
  unsetenv("SDL_AUDIODRIVER");
}

// Waits (in real time) for a background open to be taken over.
bool settles() {
  // Gives up after 500 waits of 10 ms, about 5 s. No frame runs meanwhile, so isOpen alone has to
  // show that the background open is done.
  for (int i = 0; i < 500; ++i) {
    if (sy::Audio::isOpen()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(AudioTest, SourcesPlayingBeforeABackgroundOpenJoinItAtTheirPlace) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSource* music = source("music");
  music->loop = true;
  AudioSource* tick = source("click");
  frames(1);
  music->play();
  tick->play();
  frames(3);  // 0.3 s into the music; the tick (0.04 s) is over
  const float before = music->time();
  EXPECT_GT(before, 0.25f);
  EXPECT_FALSE(tick->isPlaying());
  sy::Audio::openInBackground();
  ASSERT_TRUE(settles());
  EXPECT_EQ(sy::Audio::driver(), "dummy");
  // A source already playing gets its voice on a frame after the device has opened, not at the
  // moment of opening.
  frames(1);
  EXPECT_EQ(sy::Audio::activeVoices(), 1) << "the music joins, the finished tick does not";
  frames(1);
  // Taken up where it was, not from the start (the dummy device plays in
  // real time, so a little further at most).
  EXPECT_GE(music->time(), before - 1e-3f);
  // Up to a second of slack for real-time play. The music lasts 8 s, so it cannot have wrapped
  // back to a small time here.
  EXPECT_LT(music->time(), before + 1.0f);
  EXPECT_TRUE(music->isPlaying());
  sy::Audio::close();
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, BackgroundOpenFallsBackAndCloseWaitsForIt) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  sy::log::Capture cap;
  sy::Audio::openInBackground();
  ASSERT_TRUE(settles());
  EXPECT_EQ(sy::Audio::driver(), "dummy");
  EXPECT_TRUE(cap.containsSubstring("no sound device ("));
  EXPECT_EQ(cap.count(sy::log::Level::Error), 0u);
  sy::Audio::close();
  EXPECT_FALSE(sy::Audio::isOpen());
  // Closed at once after asking: no device is left open, and a later open works.
  sy::Audio::openInBackground();
  // Close comes while the open may still be running and has to wait for it; otherwise the worker
  // could leave a device open afterwards.
  sy::Audio::close();
  EXPECT_FALSE(sy::Audio::isOpen());
  EXPECT_EQ(sy::Audio::activeVoices(), 0);
  // The bad driver name is still set, so this direct open goes through the fallback as well, and a
  // source can then get a voice as usual.
  ASSERT_TRUE(sy::Audio::open());
  AudioSource* hum = source("engine");
  hum->loop = true;
  frames(1);
  hum->play();
  EXPECT_EQ(sy::Audio::activeVoices(), 1);
  sy::Audio::close();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
