#pragma once
// Bridge between sy::Value and nlohmann-json, for the few files that read or
// write JSON. Internal to the engine layer and the front-end: game code reads
// scene values through platform/Value.h. Include it only in .cpp files: the
// JSON header is heavy.

#include <nlohmann/json.hpp>

#include "platform/Value.h"

namespace sy::json {

Value toValue(const nlohmann::ordered_json& j);
nlohmann::ordered_json fromValue(const Value& v);

}  // namespace sy::json
