/*
 * Implements the transform hierarchy, the objects that own it, and their components. A Transform
 * stores only its local pose; world values are worked out on demand by walking the parent links,
 * and world setters convert back through the parent. Pose changes from code end in touch(), which
 * raises a version count and may put the object on a shared moved list that takeMoved() empties.
 * Activation, delayed calls and routines are handed to the Engine singleton, while the layer names
 * sit in one table for the whole program.
 */
#include "platform/Object.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeInfo.h"

namespace sy {

// ---------------------------------------------------------------- Transform

namespace {
// Watched objects moved by code since the physics layer last looked; never
// destroyed, as objects may leave it during static destruction.
std::vector<GameObject*>& movedList() {
  static auto* list = new std::vector<GameObject*>;
  return *list;
}
}  // namespace

// The flag keeps an object from being listed twice between two takeMoved() calls, however often it
// moves.
void Transform::touch() {
  ++version_;
  // Children's world poses changed too; their version() folds ours in, and
  // physics walks the watched children of a listed object.
  GameObject* o = owner_;
  if (o->physicsWatchers_ > 0 && !o->movedListed_) {
    o->movedListed_ = true;
    movedList().push_back(o);
  }
}

// Must convert the pose just as setPosition() and setRotation() do. It skips touch() so that
// physics does not get its own results back as moves made by code.
void Transform::setPoseUnnoted(const Vec3& p, const Quat& q) {
  if (Transform* par = parent()) {
    localPosition_ = par->inverseTransformPoint(p);
    localRotation_ = (par->rotation().inverse() * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  version_ += 2;  // as setPosition then setRotation would
}

// Sums the counts up to the root: own 3 and parent 5 give 8. Compare it with a stored value for
// inequality only, since moving to another parent can make the sum smaller.
uint64_t Transform::version() const {
  uint64_t v = 0;
  for (const GameObject* o = owner_; o; o = o->parent_) v += o->transform_.version_;
  return v;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = q.normalized();
  touch();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

// Each ancestor applies its scale, then its rotation, then its offset. A local (1, 0, 0) under an
// unrotated parent at (5, 0, 0) with scale 2 ends at (7, 0, 0). The object's own rotation and
// scale play no part.
Vec3 Transform::position() const {
  Vec3 p = localPosition_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    p = t.localRotation_ * scale(p, t.localScale_) + t.localPosition_;
  }
  return p;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) q = o->transform_.localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) s = scale(s, o->transform_.localScale_);
  return s;
}

// An axis scaled to zero cannot be undone; it yields 0 here instead of infinity or NaN.
static Vec3 safeDivide(const Vec3& a, const Vec3& b) {
  return {b.x != 0 ? a.x / b.x : 0.0f, b.y != 0 ? a.y / b.y : 0.0f, b.z != 0 ? a.z / b.z : 0.0f};
}

void Transform::setPosition(const Vec3& p) {
  if (Transform* par = parent())
    localPosition_ = par->inverseTransformPoint(p);
  else
    localPosition_ = p;
  touch();
}

void Transform::setRotation(const Quat& q) {
  if (Transform* par = parent())
    localRotation_ = (par->rotation().inverse() * q).normalized();
  else
    localRotation_ = q.normalized();
  touch();
}

// Unlike position(), this starts at the object itself, so its own rotation and scale apply too.
Vec3 Transform::transformPoint(const Vec3& p) const {
  Vec3 r = p;
  for (const GameObject* o = owner_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    r = t.localRotation_ * scale(r, t.localScale_) + t.localPosition_;
  }
  return r;
}

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
  // Walk from the root down, undoing each level.
  std::array<const Transform*, 64> chain{};
  size_t n = 0;
  // Holds at most 64 levels, counted from this object upwards, so a hierarchy must be no deeper
  // than that for the result to undo transformPoint().
  for (const GameObject* o = owner_; o && n < chain.size(); o = o->parent_) chain[n++] = &o->transform_;
  Vec3 r = p;
  for (size_t i = n; i-- > 0;) {
    const Transform& t = *chain[i];
    // Undoes offset, rotation and scale in the reverse of the order in which transformPoint()
    // applies them. With a parent at x = 5 and scale 2, world 7 becomes (7 - 5) / 2 = 1.
    r = safeDivide(t.localRotation_.inverse() * (r - t.localPosition_), t.localScale_);
  }
  return r;
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 m = Mat4::trs(localPosition_, localRotation_, localScale_);
  for (const GameObject* o = owner_->parent_; o; o = o->parent_)
    m = Mat4::trs(o->transform_.localPosition_, o->transform_.localRotation_, o->transform_.localScale_) * m;
  return m;
}

