#pragma once
// The engine: the live scene, the frame loop, scene and template loading.
//
// One frame, in this order:
//  1. Physics steps: scaled frame time accumulates; for each whole step due
//     (at most kMaxPhysicsSteps a frame), the every-physics-step hooks of all
//     started components, then one simulation step with its trigger and
//     collision hooks (the physics layer plugs in through hooks().physicsStep).
//     A component gets physics steps only after its first-frame hook, so
//     start() always initialises before fixedUpdate() runs.
//  2. Input is sampled (Input::beginFrame).
//  3. Pointer presses on scene objects (hooks().pointerPick).
//  4. First-frame hooks that are due, then every-frame hooks, in scene order.
//  5. Downloads advance (hooks().network); timed routines and delayed calls
//     whose time has come.
//  6. Tweens advance (hooks().tweens).
//  7. After-frame hooks.
//  8. Drawing (hooks().draw), then the GUI pass: hooks().guiBegin, the GUI
//     hooks of all components, hooks().guiEnd.
//  9. Deferred destroys; then a requested scene load (the last request wins),
//     followed by the after-scene-load hook on the surviving components.
//
// Scene order is depth-first over the roots in creation order; objects that
// survive loads keep their place ahead of the next scene's objects.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/JsonFileCache.h"

namespace sy {

struct FrameHooks {
  std::function<void(float dt)> physicsStep;  // one simulation step plus its contact hooks
  std::function<void()> pointerPick;
  std::function<void(float dt)> tweens;
  std::function<void()> network;  // downloads advance, before the routines (also at time scale 0)
  std::function<void()> draw;
  std::function<void()> guiBegin;
  std::function<void()> guiEnd;
  std::function<void()> sceneUnloading;  // before the old scene's objects go
  // The new scene's objects are in place, before any of their hooks run.
  std::function<void()> sceneStarting;
  std::function<void()> stepped;  // after each physics step and its contact hooks
};

class Engine {
 public:
  static constexpr int kMaxPhysicsSteps = 5;

  static Engine& get();

  // Folder holding scenes/, templates/ and packs/.
  void setAssetRoot(std::string dir) {
    assetRoot_ = std::move(dir);
    jsonFiles_.clear();
  }
  // A scene, template or pack name that stays inside the asset folder: not
  // empty, no "..", no leading '/', no backslash or control character.
  static bool safeAssetName(const std::string& name);
  const std::string& assetRoot() const { return assetRoot_; }
  FrameHooks& hooks() { return hooks_; }

  // --- scenes -----------------------------------------------------------
  // Loads now, before the first frame or from tools; false (with a logged
  // error naming file and place) leaves the current scene as it was.
  bool loadSceneNow(const std::string& name);
  // Requests a load at the end of this frame; an unknown name is logged and
  // ignored at once.
  void loadScene(const std::string& name);
  void loadScene(int buildIndex);
  // While held, a requested load waits instead of happening at the frame's
  // end (a watched run ends on its own last frame); dropSceneLoad forgets it.
  void holdSceneLoads(bool on) { sceneLoadsHeld_ = on; }
  bool sceneLoadsHeld() const { return sceneLoadsHeld_; }
  const std::string& pendingScene() const { return pendingScene_; }
  void dropSceneLoad() { pendingScene_.clear(); }
  bool sceneExists(const std::string& name) const;
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const;
  const std::vector<std::string>& buildList();
  const std::vector<std::string>& templatePacks() const { return packs_; }
  JsonFileCache& jsonFiles() { return jsonFiles_; }
  std::string scenePath(const std::string& name) const;

