/*
 * Works out where pictures go by asking one source after another; an empty string from a helper
 * means no answer there, so the next is tried. Whether the folder exists is not checked. File
 * names are cleaned separately, byte by byte.
 */
#include "platform/UserDirs.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace sy {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
std::string fromUserDirsFile(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  // The first line with the key decides: if its value is refused, later lines are not read.
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    // The size test keeps a lone quote from counting as both ends.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    // Only an absolute folder; "$HOME/" alone means the feature is off.
    if (v.empty() || v.front() != '/' || v == home + "/") return {};
    return v;
  }
  return {};
}

}  // namespace

std::string UserDirs::pictures() {
  if (std::string d = env("XDG_PICTURES_DIR"); !d.empty() && d.front() == '/') return d;
  const std::string home = env("HOME");
  std::string config = env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty())
    if (std::string d = fromUserDirsFile(config + "/user-dirs.dirs", home); !d.empty()) return d;
  return home.empty() ? std::string() : home + "/Pictures";
}

std::string UserDirs::safeFileName(const std::string& name) {
  std::string s;
  // Read as unsigned char because isalnum is undefined for negative values. For example, a/b.png
  // becomes a_b.png.
  for (unsigned char c : name) s += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
  if (s.empty() || s == "." || s == "..") s = "_";
  return s;
}

}  // namespace sy