// In Self space the step follows the object's own axes but is not scaled: a length of 1 moves it 1
// world unit.
void Transform::translate(const Vec3& d, Space space) {
  if (space == Space::World)
    setPosition(position() + d);
  else
    setPosition(position() + rotation() * d);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::rotate(const Vec3& e, Space space) {
  Quat q = Quat::euler(e);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = Quat::angleAxis(degrees, axis);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

// Swings the position round the point and turns the object by the same angle, so it keeps the same
// side towards the point.
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = Quat::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, up));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  Engine& e = Engine::get();
  GameObject* self = owner_;
  GameObject* np = newParent ? newParent->owner_ : nullptr;
  if (np == self->parent_) return;
  // Starting at the new parent itself also catches an object being made its own child. Nothing has
  // been changed yet at this point.
  for (GameObject* a = np; a; a = a->parent_)
    if (a == self) {
      log::error("cannot make '" + self->name() + "' a child of its own descendant");
      return;
    }
  // The world pose must be read before the parent link changes, because these calls walk that
  // link.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();

  // Owns the object while it is in neither list; without it, erasing the old entry would free the
  // object.
  std::unique_ptr<GameObject> holder;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == self) {
        holder = std::move(*it);
        v.erase(it);
        return;
      }
  };
  if (self->parent_)
    take(self->parent_->children_);
  else
    take(e.roots_);
  if (!holder) return;  // staged object not in any list: caller owns it

  // The watch counts move with the subtree.
  int watched = self->physicsWatchers_;
  // Ancestors common to both chains lose the count here and regain it below, so they end up
  // unchanged.
  for (GameObject* a = self->parent_; a && watched; a = a->parent_) a->physicsWatchers_ -= watched;
  self->parent_ = np;
  for (GameObject* a = np; a && watched; a = a->parent_) a->physicsWatchers_ += watched;
  if (np) {
    np->children_.push_back(std::move(holder));
  } else {
    e.roots_.push_back(std::move(holder));
  }
  if (worldPositionStays) {
    // Runs after the relink, so the world pose is converted through the new parent.
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = np ? np->transform_.lossyScale() : Vec3::one();
    // World scale 2 under a parent of scale 4 becomes 0.5. Rotated, unevenly scaled parents cause
    // skew, which a scale per axis cannot hold, so there the match is approximate.
    localScale_ = safeDivide(ws, ps);
  }
  // Needed even when the local pose was kept, since the world pose has changed with the parent.
  touch();
  e.structureChanged();
  // Active state follows the new parent, and the engine is called only if the state really
  // changes.
  bool shouldBeActive = self->activeSelf_ && (!np || np->activeInHierarchy_) && self->live_;
  if (shouldBeActive && !self->activeInHierarchy_)
    e.activate(*self);
  else if (!shouldBeActive && self->activeInHierarchy_)
    e.deactivate(*self);
}

size_t Transform::childCount() const { return owner_->children_.size(); }
// Returns null for an index past the last child.
Transform* Transform::child(size_t i) const {
  return i < owner_->children_.size() ? &owner_->children_[i]->transform_ : nullptr;
}

// Takes one name per level: "a/b" finds child "a", then "b" below it. Among siblings with equal
// names the first wins and the others are not tried. Inactive objects are found too.
Transform* Transform::find(std::string_view path) const {
  const GameObject* cur = owner_;
  size_t start = 0;
  while (cur) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name() == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    if (slash == std::string_view::npos) return const_cast<Transform*>(&next->transform_);
    cur = next;
    start = slash + 1;
  }
  return nullptr;
}

Transform* Transform::root() {
  GameObject* o = owner_;
  while (o->parent_) o = o->parent_;
  return &o->transform_;
}

// --------------------------------------------------------------- GameObject

GameObject::GameObject() { transform_.owner_ = this; }

GameObject::~GameObject() {
  // Components go first, while the name, transform and children still exist.
  components_.clear();
  children_.clear();
  // Checked last, so that an entry made while the parts above were being freed is removed too. The
  // list holds raw pointers and would otherwise keep a dangling one.
  if (movedListed_) {
    auto& l = movedList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
}

void GameObject::addPhysicsWatch(int delta) {
  for (GameObject* o = this; o; o = o->parent_) o->physicsWatchers_ += delta;
}

void GameObject::takeMoved(std::vector<GameObject*>& out) {
  out.clear();
  // The cleared vector becomes the new list, so both buffers are reused. Objects freed later are
  // not taken out of `out`, so the caller must be done with it before then.
  out.swap(movedList());
  for (GameObject* o : out) o->movedListed_ = false;
}

namespace {
uint64_t gNameVersion = 1;
}  // namespace

void GameObject::setName(std::string n) {
  name_ = std::move(n);
  // Counts even when the new name equals the old one.
  ++gNameVersion;
}

uint64_t GameObject::nameVersion() { return gNameVersion; }

// An index outside 0 to 31 falls back to layer 0.
void GameObject::setLayer(int layer) { layer_ = (layer >= 0 && layer < 32) ? layer : 0; }

// Only the root's flag counts; one set on a child has no effect.
bool GameObject::isPersistent() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->persistent_;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A staged object just remembers the flag; its hooks must not run before it joins the scene.
  if (!live_) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy_;
  Engine& e = Engine::get();
  if (active && parentActive)
    e.activate(*this);
  else if (!active && activeInHierarchy_)
    e.deactivate(*this);
}

