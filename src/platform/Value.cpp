/*
 * Turns JSON text into Values and back, and compares and searches them. Parsing sends events to a
 * builder that keeps a stack of the arrays and objects still open: a finished value goes into the
 * innermost one, and closing that one hands it to its parent the same way. The project's own
 * reader tries the text first, and nlohmann-json reads it again from the start when that fails.
 * Writing goes through nlohmann's ordered tree, so members keep their order.
 */
#include "platform/Value.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/json/Json.h"
#include "platform/json/JsonReader.h"

namespace sy {

// Searches from the front, so the first of two equal keys wins. The pointer goes into the stored
// members and lasts only as long as they do.
const Value* Value::find(const std::string& key) const {
  if (!isObject()) return nullptr;
  for (const auto& [k, v] : asObject())
    if (k == key) return &v;
  return nullptr;
}

size_t Value::size() const {
  if (isArray()) return asArray().size();
  if (isObject()) return asObject().size();
  return 0;
}

const char* Value::kindName(Kind k) {
  switch (k) {
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    case Kind::Int: return "integer";
    case Kind::Number: return "number";
    case Kind::String: return "text";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
  }
  return "?";
}

// Numbers are compared before kinds, so the integer 1 equals the number 1.0. Objects are lists of
// pairs: the same members in another order are not equal.
bool Value::operator==(const Value& o) const {
  if (isNumber() && o.isNumber()) return asNumber() == o.asNumber();
  if (kind() != o.kind()) return false;
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return asBool() == o.asBool();
    case Kind::String: return asString() == o.asString();
    case Kind::Array: return asArray() == o.asArray();
    case Kind::Object: return asObject() == o.asObject();
    default: return false;
  }
}

std::string Value::toJson() const { return json::fromValue(*this).dump(); }

namespace {

// Builds Values straight from the parser's events: no JSON tree in between,
// and the nesting limit checked as each array or object opens.
class ValueBuilder {
 public:
  using json = nlohmann::ordered_json;
  std::string error;

  // Moves the value out, so it is good for one call after a successful read.
  Value result() { return std::move(done_); }

