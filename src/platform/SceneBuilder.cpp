/*
 * Builds game objects from scene and template JSON in two stages. The first makes the tree, either
 * from JSON values (buildObject) or from a prepared ScenePlan (buildPlanned), and both paths must
 * give the same objects under the same limits; fromTemplate calls back into either. A reference
 * may name an object not built yet, so field setters can hand such work to defer(), and link()
 * runs it in the second stage. link() needs the built roots alive, because builtRoots_ holds plain
 * pointers. Failures travel up as false or null, with the message in error_.
 */
#include "platform/SceneBuilder.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "platform/Engine.h"

namespace sy {

namespace {
// Counts templates inside templates, not children. Depths 0 to 15 are built and 16 is refused,
// which also ends a template that names itself.
constexpr int kMaxTemplateDepth = 16;

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}
}  // namespace

// stat follows symbolic links, so a link to a regular file counts, while a folder does not.
bool SceneBuilder::fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An unreadable file or one without a "scenes" array gives an empty list, with no error reported.
// Entries that are not text are skipped and the rest keep their order.
std::vector<std::string> SceneBuilder::readBuildList(const std::string& path) {
  std::vector<std::string> out;
  std::string text;
  if (!readFile(path, text)) return out;
  std::string err;
  Value v = Value::parseJson(text, &err);
  const Value* scenes = v.find("scenes");
  if (!scenes || !scenes->isArray()) return out;
  for (const auto& s : scenes->asArray())
    if (s.isString()) out.push_back(s.asString());
  return out;
}

// Keeps the first message, which comes from the place closest to the trouble, and returns false so
// callers can return it directly. file_ points at the path of the file being built, so inside a
// template the message names the template's file.
bool SceneBuilder::fail(const std::string& msg) {
  if (error_.empty()) error_ = *file_ + ": " + msg;
  return false;
}

// `r` stays alive for the whole build, which matters because the plan and the values belong to its
// parsed document.
bool SceneBuilder::buildScene(const std::string& file, std::vector<std::unique_ptr<GameObject>>& roots,
                              std::vector<std::string>& packs) {
  ownFile_ = file;
  JsonFileCache::Result r = engine_.jsonFiles().get(file);
  if (r.unreadable) return fail("cannot read the file");
  if (!r.doc) return fail("malformed: " + r.parseError);
  return buildSceneDoc(file, *r.doc, roots, packs, planOf(*r.parsed, true));
}

// Text handed in directly has no cache entry to keep a plan on, so it is built from its values.
bool SceneBuilder::buildSceneText(const std::string& file, const std::string& text,
                                  std::vector<std::unique_ptr<GameObject>>& roots, std::vector<std::string>& packs) {
  ownFile_ = file;
  std::string perr;
  Value doc = Value::parseJson(text, &perr);
  if (!perr.empty()) return fail("malformed: " + perr);
  return buildSceneDoc(file, doc, roots, packs);
}

