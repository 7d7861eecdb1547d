/*
 * Owns the scene's object tree and runs the frame loop over it. Roots own their children through
 * unique_ptr, and order_ caches the components in depth-first order, so a change to the tree must
 * call structureChanged before the next walk. runFrame goes through physics, input, start and
 * update, routines, lateUpdate, drawing and finishFrame. Destruction has two stages: hooks run and
 * the object expires first, while its memory waits in a graveyard until no hook can still be using
 * it. A requested scene loads at the very end of a frame.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/Settings.h"
#include "platform/TypeInfo.h"

namespace sy {

namespace {
int gScreenW = 1280, gScreenH = 720;
std::mt19937_64& rng() {
  static std::mt19937_64 r(12345);
  return r;
}
// Matches the generator's initial seed, so baseSeed() is right even before seed() is called.
uint64_t gBaseSeed = 12345;
}  // namespace

int Screen::width() { return gScreenW; }
int Screen::height() { return gScreenH; }
// At least one pixel each way, which keeps aspect divisions away from zero.
void Screen::setSize(int w, int h) {
  gScreenW = std::max(1, w);
  gScreenH = std::max(1, h);
}

void Random::seed(uint64_t s) {
  gBaseSeed = s;
  rng().seed(s);
}
uint64_t Random::baseSeed() { return gBaseSeed; }
// The same base seed and scene name give the same sequence, however many numbers were drawn before
// the load.
void Random::seedForScene(const std::string& scene) {
  uint64_t h = 1469598103934665603ull ^ gBaseSeed;  // FNV-1a over the name
  for (unsigned char c : scene) {
    h ^= c;
    h *= 1099511628211ull;
  }
  rng().seed(h);
}
float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng()); }
float Random::range(float a, float b) {
  if (b < a) std::swap(a, b);
  return a + (b - a) * value();
}
// The upper bound is excluded: range(0, 3) gives 0, 1 or 2. An empty or reversed range returns a
// without advancing the generator.
int Random::range(int a, int b) {
  if (b <= a) return a;
  return std::uniform_int_distribution<int>(a, b - 1)(rng());
}

std::string Random::state() {
  std::ostringstream o;
  o << rng();
  return o.str();
}

// Reads into a scratch generator, so text that does not parse leaves the current sequence
// untouched.
bool Random::setState(const std::string& text) {
  std::istringstream in(text);
  std::mt19937_64 r;
  if (!(in >> r)) return false;
  rng() = r;
  return true;
}

Engine& Engine::get() {
  static Engine* e = new Engine();  // never destroyed: components may outlive static teardown
  return *e;
}

// ------------------------------------------------------------ scene order

void Engine::rebuildOrder() {
  // Skips the walk while the tree is unchanged, which makes it cheap to call before each phase.
  if (orderVersion_ == structureVersion_) return;
  order_.clear();
  // Iterative depth-first walk: no recursion, no allocation once warmed up.
  static thread_local std::vector<GameObject*> stack;
  stack.clear();
  // Pushed in reverse so the first root is popped first: roots A and B, with A1 under A, come out
  // as A, A1, B.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Components of inactive objects are listed too, so the loops over order_ test
    // isActiveAndEnabled themselves.
    for (auto& c : o->components_)
      if (!c->gone_) order_.push_back(c.get());
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  orderVersion_ = structureVersion_;
}

// Visits inactive objects as well. Children are read after fn returns, so fn may add some to the
// object but must not free it.
void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    fn(*o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
}

// --------------------------------------------------------------- activity

void Engine::activate(GameObject& root) {
  // First mark the whole subtree, then run hooks, so a creation hook sees its
  // children already active.
  // Room for a course piece's objects at once (a scene activates each root).
  std::vector<GameObject*> woken, stack;
  woken.reserve(32);
  stack.reserve(32);
  stack.push_back(&root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // An object that is switched off or about to be destroyed keeps its whole subtree asleep.
    if (!o->activeSelf_ || o->destroyPending_) continue;
    // Parents are marked before their children are popped, so a child of an object woken in this
    // walk passes.
    if (o->parent_ && !o->parent_->activeInHierarchy_) continue;
    o->activeInHierarchy_ = true;
    woken.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  structureChanged();
  for (GameObject* o : woken) {
    // Indexed, with the size read anew each round, because a hook may add components to this
    // object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // awake runs once in a component's life, even when its object is activated again. Activity
      // is checked anew because an earlier hook may have switched the object off.
      if (c->gone_ || c->awoken_ || !o->activeInHierarchy()) continue;
      c->awoken_ = true;
      // runFrame asks for createdFrame_ < frame_, so a component woken in frame 10 gets its start
      // in frame 11 at the earliest.
      c->createdFrame_ = frame_;
      c->awake();
    }
  }
  // A second pass, so onEnable can rely on the awake hooks of the whole subtree having had their
  // turn.
  for (GameObject* o : woken) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->gone_ || !c->enabled_ || c->enabledNotified_ || !o->activeInHierarchy()) continue;
      c->enabledNotified_ = true;
      c->onEnable();
    }
  }
}

void Engine::deactivate(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  std::vector<GameObject*> slept;
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Below an inactive object nothing is active, so the walk can stop here.
    if (!o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = false;
    slept.push_back(o);
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  structureChanged();
  for (GameObject* o : slept) {
    for (auto& c : o->components_) {
      // Done for disabled components too; activating the object again does not bring these back.
      stopRoutines(*c);
      cancelInvokes(*c, nullptr);
      if (c->enabledNotified_ && !c->gone_) {
        c->enabledNotified_ = false;
        c->onDisable();
      }
    }
  }
}

void Engine::componentEnabledChanged(Component& c) {
  if (!c.owner_ || !c.owner_->activeInHierarchy() || c.gone_) return;
  // enabledNotified_ records which hook ran last, so setting the same state twice calls nothing.
  if (c.enabled_ && !c.enabledNotified_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    c.enabledNotified_ = true;
    c.onEnable();
  } else if (!c.enabled_ && c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.onDisable();
  }
}

// Under an inactive parent nothing happens yet; activating the parent later reaches this object.
void Engine::awakeTree(GameObject& o) {
  if (o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_)) activate(o);
}

void Engine::markLive(GameObject& o) {
  o.live_ = true;
  for (auto& c : o.children_) markLive(*c);
}

void Engine::addRoot(std::unique_ptr<GameObject> o) {
  GameObject* raw = o.get();
  raw->parent_ = nullptr;
  markLive(*raw);
  // In the tree before its hooks run, so awake can already find the object in the scene.
  roots_.push_back(std::move(o));
  structureChanged();
  awakeTree(*raw);
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
  std::unique_ptr<GameObject> o(new GameObject());
  o->name_ = name;
  o->id_ = nextId();
  GameObject* raw = o.get();
  if (parent) {
    raw->parent_ = parent;
    // A child of a parent that is not live yet stays asleep until addRoot or instantiate marks the
    // whole tree live and wakes it.
    raw->live_ = parent->live_;
    parent->children_.push_back(std::move(o));
    structureChanged();
    if (raw->live_) awakeTree(*raw);
  } else {
    addRoot(std::move(o));
  }
  return raw;
}

GameObject* Engine::instantiate(const std::string& resourcePath) {
  // Without a pose the copy stands where the template itself stands.
  SceneBuilder b(*this);
  std::unique_ptr<GameObject> root = b.buildTemplate(resourcePath);
  // On failure the unique_ptr frees the copy, which has not entered the scene.
  if (!root || !b.link(/*liveFallback=*/true)) {
    log::error(b.error());
    return nullptr;
  }
  GameObject* raw = root.get();
  addRoot(std::move(root));
  return raw;
}

