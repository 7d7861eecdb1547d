#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "platform/Log.h"
#include "platform/gui/GuiInternal.h"
#include "platform/render/FontFiles.h"

namespace sy::gui {

namespace {

// Text is drawn from the smallest bake at least as large as asked for, so
// small text stays crisp and large text is only ever scaled down.
constexpr int kBakeSizes[] = {16, 32, 64};

struct Baked {
  int size;
  ImFont* font;
};

struct Fonts {
  std::vector<std::string> families{kDefaultFamily};
  std::map<std::string, std::vector<Baked>> baked;
  ImFont* fallback = nullptr;
  bool dirty = true;
  std::set<std::string> warned;
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

void warnOnce(const std::string& key, const std::string& text) {
  if (fonts().warned.insert(key).second) log::warning(text);
}

// The whole file in memory from ImGui's allocator (the atlas frees it), or
// null when it cannot be read or is beyond any font's size.
void* readFontFile(const std::string& path, int& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  if (size <= 0 || size > (32 << 20)) return nullptr;
  void* data = IM_ALLOC(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(static_cast<char*>(data), size)) {
    IM_FREE(data);
    return nullptr;
  }
  bytes = static_cast<int>(size);
  return data;
}

}  // namespace

bool validFamily(const std::string& f) {
  if (f.empty() || f.size() > 64) return false;
  for (char c : f)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

bool requireFamily(const std::string& family) {
  Fonts& f = fonts();
  const std::string& name = family.empty() ? std::string(kDefaultFamily) : family;
  if (!validFamily(name)) {
    warnOnce("bad:" + name, "GUI font '" + name + "' is not a font name; using " + kDefaultFamily);
    return true;
  }
  for (const auto& have : f.families)
    if (have == name) return !f.dirty;
  f.families.push_back(name);
  f.dirty = true;
  return false;
}

bool fontsDirty() { return fonts().dirty; }

void buildFonts() {
  ensureContext();
  Fonts& f = fonts();
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  atlas->Clear();
  f.baked.clear();
  f.fallback = nullptr;
  for (const auto& family : f.families) {
    std::string path = render::findSystemFont(family);
    if (path.empty()) {
      warnOnce("missing:" + family, "GUI font file " + family + ".ttf not found; text in '" + family +
                                        "' uses the default font");
      continue;
    }
    int bytes = 0;
    void* data = readFontFile(path, bytes);
    if (!data) {
      warnOnce("unreadable:" + family, "GUI font file " + path + " cannot be read; text in '" + family +
                                           "' uses the default font");
      continue;
    }
    // One copy of the file serves every bake size. The atlas would copy it
    // for each size it does not own (at each build, a few megabytes at
    // once), so it owns this one through its first size only.
    bool owned = false;
    for (int size : kBakeSizes) {
      ImFontConfig cfg;
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      cfg.FontDataOwnedByAtlas = true;
      if (ImFont* font = atlas->AddFontFromMemoryTTF(data, bytes, static_cast<float>(size), &cfg)) {
        if (owned) atlas->ConfigData.back().FontDataOwnedByAtlas = false;
        owned = true;
        f.baked[family].push_back({size, font});
      }
    }
    if (!owned) IM_FREE(data);
  }
  if (f.baked.find(kDefaultFamily) == f.baked.end()) f.fallback = atlas->AddFontDefault();
  // Only as tall as the glyphs need: GL takes any height, and the rounding
  // up to a power of two would hold up to a megabyte of nothing.
  atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  atlas->Build();
  log::debug("GUI font atlas " + std::to_string(atlas->TexWidth) + " x " + std::to_string(atlas->TexHeight));
  f.dirty = false;
}

void dropFontInputs() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // The atlas keeps the font files only to build its texture again;
  // buildFonts builds afresh from the files anyway.
  atlas->ClearInputData();
  // Clearing the inputs marks the atlas unbuilt, though its fonts and
  // texture stay valid; a later build goes through buildFonts.
  atlas->TexReady = true;
}

void forgetFonts() {
  fonts().baked.clear();
  fonts().fallback = nullptr;
  fonts().dirty = true;
}

ImFont* font(const std::string& family, int size) {
  Fonts& f = fonts();
  auto it = f.baked.find(family.empty() ? std::string(kDefaultFamily) : family);
  if (it == f.baked.end()) it = f.baked.find(kDefaultFamily);
  if (it == f.baked.end() || it->second.empty()) return f.fallback;
  for (const Baked& b : it->second)
    if (b.size >= size) return b.font;
  return it->second.back().font;
}

}  // namespace sy::gui
