// Scene files by name or build index, the build list and template paths,
// and finding objects in the live scene.

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/TypeInfo.h"

namespace sy {

namespace {
// Scene loads in progress (hooks of a load may ask for another).
int gLoadDepth = 0;
}  // namespace

bool Engine::safeAssetName(const std::string& n) {
  if (n.empty() || n.size() > 200) return false;
  if (n.find("..") != std::string::npos || n.front() == '/' || n.find('\\') != std::string::npos) return false;
  for (unsigned char ch : n)
    if (ch < 0x20) return false;
  return true;
}

std::string Engine::scenePath(const std::string& name) const {
  if (!safeAssetName(name) || name.find('/') != std::string::npos) return {};
  return assetRoot_ + "/scenes/" + name + ".json";
}

bool Engine::sceneExists(const std::string& name) const {
  std::string p = scenePath(name);
  return !p.empty() && SceneBuilder::fileExists(p);
}

const std::vector<std::string>& Engine::buildList() {
  if (!buildListLoaded_) {
    buildListLoaded_ = true;
    buildList_ = SceneBuilder::readBuildList(assetRoot_ + "/scenes/build.json");
  }
  return buildList_;
}

int Engine::sceneBuildIndex() const {
  auto& list = const_cast<Engine*>(this)->buildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == sceneName_) return static_cast<int>(i);
  return -1;
}

void Engine::loadScene(const std::string& name) {
  if (!sceneExists(name)) {
    log::error("cannot load scene '" + name + "': no file " +
               (scenePath(name).empty() ? std::string("(bad name)") : scenePath(name)));
    return;
  }
  // Asked for from a hook of a load in progress, it waits for the end of the
  // next frame: loading now would free the scene whose hooks are running.
  if (!inFrame_ && gLoadDepth == 0 && !sceneLoadsHeld_) {
    loadSceneFile(name);
    return;
  }
  pendingScene_ = name;
}

void Engine::loadScene(int index) {
  auto& list = buildList();
  if (index < 0 || index >= static_cast<int>(list.size())) {
    log::error("cannot load scene " + std::to_string(index) + ": the build list has " +
               std::to_string(list.size()) + " scenes");
    return;
  }
  loadScene(list[index]);
}

bool Engine::loadSceneNow(const std::string& name) {
  if (!sceneExists(name)) {
    log::error("cannot load scene '" + name + "': no file " +
               (scenePath(name).empty() ? std::string("(bad name)") : scenePath(name)));
    return false;
  }
  return loadSceneFile(name);
}

bool Engine::loadSceneFile(const std::string& name) {
  struct Depth {
    Depth() { ++gLoadDepth; }
    ~Depth() { --gLoadDepth; }
  } depth;
  JsonFileCache::Pass onePass(jsonFiles_);
  SceneBuilder b(*this);
  std::vector<std::unique_ptr<GameObject>> staged;
  std::vector<std::string> packs;
  if (!b.buildScene(scenePath(name), staged, packs) || !b.link(/*liveFallback=*/false)) {
    log::error(b.error());
    return false;
  }
  if (hooks_.sceneUnloading) hooks_.sceneUnloading();
  // The old scene goes, all but the survivors.
  std::vector<GameObject*> doomed;
  for (auto& r : roots_)
    if (!r->persistent_) doomed.push_back(r.get());
  for (GameObject* o : doomed) destroyNow(o, true);
  pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                       [](GameObject* o) { return !o->lifeToken(); }),
                        pendingDestroy_.end());
  freeGraveyard();

  std::vector<Component*> survivors;
  for (auto& r : roots_) {
    std::vector<Component*> v = r->getComponentsInChildren<Component>(true);
    survivors.insert(survivors.end(), v.begin(), v.end());
  }

  sceneName_ = name;
  packs_ = std::move(packs);
  sceneLoadTime_ = time_;
  // A scene starts on a whole physics step and a fresh draw of random
  // numbers, whatever ran before it: played back from its own load, a run
  // steps exactly as it did.
  sceneSteps_ = 0;
  accumulator_ = 0;
  Random::seedForScene(name);
  std::vector<GameObject*> added;
  for (auto& s : staged) {
    added.push_back(s.get());
    s->parent_ = nullptr;
    markLive(*s);
    roots_.push_back(std::move(s));
  }
  structureChanged();
  if (hooks_.sceneStarting) hooks_.sceneStarting();
  // The whole scene is active before any of its hooks runs, so a creation
  // hook finds objects that come later in the file.
  for (GameObject* r : added) {
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (!o->activeSelf_ || (o->parent_ && !o->parent_->activeInHierarchy_)) continue;
      o->activeInHierarchy_ = true;
      for (auto& ch : o->children_) stack.push_back(ch.get());
    }
  }
  structureChanged();
  // Every creation hook of the scene before anything else.
  for (GameObject* o : added)
    if (o->lifeToken() && o->activeSelf_) activate(*o);
  for (Component* c : survivors)
    if (c->lifeToken() && !c->gone_ && c->isActiveAndEnabled()) c->onSceneLoaded();
  return true;
}

// ------------------------------------------------------------ queries

template <class Visit>
void Engine::walkActive(Visit visit) const {
  std::vector<GameObject*> stack;
  stack.reserve(64);
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    if (visit(o)) return;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
}

// Creation hooks look up a dozen objects by name in a row (a vehicle its
// dust, texts and screens): each walk of the whole scene touches every
// object, so from the second lookup with nothing changed in between, one
// walk makes a table of the active objects by name instead.
GameObject* Engine::find(const std::string& name) const {
  const uint64_t tree = structureVersion_, named = GameObject::nameVersion();
  if (namesTree_ != tree || namesNamed_ != named) {
    if (lastFindTree_ != tree || lastFindNamed_ != named) {
      lastFindTree_ = tree;
      lastFindNamed_ = named;
      GameObject* found = nullptr;
      walkActive([&](GameObject* o) {
        if (o->name_ != name) return false;
        found = o;
        return true;
      });
      return found;
    }
    names_.clear();
    uint32_t seq = 0;
    walkActive([&](GameObject* o) {
      names_.push_back({std::hash<std::string>()(o->name_), seq++, o});
      return false;
    });
    std::sort(names_.begin(), names_.end(), [](const NamedObject& a, const NamedObject& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.seq < b.seq;
    });
    namesTree_ = tree;
    namesNamed_ = named;
  }
  const size_t h = std::hash<std::string>()(name);
  auto it = std::lower_bound(names_.begin(), names_.end(), h,
                             [](const NamedObject& a, size_t hash) { return a.hash < hash; });
  for (; it != names_.end() && it->hash == h; ++it)
    if (it->object->name_ == name) return it->object;
  return nullptr;
}

GameObject* Engine::findPath(const std::string& path) const {
  size_t slash = path.find('/');
  if (slash == std::string::npos) return find(path);
  const std::string_view whole(path), first = whole.substr(0, slash);
  for (auto& r : roots_)
    if (r->name_ == first && r->activeInHierarchy())
      if (Transform* t = r->transform_.find(whole.substr(slash + 1)))
        if (t->gameObject().activeInHierarchy()) return &t->gameObject();
  return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  auto all = findAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag_ == tag) out.push_back(&o);
  });
  return out;
}

Component* Engine::findComponent(const std::string& typeName) const {
  const TypeInfo* t = TypeRegistry::find(typeName);
  if (!t) return nullptr;
  Component* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    for (auto& c : o.components_)
      if (!c->gone_ && c->type().isA(*t)) {
        found = c.get();
        return;
      }
  });
  return found;
}

}  // namespace sy
