#pragma once
// Builds object trees from scene and template files, off to the side of the
// live scene, so that a file with any error leaves the current scene as it
// was. The file format is described in docs/scene-format.md.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/JsonFileCache.h"
#include "platform/Object.h"
#include "platform/ScenePlan.h"
#include "platform/TypeInfo.h"

namespace sy {

class Engine;

class SceneBuilder : public LoadContext {
 public:
  // Limits of one scene file (with its templates) or one template: deeper or
  // bigger trees are an error naming the object, not a stack overflow or a
  // first physics step that never ends.
  static constexpr int kMaxNesting = 64;      // levels of children, templates counted
  static constexpr int kMaxObjects = 20000;   // objects built
  static constexpr int kMaxBodies = 4000;     // Rigidbody components

  explicit SceneBuilder(Engine& e) : engine_(e) {}
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  bool buildScene(const std::string& file, std::vector<std::unique_ptr<GameObject>>& roots,
                  std::vector<std::string>& packs);
  // The same from text already read; `file` names it in errors.
  bool buildSceneText(const std::string& file, const std::string& text, std::vector<std::unique_ptr<GameObject>>& roots,
                      std::vector<std::string>& packs);
  // With a `plan` of `doc` the objects are built from the plan.
  bool buildSceneDoc(const std::string& file, const Value& doc, std::vector<std::unique_ptr<GameObject>>& roots,
                     std::vector<std::string>& packs, const ScenePlan* plan = nullptr);
  std::unique_ptr<GameObject> buildTemplate(const std::string& resourcePath);
  // Resolves the deferred references. With `liveFallback` a name not found in
  // the new tree is looked up in the whole live scene (templates); without it
  // only among the objects that survive a scene load.
  bool link(bool liveFallback);
  const std::string& error() const { return error_; }
  // Off: every file is built from its values, never from its plan (the two
  // ways must build the same; tests compare them).
  void usePlans(bool on) { usePlans_ = on; }

  GameObject* resolve(const std::string& path) override;
  void defer(std::function<bool(std::string& error)> link) override;

  static bool fileExists(const std::string& path);
  static std::vector<std::string> readBuildList(const std::string& path);

 private:
  struct Deferred {
    std::string where;
    std::function<bool(std::string&)> fn;
  };
  // An object's path in the file ("parent/child"), spelled out on demand.
  struct Where {
    const Where* parent = nullptr;
    const std::string* name = nullptr;  // null above the top objects
    std::string str() const;
  };
  using ObjectKeys = ScenePlan::Keys;
  std::unique_ptr<GameObject> buildObject(const Value& spec, const Where& where, int depth, int nesting);
  std::unique_ptr<GameObject> buildPlanned(const ScenePlan& plan, uint32_t index, const Where& parentWhere, int depth,
                                           int nesting);
  std::unique_ptr<GameObject> fromTemplate(const Value& t, const Where& where, int depth, int nesting);
  // The plan of a parsed file, made on its first use as a scene or a template.
  const ScenePlan* planOf(const JsonFileCache::Parsed& p, bool asScene) const;
  bool admit(const Where& where, int nesting);
  bool admitBody(const Where& where);  // one more rigid body, within the limit
  bool applyObjectKeys(GameObject& o, const ObjectKeys& spec, const Where& where);
  bool applyPlannedKeys(GameObject& o, const ScenePlan& plan, const ScenePlan::Object& spec, const Where& where);
  bool applyPlannedComponent(GameObject& o, const ScenePlan& plan, const ScenePlan::Component& spec,
                             const Where& where);
  bool setField(Component& c, const FieldInfo& f, const Value& v, const Where& where, const std::string& type,
                const std::string& key);
  bool applyOverrides(GameObject& o, const Value& ovr, const Where& where);
  bool applyComponent(GameObject& o, const Value& spec, const Where& where, bool overrideExisting);
  bool fail(const std::string& msg);

  Engine& engine_;
  std::string ownFile_;  // the scene's file, or what a template is named by
  const std::string* file_ = &ownFile_;  // the file being built: the scene's or a template's
  std::string error_;
  struct FieldBeingSet {
    const Where* where = nullptr;
    const std::string* type = nullptr;
    const std::string* field = nullptr;
  } current_;
  std::string currentWhere() const;
  bool liveFallback_ = false;
  bool usePlans_ = true;
  std::vector<GameObject*> builtRoots_;
  std::vector<GameObject*> stack_;  // resolve's, kept from call to call
  GameObject* resolveBare(const std::string& name, bool byTable);
  struct Named {
    size_t hash;
    uint64_t rank;  // roots and their children in order first, then all depth-first
    GameObject* object;
  };
  std::vector<Named> names_;  // made by resolveBare once the tree is whole
  int bareLookups_ = 0;
  std::vector<Deferred> deferred_;
  std::vector<std::string> packs_;
  struct ParsedTemplate {
    std::string path;
    std::shared_ptr<const JsonFileCache::Parsed> parsed;  // held, so the engine's cache may drop it meanwhile
    const ScenePlan* plan = nullptr;
  };
  std::unordered_map<std::string, ParsedTemplate> templates_;  // by template name, for this build
  int objectCount_ = 0, bodyCount_ = 0;
};

}  // namespace sy
