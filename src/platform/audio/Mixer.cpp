#include "platform/audio/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace sy::audio {

namespace {

constexpr int kVoices = 32;
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kCarrierFrames = 1024;

// One per mixer channel. `clip` and `cursor` belong to the audio thread while
// the effect is registered, to the main thread otherwise; SDL_mixer takes
// the audio lock when effects are registered and when channels halt.
struct Slot {
  bool used = false;
  uint32_t generation = 0;
  AudioClipRef clip;
  Cursor cursor;
  std::atomic<float> gain{1}, pitch{1};
  std::atomic<bool> loop{false}, finished{false};
  std::atomic<double> position{0};
};

struct MixerState {
  bool open = false;
  uint32_t epoch = 0;  // counts opens, so sources can tell a new device
  // A device being opened on a worker thread: `opened` goes 1 (open) or -1
  // (failed, with `openError`) when it is done.
  // An SDL thread, not a std::thread: SDL frees what it keeps per thread
  // (its error text among it) only for threads of its own.
  SDL_Thread* opener = nullptr;
  std::atomic<int> opened{0};
  std::string openError;
  int rate = kRate, channels = kChannels;
  std::vector<uint8_t> carrierData;
  Mix_Chunk* carrier = nullptr;
  Slot slots[kVoices];
};

MixerState& ms() {
  static MixerState m;
  return m;
}

void effect(int /*chan*/, void* stream, int len, void* udata) {
  Slot& s = *static_cast<Slot*>(udata);
  MixerState& m = ms();
  if (!s.clip) return;
  VoiceParams p{s.gain.load(std::memory_order_relaxed), s.pitch.load(std::memory_order_relaxed),
                s.loop.load(std::memory_order_relaxed)};
  int frames = len / static_cast<int>(sizeof(int16_t) * static_cast<size_t>(m.channels));
  render(*s.clip, s.cursor, p, m.rate, m.channels, static_cast<int16_t*>(stream), frames);
  s.position.store(s.cursor.pos / s.clip->sampleRate, std::memory_order_relaxed);
  s.finished.store(s.cursor.finished, std::memory_order_release);
}

Slot* lookup(int voice) {
  if (voice < 0) return nullptr;
  int ch = voice & 0xff;
  if (ch >= kVoices) return nullptr;
  Slot& s = ms().slots[ch];
  if (!s.used || s.generation != static_cast<uint32_t>(voice >> 8)) return nullptr;
  return &s;
}

bool tryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No format changes allowed: SDL converts to the device, so the effect
  // always writes 16-bit stereo at 44.1 kHz.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

void render(const AudioClip& clip, Cursor& c, const VoiceParams& p, int outRate, int channels, int16_t* out,
            int frames) {
  const auto& x = clip.samples;
  const size_t n = x.size();
  const double step = static_cast<double>(std::clamp(p.pitch, 0.05f, 4.0f)) * clip.sampleRate / outRate;
  for (int f = 0; f < frames; ++f) {
    float v = 0;
    if (!c.finished && n > 0) {
      size_t i = static_cast<size_t>(c.pos);
      float frac = static_cast<float>(c.pos - static_cast<double>(i));
      float a = x[i];
      float b = i + 1 < n ? x[i + 1] : (p.loop ? x[0] : 0.0f);
      v = (a + (b - a) * frac) * p.gain;
      c.pos += step;
      if (c.pos >= static_cast<double>(n)) {
        if (p.loop)
          c.pos = std::fmod(c.pos, static_cast<double>(n));
        else
          c.finished = true;
      }
    }
    auto s = static_cast<int16_t>(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
    for (int ch = 0; ch < channels; ++ch) out[f * channels + ch] = s;
  }
}

namespace {

// The rest of an open, on the main thread, once SDL has a device.
bool finishOpen() {
  MixerState& m = ms();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  m.rate = rate > 0 ? rate : kRate;
  m.channels = channels > 0 ? channels : kChannels;
  Mix_AllocateChannels(kVoices);
  m.carrierData.assign(static_cast<size_t>(kCarrierFrames) * static_cast<size_t>(m.channels) * sizeof(int16_t), 0);
  m.carrier = Mix_QuickLoad_RAW(m.carrierData.data(), static_cast<Uint32>(m.carrierData.size()));
  if (!m.carrier) {
    log::warning(std::string("sound is off: ") + Mix_GetError());
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m.open = true;
  ++m.epoch;
  return true;
}

// The silent driver after the real one failed with `first`.
bool openSilent(const std::string& first) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool ok = tryOpen();
  // Only for this open: the next one looks for a real device again.
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!ok) {
    log::warning(std::string("sound is off: ") + SDL_GetError());
    return false;
  }
  log::warning("no sound device (" + first + "); sound plays silently");
  return true;
}

// Takes over a background open once it is done (or at once with `wait`).
void settle(bool wait) {
  MixerState& m = ms();
  if (!m.opener) return;
  if (!wait && m.opened.load(std::memory_order_acquire) == 0) return;
  SDL_WaitThread(m.opener, nullptr);
  m.opener = nullptr;
  const bool ok = m.opened.load(std::memory_order_acquire) > 0 || openSilent(m.openError);
  m.opened.store(0, std::memory_order_relaxed);
  if (ok) finishOpen();
}

}  // namespace

bool open() {
  MixerState& m = ms();
  settle(true);
  if (m.open) return true;
  if (!tryOpen() && !openSilent(SDL_GetError())) return false;
  return finishOpen();
}

void openInBackground() {
  MixerState& m = ms();
  if (m.open || m.opener) return;
  m.openError.clear();
  m.opened.store(0, std::memory_order_relaxed);
  auto run = [](void* state) -> int {
    MixerState& st = *static_cast<MixerState*>(state);
    const bool ok = tryOpen();
    // SDL's error text is per thread: keep it for the main thread's log.
    if (!ok) st.openError = SDL_GetError();
    st.opened.store(ok ? 1 : -1, std::memory_order_release);
    return 0;
  };
  m.opener = SDL_CreateThread(run, "sy-sound-open", &m);
  if (!m.opener) open();  // no thread to be had: open here and now
}

void close() {
  MixerState& m = ms();
  settle(true);
  if (!m.open) return;
  Mix_HaltChannel(-1);
  for (Slot& s : m.slots) {
    s.used = false;
    s.clip.reset();
  }
  Mix_FreeChunk(m.carrier);
  m.carrier = nullptr;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m.open = false;
}

bool isOpen() {
  settle(false);
  return ms().open;
}

uint32_t epoch() { return ms().epoch; }

std::string driver() {
  if (!isOpen()) return "";
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "";
}

int start(const AudioClipRef& clip, const VoiceParams& p, double from) {
  MixerState& m = ms();
  if (!isOpen() || !clip || clip->samples.empty()) return -1;
  int ch = Mix_PlayChannel(-1, m.carrier, -1);
  if (ch < 0 || ch >= kVoices) {
    if (ch >= 0) Mix_HaltChannel(ch);
    return -1;
  }
  // Until the effect is registered the channel plays the silent carrier and
  // the audio thread does not look at this slot.
  Slot& s = m.slots[ch];
  s.used = true;
  s.generation = (s.generation + 1) & 0xffffff;
  s.clip = clip;
  s.cursor = {};
  if (from > 0) {
    const double n = static_cast<double>(clip->samples.size());
    s.cursor.pos = from * clip->sampleRate;
    if (s.cursor.pos >= n) s.cursor.pos = p.loop ? std::fmod(s.cursor.pos, n) : n - 1;
  }
  s.gain = p.gain;
  s.pitch = p.pitch;
  s.loop = p.loop;
  s.finished = false;
  s.position = s.cursor.pos / clip->sampleRate;
  if (!Mix_RegisterEffect(ch, effect, nullptr, &s)) {
    Mix_HaltChannel(ch);
    s.used = false;
    s.clip.reset();
    return -1;
  }
  return static_cast<int>((s.generation << 8) | static_cast<uint32_t>(ch));
}

void set(int voice, const VoiceParams& p) {
  if (Slot* s = lookup(voice)) {
    s->gain.store(p.gain, std::memory_order_relaxed);
    s->pitch.store(p.pitch, std::memory_order_relaxed);
    s->loop.store(p.loop, std::memory_order_relaxed);
  }
}

void stop(int voice) {
  Slot* s = lookup(voice);
  if (!s) return;
  Mix_HaltChannel(voice & 0xff);  // removes the effect under the audio lock
  s->used = false;
  s->clip.reset();
}

bool finished(int voice) {
  Slot* s = lookup(voice);
  return !s || s->finished.load(std::memory_order_acquire);
}

double position(int voice) {
  Slot* s = lookup(voice);
  return s ? s->position.load(std::memory_order_relaxed) : 0.0;
}

int activeVoices() {
  int n = 0;
  for (const Slot& s : ms().slots) n += s.used ? 1 : 0;
  return n;
}

}  // namespace sy::audio