// `packs` is filled only on success, while `roots` may already hold the objects built before a
// failing one. With a plan, object i of the plan must be entry i of "objects".
bool SceneBuilder::buildSceneDoc(const std::string& file, const Value& doc,
                                 std::vector<std::unique_ptr<GameObject>>& roots, std::vector<std::string>& packs,
                                 const ScenePlan* plan) {
  ownFile_ = file;
  if (!doc.isObject()) return fail("a scene file holds one object with \"objects\"");
  for (const auto& [k, v] : doc.asObject())
    if (k != "objects" && k != "packs" && k != "comment") return fail("unknown key '" + k + "'");
  if (const Value* p = doc.find("packs")) {
    if (!p->isArray()) return fail("\"packs\" must be an array of names");
    for (const auto& n : p->asArray()) {
      if (!n.isString()) return fail("\"packs\" must be an array of names");
      // A template name may have folders in it, but a pack is one folder under packs/, so a slash
      // is refused here on top of the general check.
      if (!Engine::safeAssetName(n.asString()) || n.asString().find('/') != std::string::npos)
        return fail("pack name '" + n.asString() + "' must be a plain folder name");
      packs_.push_back(n.asString());
    }
  }
  const Value* objs = doc.find("objects");
  if (!objs || !objs->isArray()) return fail("\"objects\" must be an array");
  // Templates resolve through this scene's packs only, not through those of
  // the scene being left, so a scene builds the same whatever came before.
  struct PackSwap {
    std::vector<std::string>& live;
    std::vector<std::string> saved;
    // Runs on every way out, so the engine gets its own packs back after a failed object too.
    ~PackSwap() { live = std::move(saved); }
  } swap{engine_.packs_, std::exchange(engine_.packs_, packs_)};
  for (size_t i = 0; i < objs->size(); ++i) {
    auto o = plan ? buildPlanned(*plan, static_cast<uint32_t>(i), Where{}, 0, 0) : buildObject((*objs)[i], Where{}, 0, 0);
    if (!o) return false;
    // The object stays at the same address when its unique_ptr moves into `roots`, so this pointer
    // holds as long as the caller keeps the root.
    builtRoots_.push_back(o.get());
    roots.push_back(std::move(o));
  }
  packs = packs_;
  return true;
}

// Wraps the path in an object that has nothing but a "template" key, so it goes through the same
// limits and messages as a template placed in a scene. With no name given, the object keeps the
// template's own.
std::unique_ptr<GameObject> SceneBuilder::buildTemplate(const std::string& resourcePath) {
  Value spec(Value::Object{{"template", Value(resourcePath)}});
  // Gives messages something to name when no scene file was set before.
  if (ownFile_.empty()) ownFile_ = "template '" + resourcePath + "'";
  auto o = buildObject(spec, Where{}, 0, 0);
  if (o) builtRoots_.push_back(o.get());
  return o;
}

// `depth` grows by one for each template entered, `nesting` for children as well. The result is
// the template's root object, to which the caller then applies the keys of the placing object.
std::unique_ptr<GameObject> SceneBuilder::fromTemplate(const Value& t, const Where& where, int depth,
                                                      int nesting) {
  auto bad = [&](const std::string& m) {
    fail(m);
    return std::unique_ptr<GameObject>();
  };
  if (!t.isString()) return bad("object '" + where.str() + "': \"template\" must be a resource path");
  if (depth >= kMaxTemplateDepth) return bad("object '" + where.str() + "': templates nest too deeply");
  // Checked before any folder is searched, so no name reads outside the assets.
  if (!Engine::safeAssetName(t.asString()))
    return bad("object '" + where.str() + "': template name '" + t.asString() + "' leaves the asset folder");
  // A scene names the same piece many times: each template is found once per
  // build, and parsed once while its file stays as it is.
  auto cached = templates_.find(t.asString());
  if (cached == templates_.end()) {
    // The packs in force come first (while a scene builds, its own), then the
    // shared templates; a missing candidate costs one failed status call.
    std::string path;
    JsonFileCache::Result r;
    // Only a missing file moves the search on. One that exists but cannot be read or parsed ends
    // it with an error, so a broken file in a pack is not hidden by a shared template of the same
    // name.
    auto tryFile = [&](std::string p) {
      r = engine_.jsonFiles().get(p);
      if (r.missing) return false;
      path = std::move(p);
      return true;
    };
    bool found = false;
    // For packs "desert" and "common" and template "props/crate", the order is
    // packs/desert/props/crate.json, packs/common/props/crate.json, then
    // templates/props/crate.json.
    for (const auto& pack : engine_.templatePacks())
      if ((found = tryFile(engine_.assetRoot() + "/packs/" + pack + "/" + t.asString() + ".json"))) break;
    if (!found) found = tryFile(engine_.assetRoot() + "/templates/" + t.asString() + ".json");
    if (!found) return bad("object '" + where.str() + "': no template '" + t.asString() + "'");
    if (r.unreadable) return bad("cannot read template " + path);
    if (!r.doc) return bad("template " + path + " is malformed: " + r.parseError);
    // Must come before the next line, which moves r.parsed into the entry. The entry then keeps
    // the document, and the plan belonging to it, for later uses.
    const ScenePlan* plan = planOf(*r.parsed, false);
    cached = templates_.emplace(t.asString(), ParsedTemplate{std::move(path), std::move(r.parsed), plan}).first;
  }
  // Held by reference: templates met below may add entries, which moves none.
  const ParsedTemplate& tp = cached->second;
  const std::string* saved = file_;
  // Messages name the template's file while it is built, and the empty Where makes object paths
  // start at the template's root. There is no return before file_ is put back, so a failed build
  // restores it too.
  file_ = &tp.path;
  auto o = tp.plan ? buildPlanned(*tp.plan, 0, Where{}, depth + 1, nesting + 1)
                   : buildObject(tp.parsed->doc, Where{}, depth + 1, nesting + 1);
  file_ = saved;
  return o;
}