GameObject* Engine::instantiate(const std::string& resourcePath, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
  SceneBuilder b(*this);
  std::unique_ptr<GameObject> root = b.buildTemplate(resourcePath);
  if (!root) {
    log::error(b.error());
    return nullptr;
  }
  if (!b.link(/*liveFallback=*/true)) {
    log::error(b.error());
    return nullptr;
  }
  // Set before the tree is woken, so creation hooks see the final pose. With a parent given, the
  // pose is relative to it.
  root->transform_.localPosition_ = position;
  root->transform_.localRotation_ = rotation.normalized();
  GameObject* raw = root.get();
  if (parent) {
    raw->parent_ = parent;
    markLive(*raw);
    parent->children_.push_back(std::move(root));
    structureChanged();
    awakeTree(*raw);
  } else {
    addRoot(std::move(root));
  }
  return raw;
}

void Engine::destroy(GameObject* o) {
  if (!o || o->destroyPending_) return;
  if (!inFrame_) {
    // Outside a frame (scene loads, tools) it goes at once, but its memory
    // waits for the next end of frame: the caller may be one of its own
    // creation hooks, still on the stack.
    destroyNow(o, true);
    return;
  }
  // Inside a frame the subtree is only marked; its hooks run in flushDestroys. The top object
  // alone is queued, since destroyNow takes the children along.
  std::vector<GameObject*> stack{o};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->destroyPending_ = true;
    for (auto& c : x->children_) stack.push_back(c.get());
  }
  pendingDestroy_.push_back(o);
  structureChanged();
}

