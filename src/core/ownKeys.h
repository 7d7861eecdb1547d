#pragma once
// Stored-settings keys that belong to this game rather than to the original
// progress scheme all start with "sy.", so they can never collide with (or
// differ only by case from) "Score", "LevelsUnlocked" and the rest.
// docs/stored-keys.md lists every key.

#include <string>
#include <string_view>

namespace ownkeys {

inline constexpr std::string_view kPrefix = "sy.";

inline std::string key(std::string_view name) {
  std::string k(kPrefix);
  k += name;
  return k;
}

}  // namespace ownkeys