// The plan is made on first use and kept with the parsed file, even when the result is null, so it
// is not tried again. Null tells the caller to build from the values.
const ScenePlan* SceneBuilder::planOf(const JsonFileCache::Parsed& p, bool asScene) const {
  if (!usePlans_) return nullptr;
  if (!p.planned) {
    p.planned = true;
    p.plannedAsScene = asScene;
    p.plan = asScene ? ScenePlan::ofScene(p.doc) : ScenePlan::ofTemplate(p.doc);
  }
  // A file used both ways (never in the game's own) is built from its values the other way.
  return p.plannedAsScene == asScene ? p.plan.get() : nullptr;
}

// A key that is absent leaves the object's value alone, so an object placed from a template keeps
// what the template set.
bool SceneBuilder::applyObjectKeys(GameObject& o, const ObjectKeys& spec, const Where& where) {
  std::string err;
  auto bad = [&](const std::string& what) { return fail("object '" + where.str() + "': " + what); };
  if (const Value* v = spec.tag) {
    if (!v->isString()) return bad("\"tag\" must be text");
    o.tag_ = v->asString();
  }
  if (const Value* v = spec.layer) {
    if (!v->isString()) return bad("\"layer\" must be a layer name");
    int l = layerIndex(v->asString());
    // A negative index means the layer could not be given a number, and the build stops there.
    if (l < 0) return bad("no room for layer '" + v->asString() + "'");
    o.layer_ = l;
  }
  if (const Value* v = spec.active; v && !valueToBool(*v, o.activeSelf_, err))
    return bad("\"active\": " + err);
  if (const Value* v = spec.persistent; v && !valueToBool(*v, o.persistent_, err))
    return bad("\"persistent\": " + err);
  if (const Value* v = spec.position; v && !valueToVec3(*v, o.transform_.localPosition_, err))
    return bad("\"position\": " + err);
  if (const Value* v = spec.rotation; v && !valueToQuat(*v, o.transform_.localRotation_, err))
    return bad("\"rotation\": " + err);
  if (const Value* v = spec.scale; v && !valueToVec3(*v, o.transform_.localScale_, err))
    return bad("\"scale\": " + err);
  if (const Value* comps = spec.components) {
    if (!comps->isArray()) return bad("\"components\" must be an array");
    // Components listed here are added after those the template brought; they do not replace them.
    // Changing an existing one takes "override".
    o.components_.reserve(o.components_.size() + comps->size());
    for (const auto& c : comps->asArray())
      if (!applyComponent(o, c, where, false)) return false;
  }
  return true;
}

// Entries are applied in order, so a later one wins over an earlier one on the same field. Without
// "path" the entry is for the object itself; with it, for an object below, such as "Body/Wheel".
bool SceneBuilder::applyOverrides(GameObject& o, const Value& ovr, const Where& where) {
  if (!ovr.isArray()) return fail("object '" + where.str() + "': \"override\" must be an array");
  for (const auto& c : ovr.asArray()) {
    GameObject* target = &o;
    if (const Value* p = c.find("path")) {
      if (!p->isString()) return fail("object '" + where.str() + "': override \"path\" must be text");
      Transform* t = o.transform_.find(p->asString());
      if (!t) return fail("object '" + where.str() + "': override path '" + p->asString() + "' not found");
      target = &t->gameObject();
    }
    if (!applyComponent(*target, c, where, true)) return false;
  }
  return true;
}