void Engine::destroy(Component* c) {
  if (!c || c->gone_) return;
  if (std::find(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), c) !=
      pendingComponentDestroy_.end())
    return;
  pendingComponentDestroy_.push_back(c);
  if (!inFrame_) flushDestroys();  // memory is freed at the next end of frame
}

// Runs the hooks at once even inside a frame, but there the memory still lasts until finishFrame.
// Outside a frame the object is freed before this returns.
void Engine::destroyImmediate(GameObject* o) {
  if (!o) return;
  destroyNow(o, true);
  if (!inFrame_) freeGraveyard();
}

void Engine::dontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  GameObject* r = o;
  while (r->parent_) r = r->parent_;
  // The flag goes on the root, so the whole tree around the object is kept, not just the object.
  r->persistent_ = true;
}

// Moves ownership into holder and removes the slot; holder stays empty when the object is not
// found.
void Engine::detach(GameObject* o, std::unique_ptr<GameObject>& holder) {
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == o) {
        holder = std::move(*it);
        v.erase(it);
        return true;
      }
    return false;
  };
  if (o->parent_)
    take(o->parent_->children_);
  else
    take(roots_);
}

void Engine::destroyNow(GameObject* o, bool callHooks) {
  // Collect the subtree first: hooks may create or destroy other objects.
  std::vector<GameObject*> all, stack;
  all.reserve(32);
  stack.reserve(32);
  stack.push_back(o);
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    all.push_back(x);
    for (auto& c : x->children_) stack.push_back(c.get());
  }
  for (GameObject* x : all) x->destroyPending_ = true;
  structureChanged();  // the hooks below must not find these
  if (callHooks) {
    // onDisable runs through the whole subtree before the first onDestroy, and the flag is cleared
    // first so a nested call cannot repeat it.
    for (GameObject* x : all)
      for (size_t i = 0; i < x->components_.size(); ++i) {
        Component* c = x->components_[i].get();
        if (c->enabledNotified_ && !c->gone_) {
          c->enabledNotified_ = false;
          c->onDisable();
        }
      }
    for (GameObject* x : all)
      for (size_t i = 0; i < x->components_.size(); ++i) {
        Component* c = x->components_[i].get();
        // A component that never woke gets no onDestroy.
        if (c->awoken_ && !c->gone_) c->onDestroy();
      }
  }
  // Expiring comes after the hooks, so they still work with live objects; afterwards flushDestroys
  // sees the missing life token and skips these.
  for (GameObject* x : all) {
    x->activeInHierarchy_ = false;
    for (auto& c : x->components_) {
      stopRoutines(*c);
      cancelInvokes(*c, nullptr);
      c->gone_ = true;
      c->expire();
    }
    x->expire();
  }
  std::unique_ptr<GameObject> holder;
  // Moving the top object is enough, as it owns the rest of the subtree.
  detach(o, holder);
  if (holder) graveyard_.push_back(std::move(holder));
  structureChanged();
}

