#pragma once
// One table per component type: its scene-settable fields, its public
// operations and its named routines. The scene loader, message sending and
// the command line all go through this table. Also the registry of
// class-wide fields ("Class.field").
//
// In the header of a component:   class camer : public sy::Component { SY_COMPONENT(camer) ... };
// In its .cpp:                     SY_REGISTER(camer) { t.field("camDelay", &camer::camDelay); ... }
//                                  SY_CLASS_FIELD(camer, camDelay);
// A component deriving from another one uses SY_REGISTER_DERIVED(Derived, Base);
// a base that files never make alone, SY_REGISTER_BASE(Base). Fields behind
// accessors: t.property("mass", &Rigidbody::mass, &Rigidbody::setMass).

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace sy {

// Resolves object references after a whole tree is built, so fields may link
// objects that come later in the file.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Finds an object by "name" or "path/to/name" among the objects being
  // loaded first, then in the live scene.
  virtual GameObject* resolve(const std::string& path) = 0;
  virtual void defer(std::function<bool(std::string& error)> link) = 0;
};

// A field's value read once from a parsed file, for building from it again
// (see ScenePlan.h): plain values by their bytes, texts where the file holds them.
struct FieldValue {
  alignas(8) unsigned char bytes[16] = {};
  const std::string* text = nullptr;
  template <class T>
  void put(const T& x) {
    static_assert(sizeof(T) <= sizeof(bytes) && std::is_trivially_copyable_v<T>);
    std::memcpy(bytes, &x, sizeof(T));
  }
  template <class T>
  T as() const {
    T x;
    std::memcpy(&x, bytes, sizeof(T));
    return x;
  }
};

struct FieldInfo {
  std::string name;
  std::string kind;  // what a scene file must give, for error messages
  std::function<bool(Component&, const Value&, LoadContext*, std::string& error)> set;
  std::function<Value(const Component&)> get;
  // For plain kinds: `read` takes a file's value as `set` would (false where
  // `set` would refuse it, which then says why); `put` sets what was read.
  std::function<bool(const Value&, FieldValue&)> read;
  std::function<void(Component&, const FieldValue&)> put;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&, const Arg&)> call;
};

struct RoutineInfo {
  std::string name;
  std::function<Routine(Component&)> start;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<RoutineInfo> routines;

  const FieldInfo* findField(const std::string& n) const;
  const OperationInfo* findOperation(const std::string& n) const;
  const RoutineInfo* findRoutine(const std::string& n) const;
  bool isA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  static void add(const TypeInfo* t);
  static const TypeInfo* find(const std::string& name);
  static std::vector<const TypeInfo*> all();
};

// Conversions between typed fields and Values. Specialise ValueTraits for a
// new field type (the presentation layer adds its own asset handles).
template <class T, class Enable = void>
struct ValueTraits;

bool valueToBool(const Value& v, bool& out, std::string& err);
std::string formatNumber(double d);  // shortest text that reads back the same
bool valueToInt(const Value& v, int& out, std::string& err);
bool valueToFloat(const Value& v, float& out, std::string& err);
bool valueToString(const Value& v, std::string& out, std::string& err);
bool valueToVec2(const Value& v, Vec2& out, std::string& err);
bool valueToVec3(const Value& v, Vec3& out, std::string& err);
bool valueToQuat(const Value& v, Quat& out, std::string& err);  // Euler degrees [x, y, z] or [x, y, z, w]
bool valueToColor(const Value& v, Color& out, std::string& err);
bool valueToRect(const Value& v, Rect& out, std::string& err);
Value vec3ToValue(const Vec3& v);

#define SY_SIMPLE_TRAITS(T, K, FROM, TO)                                                        \
  template <>                                                                                   \
  struct ValueTraits<T> {                                                                       \
    static constexpr const char* kind = K;                                                      \
    static bool from(const Value& v, T& out, LoadContext*, std::string& e) { return FROM(v, out, e); } \
    static Value to(const T& x) { return TO; }                                                  \
  };