// The order matters: limits first, then the template or a new object, then its own keys, its
// children and last the overrides. Errors return null, and the unique_ptr frees what was built so
// far.
std::unique_ptr<GameObject> SceneBuilder::buildObject(const Value& spec, const Where& parentWhere, int depth,
                                                      int nesting) {
  auto bad = [&](const std::string& m) {
    fail(m);
    return std::unique_ptr<GameObject>();
  };
  if (!spec.isObject()) {
    const std::string up = parentWhere.str();
    return bad("object " + (up.empty() ? "entry" : "under '" + up + "'") + " must be a JSON object");
  }
  ObjectKeys keys;
  const Value* nameV = nullptr;
  const std::string* unknown = nullptr;
  // One pass over the members: an object names a handful of them, and each
  // lookup by name would walk them all again.
  for (const auto& [k, v] : spec.asObject())
    if (!keys.take(k, v, nameV) && !unknown) unknown = &k;
  static const std::string kNoName;
  // The path is spelled out only for a message: most objects never need it.
  const std::string* name = nameV && nameV->isString() ? &nameV->asString() : &kNoName;
  // Where is a chain of pointers through the callers' stack frames, so it must not be kept after
  // this call returns.
  Where where{&parentWhere, name};
  // Before anything is made or searched for. An object placed from a template is admitted twice,
  // here and as the template's root one level deeper, so it uses two of kMaxObjects.
  if (!admit(where, nesting)) return nullptr;
  if (unknown) return bad("object '" + where.str() + "': unknown key '" + *unknown + "'");
  if (nameV && !nameV->isString()) return bad("object '" + where.str() + "': \"name\" must be text");

  std::unique_ptr<GameObject> o;
  if (const Value* t = keys.templ) {
    o = fromTemplate(*t, where, depth, nesting);
    if (!o) return nullptr;
    // From here on messages use the name the template gave.
    if (!nameV) where.name = name = &o->name_;
  } else {
    o.reset(new GameObject());
    o->id_ = engine_.nextId();
    if (!nameV) return bad("object under '" + parentWhere.str() + "' has no \"name\"");
  }
  // Skipped when `name` already points at the object's own name, which would only be copied onto
  // itself.
  if (name != &o->name_) o->name_ = *name;
  if (!applyObjectKeys(*o, keys, where)) return nullptr;
  if (const Value* kids = keys.children) {
    if (!kids->isArray()) return bad("object '" + where.str() + "': \"children\" must be an array");
    // The template's children stay in front and the listed ones follow.
    o->children_.reserve(o->children_.size() + kids->size());
    for (const auto& k : kids->asArray()) {
      auto child = buildObject(k, where, depth, nesting + 1);
      if (!child) return nullptr;
      child->parent_ = o.get();
      o->children_.push_back(std::move(child));
    }
  }
  // Last, so that a path can reach the template's children as well as those just added.
  if (const Value* ovr = keys.override_; ovr && !applyOverrides(*o, *ovr, where)) return nullptr;
  return o;
}

