#pragma once
// A parsed scene or template file turned, once per parse, into what the
// scene builder reads: each object's members sorted into slots, its pose
// already as floats, each component's type and each field's setter found.
// Loading a course again then does no lookups by name and no walking of
// value arrays for poses; the values a field is set from stay in the parsed
// file. Kept with the parse (JsonFileCache::Parsed), so an edited file,
// parsed again, gets a new plan.
//
// A file with anything the builder would refuse, or anything unusual, gets
// no plan and is built from its values as before: its errors come out with
// the same messages at the same moments. What can only fail while building
// (nesting, counts, templates, layers, field values, references, overrides)
// is checked while building, on either path.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TypeInfo.h"
#include "platform/Value.h"

namespace sy {

class ScenePlan {
 public:
  // The members of one object entry that the builder reads.
  struct Keys {
    const Value *tag = nullptr, *layer = nullptr, *active = nullptr, *persistent = nullptr, *position = nullptr,
                *rotation = nullptr, *scale = nullptr, *templ = nullptr, *components = nullptr, *children = nullptr,
                *override_ = nullptr;
    // False for a member no object entry may have.
    bool take(const std::string& key, const Value& v, const Value*& name);
  };

  struct Field {
    const FieldInfo* info = nullptr;  // null for "enabled"
    const std::string* key = nullptr;
    const Value* value = nullptr;
    bool ready = false;  // read once into `read`; else set from `value` at each build
    FieldValue read;
  };
  struct Component {
    const TypeInfo* type = nullptr;
    const std::string* typeName = nullptr;
    uint32_t firstField = 0, fieldCount = 0;
    bool body = false;  // counts against the rigid-body limit
  };
  struct Object {
    const std::string* name = nullptr;  // null: the template's own
    const Value* templ = nullptr;
    const std::string* tag = nullptr;
    const std::string* layer = nullptr;
    const Value* override_ = nullptr;
    int8_t active = -1, persistent = -1;  // -1 when not given
    bool hasPosition = false, hasRotation = false, hasScale = false;
    Vec3 position, scale;
    Quat rotation;
    uint32_t firstComponent = 0, componentCount = 0;
    uint32_t firstChild = 0, childCount = 0;  // children lie side by side
  };

  // Null when the file must be built from its values. A scene's top objects
  // are objects 0 to tops() - 1; a template's root is object 0.
  static std::unique_ptr<ScenePlan> ofScene(const Value& doc);
  static std::unique_ptr<ScenePlan> ofTemplate(const Value& doc);

  uint32_t tops() const { return tops_; }
  static long made();  // plans made since the start
  const Object& object(uint32_t i) const { return objects_[i]; }
  const Component& component(uint32_t i) const { return components_[i]; }
  const Field& field(uint32_t i) const { return fields_[i]; }

 private:
  bool plan(const Value& spec, uint32_t slot);
  bool planKeys(Object& o, const Keys& keys);
  bool planComponent(const Value& spec, Component& c);

  std::vector<Object> objects_;
  std::vector<Component> components_;
  std::vector<Field> fields_;
  uint32_t tops_ = 0;
};

}  // namespace sy
