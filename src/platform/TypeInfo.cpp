/*
 * Keeps the process-wide tables of component types and class-wide fields, and turns parsed Values
 * into typed C++ values. Registrars fill both tables during static initialisation, and lookups
 * then return pointers into them. The valueTo readers share one contract: on success they write
 * the output, on refusal they leave it alone, fill the error text and return false. Text for a
 * class-wide field is first shaped into a Value by the field's kind, then handed to the field's
 * own setter, which ends in one of those readers.
 */
#include "platform/TypeInfo.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace sy {

// Walks from the type itself towards its bases, so a derived field hides a base field of the same
// name. The pointer aims into the `fields` vector and holds only while that vector is unchanged.
const FieldInfo* TypeInfo::findField(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->operations)
      if (o.name == n) return &o;
  return nullptr;
}

const RoutineInfo* TypeInfo::findRoutine(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& r : t->routines)
      if (r.name == n) return &r;
  return nullptr;
}

// Compares addresses, not names, so it relies on a single TypeInfo per type, which staticType()
// provides. A type counts as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace {
// A function-local static is built on first use, so registrars in other source files may run in
// any order before main. The ordered map is what makes all() come out sorted by name.
std::map<std::string, const TypeInfo*>& types() {
  static std::map<std::string, const TypeInfo*> m;
  return m;
}
// The same by hash: every component of every loaded object is looked up by name.
std::unordered_map<std::string, const TypeInfo*>& typesByName() {
  static std::unordered_map<std::string, const TypeInfo*> m;
  return m;
}
std::map<std::string, ClassFieldInfo>& classFields() {
  static std::map<std::string, ClassFieldInfo> m;
  return m;
}
}  // namespace

// Only the pointer is kept, so the TypeInfo must outlive the registry. Both maps must be written
// together, or find() and all() would disagree; a repeated name replaces the earlier entry.
void TypeRegistry::add(const TypeInfo* t) {
  types()[t->name] = t;
  typesByName()[t->name] = t;
}

const TypeInfo* TypeRegistry::find(const std::string& name) {
  auto it = typesByName().find(name);
  return it == typesByName().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
  std::vector<const TypeInfo*> out;
  for (auto& [k, v] : types()) out.push_back(v);
  return out;
}

// Returns false so that a reader can report and refuse in one statement.
static bool mismatch(const char* want, const Value& v, std::string& err) {
  err = std::string("expected ") + want + ", got " + v.kindName();
  return false;
}

bool valueToBool(const Value& v, bool& out, std::string& err) {
  if (!v.isBool()) return mismatch("boolean", v, err);
  out = v.asBool();
  return true;
}

// Goes through the JSON writer so that the bounds in a range message are spelled like the refused
// value beside them.
std::string formatNumber(double d) { return Value(d).toJson(); }

bool valueToInt(const Value& v, int& out, std::string& err) {
  if (!v.isInt()) return mismatch("integer", v, err);
  int64_t i = v.asInt();
  // Tested on the 64-bit value, before the cast could change it: 2147483647 passes, 3000000000 is
  // refused.
  if (i < INT32_MIN || i > INT32_MAX) {
    err = "integer " + std::to_string(i) + " is out of range (" + std::to_string(INT32_MIN) + " to " +
          std::to_string(INT32_MAX) + ")";
    return false;
  }
  out = static_cast<int>(i);
  return true;
}

bool valueToFloat(const Value& v, float& out, std::string& err) {
  if (!v.isNumber()) return mismatch("number", v, err);
  double d = v.asNumber();
  // Past the float range it would become infinite; no game value means that.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    err = "number " + v.toJson() + " is out of range (beyond 3.4e38 either way)";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool valueToString(const Value& v, std::string& out, std::string& err) {
  if (!v.isString()) return mismatch("text", v, err);
  out = v.asString();
  return true;
}

// `out` needs room for maxN floats. Entries past the array's length are not written, so a caller
// accepting a shorter array must preset them or not read them.
static bool numbers(const Value& v, size_t minN, size_t maxN, float* out, const char* want, std::string& err) {
  if (!v.isArray() || v.size() < minN || v.size() > maxN) return mismatch(want, v, err);
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].isNumber()) return mismatch(want, v, err);
    out[i] = static_cast<float>(v[i].asNumber());
    // Too large for a float, or infinite in the file: no pose or force can use it.
    if (!std::isfinite(out[i])) {
      err = std::string("expected ") + want + " of finite numbers, item " + std::to_string(i) + " is not finite";
      return false;
    }
  }
  return true;
}

bool valueToVec2(const Value& v, Vec2& out, std::string& err) {
  float f[2];
  if (!numbers(v, 2, 2, f, "[x, y]", err)) return false;
  out = {f[0], f[1]};
  return true;
}

