/*
 * Holds the store of named clips, the playing state of each source, and the volume shared by all
 * of them. play() and playDelayed() lead to begin(), which asks the mixer for a voice; update()
 * then follows that voice, or counts time itself while there is none, until stop(). The clip store
 * may be filled by a worker thread, which is joined before its results enter the map.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/Mixer.h"

namespace sy {

// ---------------------------------------------------------------- clips

namespace {
struct ClipStore {
  std::map<std::string, AudioClipRef> clips;
  // Names already reported as unknown, so that each is logged once.
  std::set<std::string> reported;
  // Clips made by prepareInBackground(), the worker's until it is joined.
  std::thread worker;
  std::vector<std::pair<std::string, AudioClipRef>> prepared;
  ~ClipStore() {
    // Destroying a thread that is still joinable would terminate the program.
    if (worker.joinable()) worker.join();
  }
};
ClipStore& store() {
  static ClipStore s;
  return s;
}
// Waits for the worker, if any, and keeps what it made; a clip put() in the
// meantime stays.
void takePrepared(ClipStore& s) {
  // Not joinable means that no worker was started or that its clips have already been taken.
  if (!s.worker.joinable()) return;
  s.worker.join();
  for (auto& [name, clip] : s.prepared) s.clips.emplace(name, std::move(clip));
  s.prepared.clear();
}
float gListenerVolume = 1.0f;
}  // namespace

void AudioClips::prepareInBackground() {
  ClipStore& s = store();
  // A worker whose clips have not been taken yet is left to it; a second call starts nothing.
  if (s.worker.joinable()) return;
  std::vector<std::string> names;
  for (const std::string& n : generatedNames())
    if (!s.clips.count(n)) names.push_back(n);
  // The names are copied because the local list is gone once this returns; the store is static and
  // can be referred to. The worker writes only `prepared`, so the main thread may read `clips`
  // meanwhile.
  s.worker = std::thread([&s, names] {
    for (const std::string& n : names) {
      auto clip = std::make_shared<AudioClip>();
      if (generate(n, *clip)) s.prepared.emplace_back(n, std::move(clip));
    }
  });
}

AudioClipRef AudioClips::get(const std::string& name) {
  ClipStore& s = store();
  takePrepared(s);
  if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
  auto clip = std::make_shared<AudioClip>();
  if (!generate(name, *clip)) {
    // insert() reports true only the first time a name is added.
    if (s.reported.insert(name).second) log::error("no audio clip '" + name + "'");
    return nullptr;
  }
  s.clips[name] = clip;
  return clip;
}

bool AudioClips::exists(const std::string& name) {
  // Need not wait for the worker: the names it is making are found in the generated list below.
  if (store().clips.count(name)) return true;
  auto names = generatedNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void AudioClips::put(const std::string& name, AudioClipRef clip) {
  takePrepared(store());
  // Replaces a clip already stored under the name. Sources holding the old one keep it alive
  // through their shared pointer.
  store().clips[name] = std::move(clip);
}

void AudioClips::clear() {
  ClipStore& s = store();
  takePrepared(s);
  s.clips.clear();
  s.reported.clear();
}

bool ValueTraits<AudioClipRef>::from(const Value& v, AudioClipRef& out, LoadContext*, std::string& e) {
  if (v.isNull() || (v.isString() && v.asString().empty())) {
    out.reset();
    return true;
  }
  if (!v.isString()) {
    e = std::string("expected an audio clip name, got ") + v.kindName();
    return false;
  }
  // Checked before get(), so an unknown name becomes a load error here instead of a line in the
  // log.
  if (!AudioClips::exists(v.asString())) {
    e = "no audio clip '" + v.asString() + "'";
    return false;
  }
  out = AudioClips::get(v.asString());
  return out != nullptr;
}

// ---------------------------------------------------------------- sources

SY_REGISTER(AudioSource) {
  t.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::play)
      .op("PlayDelayed", &AudioSource::playDelayed)
      .op("Stop", &AudioSource::stop)
      .op("SetVolume", &AudioSource::setVolume)
      .op("SetPitch", &AudioSource::setPitch);
}

namespace {
audio::VoiceParams paramsOf(const AudioSource& s) {
  // The fields are public and may hold values outside the range, hence the clamps here as well as
  // in the setters. A volume of 0.5 under a listener volume of 0.5 gives a gain of 0.25. A muted
  // source keeps its voice and moves on silently.
  float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * gListenerVolume;
  return {gain, std::clamp(s.pitch, 0.05f, 4.0f), s.loop};
}
}  // namespace

void AudioSource::play() {
  delay_ = 0;
  begin();
}

void AudioSource::playDelayed(float seconds) {
  // Zero, negative and NaN delays all play at once.
  if (!(seconds > 0)) {
    play();
    return;
  }
  releaseVoice();
  if (!isActiveAndEnabled()) {
    log::warning("cannot play a disabled audio source on '" + name() + "'");
    state_ = State::Stopped;
    return;
  }
  position_ = 0;
  delay_ = seconds;
  state_ = State::Waiting;
}

void AudioSource::stop() {
  releaseVoice();
  state_ = State::Stopped;
  delay_ = 0;
  position_ = 0;
}

void AudioSource::begin() {
  releaseVoice();
  position_ = 0;
  // Stopped is set before the checks, so a disabled source or an empty clip ends up stopped, not
  // in its former state.
  state_ = State::Stopped;
  if (!isActiveAndEnabled()) {
    log::warning("cannot play a disabled audio source on '" + name() + "'");
    return;
  }
  if (!clip || clip->samples.empty()) return;
  state_ = State::Playing;
  // Noted even if no voice is given, so update() asks again only when another device has opened.
  deviceEpoch_ = audio::epoch();
  voice_ = audio::start(clip, paramsOf(*this));
}

void AudioSource::pushToVoice() {
  if (voice_ >= 0) audio::set(voice_, paramsOf(*this));
}

void AudioSource::releaseVoice() {
  if (voice_ >= 0) audio::stop(voice_);
  // A negative voice means none, which makes a repeated release harmless.
  voice_ = -1;
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { releaseVoice(); }

void AudioSource::update() {
  const double dt = Time::unscaledDeltaTime();
  if (state_ == State::Waiting) {
    delay_ -= dt;
    // The clip starts at 0 in the frame the delay runs out, and any overshoot is dropped: 0.05 s
    // at 0.03 s per frame starts on the second frame.
    if (delay_ <= 0) {
      delay_ = 0;
      begin();
    }
    return;
  }
  if (state_ != State::Playing) return;
  // The clip may be cleared while it plays.
  if (!clip) {
    stop();
    return;
  }
  if (voice_ >= 0) {
    // Sent every frame, so direct changes to volume, pitch, loop or mute reach the mixer without a
    // setter.
    pushToVoice();
    if (audio::finished(voice_)) {
      stop();
      return;
    }
    position_ = audio::position(voice_);
    return;
  }
  // A device opened since this source began: join it where the clip is now.
  if (audio::isOpen() && deviceEpoch_ != audio::epoch()) {
    // Set before asking: if no voice comes back, the source keeps its own time below and does not
    // ask this device again.
    deviceEpoch_ = audio::epoch();
    voice_ = audio::start(clip, paramsOf(*this), position_);
    if (voice_ >= 0) return;
  }
  // No device: keep time as the mixer would.
  const double length = clip->length();
  // The same pitch limits as in paramsOf(), so the count runs at the speed a voice would have.
  position_ += dt * std::clamp(pitch, 0.05f, 4.0f);
  if (position_ >= length) {
    // A looping clip of 1 s at 1.01 goes on from 0.01; one without length stops, since it has
    // nothing to wrap around.
    if (loop && length > 0)
      position_ = std::fmod(position_, length);
    else
      stop();
  }
}

// ---------------------------------------------------------------- listener

SY_REGISTER(AudioListener) {}

void AudioListener::setVolume(float v) {
  // A volume that is not a finite number counts as silence.
  gListenerVolume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  // Playing voices take the new volume at once, not at their next frame.
  // Set every frame by some cameras: the search list is kept.
  static std::vector<AudioSource*> sources;
  Engine::get().findComponents(sources);
  for (AudioSource* s : sources) s->pushToVoice();
}

float AudioListener::volume() { return gListenerVolume; }

// ---------------------------------------------------------------- service

bool Audio::open() { return audio::open(); }

void Audio::openInBackground() { audio::openInBackground(); }
void Audio::close() { audio::close(); }
bool Audio::isOpen() { return audio::isOpen(); }
std::string Audio::driver() { return audio::driver(); }
int Audio::activeVoices() { return audio::activeVoices(); }

}  // namespace sy
