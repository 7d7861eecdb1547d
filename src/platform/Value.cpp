#include "platform/Value.h"

#include <nlohmann/json.hpp>

#include "platform/json/Json.h"

namespace sy {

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
struct TooDeep {};
}  // namespace

Value Value::parseJson(const std::string& text, std::string* error) {
  // The parser reports the depth of every value it starts.
  auto limit = [](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
    if (depth >= kMaxJsonDepth && (event == nlohmann::ordered_json::parse_event_t::object_start ||
                                   event == nlohmann::ordered_json::parse_event_t::array_start))
      throw TooDeep{};
    return true;
  };
  try {
    return json::toValue(nlohmann::ordered_json::parse(text, limit, true, true));
  } catch (const TooDeep&) {
    if (error) *error = "arrays and objects nest more than " + std::to_string(kMaxJsonDepth) + " deep";
    return {};
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return {};
  }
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
      for (const auto& [k, e] : v.asObject()) o[k] = fromValue(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace json
}  // namespace sy
