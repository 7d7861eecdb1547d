// The game's sounds, synthesised in code so no sound files are shipped or
// downloaded. Each generator is deterministic: the same samples every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/Audio.h"

namespace sy {

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
  // Uniform in [-1, 1].
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483647.5f - 1.0f;
  }
};

using Buffer = std::vector<float>;

// Adds a voice starting at sample `at`; with `wrap` its tail continues at the
// start of the buffer, so loops join without a click.
void add(Buffer& b, size_t at, size_t length, bool wrap, const std::function<float(double t)>& fn) {
  for (size_t i = 0; i < length; ++i) {
    size_t j = at + i;
    if (j >= b.size()) {
      if (!wrap) break;
      j %= b.size();
    }
    b[j] += fn(static_cast<double>(i) / kRate);
  }
}

double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

AudioClip finish(const std::string& name, Buffer b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  const float k = m > 0 ? peak / m : 0.0f;
  AudioClip c;
  c.name = name;
  c.sampleRate = kRate;
  c.samples.reserve(b.size());
  for (float v : b) c.samples.push_back(static_cast<int16_t>(std::lrint(std::clamp(v * k, -1.0f, 1.0f) * 32767.0f)));
  return c;
}

AudioClip music() {
  // 120 bpm, four bars of C - G - Am - F: bass on every beat, an arpeggio in
  // eighths, a kick on beats 1 and 3, a hi-hat on the off-beats.
  const size_t beat = kRate / 2, eighth = beat / 2;
  Buffer b(beat * 16, 0.0f);
  const int roots[4] = {48, 43, 45, 41};  // C3 G2 A2 F2
  const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
  Noise noise(7);
  for (int bar = 0; bar < 4; ++bar) {
    for (int k = 0; k < 4; ++k) {
      size_t at = (static_cast<size_t>(bar) * 4 + static_cast<size_t>(k)) * beat;
      double f = note(roots[bar]);
      add(b, at, beat, true, [f](double t) {
        double env = std::min(1.0, t / 0.005) * std::exp(-t * 6.0);
        // sin 3x from sin x: one sine a sample keeps the start-up short.
        const double s1 = std::sin(kTau * f * t), s3 = s1 * (3 - 4 * s1 * s1);
        return static_cast<float>(0.28 * env * (s1 + 0.3 * s3));
      });
      if (k == 0 || k == 2)
        add(b, at, beat / 2, true, [](double t) {
          double phase = kTau * (45.0 * t + (120.0 - 45.0) * 0.03 * (1 - std::exp(-t / 0.03)));
          return static_cast<float>(0.5 * std::exp(-t * 14.0) * std::sin(phase));
        });
      std::vector<float> hat(eighth / 4);
      for (auto& h : hat) h = noise.next();
      add(b, at + eighth, hat.size(), true, [&hat](double t) {
        size_t i = static_cast<size_t>(t * kRate);
        float hp = i > 0 ? hat[i] - hat[i - 1] : hat[0];
        return static_cast<float>(0.05 * std::exp(-t * 90.0) * hp);
      });
    }
    for (int e = 0; e < 8; ++e) {
      static const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
      double f = note(chords[bar][pattern[e]] + 12);
      size_t at = (static_cast<size_t>(bar) * 8 + static_cast<size_t>(e)) * eighth;
      add(b, at, eighth * 2, true, [f](double t) {
        double env = std::min(1.0, t / 0.004) * std::exp(-t * 9.0);
        const double s1 = std::sin(kTau * f * t), q = s1 * s1;
        double w = s1 + s1 * (3 - 4 * q) / 3 + s1 * (5 - 20 * q + 16 * q * q) / 5;
        return static_cast<float>(0.12 * env * w);
      });
    }
  }
  return finish("music", std::move(b), 0.8f);
}

AudioClip engine() {
  // Whole numbers of cycles in one second, so the loop is seamless.
  Buffer b(kRate, 0.0f);
  Noise noise(11);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += std::sin(kTau * 55.0 * k * t + k * 0.7) / k;
    v *= 0.8 + 0.2 * std::sin(kTau * 22.0 * t);
    b[i] = static_cast<float>(v + 0.05 * noise.next());
  }
  return finish("engine", std::move(b), 0.6f);
}

AudioClip crash() {
  Buffer b(static_cast<size_t>(kRate * 0.9), 0.0f);
  Noise noise(23);
  float low = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The noise darkens as it dies away.
    float k = static_cast<float>(0.5 * std::exp(-t * 3.0) + 0.03);
    low += k * (noise.next() - low);
    double thump = std::sin(kTau * 55.0 * t) * std::exp(-t * 8.0);
    b[i] = static_cast<float>(low * std::exp(-t * 4.0) * 1.6 + 0.7 * thump);
  }
  Noise at(5);
  for (int d = 0; d < 6; ++d) {  // debris
    size_t start = static_cast<size_t>((0.05 + 0.5 * (at.next() * 0.5 + 0.5)) * kRate);
    double f = 900 + 600 * (at.next() * 0.5 + 0.5);
    add(b, start, kRate / 20, false, [f](double t) {
      return static_cast<float>(0.25 * std::exp(-t * 60.0) * std::sin(kTau * f * t));
    });
  }
  return finish("crash", std::move(b), 0.9f);
}

AudioClip click() {
  Buffer b(static_cast<size_t>(kRate * 0.04), 0.0f);
  Noise noise(3);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(std::sin(kTau * 1800.0 * t) * std::exp(-t * 120.0) +
                              0.3 * noise.next() * std::exp(-t * 400.0));
  }
  return finish("click", std::move(b), 0.7f);
}

AudioClip jingle() {
  Buffer b(static_cast<size_t>(kRate * 1.2), 0.0f);
  const int notes[4] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    double f = note(notes[k]);
    add(b, static_cast<size_t>(k) * static_cast<size_t>(kRate * 0.12), b.size(), false, [f](double t) {
      double env = std::min(1.0, t / 0.005) * std::exp(-t * 4.0);
      return static_cast<float>(env * (std::sin(kTau * f * t) + 0.5 * std::sin(kTau * 2 * f * t)));
    });
  }
  // A short fade-out so the end does not click.
  for (size_t i = 0; i < 2000 && i < b.size(); ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / 2000.0f;
  return finish("finish", std::move(b), 0.8f);
}

const std::map<std::string, AudioClip (*)()>& generators() {
  static const std::map<std::string, AudioClip (*)()> g = {
      {"music", music}, {"engine", engine}, {"crash", crash}, {"click", click}, {"finish", jingle}};
  return g;
}

}  // namespace

std::vector<std::string> AudioClips::generatedNames() {
  std::vector<std::string> v;
  for (const auto& [n, f] : generators()) v.push_back(n);
  return v;
}

bool AudioClips::generate(const std::string& name, AudioClip& out) {
  auto it = generators().find(name);
  if (it == generators().end()) return false;
  out = it->second();
  return true;
}

}  // namespace sy
