/*
 * Reads keyframed clips from scene data, writes them back, and plays them by moving an object's
 * parts. Reading goes from valueToAnimationClips() through parseClip() to parseTrack(), which
 * leaves the keys sorted by time, and sampling relies on that order. play() sets the current clip
 * name, clock and start frame, and update() advances the clock. Both end in pose(), as does
 * sample(), which leaves the playing state alone.
 */
#include <algorithm>
#include <cmath>

#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace sy {

SY_REGISTER(Animation) {
  t.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("playAutomatically", &Animation::playAutomatically)
      .opFn("Play", [](Animation& a, const Arg& arg) {
        std::string name;
        std::string err;
        // A scene value that converts to text names the clip. Failing that a string argument is
        // tried, and with neither, play() is called without a name.
        if (arg.value() && valueToString(*arg.value(), name, err))
          a.play(name);
        else if (const std::string* s = arg.as<std::string>())
          a.play(*s);
        else
          a.play();
      })
      .opFn("Stop", [](Animation& a) { a.stop(); });
}

// ---------------------------------------------------------------- clips

AnimationKey AnimationTrack::sample(float t) const {
  // A track without keys yields a default key.
  if (keys.empty()) return {};
  // Outside the keys the first or last pose holds. For a t strictly between them the search below
  // then finds a key that is neither the first nor past the end, so both `*hi` and `hi - 1` exist.
  if (t <= keys.front().time) return keys.front();
  if (t >= keys.back().time) return keys.back();
  // Finds the first key later than t. Where two keys share a time the later one wins: with keys at
  // 0, 1, 1, 2 and t = 1, hi is the last key and a is the second of the pair.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimationKey& k) { return x < k.time; });
  const AnimationKey& b = *hi;
  const AnimationKey& a = *(hi - 1);
  const float span = b.time - a.time;
  // The fraction of the way from a to b: keys at 1 and 3 with t = 1.5 give 0.25.
  const float u = span > 0 ? (t - a.time) / span : 1.0f;
  AnimationKey k;
  k.time = t;
  k.position = lerpUnclamped(a.position, b.position, u);
  // Angles are blended as plain numbers, not along the shortest turn: 350 to 10 passes through
  // 180, and 0 to 720 makes two full turns.
  k.euler = lerpUnclamped(a.euler, b.euler, u);
  k.scale = lerpUnclamped(a.scale, b.scale, u);
  return k;
}