// Adds a new component, or with `overrideExisting` changes one that is there.
bool SceneBuilder::applyComponent(GameObject& o, const Value& spec, const Where& where, bool overrideExisting) {
  if (!spec.isObject()) return fail("object '" + where.str() + "': each component must be a JSON object");
  const Value* typeV = spec.find("type");
  if (!typeV || !typeV->isString()) return fail("object '" + where.str() + "': component without \"type\"");
  const std::string& typeName = typeV->asString();
  const TypeInfo* t = TypeRegistry::find(typeName);
  // A type that is registered but cannot be created is refused like an unknown one.
  if (!t || !t->create) return fail("object '" + where.str() + "': unknown component type '" + typeName + "'");
  Component* c = nullptr;
  if (overrideExisting) {
    // The first component that is of the type or derived from it is taken, so naming a base type
    // reaches a derived component.
    for (auto& existing : o.components_)
      if (existing->type().isA(*t)) {
        c = existing.get();
        break;
      }
    if (!c) return fail("object '" + where.str() + "': override of '" + typeName + "', which the object does not have");
  } else {
    // Overrides are not counted, since they add no body.
    if (t->name == "Rigidbody" && !admitBody(where)) return false;
    std::unique_ptr<Component> made = t->create();
    made->owner_ = &o;
    c = made.get();
    // Attached with its owner before the fields are set. `c` stays valid when the vector grows,
    // because only the unique_ptr moves.
    o.components_.push_back(std::move(made));
  }
  for (const auto& [k, v] : spec.asObject()) {
    if (k == "type" || k == "path" || k == "comment") continue;
    if (k == "enabled") {
      std::string err;
      if (!valueToBool(v, c->enabled_, err))
        return fail("object '" + where.str() + "': component '" + typeName + "': \"enabled\": " + err);
      continue;
    }
    // Looked up on the type named in the file, not on the component's own: an override that names
    // a base type can set what that type knows, not the derived type's additional fields.
    const FieldInfo* f = t->findField(k);
    if (!f) return fail("object '" + where.str() + "': component '" + typeName + "': unknown field '" + k + "'");
    if (!setField(*c, *f, v, where, typeName, k)) return false;
  }
  return true;
}

// The setter receives this builder so that it can call defer(). current_ holds addresses of the
// caller's strings, good for this call only, hence the reset afterwards; the message must be made
// before it.
bool SceneBuilder::setField(Component& c, const FieldInfo& f, const Value& v, const Where& where,
                            const std::string& type, const std::string& key) {
  std::string err;
  // Named only when an error or a deferred link needs it: most fields never do.
  current_ = {&where, &type, &key};
  bool ok = f.set(c, v, this, err);
  if (!ok) fail(currentWhere() + ": " + err);
  current_ = {};
  return ok;
}

bool SceneBuilder::admitBody(const Where& where) {
  // Counted up before the test, so exactly kMaxBodies are allowed. Bodies from templates go into
  // the same count.
  if (++bodyCount_ > kMaxBodies)
    return fail("object '" + where.str() + "': more than " + std::to_string(kMaxBodies) + " rigid bodies in one file");
  return true;
}

// Levels 0 to kMaxNesting - 1 pass. The limit bounds the recursion, and with it the stack a deeply
// nested file can use; the object count bounds templates that multiply by placing others several
// times.
bool SceneBuilder::admit(const Where& where, int nesting) {
  if (nesting >= kMaxNesting)
    return fail("object '" + where.str() + "': objects nest more than " + std::to_string(kMaxNesting) +
                " deep (children and templates counted)");
  if (++objectCount_ > kMaxObjects)
    return fail("object '" + where.str() + "': more than " + std::to_string(kMaxObjects) + " objects in one file");
  return true;
}

