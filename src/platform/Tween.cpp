/*
 * Moves, scales and fades objects by keeping one shared list of jobs and stepping it from an
 * engine hook. A call such as moveTo() only appends a job stamped with the engine clock; advance()
 * later starts it through begin() once its delay is over, writes values through applyAt() and
 * finishes with the callback and message. Stopping a job just marks it done, and sweep() frees
 * marked jobs outside a pass or at the end of one.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/Alpha.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace sy {

namespace {

// Same slack as the engine's timers: a 1 s tween at 1/60 s frames ends on
// frame 60, not on 61 through rounding of the accumulated clock.
constexpr double kTimeSlack = 1e-6;

enum class Prop { Position, Scale, Alpha };

// The alpha pointer is used only while owner still resolves, because the component may be
// destroyed during the fade.
struct Carrier {
  Ref<Component> owner;
  AlphaCarrier* alpha;
  float start, end;
};

// Position and scale jobs use start and end; alpha jobs keep a separate range for each entry in
// carriers.
struct Job {
  Tween::Id id = 0;
  Ref<GameObject> target;
  Prop prop = Prop::Position;
  bool from = false;
  bool local = false;
  int mask = 7;  // bit per axis
  Vec3 given;
  float time = 1, delay = 0;
  Ease ease = Ease::EaseOutExpo;
  std::function<void()> onComplete;
  std::string message;
  Ref<GameObject> messageTarget;
  double requested = 0;
  bool started = false, done = false;
  Vec3 start, end;
  std::vector<Carrier> carriers;
};

// While advancing is set, jobs may be appended or marked done but not erased. They are held by
// pointer so that an append cannot move the one being worked on.
struct State {
  std::vector<std::unique_ptr<Job>> jobs;
  Tween::Id lastId = 0;
  bool advancing = false;
};

State& st() {
  static State s;
  return s;
}

struct EaseName {
  const char* lower;
  Ease ease;
};
constexpr EaseName kEaseNames[] = {
    {"linear", Ease::Linear},           {"easeinquad", Ease::EaseInQuad},
    {"easeincubic", Ease::EaseInCubic}, {"easeoutsine", Ease::EaseOutSine},
    {"easeoutquint", Ease::EaseOutQuint}, {"easeoutexpo", Ease::EaseOutExpo},
    {"easeoutelastic", Ease::EaseOutElastic}, {"easeinoutelastic", Ease::EaseInOutElastic},
    {"spring", Ease::Spring},
};

int maskOf(TweenAxis a) {
  switch (a) {
    case TweenAxis::X: return 1;
    case TweenAxis::Y: return 2;
    case TweenAxis::Z: return 4;
    case TweenAxis::All: return 7;
  }
  return 7;
}

bool usable(const GameObject* o) { return o && !o->isDestroyPending(); }

Vec3 readVec(const Job& j, GameObject& o) {
  if (j.prop == Prop::Scale) return o.transform().localScale();
  return j.local ? o.transform().localPosition() : o.transform().position();
}

// Writes only the job's axes, so tweens of other axes can run alongside.
void writeVec(const Job& j, GameObject& o, const Vec3& v) {
  Vec3 cur = readVec(j, o);
  for (int i = 0; i < 3; ++i)
    if (j.mask & (1 << i)) cur[i] = v[i];
  if (j.prop == Prop::Scale)
    o.transform().setLocalScale(cur);
  else if (j.local)
    o.transform().setLocalPosition(cur);
  else
    o.transform().setPosition(cur);
}

Vec3 withAxes(const Vec3& base, const Vec3& given, int mask) {
  Vec3 r = base;
  for (int i = 0; i < 3; ++i)
    if (mask & (1 << i)) r[i] = given[i];
  return r;
}

void begin(Job& j, GameObject& o) {
  // The newest tween to start owns the property.
  for (auto& other : st().jobs) {
    Job& k = *other;
    if (&k == &j || k.done || !k.started || k.prop != j.prop) continue;
    if (k.target.get() != &o) continue;
    // Jobs sharing no axis both go on: X (1) and Y (2) give 0, while All (7) and Y (2) give 2 and
    // end the older job.
    if (j.prop != Prop::Alpha && !(k.mask & j.mask)) continue;
    k.done = true;
  }
  j.started = true;
  if (j.prop == Prop::Alpha) {
    for (AlphaCarrier* a : o.getComponentsInChildren<AlphaCarrier>(true)) {
      auto* c = dynamic_cast<Component*>(a);
      if (!c) continue;
      float cur = a->alpha();
      Carrier k{Ref<Component>(c), a, j.from ? j.given.x : cur, j.from ? cur : j.given.x};
      if (j.from) a->setAlpha(k.start);
      j.carriers.push_back(k);
    }
    return;
  }
  // Ending an older job above moved nothing, so this reads the value that job had reached.
  Vec3 cur = readVec(j, o);
  if (j.from) {
    j.end = cur;
    j.start = withAxes(cur, j.given, j.mask);
    writeVec(j, o, j.start);
  } else {
    j.start = cur;
    j.end = withAxes(cur, j.given, j.mask);
  }
}

// The last step writes the stored end instead of evaluating the curve, because start + (end -
// start) can round: in floats, 1e8 to 1 would give 0.
void applyAt(Job& j, GameObject& o, float t, bool finished) {
  if (j.prop == Prop::Alpha) {
    for (auto& c : j.carriers)
      if (c.owner) c.alpha->setAlpha(finished ? c.end : Tween::evaluate(j.ease, c.start, c.end, t));
    return;
  }
  if (finished) {
    writeVec(j, o, j.end);
    return;
  }
  Vec3 v;
  for (int i = 0; i < 3; ++i) v[i] = Tween::evaluate(j.ease, j.start[i], j.end[i], t);
  writeVec(j, o, v);
}

// Fills the hook only when it is empty, so a handler already there stays; install() replaces it
// regardless.
void ensureHook() {
  auto& h = Engine::get().hooks().tweens;
  if (!h) h = [](float dt) { Tween::advance(dt); };
}

Tween::Id request(GameObject* target, const TweenArgs& a, Prop prop, bool from) {
  if (!usable(target)) return 0;
  ensureHook();
  auto j = std::make_unique<Job>();
  j->id = ++st().lastId;
  j->target.reset(target);
  j->prop = prop;
  j->from = from;
  j->local = a.local;
  j->mask = prop == Prop::Alpha ? 7 : maskOf(a.axis);
  j->given = a.value.v;
  // With 0 as the first argument, std::max turns a NaN as well as a negative number into 0.
  j->time = std::max(0.0f, a.time);
  j->delay = std::max(0.0f, a.delay);
  if (!a.ease.empty() && !Tween::parseEase(a.ease, j->ease)) {
    log::warning("Tween: unknown ease '" + a.ease + "' on '" + target->name() + "', using easeOutExpo");
    j->ease = Ease::EaseOutExpo;
  }
  j->onComplete = a.onComplete;
  j->message = a.oncomplete;
  j->messageTarget.reset(a.oncompleteTarget ? a.oncompleteTarget : target);
  j->requested = Engine::get().time();
  Tween::Id id = j->id;
  st().jobs.push_back(std::move(j));
  return id;
}

void sweep() {
  auto& v = st().jobs;
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<Job>& j) { return j->done; }), v.end());
}

}  // namespace

void Tween::install() {
  clear();
  Engine::get().hooks().tweens = [](float dt) { Tween::advance(dt); };
}

Tween::Id Tween::moveTo(GameObject* t, const TweenArgs& a) { return request(t, a, Prop::Position, false); }
Tween::Id Tween::moveFrom(GameObject* t, const TweenArgs& a) { return request(t, a, Prop::Position, true); }
Tween::Id Tween::scaleTo(GameObject* t, const TweenArgs& a) { return request(t, a, Prop::Scale, false); }
Tween::Id Tween::scaleFrom(GameObject* t, const TweenArgs& a) { return request(t, a, Prop::Scale, true); }
Tween::Id Tween::fadeTo(GameObject* t, const TweenArgs& a) { return request(t, a, Prop::Alpha, false); }
Tween::Id Tween::fadeFrom(GameObject* t, const TweenArgs& a) { return request(t, a, Prop::Alpha, true); }

void Tween::stopAll(GameObject* target) {
  if (!target) return;
  for (auto& j : st().jobs)
    if (j->target.get() == target) j->done = true;
  // A callback may call this during a pass; erasing then would shift the indices and free the job
  // advance() is holding, so the pass sweeps at its end instead.
  if (!st().advancing) sweep();
}

void Tween::stop(Id id) {
  for (auto& j : st().jobs)
    if (j->id == id) j->done = true;
  if (!st().advancing) sweep();
}

bool Tween::isActive(Id id) {
  for (auto& j : st().jobs)
    if (j->id == id) return !j->done && usable(j->target.get());
  return false;
}

size_t Tween::count() {
  size_t n = 0;
  for (auto& j : st().jobs)
    if (!j->done && usable(j->target.get())) ++n;
  return n;
}

size_t Tween::count(const GameObject* target) {
  size_t n = 0;
  for (auto& j : st().jobs)
    if (!j->done && target && j->target.get() == target && usable(target)) ++n;
  return n;
}

// The id counter is not reset, so an id kept from before cannot match a later job.
void Tween::clear() {
  for (auto& j : st().jobs) j->done = true;
  if (!st().advancing) st().jobs.clear();
}

void Tween::advance(float /*dt*/) {
  State& s = st();
  if (s.advancing) return;
  s.advancing = true;
  const double now = Engine::get().time();
  // Index loop: completion callbacks may request tweens, which join this pass.
  for (size_t i = 0; i < s.jobs.size(); ++i) {
    Job* j = s.jobs[i].get();
    if (j->done) continue;
    GameObject* o = j->target.get();
    if (!usable(o)) {
      j->done = true;
      continue;
    }
    // Counted from the request, not from the first frame that sees the job, so late frames do not
    // stretch it: requested at 10 with delay 0.5 and time 1, a first frame at 10.52 gives t =
    // 0.02.
    const double startAt = j->requested + j->delay;
    if (!j->started) {
      if (now + kTimeSlack < startAt) continue;
      begin(*j, *o);
    }
    const double endAt = startAt + j->time;
    if (j->time <= 0 || now + kTimeSlack >= endAt) {
      applyAt(*j, *o, 1.0f, true);
      // Marked before the callback runs, so isActive() is already false for this id inside it.
      j->done = true;
      auto onComplete = j->onComplete;
      std::string message = j->message;
      Ref<GameObject> to = j->messageTarget;
      if (onComplete) onComplete();
      // Checked only now because onComplete may have destroyed the receiver.
      if (!message.empty() && usable(to.get())) to->sendMessage(message);
      continue;
    }
    float t = static_cast<float>((now - startAt) / j->time);
    // The slack can start a job just before startAt, which makes t slightly negative; the clamp
    // brings it back to 0.
    applyAt(*j, *o, std::clamp(t, 0.0f, 1.0f), false);
  }
  sweep();
  s.advancing = false;
}