void Engine::freeGraveyard() {
  // Freed outside any hook, so no caller still walks these objects.
  auto g = std::move(graveyard_);
  // A moved-from vector is valid but not promised to be empty, hence the clear.
  graveyard_.clear();
  g.clear();
  componentGraveyard_.clear();
}

// ---------------------------------------------------------------- the loop

void Engine::runPhysics() {
  // Time left over carries into the next frame: a delta of 0.05 with a step of 0.02 runs two steps
  // and keeps 0.01.
  accumulator_ += static_cast<double>(delta_);
  int steps = 0;
  const double step = fixedDelta_;
  // The slack lets a step run when rounding leaves the sum a hair short. That can push the
  // accumulator slightly below zero, which the end of this method corrects.
  while (accumulator_ + kTimeSlack >= step && steps < kMaxPhysicsSteps) {
    inPhysics_ = true;
    ++sceneSteps_;
    rebuildOrder();
    size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = order_[i];
      // start comes later in the frame than physics, so a component's first fixedUpdate falls in a
      // frame after its start.
      if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
    // Runs after the fixedUpdate hooks, so what they set on bodies counts in this same step.
    if (hooks_.physicsStep) hooks_.physicsStep(fixedDelta_);
    inPhysics_ = false;
    if (hooks_.stepped) hooks_.stepped();
    physicsTime_ += step;
    accumulator_ -= step;
    ++steps;
  }
  // A slow frame drops the steps it could not afford instead of snowballing.
  if (accumulator_ > step) accumulator_ = std::fmod(accumulator_, step);
  if (accumulator_ < 0) accumulator_ = 0;
}

float Engine::stepFraction() const {
  // The fraction is the share of a step still waiting: 0.005 left of 0.02 gives 0.25. Without a
  // positive step there is nothing to divide by, and 1 is returned.
  if (!(fixedDelta_ > 0)) return 1.0f;
  return static_cast<float>(std::clamp(accumulator_ / static_cast<double>(fixedDelta_), 0.0, 1.0));
}

void Engine::runFrame(float realDelta) {
  ++frame_;
  inFrame_ = true;
  // A negative or NaN delta counts as no time at all.
  unscaledDelta_ = realDelta > 0 ? realDelta : 0;
  delta_ = unscaledDelta_ * timeScale_;
  time_ += delta_;
  realTime_ += unscaledDelta_;

  // 1. physics
  if (timeScale_ > 0) runPhysics();
  // 2. input
  Input::beginFrame(frame_);
  // 3. pointer presses on objects
  if (hooks_.pointerPick) hooks_.pointerPick();
  // 4. first-frame hooks, then every-frame hooks
  rebuildOrder();
  size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = order_[i];
    if (!c->started_ && c->awoken_ && c->createdFrame_ < frame_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->start();
    }
  }
  // A separate loop, so the start hooks due in this frame are done before the first update.
  for (size_t i = 0; i < n; ++i) {
    Component* c = order_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->update();
  }
  // 5. routines and delayed calls; 6. tweens
  if (hooks_.network) hooks_.network();
  // At time scale 0 routines and tweens stand still, while update and lateUpdate go on with a
  // delta of 0.
  if (timeScale_ > 0) {
    runRoutines();
    if (hooks_.tweens) hooks_.tweens(delta_);
  }
  // 7. after-frame hooks
  rebuildOrder();
  // Objects made during update are in the new list, but started_ keeps them out until a later
  // frame.
  n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = order_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
  // 8. drawing and the GUI pass
  drawAndGui();
  // 9. end of frame
  finishFrame();
  inFrame_ = false;
}

