#pragma once
// Scene objects, their transforms and the components attached to them.
//
// Ownership: the engine owns root objects, a parent owns its children, an
// object owns its components. Destroy is deferred to the end of the frame;
// until then a destroyed object gets no more hooks. References that must
// outlive a frame are Ref<T> (see Ref.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Value.h"

namespace sy {

class Component;
class GameObject;
class Engine;
class Collider;
struct Collision;
struct TypeInfo;

enum class Space { World, Self };

// Argument of an operation called by name: nothing, a plain value, or a C++
// object (an event passed to listeners, say) that the receiver must accept.
class Arg {
 public:
  Arg() = default;
  Arg(const Value& v) : value_(&v) {}
  template <class T>
  static Arg object(const T& o) {
    Arg a;
    a.object_ = &o;
    a.type_ = &typeid(T);
    return a;
  }
  bool empty() const { return !value_ && !object_; }
  const Value* value() const { return value_; }
  template <class T>
  const T* as() const {
    return (type_ && *type_ == typeid(T)) ? static_cast<const T*>(object_) : nullptr;
  }

 private:
  const Value* value_ = nullptr;
  const void* object_ = nullptr;
  const std::type_info* type_ = nullptr;
};

class Transform {
 public:
  GameObject& gameObject() { return *owner_; }
  const GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::euler(e)); }

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }
  // Product of the scales up the hierarchy (ignores skew).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Transform* parent() const;
  // Keeps the world pose when `worldPositionStays`, as a player would expect
  // of picking an object up.
  void setParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  Transform* child(size_t i) const;
  // Direct child by name, or a path "a/b/c" of names below this object.
  Transform* find(std::string_view path) const;
  Transform* root();

  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(const Vec3& d) const { return rotation().inverse() * d; }
  Mat4 localToWorldMatrix() const;

  void translate(const Vec3& d, Space space = Space::Self);
  void rotate(const Vec3& eulerDeg, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& target, const Vec3& up = Vec3::up());

  // Bumped on every change of this transform or of any ancestor; lets the
  // physics layer notice objects moved by code (teleports, tweened platforms).
  uint64_t version() const;

  // For the physics layer writing its own results back: sets the world pose
  // (bumping version()) without putting the object on the moved list.
  void setPoseUnnoted(const Vec3& position, const Quat& rotation);

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  // Every pose or scale change ends here. An object watched by physics (see
  // GameObject::addPhysicsWatch) goes on the moved list, once until taken.
  void touch();

  GameObject* owner_ = nullptr;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  uint64_t version_ = 0;
};

class GameObject final : public Lifetime {
 public:
  ~GameObject();
  // Scenes come and go whole: their objects and components live in the block pool.
  static void* operator new(size_t bytes) { return BlockPool::take(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { BlockPool::give(p, bytes); }

  const std::string& name() const { return name_; }
  void setName(std::string n);
  // Bumped by every setName: the engine's lookup by name goes by it.
  static uint64_t nameVersion();
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);
  // Stable per-object identifier, unique for the run.
  uint64_t instanceId() const { return id_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_ && !destroyPending_; }
  void setActive(bool active);
  bool isDestroyPending() const { return destroyPending_; }
  bool isPersistent() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) return t;
    return nullptr;
  }
  // Depth-first from this object; skips objects inactive in the hierarchy
  // unless `includeInactive`.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  Component* getComponent(const std::string& typeName) const;

  template <class T>
  T* addComponent() {
    return static_cast<T*>(attach(std::make_unique<T>()));
  }
  // By registered type name; null (and a logged error) for an unknown type.
  Component* addComponent(const std::string& typeName);

  // Calls the named public operation on every component of this object that
  // has one; objects without it are skipped silently. Returns whether any
  // component received it.
  bool sendMessage(const std::string& operation, const Arg& arg = {});

  // Physics watch. The physics layer adds one on the object of each body or
  // collider it has registered (and takes it back on removal); the count is
  // kept for the whole subtree, so each object holds the number of watched
  // parts at or below it, reparenting included. Code moving an object with a
  // count above zero puts it on the moved list, so that physics re-syncs only
  // what sits under moved objects instead of checking every part each step.
  void addPhysicsWatch(int delta);
  int physicsWatchers() const { return physicsWatchers_; }
  // Hands over the objects moved since the last call (each once, in the order
  // first moved) and starts a new list. `out` is cleared first.
  static void takeMoved(std::vector<GameObject*>& out);

 private:
  friend class Engine;
  friend class Transform;
  friend class SceneBuilder;
  GameObject();
  Component* attach(std::unique_ptr<Component> c);
  static bool isGone(const Component* c);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy())
      for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  uint64_t id_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when attached to the live scene
  bool destroyPending_ = false;
  bool persistent_ = false;  // roots only; children inherit through their root
  bool live_ = false;        // part of the engine's scene (not staged)
  bool movedListed_ = false;  // on the moved list (see addPhysicsWatch)
  int physicsWatchers_ = 0;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Lifetime {
 public:
  virtual ~Component();
  static void* operator new(size_t bytes) { return BlockPool::take(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { BlockPool::give(p, bytes); }
  virtual const TypeInfo& type() const = 0;
  const std::string& typeName() const;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  // Hooks, called by the engine in the frame order documented in Engine.h.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onGUI() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onSceneLoaded() {}
  virtual void onDestroy() {}
  virtual void onApplicationQuit() {}

  // Delayed calls of this component's named operations, in scaled time.
  void invoke(const std::string& operation, float delay);
  void invokeRepeating(const std::string& operation, float delay, float interval);
  void cancelInvoke();
  void cancelInvoke(const std::string& operation);
  bool isInvoking(const std::string& operation) const;

  // Timed routines: see Routine.h.
  void startRoutine(Routine routine);
  // By name from the type's routine table; false (and a logged error) when unknown.
  bool startRoutine(const std::string& name);
  void stopAllRoutines();

  bool started() const { return started_; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // onEnable has run without a matching onDisable
  bool gone_ = false;             // detached (destroyed) but not yet freed
  long createdFrame_ = 0;
};

// Name of a layer index ("" when unused).
const std::string& layerName(int layer);
// Layer index by name; a new name takes the next free index, -1 when all 32 are used.
int layerIndex(const std::string& name);

}  // namespace sy
