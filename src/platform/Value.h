#pragma once
// A small dynamic value: what scene files, operation arguments, the command
// line and the state dump hand to the typed fields of components. Kept here
// instead of exposing a JSON library through every header.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sy {

class Value {
 public:
  enum class Kind { Null, Bool, Int, Number, String, Array, Object };
  using Array = std::vector<Value>;
  using Object = std::vector<std::pair<std::string, Value>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v_(i) {}
  Value(float f) : v_(static_cast<double>(f)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  Value(Object o) : v_(std::make_shared<Object>(std::move(o))) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Number; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  bool asBool() const { return std::get<bool>(v_); }
  int64_t asInt() const { return isInt() ? std::get<int64_t>(v_) : static_cast<int64_t>(std::get<double>(v_)); }
  double asNumber() const { return isInt() ? static_cast<double>(std::get<int64_t>(v_)) : std::get<double>(v_); }
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& asArray() const { return *std::get<std::shared_ptr<Array>>(v_); }
  const Object& asObject() const { return *std::get<std::shared_ptr<Object>>(v_); }

  // Member of an object value, or null when absent.
  const Value* find(const std::string& key) const;
  size_t size() const;
  const Value& operator[](size_t i) const { return asArray()[i]; }

  static const char* kindName(Kind k);
  const char* kindName() const { return kindName(kind()); }

  // Compact JSON text, for logs, the dump and tests.
  std::string toJson() const;
  // Parses JSON text (comments allowed); on failure returns null and sets `error`.
  // Arrays and objects nest at most kMaxJsonDepth deep: deeper text is an
  // error rather than a stack overflow in the readers that walk the tree.
  static constexpr int kMaxJsonDepth = 256;
  static Value parseJson(const std::string& text, std::string* error = nullptr);

  bool operator==(const Value& o) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>>
      v_;
};

}  // namespace sy