bool valueToVec3(const Value& v, Vec3& out, std::string& err) {
  float f[3];
  if (!numbers(v, 3, 3, f, "[x, y, z]", err)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool valueToQuat(const Value& v, Quat& out, std::string& err) {
  float f[4];
  if (!numbers(v, 3, 4, f, "[x, y, z] Euler degrees", err)) return false;
  // The length picks the meaning: three numbers are Euler angles, and f[3] is then unset and must
  // not be read; four are x, y, z, w, scaled to unit length.
  out = v.size() == 3 ? Quat::euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.normalized();
  return true;
}

bool valueToColor(const Value& v, Color& out, std::string& err) {
  if (v.isString()) {
    const std::string& s = v.asString();
    if (s.size() == 7 && s[0] == '#') {
      char* end = nullptr;
      unsigned long rgb = std::strtoul(s.c_str() + 1, &end, 16);
      // The parse must stop at the terminator: "#ff8000" gives 0xff8000, while "#ff800g" stops at
      // the g and is refused.
      if (end && *end == 0) {
        out = Color::hex(static_cast<uint32_t>(rgb));
        return true;
      }
    }
    return mismatch("[r, g, b, a] or \"#rrggbb\"", v, err);
  }
  // Alpha is preset to 1, so [1, 0, 0] gives opaque red.
  float f[4] = {1, 1, 1, 1};
  if (!numbers(v, 3, 4, f, "[r, g, b, a]", err)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool valueToRect(const Value& v, Rect& out, std::string& err) {
  float f[4];
  if (!numbers(v, 4, 4, f, "[x, y, width, height]", err)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

Value vec3ToValue(const Vec3& v) { return Value(Value::Array{Value(v.x), Value(v.y), Value(v.z)}); }

// Null succeeds with isNull set and path untouched, so callers must test isNull first. "ref" has
// to be the sole key; an extra one gets the value refused.
bool refPath(const Value& v, std::string& path, bool& isNull, std::string& err) {
  isNull = false;
  if (v.isNull()) {
    isNull = true;
    return true;
  }
  if (const Value* r = v.find("ref"); r && r->isString() && v.size() == 1) {
    path = r->asString();
    return true;
  }
  err = std::string("expected {\"ref\": \"object\"}, got ") + v.kindName();
  return false;
}

// Adding a name again overwrites the entry in place, so pointers from find() stay valid but show
// the new contents.
void ClassFields::add(ClassFieldInfo info) {
  std::string n = info.name;
  classFields()[n] = std::move(info);
}

const ClassFieldInfo* ClassFields::find(const std::string& name) {
  auto it = classFields().find(name);
  return it == classFields().end() ? nullptr : &it->second;
}

std::vector<const ClassFieldInfo*> ClassFields::all() {
  std::vector<const ClassFieldInfo*> out;
  for (auto& [k, v] : classFields()) out.push_back(&v);
  return out;
}

void ClassFields::resetAll() {
  for (auto& [name, f] : classFields()) {
    // A refusal is dropped, and the loop goes on to the next field.
    std::string err;
    f.set(f.initial, err);
  }
}

Value ClassFields::get(const std::string& name) {
  const ClassFieldInfo* f = find(name);
  return f ? f->get() : Value();
}

// A finite decimal number, the whole text; "nan", "inf" and overflow are not numbers.
static bool parseNumber(const std::string& s, double& out) {
  // Needed because strtod on empty text also ends at the terminator, which would pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end && *end == 0 && errno != ERANGE && std::isfinite(out);
}

bool ClassFields::setFromText(const std::string& name, const std::string& text, std::string& error) {
  const ClassFieldInfo* f = find(name);
  if (!f) {
    error = "no class-wide field '" + name + "'";
    return false;
  }
  Value v;
  // These spellings must match the kinds in ValueTraits. Enum fields also report "integer", so
  // they are given by number.
  const std::string& k = f->kind;
  if (k == "boolean") {
    if (text == "true" || text == "1")
      v = Value(true);
    else if (text == "false" || text == "0")
      v = Value(false);
    else {
      error = name + ": expected true or false, got '" + text + "'";
      return false;
    }
  } else if (k == "integer") {
    double d;
    // Whole values pass however written: "3.0" gives 3 and "1e3" gives 1000, but "2.5" is refused.
    if (!parseNumber(text, d) || d != std::trunc(d)) {
      error = name + ": expected an integer, got '" + text + "'";
      return false;
    }
    // Within int64 here; the field's own reader checks the int range.
    if (std::fabs(d) >= 9.2e18) {
      error = name + ": integer '" + text + "' is out of range";
      return false;
    }
    v = Value(static_cast<int64_t>(d));
  } else if (k == "number") {
    double d;
    if (!parseNumber(text, d)) {
      error = name + ": expected a number, got '" + text + "'";
      return false;
    }
    v = Value(d);
  } else if (k == "text") {
    v = Value(text);
  } else {
    // Vectors and the like: "x,y,z", or JSON.
    Value::Array a;
    // "1,2,3" is cut at each comma into three numbers. An unreadable or empty piece, as in "1,,3",
    // ends the loop with ok false.
    size_t start = 0;
    bool ok = true;
    while (ok) {
      size_t comma = text.find(',', start);
      double d;
      ok = parseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), d);
      if (ok) a.push_back(Value(d));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (ok)
      v = Value(std::move(a));
    else {
      // Text such as "[1,2,3]" lands here, since its first piece "[1" is no number.
      std::string perr;
      v = Value::parseJson(text, &perr);
      if (!perr.empty()) {
        error = name + ": cannot read '" + text + "' as " + k;
        return false;
      }
    }
  }
  std::string err;
  // The setter has the last word on length and range: "1,2" parses above but is refused here for
  // an [x, y, z] field.
  if (!f->set(v, err)) {
    error = name + ": " + err;
    return false;
  }
  return true;
}

}  // namespace sy
