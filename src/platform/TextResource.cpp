/*
 * Turns a resource name into a file under the asset root's text folder and reads it whole into a
 * string. load() checks the name, has path() find the file and compares its size with the limit
 * before allocating and reading; each failure leaves the output empty and the reason in the error
 * text.
 */
#include "platform/TextResource.h"

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Image.h"

namespace sy {

std::string TextResources::path(const std::string& name) {
  if (!Textures::validName(name)) return {};
  std::string base = Engine::get().assetRoot();
  base += base.empty() ? "text/" : "/text/";
  for (const char* ext : {"", ".xml", ".txt"}) {
    std::string file = base + name + ext;
    // The bare name counts only if it already ends in .xml or .txt: "a.xml" tries itself first,
    // while "a" goes straight to a.xml, then a.txt.
    if (*ext == '\0' && !(name.ends_with(".xml") || name.ends_with(".txt"))) continue;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

bool TextResources::load(const std::string& name, std::string& out, std::string& error, size_t maxBytes) {
  out.clear();
  if (!Textures::validName(name)) {
    error = "text resource name '" + name + "' refused: use a relative path under text/";
    return false;
  }
  std::string file = path(name);
  if (file.empty()) {
    error = "no text resource '" + name + "' (looked for text/" + name + ".xml and .txt)";
    return false;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "text resource '" + name + "': cannot read " + file;
    return false;
  }
  if (size > maxBytes) {
    error = "text resource '" + name + "': " + file + " is longer than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out.resize(static_cast<size_t>(size));
  if (!in.read(out.data(), static_cast<std::streamsize>(out.size()))) {
    out.clear();
    error = "text resource '" + name + "': cannot read " + file;
    return false;
  }
  return true;
}

}  // namespace sy