// The same steps as buildObject in the same order, from a plan: what the plan
// settled (members, types, fields, poses) is not looked at again.
std::unique_ptr<GameObject> SceneBuilder::buildPlanned(const ScenePlan& plan, uint32_t index, const Where& parentWhere,
                                                       int depth, int nesting) {
  const ScenePlan::Object& p = plan.object(index);
  static const std::string kNoName;
  const std::string* name = p.name ? p.name : &kNoName;
  Where where{&parentWhere, name};
  if (!admit(where, nesting)) return nullptr;
  std::unique_ptr<GameObject> o;
  if (p.templ) {
    o = fromTemplate(*p.templ, where, depth, nesting);
    if (!o) return nullptr;
    // The same rename as in buildObject, so both paths report the same names.
    if (!p.name) where.name = name = &o->name_;
  } else {
    o.reset(new GameObject());
    o->id_ = engine_.nextId();
  }
  if (name != &o->name_) o->name_ = *name;
  if (!applyPlannedKeys(*o, plan, p, where)) return nullptr;
  if (p.childCount) {
    o->children_.reserve(o->children_.size() + p.childCount);
    for (uint32_t i = 0; i < p.childCount; ++i) {
      // Children of one object lie next to each other in the plan, so the first index and a count
      // are enough to find them.
      auto child = buildPlanned(plan, p.firstChild + i, where, depth, nesting + 1);
      if (!child) return nullptr;
      child->parent_ = o.get();
      o->children_.push_back(std::move(child));
    }
  }
  if (p.override_ && !applyOverrides(*o, *p.override_, where)) return nullptr;
  return o;
}

// The plan holds values already read, so a missing key shows as a null pointer or a cleared flag.
// The layer is looked up at build time, because its number comes from layerIndex and can still
// fail.
bool SceneBuilder::applyPlannedKeys(GameObject& o, const ScenePlan& plan, const ScenePlan::Object& p,
                                    const Where& where) {
  if (p.tag) o.tag_ = *p.tag;
  if (p.layer) {
    int l = layerIndex(*p.layer);
    if (l < 0) return fail("object '" + where.str() + "': no room for layer '" + *p.layer + "'");
    o.layer_ = l;
  }
  // Three states: negative when the file says nothing, 0 for false, above 0 for true.
  if (p.active >= 0) o.activeSelf_ = p.active > 0;
  if (p.persistent >= 0) o.persistent_ = p.persistent > 0;
  if (p.hasPosition) o.transform_.localPosition_ = p.position;
  if (p.hasRotation) o.transform_.localRotation_ = p.rotation;
  if (p.hasScale) o.transform_.localScale_ = p.scale;
  if (p.componentCount) {
    o.components_.reserve(o.components_.size() + p.componentCount);
    for (uint32_t i = 0; i < p.componentCount; ++i)
      if (!applyPlannedComponent(o, plan, plan.component(p.firstComponent + i), where)) return false;
  }
  return true;
}

// Counts the body before creating the component, as applyComponent does, so both paths stop at the
// same one.
bool SceneBuilder::applyPlannedComponent(GameObject& o, const ScenePlan& plan, const ScenePlan::Component& spec,
                                         const Where& where) {
  if (spec.body && !admitBody(where)) return false;
  std::unique_ptr<Component> made = spec.type->create();
  made->owner_ = &o;
  Component* c = made.get();
  o.components_.push_back(std::move(made));
  for (uint32_t i = 0; i < spec.fieldCount; ++i) {
    const ScenePlan::Field& f = plan.field(spec.firstField + i);
    // Three cases: no field info stands for "enabled"; a ready value was read when the plan was
    // made and is stored directly; anything else goes through setField, which can fail or defer a
    // link.
    if (!f.info)
      c->enabled_ = f.value->asBool();
    else if (f.ready)
      f.info->put(*c, f.read);
    else if (!setField(*c, *f.info, *f.value, where, *spec.typeName, *f.key))
      return false;
  }
  return true;
}

// Walks up to the outermost object and joins the names on the way back, giving for example
// "Yard/Ramp/Light". The empty Where at the top has no name and adds nothing.
std::string SceneBuilder::Where::str() const {
  if (!name) return {};
  std::string up = parent ? parent->str() : std::string();
  return up.empty() ? *name : up + "/" + *name;
}

// Empty outside setField, where no component field is being set.
std::string SceneBuilder::currentWhere() const {
  if (!current_.where) return {};
  return "object '" + current_.where->str() + "': component '" + *current_.type + "': field '" + *current_.field + "'";
}

void SceneBuilder::defer(std::function<bool(std::string&)> fn) {
  // The place is spelled out now, as text, because by the time link() runs `fn` the current field
  // and file pointers have moved on.
  deferred_.push_back({*file_ + ": " + currentWhere(), std::move(fn)});
}