// Lives here because the header's getComponent templates come before Component is fully defined.
bool GameObject::isGone(const Component* c) { return c->gone_; }

Component* GameObject::getComponent(const std::string& typeName) const {
  const TypeInfo* t = TypeRegistry::find(typeName);
  if (!t) return nullptr;
  // isA() also accepts types derived from the named one, and the first match in order of
  // attachment is returned.
  for (auto& c : components_)
    if (!c->gone_ && c->type().isA(*t)) return c.get();
  return nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before awake(), which may already use gameObject() or transform().
  raw->owner_ = this;
  Engine& e = Engine::get();
  raw->createdFrame_ = e.frameCount();
  components_.push_back(std::move(c));
  e.structureChanged();
  if (live_ && activeInHierarchy_) {
    raw->awoken_ = true;
    raw->awake();
    // Everything is checked again because awake() may have disabled or destroyed the component,
    // switched off its object, or caused onEnable() to run already.
    if (raw->enabled_ && !raw->enabledNotified_ && !raw->gone_ && activeInHierarchy_) {
      raw->enabledNotified_ = true;
      raw->onEnable();
    }
  }
  return raw;
}

Component* GameObject::addComponent(const std::string& typeName) {
  const TypeInfo* t = TypeRegistry::find(typeName);
  // A type registered without a create function is reported the same way as an unknown one.
  if (!t || !t->create) {
    log::error("unknown component type '" + typeName + "' on '" + name_ + "'");
    return nullptr;
  }
  return attach(t->create());
}

bool GameObject::sendMessage(const std::string& operation, const Arg& arg) {
  bool any = false;
  // Receivers may add components while handling it; walk by index. Outside a
  // frame a receiver's scene load frees this object at once: stop there.
  const std::weak_ptr<char> alive = lifeToken();
  // The size is read again on each pass, so components added by a receiver get the message too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->gone_) continue;
    if (const OperationInfo* op = c->type().findOperation(operation)) {
      op->call(*c, arg);
      any = true;
      // Once the token has expired, components_ is gone as well; only locals may be used from here
      // on.
      if (alive.expired()) break;
    }
  }
  return any;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

const std::string& Component::typeName() const { return type().name; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !gone_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool e) {
  // Setting the same value again does not reach the engine, so it cannot repeat hooks.
  if (enabled_ == e) return;
  enabled_ = e;
  Engine::get().componentEnabledChanged(*this);
}

void Component::invoke(const std::string& op, float delay) { Engine::get().scheduleInvoke(*this, op, delay, -1); }
void Component::invokeRepeating(const std::string& op, float delay, float interval) {
  // Negative intervals become 0, so they cannot be mistaken for the -1 that invoke() passes for a
  // single call.
  Engine::get().scheduleInvoke(*this, op, delay, interval > 0 ? interval : 0);
}
void Component::cancelInvoke() { Engine::get().cancelInvokes(*this, nullptr); }
void Component::cancelInvoke(const std::string& op) { Engine::get().cancelInvokes(*this, &op); }
bool Component::isInvoking(const std::string& op) const { return Engine::get().isInvoking(*this, op); }

void Component::startRoutine(Routine routine) {
  // After release() the coroutine frame belongs to this function, which must either destroy it or
  // pass it to the engine. A disabled component on an active object may still start one.
  Routine::Handle h = routine.release();
  if (!h) return;
  if (gone_ || !owner_ || !owner_->activeInHierarchy()) {
    h.destroy();
    return;
  }
  Engine::get().scheduleRoutine(*this, h);
}

bool Component::startRoutine(const std::string& name) {
  const RoutineInfo* r = type().findRoutine(name);
  if (!r) {
    log::error("no routine '" + name + "' on " + typeName() + " of '" + this->name() + "'");
    return false;
  }
  startRoutine(r->start(*this));
  // True means the name was found; the routine is still dropped if the object is inactive.
  return true;
}

void Component::stopAllRoutines() { Engine::get().stopRoutines(*this); }

// ------------------------------------------------------------------- layers

namespace {
// Indices 3, 6 and 7 have no name and are not handed out by layerIndex(), which gives new names a
// place from 8 up.
struct LayerTable {
  std::array<std::string, 32> names;
  LayerTable() {
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
};
LayerTable& layers() {
  static LayerTable t;
  return t;
}
}  // namespace

const std::string& layerName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer >= 32) return empty;
  return layers().names[layer];
}

int layerIndex(const std::string& name) {
  auto& t = layers();
  // All 32 names are searched before a free slot is taken, so a name never gets two indices. The
  // first new name gets 8, the next 9; once 8 to 31 are taken, a new name gives -1.
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == name) return i;
  for (int i = 8; i < 32; ++i)
    if (t.names[i].empty()) {
      t.names[i] = name;
      return i;
    }
  return -1;
}

}  // namespace sy