// A frame without game time: input, drawing, the GUI and the end-of-frame work go on, but physics,
// update, routines and lateUpdate do not run and time_ stays put.
void Engine::holdFrame(float realDelta) {
  ++frame_;
  inFrame_ = true;
  unscaledDelta_ = realDelta > 0 ? realDelta : 0;
  delta_ = 0;
  realTime_ += unscaledDelta_;
  Input::beginFrame(frame_);
  drawAndGui();
  finishFrame();
  inFrame_ = false;
}

void Engine::drawAndGui() {
  if (hooks_.draw) hooks_.draw();
  if (hooks_.guiBegin) hooks_.guiBegin();
  rebuildOrder();
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = order_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->onGUI();
  }
  if (hooks_.guiEnd) hooks_.guiEnd();
}

void Engine::finishFrame() {
  flushDestroys();
  freeGraveyard();
  // Stored writes kept back by another process's lock get another try.
  Settings::retryPending();
  if (!pendingScene_.empty() && !sceneLoadsHeld_) {
    // Taken out before the load, so a scene requested while loading stays pending for the next end
    // of frame instead of being wiped.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    bool wasInFrame = inFrame_;
    // With the flag off, objects destroyed during the load go at once instead of waiting for
    // another frame's end.
    inFrame_ = false;
    loadSceneFile(name);
    inFrame_ = wasInFrame;
  }
}

void Engine::flushDestroys() {
  // Destroy hooks may destroy more; keep going until nothing is pending.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    // Emptied into a local list because the hooks may queue more while it is walked; the outer
    // loop picks those up.
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (GameObject* o : objs) {
      // A parent destroyed earlier in this pass took its children with it.
      if (o->lifeToken()) destroyNow(o, true);
    }
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (Component* c : comps) {
      // Its object may have been destroyed just above, hooks included. The pointer is still
      // readable because the graveyard holds the memory.
      if (c->gone_) continue;
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisable();
      }
      if (c->awoken_) c->onDestroy();
      stopRoutines(*c);
      cancelInvokes(*c, nullptr);
      c->gone_ = true;
      c->expire();
      auto& v = c->owner_->components_;
      for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
          // Kept until freeGraveyard, since one of the component's own methods may have asked for
          // this and still be on the stack.
          componentGraveyard_.push_back(std::move(*it));
          v.erase(it);
          break;
        }
      structureChanged();
    }
  }
}
// ------------------------------------------------------------ life cycle

void Engine::shutdown() {
  rebuildOrder();
  // A copy, because quit hooks may change the tree and with it order_.
  auto order = order_;
  for (Component* c : order)
    if (c->lifeToken() && !c->gone_ && c->awoken_) c->onApplicationQuit();
  inFrame_ = false;
  while (!roots_.empty()) destroyNow(roots_.back().get(), true);
  // What is still queued points at objects destroyed above, so it is dropped before their memory
  // goes.
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  freeGraveyard();
  for (auto& s : routines_)
    if (s.handle) s.handle.destroy();
  routines_.clear();
  invokes_.clear();
}

void Engine::reset() {
  // Comes first, while frame hooks and clocks still hold their values for the quit and destroy
  // hooks. The random generator and the screen size are not reset here.
  shutdown();
  hooks_ = FrameHooks{};
  sceneName_.clear();
  pendingScene_.clear();
  packs_.clear();
  frame_ = 0;
  sceneSteps_ = 0;
  time_ = realTime_ = sceneLoadTime_ = physicsTime_ = 0;
  delta_ = unscaledDelta_ = 0;
  timeScale_ = 1;
  fixedDelta_ = 0.02f;
  accumulator_ = 0;
  quitRequested_ = false;
  sceneLoadsHeld_ = false;
  buildListLoaded_ = false;
  jsonFiles_.clear();
  structureChanged();
  Input::reset();
}

}  // namespace sy