namespace {

// On failure `err` says what is wrong and each caller puts its own place in front, giving for
// example "clip 'walk': track 0: key 2: expected numbers". The track may be half filled by then,
// so the caller must drop it.
bool parseTrack(const Value& v, AnimationTrack& tr, std::string& err) {
  if (!v.isObject()) {
    err = std::string("expected an object, got ") + v.kindName();
    return false;
  }
  // Only remembered in the loop and read after it, so an unknown member is refused before a key is
  // parsed.
  const Value* keys = nullptr;
  for (const auto& [k, val] : v.asObject()) {
    if (k == "path") {
      if (!valueToString(val, tr.path, err)) {
        err = "path: " + err;
        return false;
      }
    } else if (k == "keys") {
      keys = &val;
    } else {
      err = "unknown key '" + k + "'";
      return false;
    }
  }
  // An empty list is refused too, so a parsed track has at least one key.
  if (!keys || !keys->isArray() || keys->size() == 0) {
    err = "keys: expected a list of keys";
    return false;
  }
  size_t width = 0;
  for (size_t i = 0; i < keys->size(); ++i) {
    const Value& key = (*keys)[i];
    const std::string where = "key " + std::to_string(i) + ": ";
    if (!key.isArray() || (key.size() != 4 && key.size() != 7 && key.size() != 10)) {
      err = where + "expected [t, px, py, pz], with ex, ey, ez and then sx, sy, sz optional";
      return false;
    }
    // The first key sets the width for the whole track: 4 values are time and position, 7 add the
    // angles, 10 add the scale as well.
    if (width == 0) width = key.size();
    if (key.size() != width) {
      err = where + "every key of a track has the same number of values";
      return false;
    }
    float f[10] = {};
    for (size_t j = 0; j < width; ++j) {
      std::string e;
      // NaN must not get in as a time: it compares false with everything and would break the sort
      // below and the search in sample().
      if (!valueToFloat(key[j], f[j], e) || !std::isfinite(f[j])) {
        err = where + "expected numbers";
        return false;
      }
    }
    AnimationKey k;
    k.time = f[0];
    k.position = {f[1], f[2], f[3]};
    if (width >= 7) k.euler = {f[4], f[5], f[6]};
    if (width == 10) k.scale = {f[7], f[8], f[9]};
    tr.keys.push_back(k);
  }
  // These flags tell pose() what the track drives. A track with 4 values per key leaves the part's
  // own rotation and scale untouched.
  tr.rotation = width >= 7;
  tr.scale = width == 10;
  // The sort must be stable: two keys at the same time make a sudden jump, and their order in the
  // list decides which pose comes before it and which after.
  std::stable_sort(tr.keys.begin(), tr.keys.end(),
                   [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  return true;
}

bool parseClip(const Value& v, AnimationClip& c, std::string& err) {
  if (!v.isObject()) {
    err = std::string("expected an object, got ") + v.kindName();
    return false;
  }
  // Tracks whether a length was given, since a given 0 must not be replaced by the key times.
  bool haveLength = false;
  for (const auto& [k, val] : v.asObject()) {
    std::string e;
    if (k == "length") {
      // Written as a negated comparison so that NaN is refused along with negative numbers.
      if (!valueToFloat(val, c.length, e) || !(c.length >= 0)) {
        err = "length: expected a number from 0";
        return false;
      }
      haveLength = true;
    } else if (k == "loop") {
      if (!valueToBool(val, c.loop, e)) {
        err = "loop: " + e;
        return false;
      }
    } else if (k == "tracks") {
      if (!val.isArray()) {
        err = "tracks: expected a list";
        return false;
      }
      for (size_t i = 0; i < val.size(); ++i) {
        AnimationTrack tr;
        if (!parseTrack(val[i], tr, e)) {
          err = "track " + std::to_string(i) + ": " + e;
          return false;
        }
        c.tracks.push_back(std::move(tr));
      }
    } else {
      err = "unknown key '" + k + "'";
      return false;
    }
  }
  // Without a given length the clip is stretched to its latest key: tracks ending at 1.5 and 2
  // give 2. The last key is the latest because parseTrack() sorted them.
  if (!haveLength)
    for (const auto& tr : c.tracks)
      if (!tr.keys.empty()) c.length = std::max(c.length, tr.keys.back().time);
  return true;
}

}  // namespace

bool valueToAnimationClips(const Value& v, AnimationClips& out, std::string& err) {
  if (!v.isObject()) {
    err = std::string("expected an object of clips by name, got ") + v.kindName();
    return false;
  }
  // Built aside and moved out only when every clip has parsed, so a failure leaves `out` as it
  // was.
  AnimationClips clips;
  for (const auto& [name, cv] : v.asObject()) {
    AnimationClip c;
    c.name = name;
    std::string e;
    if (!parseClip(cv, c, e)) {
      err = "clip '" + name + "': " + e;
      return false;
    }
    clips[name] = std::move(c);
  }
  out = std::move(clips);
  return true;
}

// Produces the form the parser reads, each key with 4, 7 or 10 numbers according to the track's
// flags. The length is written even if it was derived from the keys, so on reading back it counts
// as given.
Value animationClipsToValue(const AnimationClips& clips) {
  Value::Object o;
  for (const auto& [name, c] : clips) {
    Value::Array tracks;
    for (const auto& tr : c.tracks) {
      Value::Array keys;
      for (const auto& k : tr.keys) {
        Value::Array a{Value(k.time), Value(k.position.x), Value(k.position.y), Value(k.position.z)};
        if (tr.rotation) a.insert(a.end(), {Value(k.euler.x), Value(k.euler.y), Value(k.euler.z)});
        if (tr.scale) a.insert(a.end(), {Value(k.scale.x), Value(k.scale.y), Value(k.scale.z)});
        keys.emplace_back(std::move(a));
      }
      tracks.emplace_back(Value::Object{{"path", Value(tr.path)}, {"keys", Value(std::move(keys))}});
    }
    o.emplace_back(name, Value::Object{{"length", Value(c.length)}, {"loop", Value(c.loop)},
                                       {"tracks", Value(std::move(tracks))}});
  }
  return Value(std::move(o));
}

// ---------------------------------------------------------------- playing

const AnimationClip* Animation::findClip(const std::string& name) const {
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : &it->second;
}

bool Animation::play(const std::string& name) {
  const AnimationClip* c = findClip(name);
  if (!c) {
    log::warning("'" + this->name() + "' has no animation clip '" + name + "'");
    return false;
  }
  // Asking for the clip that is already playing does not restart it, so a caller may repeat the
  // request every frame. Once it has ended or been stopped, the same call starts it from 0.
  if (playing_ && current_ == name) return true;
  current_ = name;
  playing_ = true;
  time_ = 0;
  startedFrame_ = Engine::get().frameCount();
  // update() does nothing in the starting frame, so this call is what shows the first pose.
  pose(*c, 0);
  return true;
}

// The parts keep the pose they have; nothing returns them to where they were before the clip.
void Animation::stop() { playing_ = false; }

void Animation::stop(const std::string& name) {
  if (current_ == name) playing_ = false;
}

// Leaves the clock alone, so a clip that is playing poses its own parts again at its next update.
bool Animation::sample(const std::string& name, float t) {
  const AnimationClip* c = findClip(name);
  if (!c) return false;
  pose(*c, t);
  return true;
}

void Animation::start() {
  if (playAutomatically && !clip.empty()) play(clip);
}

void Animation::update() {
  if (!playing_) return;
  // The frame a clip starts in shows its first pose; time runs from the next.
  if (Engine::get().frameCount() <= startedFrame_) return;
  // Looked up by name each frame, as `clips` may have changed since play(). A clip that has gone
  // ends the playback.
  const AnimationClip* c = findClip(current_);
  if (!c) {
    playing_ = false;
    return;
  }
  time_ += Time::deltaTime();
  if (c->loop) {
    // Wraps the clock and keeps the remainder: length 2 and time 2.1 continue at 0.1. A looping
    // clip of length 0 stays at its start.
    time_ = c->length > 0 ? mathf::repeat(time_, c->length) : 0.0f;
  } else if (time_ >= c->length) {
    // Clamped rather than cut off, and pose() still runs below, so the clip rests exactly at its
    // end: length 1 and time 1.01 pose at 1.
    time_ = c->length;
    playing_ = false;
  }
  pose(*c, time_);
}

void Animation::pose(const AnimationClip& c, float t) {
  for (const AnimationTrack& tr : c.tracks) {
    // Paths are relative to the animated object; an empty one means the object itself.
    Transform* part = tr.path.empty() ? &transform() : transform().find(tr.path);
    if (!part) {
      std::string key = c.name + "/" + tr.path;
      // pose() runs every frame, so each missing part is reported once per clip. The remaining
      // tracks are still applied.
      if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        log::warning("animation clip '" + c.name + "' on '" + name() + "': no part '" + tr.path + "'");
      }
      continue;
    }
    AnimationKey k = tr.sample(t);
    part->setLocalPosition(k.position);
    if (tr.rotation) part->setLocalRotation(Quat::euler(k.euler));
    if (tr.scale) part->setLocalScale(k.scale);
  }
}

}  // namespace sy