// Objects of this build come first and the running scene after them, so a new object wins over a
// live one at the same path.
GameObject* SceneBuilder::resolve(const std::string& path) {
  const std::string_view whole(path);
  const size_t slash = whole.find('/');
  if (slash == std::string::npos) {
    // The counter is raised after the test: the first bare lookup of a link walks the tree, and
    // the second and later ones use the table.
    if (GameObject* o = resolveBare(path, bareLookups_++ > 0)) return o;
  } else {
    // A path from one of the new roots, or from below one.
    const std::string_view first = whole.substr(0, slash);
    // For "Yard/Ramp", a root named Yard is searched for "Ramp", then the same root for a Yard
    // below it. A root that has the right name but not the rest does not end the search.
    for (GameObject* r : builtRoots_) {
      if (r->name_ == first)
        if (Transform* t = r->transform_.find(whole.substr(slash + 1))) return &t->gameObject();
      if (Transform* t = r->transform_.find(whole)) return &t->gameObject();
    }
  }
  GameObject* live = engine_.findPath(path);
  // Without the fallback, a live object counts only if it is persistent.
  if (live && !liveFallback_ && !live->isPersistent()) return nullptr;
  return live;
}

// A bare name: the first root, in order, named so or with a direct child
// named so (the root itself first), else the first met depth-first. From the
// second such lookup of a link, one walk of the new tree makes a table of
// both orders instead of a walk for every reference.
GameObject* SceneBuilder::resolveBare(const std::string& name, bool byTable) {
  if (!byTable) {
    for (GameObject* r : builtRoots_) {
      if (r->name_ == name) return r;
      for (const auto& c : r->children_)
        if (c->name_ == name) return c.get();
    }
    std::vector<GameObject*>& stack = stack_;
    // Filled in reverse, as are the children below, because the last entry is popped first: that
    // way the first root and the first child are visited first.
    stack.assign(builtRoots_.rbegin(), builtRoots_.rend());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->name_ == name) return o;
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
  }
  // Built once per link. Objects must not be renamed or moved in the tree while the links run, or
  // the table no longer matches it.
  if (names_.empty()) {
    std::hash<std::string> h;
    uint64_t rank = 0;
    for (GameObject* r : builtRoots_) {
      // Ranks record the order of preference. Roots A (children B, C) and D get 0 to 3 here, and
      // the walk below gives them 4 to 7. Appearing twice does no harm, because the lower rank is
      // found first.
      names_.push_back({h(r->name_), rank++, r});
      for (const auto& c : r->children_) names_.push_back({h(c->name_), rank++, c.get()});
    }
    std::vector<GameObject*>& stack = stack_;
    stack.assign(builtRoots_.rbegin(), builtRoots_.rend());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      names_.push_back({h(o->name_), rank++, o});
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    // Equal hashes end up side by side with the preferred object in front.
    std::sort(names_.begin(), names_.end(), [](const Named& a, const Named& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.rank < b.rank;
    });
  }
  const size_t want = std::hash<std::string>()(name);
  auto it = std::lower_bound(names_.begin(), names_.end(), want, [](const Named& a, size_t v) { return a.hash < v; });
  for (; it != names_.end() && it->hash == want; ++it)
    if (it->object->name_ == name) return it->object;
  return nullptr;
}

// Runs the deferred links in the order they were made and stops at the first that fails. A link
// must not call defer(), because growing deferred_ would break the loop over it.
bool SceneBuilder::link(bool liveFallback) {
  liveFallback_ = liveFallback;
  names_.clear();  // the tree is whole from here on
  bareLookups_ = 0;
  for (auto& d : deferred_) {
    std::string err;
    if (!d.fn(err)) {
      // Set directly and not through fail(), because the stored place already begins with the
      // right file.
      error_ = d.where + ": " + err;
      return false;
    }
  }
  deferred_.clear();
  return true;
}

}  // namespace sy