SY_SIMPLE_TRAITS(bool, "boolean", valueToBool, Value(x))
SY_SIMPLE_TRAITS(int, "integer", valueToInt, Value(x))
SY_SIMPLE_TRAITS(float, "number", valueToFloat, Value(x))
SY_SIMPLE_TRAITS(std::string, "text", valueToString, Value(x))
SY_SIMPLE_TRAITS(Vec2, "[x, y]", valueToVec2, (Value(Value::Array{Value(x.x), Value(x.y)})))
SY_SIMPLE_TRAITS(Vec3, "[x, y, z]", valueToVec3, vec3ToValue(x))
SY_SIMPLE_TRAITS(Quat, "[x, y, z] Euler degrees", valueToQuat, vec3ToValue(x.eulerAngles()))
SY_SIMPLE_TRAITS(Color, "[r, g, b, a]", valueToColor, (Value(Value::Array{Value(x.r), Value(x.g), Value(x.b), Value(x.a)})))
SY_SIMPLE_TRAITS(Rect, "[x, y, width, height]", valueToRect,
                 (Value(Value::Array{Value(x.x), Value(x.y), Value(x.width), Value(x.height)})))
#undef SY_SIMPLE_TRAITS

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kind = "integer";
  static bool from(const Value& v, E& out, LoadContext*, std::string& e) {
    int i = 0;
    if (!valueToInt(v, i, e)) return false;
    out = static_cast<E>(i);
    return true;
  }
  static Value to(const E& x) { return Value(static_cast<int>(x)); }
};

// References given in files as {"ref": "path/to/object"} (or null).
bool refPath(const Value& v, std::string& path, bool& isNull, std::string& err);

// Links a reference field once the whole tree is built. `pick` turns the
// object found at the path into the target (the object itself, or one of its
// components), or null.
template <class T, class Pick>
bool deferRef(const Value& v, Ref<T>& out, LoadContext* ctx, std::string& e, Pick pick) {
  std::string path;
  bool isNull = false;
  if (!refPath(v, path, isNull, e)) return false;
  if (isNull) {
    out.reset();
    return true;
  }
  if (!ctx) {
    e = "object references need a scene";
    return false;
  }
  ctx->defer([&out, path, ctx, pick](std::string& err) {
    GameObject* o = ctx->resolve(path);
    T* t = o ? pick(*o) : nullptr;
    if (!t) {
      err = o ? "object '" + path + "' has no such component" : "no object '" + path + "'";
      return false;
    }
    out.reset(t);
    return true;
  });
  return true;
}

template <>
struct ValueTraits<Ref<GameObject>> {
  static constexpr const char* kind = "{\"ref\": \"object\"}";
  static bool from(const Value& v, Ref<GameObject>& out, LoadContext* ctx, std::string& e) {
    return deferRef(v, out, ctx, e, [](GameObject& o) { return &o; });
  }
  static Value to(const Ref<GameObject>& x) { return x ? Value(x->name()) : Value(); }
};

template <class C>
struct ValueTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* kind = "{\"ref\": \"object\"}";
  static bool from(const Value& v, Ref<C>& out, LoadContext* ctx, std::string& e) {
    return deferRef(v, out, ctx, e, [](GameObject& o) { return o.getComponent<C>(); });
  }
  static Value to(const Ref<C>& x) { return x ? Value(x->name()) : Value(); }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static constexpr const char* kind = "array";
  static bool from(const Value& v, std::vector<T>& out, LoadContext* ctx, std::string& e) {
    if (!v.isArray()) {
      e = std::string("expected an array, got ") + v.kindName();
      return false;
    }
    out.clear();
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i)
      if (!ValueTraits<T>::from(v[i], out[i], ctx, e)) {
        e = "item " + std::to_string(i) + ": " + e;
        return false;
      }
    return true;
  }
  static Value to(const std::vector<T>& x) {
    Value::Array a;
    for (const auto& i : x) a.push_back(ValueTraits<T>::to(i));
    return Value(std::move(a));
  }
};

// Kinds read once into a FieldValue; the rest (references, lists, handles
// of assets) are read from the file's value at every build.
template <class T>
inline constexpr bool kReadOnce = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                  std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                                  std::is_same_v<T, Vec3> || std::is_same_v<T, Quat> || std::is_same_v<T, Color> ||
                                  std::is_same_v<T, Rect> || std::is_enum_v<T>;

template <class T>
bool readOnce(const Value& v, FieldValue& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!v.isString()) return false;
    out.text = &v.asString();
  } else {
    T x{};
    std::string err;
    if (!ValueTraits<T>::from(v, x, nullptr, err)) return false;
    out.put(x);
  }
  return true;
}

template <class T>
void putOnce(T& to, const FieldValue& from) {
  if constexpr (std::is_same_v<T, std::string>)
    to = *from.text;
  else
    to = from.as<T>();
}

