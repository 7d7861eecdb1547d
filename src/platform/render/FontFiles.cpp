/*
 * Builds a list of font folders, from the environment first and fixed system paths last, and
 * returns the first match that is a regular .ttf file.
 */
#include "platform/render/FontFiles.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace sy::render {

std::string findSystemFont(const std::string& family) {
  // The name is pasted into a path, so a slash or ".." could lead out of the listed folders.
  if (family.empty() || family.find('/') != std::string::npos || family.find("..") != std::string::npos) return {};
  std::vector<std::string> dirs;
  if (const char* own = std::getenv("STUNTYARD_FONTS"); own && *own) dirs.push_back(own);
  // A relative value is skipped, as the XDG base directory rules ask.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') dirs.push_back(std::string(xdg) + "/fonts");
  if (const char* home = std::getenv("HOME"); home && *home) {
    dirs.push_back(std::string(home) + "/.local/share/fonts");
    dirs.push_back(std::string(home) + "/.fonts");
  }
  for (const char* d : {"/usr/local/share/fonts", "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
                        "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu", "/usr/share/fonts"})
    dirs.push_back(d);
  std::error_code ec;
  for (const auto& d : dirs) {
    std::string p = d + "/" + family + ".ttf";
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

}  // namespace sy::render
