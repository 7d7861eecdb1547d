/*
 * Flattens a parsed scene or template into arrays of objects, components and fields that refer to
 * one another by index range. The two factories reserve the top slots, then plan fills one slot at
 * a time, handing pose and components to planKeys and calling itself for children. The first false
 * from any step discards everything and yields null, so a partial plan never gets out. Names and
 * values remain pointers into the parsed document, which must therefore outlive the plan.
 */
#include "platform/ScenePlan.h"

#include "platform/TypeInfo.h"

namespace sy {

namespace {
long gMade = 0;
}  // namespace

long ScenePlan::made() { return gMade; }

bool ScenePlan::Keys::take(const std::string& k, const Value& v, const Value*& name) {
  // The first of repeated members counts, as a lookup by name would find it.
  auto put = [&](const Value*& slot) {
    if (!slot) slot = &v;
    return true;
  };
  // Choosing by length first means a key is compared with five strings at most, and an unknown
  // length is refused at once.
  switch (k.size()) {
    case 3:
      return k == "tag" && put(tag);
    case 4:
      return k == "name" && put(name);
    case 5:
      return (k == "layer" && put(layer)) || (k == "scale" && put(scale));
    case 6:
      return k == "active" && put(active);
    case 7:
      // Accepted but stored nowhere, so a remark in an entry does not cost the file its plan.
      return k == "comment";
    case 8:
      return (k == "position" && put(position)) || (k == "rotation" && put(rotation)) ||
             (k == "template" && put(templ)) || (k == "children" && put(children)) ||
             (k == "override" && put(override_));
    case 10:
      return (k == "persistent" && put(persistent)) || (k == "components" && put(components));
    default:
      return false;
  }
}

std::unique_ptr<ScenePlan> ScenePlan::ofScene(const Value& doc) {
  const Value* objs = doc.isObject() ? doc.find("objects") : nullptr;
  if (!objs || !objs->isArray()) return nullptr;
  auto p = std::make_unique<ScenePlan>();
  p->tops_ = static_cast<uint32_t>(objs->size());
  // The top slots must exist before any child is planned, since children are appended behind them.
  p->objects_.resize(p->tops_);
  for (uint32_t i = 0; i < p->tops_; ++i)
    if (!p->plan((*objs)[i], i)) return nullptr;
  ++gMade;
  return p;
}

std::unique_ptr<ScenePlan> ScenePlan::ofTemplate(const Value& doc) {
  auto p = std::make_unique<ScenePlan>();
  p->tops_ = 1;
  p->objects_.resize(1);
  if (!p->plan(doc, 0)) return nullptr;
  ++gMade;
  return p;
}

bool ScenePlan::plan(const Value& spec, uint32_t slot) {
  if (!spec.isObject()) return false;
  Keys keys;
  const Value* name = nullptr;
  for (const auto& [k, v] : spec.asObject())
    if (!keys.take(k, v, name)) return false;
  if (name && !name->isString()) return false;
  if (!name && !keys.templ) return false;
  // Whatever a template name holds is looked at while building, as before.
  if (keys.templ && !keys.templ->isString()) return false;
  Object o;
  o.name = name ? &name->asString() : nullptr;
  o.templ = keys.templ;
  o.override_ = keys.override_;
  if (keys.override_ && !keys.override_->isArray()) return false;
  if (!planKeys(o, keys)) return false;
  if (const Value* kids = keys.children) {
    if (!kids->isArray()) return false;
    o.firstChild = static_cast<uint32_t>(objects_.size());
    o.childCount = static_cast<uint32_t>(kids->size());
    // Siblings get their slots together, before any grandchild. With 2 top objects and 3 children
    // under the first, those take 2 to 4, and the first child's own children start at 5.
    objects_.resize(objects_.size() + o.childCount);
  }
  const uint32_t first = o.firstChild, n = o.childCount;
  // Stored before the recursion, which can grow objects_ and move its elements; hence the slot is
  // passed as an index, not a reference.
  objects_[slot] = o;
  for (uint32_t i = 0; i < n; ++i)
    if (!plan((*keys.children)[i], first + i)) return false;
  return true;
}

bool ScenePlan::planKeys(Object& o, const Keys& keys) {
  // Conversion messages are dropped here, because a refusal only means there is no plan.
  std::string err;
  if (const Value* v = keys.tag) {
    if (!v->isString()) return false;
    o.tag = &v->asString();
  }
  if (const Value* v = keys.layer) {
    if (!v->isString()) return false;
    o.layer = &v->asString();
  }
  bool b = false;
  if (keys.active) {
    if (!valueToBool(*keys.active, b, err)) return false;
    o.active = b ? 1 : 0;
  }
  if (keys.persistent) {
    if (!valueToBool(*keys.persistent, b, err)) return false;
    o.persistent = b ? 1 : 0;
  }
  o.hasPosition = keys.position != nullptr;
  o.hasRotation = keys.rotation != nullptr;
  o.hasScale = keys.scale != nullptr;
  if (o.hasPosition && !valueToVec3(*keys.position, o.position, err)) return false;
  if (o.hasRotation && !valueToQuat(*keys.rotation, o.rotation, err)) return false;
  if (o.hasScale && !valueToVec3(*keys.scale, o.scale, err)) return false;
  if (const Value* comps = keys.components) {
    if (!comps->isArray()) return false;
    o.firstComponent = static_cast<uint32_t>(components_.size());
    o.componentCount = static_cast<uint32_t>(comps->size());
    for (const auto& c : comps->asArray()) {
      components_.emplace_back();
      // The reference to back() holds during the call because planComponent appends to fields_
      // only.
      if (!planComponent(c, components_.back())) return false;
    }
  }
  return true;
}

bool ScenePlan::planComponent(const Value& spec, Component& c) {
  if (!spec.isObject()) return false;
  const Value* typeV = spec.find("type");
  if (!typeV || !typeV->isString()) return false;
  const TypeInfo* t = TypeRegistry::find(typeV->asString());
  if (!t || !t->create) return false;
  c.type = t;
  c.typeName = &typeV->asString();
  c.body = t->name == "Rigidbody";
  c.firstField = static_cast<uint32_t>(fields_.size());
  for (const auto& [k, v] : spec.asObject()) {
    if (k == "type" || k == "path" || k == "comment") continue;
    Field f;
    f.key = &k;
    f.value = &v;
    if (k == "enabled") {
      if (!v.isBool()) return false;
    } else if (!(f.info = t->findField(k))) {
      return false;
    } else if (f.info->read) {
      // A failed read is no refusal: the field is still added, with ready left false.
      f.ready = f.info->read(v, f.read);
    }
    fields_.push_back(f);
  }
  // Counted from what was added, as skipped members make the entry larger: "type", "enabled" and
  // one setting give 2.
  c.fieldCount = static_cast<uint32_t>(fields_.size()) - c.firstField;
  return true;
}

}  // namespace sy