  bool null() { return put(Value()); }
  bool boolean(bool b) { return put(Value(b)); }
  bool number_integer(json::number_integer_t i) { return put(Value(static_cast<int64_t>(i))); }
  // nlohmann-json sends non-negative integers here and negative ones to number_integer.
  // 9223372036854775807 stays an integer; one more becomes a double.
  bool number_unsigned(json::number_unsigned_t u) {
    // Past the signed range it would wrap negative; as a number it stays
    // out of range and the field readers refuse it.
    if (u > static_cast<uint64_t>(INT64_MAX)) return put(Value(static_cast<double>(u)));
    return put(Value(static_cast<int64_t>(u)));
  }
  bool number_float(json::number_float_t d, const json::string_t&) { return put(Value(static_cast<double>(d))); }
  bool string(json::string_t& s) { return put(Value(std::move(s))); }
  bool binary(json::binary_t&) { return put(Value()); }
  bool start_object(std::size_t) { return open(true); }
  bool key(json::string_t& k) {
    // The key waits in its object until the value arrives, even when that value is an array or
    // object with a stack entry of its own.
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  struct Open {
    bool object = false;
    Value::Array array;
    Value::Object members;
    std::string key;
    std::unordered_map<std::string, size_t> index;  // only for objects with many keys
  };

  bool open(bool object) {
    // With the limit at 256, the 257th nested opening is refused; returning false stops the parse.
    if (stack_.size() >= static_cast<size_t>(Value::kMaxJsonDepth)) {
      error = "arrays and objects nest more than " + std::to_string(Value::kMaxJsonDepth) + " deep";
      return false;
    }
    stack_.emplace_back();
    stack_.back().object = object;
    return true;
  }
  bool close() {
    // Taken off the stack first, so that put() sees the parent, or an empty stack for the
    // outermost value. In {"a":[1]} the array closes into the object under a, then the object
    // closes into done_.
    Open top = std::move(stack_.back());
    stack_.pop_back();
    return put(top.object ? Value(std::move(top.members)) : Value(std::move(top.array)));
  }
  bool put(Value v) {
    if (stack_.empty()) {
      done_ = std::move(v);
      return true;
    }
    Open& top = stack_.back();
    if (!top.object) {
      top.array.push_back(std::move(v));
      return true;
    }
    // A repeated key keeps its first place and takes the later value. Small
    // objects are searched; large ones keep an index so a file of many keys
    // stays linear.
    constexpr size_t kSearched = 16;
    if (top.members.size() < kSearched) {
      for (auto& [k, old] : top.members)
        if (k == top.key) {
          old = std::move(v);
          return true;
        }
    } else {
      // Built when a member arrives with 16 already kept. The positions stay right because members
      // are only appended or overwritten in place.
      if (top.index.empty())
        for (size_t i = 0; i < top.members.size(); ++i) top.index.emplace(top.members[i].first, i);
      // emplace copies the key, which leaves top.key whole for the move below. For a known key it
      // changes nothing and gives the place to overwrite.
      auto [it, fresh] = top.index.emplace(top.key, top.members.size());
      if (!fresh) {
        top.members[it->second].second = std::move(v);
        return true;
      }
    }
    top.members.emplace_back(std::move(top.key), std::move(v));
    return true;
  }

  std::vector<Open> stack_;
  Value done_;
};

}  // namespace

Value Value::parseJson(const std::string& text, std::string* error) {
  {
    // A failed quick read can leave half-built values behind, so this builder is dropped and the
    // second pass starts with a new one.
    ValueBuilder quick;
    if (json::JsonReader<ValueBuilder>(text, quick).read()) return quick.result();
  }
  // What the quick reader leaves (errors, rare forms) is read by nlohmann-json.
  ValueBuilder b;
  bool ok = false;
  try {
    // The last two flags demand that nothing follows the value and allow comments.
    ok = nlohmann::ordered_json::sax_parse(text, &b, nlohmann::ordered_json::input_format_t::json, true, true);
  } catch (const std::exception& e) {
    b.error = e.what();
  }
  if (!ok) {
    if (error) *error = b.error.empty() ? "malformed JSON" : b.error;
    return {};
  }
  return b.result();
}

namespace json {

Value toValue(const nlohmann::ordered_json& j) {
  switch (j.type()) {
    case nlohmann::ordered_json::value_t::null: return {};
    case nlohmann::ordered_json::value_t::boolean: return Value(j.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer: return Value(j.get<int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned: {
      // Past the signed range it would wrap negative; as a number it stays
      // out of range and the field readers refuse it.
      uint64_t u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
      return Value(static_cast<int64_t>(u));
    }
    case nlohmann::ordered_json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::ordered_json::value_t::string: return Value(j.get<std::string>());
    case nlohmann::ordered_json::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(toValue(e));
      return Value(std::move(a));
    }
    case nlohmann::ordered_json::value_t::object: {
      Value::Object o;
      o.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), toValue(it.value()));
      return Value(std::move(o));
    }
    // Binary and discarded nodes end up here as null.
    default: return {};
  }
}

nlohmann::ordered_json fromValue(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.asBool();
    case Value::Kind::Int: return v.asInt();
    case Value::Kind::Number: return v.asNumber();
    case Value::Kind::String: return v.asString();
    case Value::Kind::Array: {
      nlohmann::ordered_json a = nlohmann::ordered_json::array();
      for (const auto& e : v.asArray()) a.push_back(fromValue(e));
      return a;
    }
    case Value::Kind::Object: {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      // Assigning by key means a repeated key ends as one member, in its first place with the last
      // value.
      for (const auto& [k, e] : v.asObject()) o[k] = fromValue(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace json
}  // namespace sy