template <class T>
inline constexpr bool kIsValueArg = std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                                    std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
                                    std::is_same_v<T, Vec3>;

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  template <class T, class M>
  TypeBuilder& field(const std::string& name, T M::*member) {
    static_assert(std::is_base_of_v<M, C>);
    FieldInfo f;
    f.name = name;
    f.kind = ValueTraits<T>::kind;
    f.set = [member](Component& c, const Value& v, LoadContext* ctx, std::string& e) {
      return ValueTraits<T>::from(v, static_cast<C&>(c).*member, ctx, e);
    };
    f.get = [member](const Component& c) { return ValueTraits<T>::to(static_cast<const C&>(c).*member); };
    if constexpr (kReadOnce<T>) {
      f.read = [](const Value& v, FieldValue& out) { return readOnce<T>(v, out); };
      f.put = [member](Component& c, const FieldValue& v) { putOnce(static_cast<C&>(c).*member, v); };
    }
    t_.fields.push_back(std::move(f));
    return *this;
  }

  // A number field that only makes sense between `lo` and `hi` (an angle of
  // view, a fraction): a value outside is refused like a wrong type.
  template <class M>
  TypeBuilder& field(const std::string& name, float M::*member, double lo, double hi) {
    static_assert(std::is_base_of_v<M, C>);
    field(name, member);
    FieldInfo& f = t_.fields.back();
    f.kind = "number from " + formatNumber(lo) + " to " + formatNumber(hi);
    f.set = [member, lo, hi](Component& c, const Value& v, LoadContext* ctx, std::string& e) {
      float x = 0;
      if (!ValueTraits<float>::from(v, x, ctx, e)) return false;
      if (!(x >= lo && x <= hi)) {
        e = "number " + v.toJson() + " is outside " + formatNumber(lo) + " to " + formatNumber(hi);
        return false;
      }
      static_cast<C&>(c).*member = x;
      return true;
    };
    f.read = [lo, hi](const Value& v, FieldValue& out) {
      if (!readOnce<float>(v, out)) return false;
      const float x = out.as<float>();
      return x >= lo && x <= hi;
    };
    return *this;
  }

  // A field read and written through the component's accessors, for
  // settings that must reach an engine object behind the component.
  template <class G, class S, class MG, class MS>
  TypeBuilder& property(const std::string& name, G (MG::*get)() const, void (MS::*set)(S)) {
    static_assert(std::is_base_of_v<MG, C> && std::is_base_of_v<MS, C>);
    using T = std::remove_cvref_t<G>;
    static_assert(std::is_same_v<T, std::remove_cvref_t<S>>, "getter and setter disagree on the type");
    FieldInfo f;
    f.name = name;
    f.kind = ValueTraits<T>::kind;
    f.set = [set](Component& c, const Value& v, LoadContext* ctx, std::string& e) {
      T x{};
      if (!ValueTraits<T>::from(v, x, ctx, e)) return false;
      (static_cast<C&>(c).*set)(x);
      return true;
    };
    f.get = [get](const Component& c) { return ValueTraits<T>::to((static_cast<const C&>(c).*get)()); };
    if constexpr (kReadOnce<T>) {
      f.read = [](const Value& v, FieldValue& out) { return readOnce<T>(v, out); };
      f.put = [set](Component& c, const FieldValue& v) {
        T x{};
        putOnce(x, v);
        (static_cast<C&>(c).*set)(x);
      };
    }
    t_.fields.push_back(std::move(f));
    return *this;
  }

  // A field with a reader of its own: `set(C&, const Value&, std::string& error)`
  // and `get(const C&) -> Value`; `kind` says what a file must give.
  template <class Set, class Get>
  TypeBuilder& custom(const std::string& name, const std::string& kind, Set set, Get get) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.set = [set](Component& c, const Value& v, LoadContext*, std::string& e) { return set(static_cast<C&>(c), v, e); };
    f.get = [get](const Component& c) { return Value(get(static_cast<const C&>(c))); };
    t_.fields.push_back(std::move(f));
    return *this;
  }

  template <class M>
  TypeBuilder& op(const std::string& name, void (M::*fn)()) {
    t_.operations.push_back({name, [fn](Component& c, const Arg&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }

  template <class M, class A>
  TypeBuilder& op(const std::string& name, void (M::*fn)(A)) {
    using D = std::remove_cvref_t<A>;
    t_.operations.push_back({name, [fn, name](Component& c, const Arg& arg) {
                               if constexpr (kIsValueArg<D>) {
                                 D d{};
                                 std::string err;
                                 if (arg.value() && ValueTraits<D>::from(*arg.value(), d, nullptr, err)) {
                                   (static_cast<C&>(c).*fn)(d);
                                 } else if (const D* o = arg.as<D>()) {
                                   (static_cast<C&>(c).*fn)(*o);
                                 } else if (arg.empty()) {
                                   (static_cast<C&>(c).*fn)(d);
                                 }
                               } else {
                                 if (const D* o = arg.as<D>()) (static_cast<C&>(c).*fn)(*o);
                               }
                             }});
    return *this;
  }

  // Any callable taking (C&) or (C&, const Arg&).
  template <class F>
  TypeBuilder& opFn(const std::string& name, F fn) {
    t_.operations.push_back({name, [fn](Component& c, const Arg& a) {
                               if constexpr (std::is_invocable_v<F, C&, const Arg&>)
                                 fn(static_cast<C&>(c), a);
                               else
                                 fn(static_cast<C&>(c));
                             }});
    return *this;
  }

  template <class M>
  TypeBuilder& routine(const std::string& name, Routine (M::*fn)()) {
    t_.routines.push_back({name, [fn](Component& c) { return (static_cast<C&>(c).*fn)(); }});
    return *this;
  }

 private:
  TypeInfo& t_;
};

namespace detail {
struct TypeRegistrar {
  explicit TypeRegistrar(const TypeInfo& t) { TypeRegistry::add(&t); }
};
}  // namespace detail

// Class-wide (static) fields reachable as "Class.field".
struct ClassFieldInfo {
  std::string name;
  std::string kind;
  Value initial;  // the value when it was registered: the class default
  std::function<Value()> get;
  std::function<bool(const Value&, std::string& error)> set;
};

class ClassFields {
 public:
  static void add(ClassFieldInfo info);
  static const ClassFieldInfo* find(const std::string& name);
  // Sorted by name.
  static std::vector<const ClassFieldInfo*> all();
  // From command-line text: booleans "true"/"false"/"1"/"0", numbers,
  // vectors "x,y,z", texts as they stand.
  static bool setFromText(const std::string& name, const std::string& text, std::string& error);
  static Value get(const std::string& name);
  // Every registered field back to its class default (tests, a new game).
  static void resetAll();

  template <class T>
  static void addField(const std::string& name, T* ptr) {
    ClassFieldInfo f;
    f.name = name;
    f.kind = ValueTraits<T>::kind;
    f.get = [ptr] { return ValueTraits<T>::to(*ptr); };
    f.set = [ptr](const Value& v, std::string& e) { return ValueTraits<T>::from(v, *ptr, nullptr, e); };
    f.initial = f.get();
    add(std::move(f));
  }
};

namespace detail {
struct ClassFieldRegistrar {
  template <class T>
  ClassFieldRegistrar(const char* name, T* ptr) {
    ClassFields::addField(name, ptr);
  }
};
}  // namespace detail

}  // namespace sy

#define SY_COMPONENT(T)                                                   \
 public:                                                                  \
  static const ::sy::TypeInfo& staticType();                              \
  const ::sy::TypeInfo& type() const override { return staticType(); }   \
                                                                          \
 private:

#define SY_REGISTER_IMPL(T, BASE_EXPR, CREATE)                                           \
  static void sy_describe_##T(::sy::TypeBuilder<T>& t);                                  \
  const ::sy::TypeInfo& T::staticType() {                                                \
    static const ::sy::TypeInfo* info = [] {                                             \
      auto* ti = new ::sy::TypeInfo;                                                     \
      ti->name = #T;                                                                     \
      ti->base = BASE_EXPR;                                                              \
      ti->create = CREATE;                                                               \
      ::sy::TypeBuilder<T> b(*ti);                                                       \
      sy_describe_##T(b);                                                                \
      return ti;                                                                         \
    }();                                                                                 \
    return *info;                                                                        \
  }                                                                                      \
  static ::sy::detail::TypeRegistrar sy_registrar_##T(T::staticType());                 \
  static void sy_describe_##T([[maybe_unused]] ::sy::TypeBuilder<T>& t)

#define SY_MAKE(T) [] { return std::unique_ptr<::sy::Component>(new T()); }
#define SY_REGISTER(T) SY_REGISTER_IMPL(T, nullptr, SY_MAKE(T))
#define SY_REGISTER_DERIVED(T, BASE) SY_REGISTER_IMPL(T, &BASE::staticType(), SY_MAKE(T))
// A base whose fields its derived types share; files never make it on its own.
#define SY_REGISTER_BASE(T) SY_REGISTER_IMPL(T, nullptr, nullptr)

#define SY_CLASS_FIELD(CLASS, FIELD) \
  static ::sy::detail::ClassFieldRegistrar sy_cf_##CLASS##_##FIELD(#CLASS "." #FIELD, &CLASS::FIELD)
