#pragma once
// Sound: clips, sources that play them, and the listener's global volume.
//
// Clips are made in code at first use (no sound files ship with the game):
//   "music"   8 s seamless loop, 120 bpm, for the menus and the courses
//   "engine"  1 s seamless hum; follow the engine speed with pitch and volume
//   "crash"   0.9 s noise burst with a low thump
//   "click"   short tick for buttons
//   "finish"  1.2 s rising jingle for the level complete
// Scene files name clips by these names (or any name code has put()).
//
// An AudioSource keeps its own playing state from the frame clock in
// unscaled seconds, so it behaves the same headless, on a machine without a
// sound device, and with one: isPlaying() is true from play() (or
// playDelayed(), while the delay runs) until stop(), or until a clip that
// does not loop has played to its end at the current pitch. Sound, like the
// real thing, does not slow down with the time scale. Sources advance in
// their every-frame hook; disabling a source or deactivating its object
// stops it, and enabling it again replays it when playOnAwake is set.
//
// Audio::open() starts the device (windowed runs only). When no device can
// be opened the mixer falls back to SDL's silent "dummy" driver, and when
// even that fails the game runs on without sound; neither is an error.
// Finding a device can take a tenth of a second, so the game asks for it
// with Audio::openInBackground() and draws its first frames meanwhile; a
// source that began before the device was there joins it at its place in
// the clip. While the worker runs nothing else may start or stop SDL
// subsystems or set SDL hints (the window is opened before).
// Mixing happens on SDL's audio thread; everything else here is main-thread.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TypeInfo.h"

namespace sy {

// Mono 16-bit samples.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClips {
 public:
  // The clip of that name (generated on first use, then shared); null with
  // one logged error per unknown name.
  static AudioClipRef get(const std::string& name);
  static bool exists(const std::string& name);
  // Makes every generated clip on a worker thread (the music alone takes
  // tens of milliseconds), for a start-up that has other work meanwhile;
  // the first get() waits for it.
  static void prepareInBackground();
  // Makes `name` find this clip from now on.
  static void put(const std::string& name, AudioClipRef clip);
  static std::vector<std::string> generatedNames();
  // The generator itself (deterministic): false for an unknown name.
  static bool generate(const std::string& name, AudioClip& out);
  static void clear();
};

// Scene files give clips by name; null or "" is no clip.
template <>
struct ValueTraits<AudioClipRef> {
  static constexpr const char* kind = "audio clip name";
  static bool from(const Value& v, AudioClipRef& out, LoadContext*, std::string& e);
  static Value to(const AudioClipRef& c) { return c ? Value(c->name) : Value(); }
};

class AudioSource : public Component {
  SY_COMPONENT(AudioSource)
 public:
  AudioClipRef clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1, times the listener's volume
  float pitch = 1.0f;   // playback speed; 2 is an octave up (clamped to 0.05..4)
  bool playOnAwake = true;
  bool mute = false;

  // From the start of the clip, at once (cancels a pending delay).
  void play();
  // From the start of the clip after `seconds` (unscaled); replaces any
  // playback in progress.
  void playDelayed(float seconds);
  void stop();
  // For scene controls (a slider driving an engine hum); clamped as above.
  void setVolume(float v) { volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
  void setPitch(float p) { pitch = std::isfinite(p) ? std::clamp(p, 0.05f, 4.0f) : 1.0f; }
  // Playing, or waiting out a delay.
  bool isPlaying() const { return state_ != State::Stopped; }
  bool isWaiting() const { return state_ == State::Waiting; }
  // Seconds into the clip (0 while stopped or waiting).
  float time() const { return static_cast<float>(position_); }

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onDestroy() override;

 private:
  friend class AudioListener;
  enum class State { Stopped, Waiting, Playing };
  void begin();
  void pushToVoice();
  void releaseVoice();
  State state_ = State::Stopped;
  double delay_ = 0;
  double position_ = 0;
  int voice_ = -1;
  uint32_t deviceEpoch_ = 0;  // the device this source last asked for a voice
};

// The listener: one global volume for every source. Scene cameras may carry
// the component; the volume belongs to the class.
class AudioListener : public Component {
  SY_COMPONENT(AudioListener)
 public:
  // Clamped to 0..1.
  static void setVolume(float v);
  static float volume();
};

class Audio {
 public:
  // Opens the sound device (see the top of this file). True when a device,
  // even the silent dummy one, is open.
  static bool open();
  // The same open on a worker thread (see the top of this file); open(),
  // close() and isOpen() take it over.
  static void openInBackground();
  static void close();
  static bool isOpen();
  // SDL's audio driver in use ("pulseaudio", "alsa", "dummy"; "" when closed).
  static std::string driver();
  // Voices the mixer is playing right now (diagnostics, tests).
  static int activeVoices();
};

}  // namespace sy