bool Tween::parseEase(const std::string& name, Ease& out) {
  std::string lower(name);
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& e : kEaseNames)
    if (lower == e.lower) {
      out = e.ease;
      return true;
    }
  return false;
}

float Tween::curve(Ease e, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float kTwoPi = 2.0f * kPi;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::EaseInQuad: return t * t;
    case Ease::EaseInCubic: return t * t * t;
    case Ease::EaseOutSine: return std::sin(t * kPi * 0.5f);
    case Ease::EaseOutQuint: {
      float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    // At t = 1 this formula would reach only 1 - 1/1024, so the early return for t >= 1 supplies
    // the exact end.
    case Ease::EaseOutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::EaseOutElastic: {
      // Decaying sine with period 0.3, phase-shifted to start at 0.
      const float p = 0.3f, s = p / 4.0f;
      // The shift s is a quarter period: at t = 0 the sine is -1 and the result 1 - 1 = 0.
      return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
    }
    case Ease::EaseInOutElastic: {
      // Growing oscillation into the midpoint, decaying one out of it; period 0.45.
      const float p = 0.45f, s = p / 4.0f;
      float u = 2.0f * t - 1.0f;
      // Both halves meet at 0.5: at u = 0 the sine is -1, giving 0.5 here and 1 - 0.5 below.
      if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / p);
      return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * kTwoPi / p) + 1.0f;
    }
    case Ease::Spring: {
      // Our own spring: overshoots once by about a fifth, settles with zero speed at t = 1.
      float u = 1.0f - t;
      // At t = 0.4 the cosine is -1 and u cubed is 0.216, so the curve stands at 1.216; at t = 1
      // the cubic factor is 0.
      return 1.0f - u * u * u * std::cos(2.5f * kPi * t);
    }
  }
  return t;
}

}  // namespace sy
