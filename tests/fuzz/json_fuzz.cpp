// Scene text from arbitrary bytes, read twice: by the game's reader (its
// quick reader, nlohmann-json for what that declines) and by nlohmann-json
// alone. Both must agree on every text: the same value, kinds and key order
// included, or the same refusal with the same message. A disagreement aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Value.h"
#include "platform/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string err;
  const sy::Value ours = sy::Value::parseJson(text, &err);
  bool refOk = true;
  std::string ref;
  try {
    // nlohmann alone knows no nesting limit; deeper texts are the game's to refuse.
    ref = sy::json::toValue(nlohmann::ordered_json::parse(text, nullptr, true, true)).toJson();
  } catch (const nlohmann::json::exception& e) {
    refOk = false;
    ref = e.what();
  }
  const bool tooDeep = err.find("nest more than") != std::string::npos;
  const bool agree = tooDeep || (err.empty() ? refOk && ours.toJson() == ref : !refOk && err == ref);
  if (!agree) {
    std::fprintf(stderr, "readers disagree\n ours: %s\n nlohmann: %s\n",
                 err.empty() ? ours.toJson().c_str() : err.c_str(), ref.c_str());
    std::abort();
  }
  return 0;
}