  // --- objects ----------------------------------------------------------
  GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
  // Creates a template's tree in the current scene and runs its creation
  // hooks at once; null (and a logged error) when it cannot.
  GameObject* instantiate(const std::string& resourcePath, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  // At the position and rotation the template itself carries.
  GameObject* instantiate(const std::string& resourcePath);

  GameObject* find(const std::string& name) const;
  // "a/b/c" from a root, or a plain name anywhere.
  GameObject* findPath(const std::string& path) const;
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  Component* findComponent(const std::string& typeName) const;
  template <class T>
  T* findComponent() const {
    for (auto& r : roots_)
      if (T* t = r->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findComponents() const {
    std::vector<T*> out;
    findComponents(out);
    return out;
  }
  // The same into a list the caller keeps, so a per-frame search allocates
  // nothing once the list has grown.
  template <class T>
  void findComponents(std::vector<T*>& out) const {
    out.clear();
    for (auto& r : roots_) r->collectInChildren<T>(out, false);
  }
  // Visits every object in scene order, inactive ones included.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  void destroy(GameObject* o);
  void destroy(Component* c);
  void destroyImmediate(GameObject* o);
  void dontDestroyOnLoad(GameObject* o);

  // --- the loop ---------------------------------------------------------
  void runFrame(float realDeltaSeconds);
  // A frame in which the game stands still: input is sampled, the scene is
  // drawn and the GUI pass runs, a requested load happens; game time,
  // physics, update hooks, routines and tweens do not move. A paused watch.
  void holdFrame(float realDeltaSeconds);
  long frameCount() const { return frame_; }
  bool inFrame() const { return inFrame_; }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Application quit hooks, then everything is destroyed.
  void shutdown();
  // Back to a blank engine (tests): no objects, time and frame at zero.
  void reset();

  // --- time -------------------------------------------------------------
  double time() const { return time_; }
  float deltaTime() const { return delta_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  double realTime() const { return realTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDelta_; }
  // How far this frame's time has run past the last physics step, as a
  // fraction of a step (0..1): where drawing sits between the last two steps.
  float stepFraction() const;
  void setFixedDeltaTime(float s) { fixedDelta_ = s > 0 ? s : fixedDelta_; }
  double sceneLoadTime() const { return sceneLoadTime_; }
  // Game time and the physics step phase; set back, a course plays again on
  // exactly the frames and steps it had. Pending waits keep their remaining time.
  struct Clock {
    double time = 0, physicsTime = 0, accumulator = 0;
    float timeScale = 1;
  };
  Clock clock() const { return {time_, physicsTime_, accumulator_, timeScale_}; }
  void setClock(const Clock& c);
  bool inPhysicsStep() const { return inPhysics_; }
  // Physics steps since the scene was loaded (the one running counts).
  long sceneSteps() const { return sceneSteps_; }
  // A recorded run starts at the clock it was recorded at (before the first
  // scene is loaded): courses that move by the clock then move the same.
  void setClock(double time, double realTime) {
    time_ = time;
    realTime_ = realTime;
  }

  // Internal, for Component and GameObject.
  void structureChanged() { ++structureVersion_; }
  // Bumped on every change of the object tree or of activity (the physics
  // layer re-resolves which colliders belong to which body when it moves).
  uint64_t structureVersion() const { return structureVersion_; }
  void activate(GameObject& o);
  void deactivate(GameObject& o);
  void awakeTree(GameObject& o);
  void componentEnabledChanged(Component& c);
  void addRoot(std::unique_ptr<GameObject> o);
  uint64_t nextId() { return ++lastId_; }
  void scheduleRoutine(Component& owner, Routine::Handle h);
  void scheduleInvoke(Component& owner, const std::string& op, float delay, float interval);
  void cancelInvokes(Component& owner, const std::string* op);
  bool isInvoking(const Component& owner, const std::string& op) const;
  void stopRoutines(Component& owner);
  void stopTimers(GameObject& o);  // routines and delayed calls of the object's tree

 private:
  Engine() = default;
  // Waits that land within this of their time resume now, so a 1 s wait at a
  // fixed 1/60 s frame resumes on frame 60 and not on 61 through rounding.
  static constexpr double kTimeSlack = 1e-6;
  struct RoutineSlot {
    Component* owner;
    std::weak_ptr<char> alive;
    Routine::Handle handle;
    double resumeAt;
    long notBeforeFrame;
  };
  struct InvokeSlot {
    Component* owner;
    std::weak_ptr<char> alive;
    std::string op;
    double at;
    float interval;  // < 0: once
    bool cancelled;
  };
  void rebuildOrder();
  void runPhysics();
  void runRoutines();
  void drawAndGui();
  void finishFrame();
  void flushDestroys();
  void freeGraveyard();
  void destroyNow(GameObject* o, bool callHooks);
  void detach(GameObject* o, std::unique_ptr<GameObject>& holder);
  bool loadSceneFile(const std::string& name);
  void resumeRoutine(RoutineSlot& s);

  std::string assetRoot_;
  JsonFileCache jsonFiles_;
  FrameHooks hooks_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<Component*> order_;
  uint64_t structureVersion_ = 1, orderVersion_ = 0;
  // The active objects by name, in the order find() meets them: made on a
  // second lookup while tree, activity and names stay as they are.
  struct NamedObject {
    size_t hash;
    uint32_t seq;
    GameObject* object;
  };
  mutable std::vector<NamedObject> names_;
  mutable uint64_t namesTree_ = 0, namesNamed_ = 0, lastFindTree_ = 0, lastFindNamed_ = 0;
  // Active objects in find() order; stops where `visit` returns true.
  template <class Visit>
  void walkActive(Visit visit) const;
  std::vector<RoutineSlot> routines_;
  std::vector<InvokeSlot> invokes_;
  std::string sceneName_;
  std::string pendingScene_;
  std::vector<std::string> packs_;
  std::vector<std::string> buildList_;
  bool buildListLoaded_ = false;
  uint64_t lastId_ = 0;
  long frame_ = 0;
  long sceneSteps_ = 0;
  bool inFrame_ = false, inPhysics_ = false, quitRequested_ = false, sceneLoadsHeld_ = false;
  double time_ = 0, realTime_ = 0, sceneLoadTime_ = 0, physicsTime_ = 0;
  float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1, fixedDelta_ = 0.02f;
  double accumulator_ = 0;
  static void markLive(GameObject& o);
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneBuilder;
};

// Time as the game reads it (float seconds, scaled unless named otherwise).
struct Time {
  static float time() { return static_cast<float>(Engine::get().time()); }
  static float deltaTime() {
    Engine& e = Engine::get();
    return e.inPhysicsStep() ? e.fixedDeltaTime() * (e.timeScale() > 0 ? 1.0f : 0.0f) : e.deltaTime();
  }
  static float unscaledDeltaTime() { return Engine::get().unscaledDeltaTime(); }
  static float fixedDeltaTime() { return Engine::get().fixedDeltaTime(); }
  static float timeScale() { return Engine::get().timeScale(); }
  static void setTimeScale(float s) { Engine::get().setTimeScale(s); }
  static float timeSinceLevelLoad() {
    return static_cast<float>(Engine::get().time() - Engine::get().sceneLoadTime());
  }
  static float realtimeSinceStartup() { return static_cast<float>(Engine::get().realTime()); }
  static long frameCount() { return Engine::get().frameCount(); }
};

// Screen size in pixels; the runtime updates it (window resizes, --size).
struct Screen {
  static int width();
  static int height();
  static void setSize(int w, int h);
};

// The game's random source, seeded by --seed. Every scene load re-seeds it
// from that seed and the scene's name, so a course draws the same numbers
// however it was reached (a recorded run then plays back exactly).
struct Random {
  static void seed(uint64_t s);
  static uint64_t baseSeed();
  static void seedForScene(const std::string& scene);
  // [0, 1]
  static float value();
  // [min, max] for floats.
  static float range(float min, float max);
  // [min, max) for integers.
  static int range(int min, int max);
  // The generator's whole state as text, and back (false for text that is not one).
  static std::string state();
  static bool setState(const std::string& text);
};

}  // namespace sy
