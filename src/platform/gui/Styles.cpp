/*
 * Builds the GUI's styles from a fixed set defined in code and from JSON files in the asset root's
 * "styles" folder, and converts single styles to and from Value. The library loads on the first
 * lookup and again after reloadStyles or a change of asset root. Loading gathers the definitions
 * of all files first, then resolves each one, following its base recursively. File styles and
 * inline styles share one parser, parseWith, which differs only in how it looks up a base. Fonts
 * the styles name are requested from the font atlas along the way.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/gui/GuiInternal.h"

namespace sy {

// guiStyleToValue relies on this to decide whether a name alone stands for a style. A field left
// out here would let an altered style be written as just its name, losing the change.
bool GuiStyle::operator==(const GuiStyle& o) const {
  return name == o.name && font == o.font && fontSize == o.fontSize && alignment == o.alignment &&
         wordWrap == o.wordWrap && std::equal(padding, padding + 4, o.padding) && fixedWidth == o.fixedWidth &&
         fixedHeight == o.fixedHeight && normal == o.normal && hover == o.hover && active == o.active &&
         onNormal == o.onNormal;
}

namespace gui {

namespace {

// Works on its own copy of `s`, so the style passed in stays as it was. Only fills and text
// colours are set; backgrounds, tints and layout come from `s`.
GuiStyle makeState(GuiStyle s, Color fill, Color hover, Color active, Color on, Color text) {
  s.normal.fill = fill;
  s.hover.fill = hover;
  s.active.fill = active;
  s.onNormal.fill = on;
  s.normal.textColor = s.hover.textColor = s.active.textColor = s.onNormal.textColor = text;
  return s;
}

// Each entry's key must equal its style's name, because guiStyleToValue looks a style up by the
// name it carries.
std::map<std::string, GuiStyle> makeBuiltins() {
  std::map<std::string, GuiStyle> m;
  const Color white = Color::white();
  GuiStyle none;
  none.name = "none";
  m["none"] = none;

  GuiStyle label = makeState(none, Color::clear(), Color::clear(), Color::clear(), Color::clear(), white);
  label.name = "label";
  label.wordWrap = true;
  label.padding[0] = label.padding[1] = label.padding[2] = label.padding[3] = 2;
  m["label"] = label;

  GuiStyle button = makeState(none, {0.22f, 0.22f, 0.24f, 0.9f}, {0.32f, 0.32f, 0.35f, 0.95f},
                              {0.12f, 0.12f, 0.14f, 0.95f}, {0.14f, 0.36f, 0.62f, 0.95f}, white);
  button.name = "button";
  button.alignment = TextAnchor::MiddleCenter;
  // Padding runs left, right, top, bottom: 6 pixels at the sides, 3 above and below.
  button.padding[0] = button.padding[1] = 6;
  button.padding[2] = button.padding[3] = 3;
  m["button"] = button;

  // A copy of the button, so it needs its own name before it is stored.
  GuiStyle toolbar = button;
  toolbar.name = "toolbar";
  m["toolbar"] = toolbar;

  GuiStyle box = makeState(none, {0, 0, 0, 0.55f}, {0, 0, 0, 0.55f}, {0, 0, 0, 0.55f}, {0, 0, 0, 0.55f}, white);
  box.name = "box";
  box.alignment = TextAnchor::UpperCenter;
  box.padding[0] = box.padding[1] = box.padding[2] = box.padding[3] = 4;
  m["box"] = box;

  GuiStyle track = makeState(none, {0.1f, 0.1f, 0.12f, 0.85f}, {0.1f, 0.1f, 0.12f, 0.85f},
                             {0.1f, 0.1f, 0.12f, 0.85f}, {0.1f, 0.1f, 0.12f, 0.85f}, white);
  track.name = "horizontalSlider";
  m["horizontalSlider"] = track;

  GuiStyle thumb = makeState(none, {0.7f, 0.7f, 0.72f, 1}, {0.85f, 0.85f, 0.87f, 1}, {1, 1, 1, 1},
                             {1, 1, 1, 1}, white);
  thumb.name = "horizontalSliderThumb";
  thumb.fixedWidth = 12;
  m["horizontalSliderThumb"] = thumb;
  return m;
}

// Built on first use and constant afterwards, so references into it stay valid for the rest of the
// run.
const std::map<std::string, GuiStyle>& builtins() {
  static const auto m = makeBuiltins();
  return m;
}

// `root` is the asset root the styles were read from, which lets ensureLoaded notice a change.
// `warned` holds the unknown names style() has already logged.
struct Library {
  bool loaded = false;
  std::string root;
  std::map<std::string, GuiStyle> styles;
  std::set<std::string> warned;
};

Library& lib() {
  static Library l;
  return l;
}

using BaseLookup = std::function<const GuiStyle*(const std::string& name, std::string& err)>;

// Case does not matter, and "center" is a second spelling of "middleCenter". `out` is left alone
// when the name is unknown.
bool parseAnchor(const std::string& text, TextAnchor& out) {
  static const std::pair<const char*, TextAnchor> names[] = {
      {"upperleft", TextAnchor::UpperLeft},     {"uppercenter", TextAnchor::UpperCenter},
      {"upperright", TextAnchor::UpperRight},   {"middleleft", TextAnchor::MiddleLeft},
      {"middlecenter", TextAnchor::MiddleCenter}, {"center", TextAnchor::MiddleCenter},
      {"middleright", TextAnchor::MiddleRight}, {"lowerleft", TextAnchor::LowerLeft},
      {"lowercenter", TextAnchor::LowerCenter}, {"lowerright", TextAnchor::LowerRight}};
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [n, a] : names)
    if (lower == n) {
      out = a;
      return true;
    }
  return false;
}

// Indexed by the enum's value, so the table must keep the order of TextAnchor's enumerators.
// parseAnchor lowers the case, so it reads these names back.
const char* anchorName(TextAnchor a) {
  static const char* names[] = {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
  return names[static_cast<int>(a)];
}

// Changes only the keys that are present; the rest of `st` keeps what the caller put there. A
// failure can leave `st` half changed, which is harmless because parseWith discards its working
// copy.
bool parseState(const Value& v, GuiStyleState& st, std::string& err) {
  if (!v.isObject()) {
    err = std::string("expected an object, got ") + v.kindName();
    return false;
  }
  for (const auto& [key, val] : v.asObject()) {
    std::string e;
    if (key == "background") {
      if (!valueToString(val, st.background, e)) {
        err = "background: " + e;
        return false;
      }
    } else if (key == "tint") {
      if (!valueToColor(val, st.tint, e)) {
        err = "tint: " + e;
        return false;
      }
    } else if (key == "fill") {
      if (!valueToColor(val, st.fill, e)) {
        err = "fill: " + e;
        return false;
      }
    } else if (key == "textColor") {
      if (!valueToColor(val, st.textColor, e)) {
        err = "textColor: " + e;
        return false;
      }
    } else {
      err = "unknown key '" + key + "'";
      return false;
    }
  }
  return true;
}

// The style a definition starts from: its "base", or the plain built-in one.
bool startingStyle(const Value& v, const BaseLookup& base, GuiStyle& s, std::string& err) {
  s = builtins().at("none");
  if (const Value* b = v.find("base")) {
    if (!b->isString()) {
      err = "base: expected a style name";
      return false;
    }
    const GuiStyle* from = base(b->asString(), err);
    if (!from) {
      // A lookup may give its own reason, such as a base with errors; the general message is only
      // for one that gave none.
      if (err.empty()) err = "base: no GUI style '" + b->asString() + "'";
      return false;
    }
    s = *from;
  }
  // A derived style is not its base, so it must not carry the base's name. loadLibrary names its
  // styles afterwards; an inline style stays nameless, and guiStyleToValue then writes it out in
  // full.
  s.name.clear();
  return true;
}

bool isStateKey(const std::string& key) {
  return key == "normal" || key == "hover" || key == "active" || key == "onNormal";
}

// One key of the style itself (not its base or states).
bool parseStyleKey(const std::string& key, const Value& val, GuiStyle& s, std::string& e) {
  bool ok = true;
  if (key == "font") {
    ok = valueToString(val, s.font, e);
    // An empty font is allowed and means the default family.
    if (ok && !s.font.empty() && !validFamily(s.font)) ok = false, e = "not a font name (a DejaVu file stem such as \"DejaVuSans-Bold\")";
  } else if (key == "fontSize") {
    ok = valueToInt(val, s.fontSize, e);
    if (ok && s.fontSize < 0) ok = false, e = "must not be negative";
  } else if (key == "alignment") {
    std::string a;
    ok = valueToString(val, a, e) && parseAnchor(a, s.alignment);
    // parseAnchor sets no message, so an empty `e` here means the value was a string but not a
    // known alignment.
    if (!ok && e.empty()) e = "unknown alignment '" + a + "'";
  } else if (key == "wordWrap") {
    ok = valueToBool(val, s.wordWrap, e);
  } else if (key == "padding") {
    float p = 0;
    if (val.isNumber()) {
      ok = valueToFloat(val, p, e);
      std::fill(s.padding, s.padding + 4, p);
    } else if (val.isArray() && val.size() == 4) {
      for (size_t i = 0; ok && i < 4; ++i) ok = valueToFloat(val[i], s.padding[i], e);
    } else {
      ok = false;
      e = "expected a number or [left, right, top, bottom]";
    }
  } else if (key == "fixedWidth") {
    ok = valueToFloat(val, s.fixedWidth, e);
  } else if (key == "fixedHeight") {
    ok = valueToFloat(val, s.fixedHeight, e);
  } else if (key == "textColor") {
    Color c;
    ok = valueToColor(val, c, e);
    // Colours all four states at once. A state's own "textColor" still wins, because parseWith
    // reads the states after these keys.
    s.normal.textColor = s.hover.textColor = s.active.textColor = s.onNormal.textColor = c;
  } else {
    ok = false;
    e = "unknown key";
  }
  return ok;
}

// A new normal look carries over to the states the style leaves out.
bool parseStates(const Value& v, GuiStyle& s, std::string& err) {
  // Both arrays use the same order, and it matters: normal and active must be parsed before the
  // later states copy them.
  const Value* states[4] = {v.find("normal"), v.find("hover"), v.find("active"), v.find("onNormal")};
  GuiStyleState* dst[4] = {&s.normal, &s.hover, &s.active, &s.onNormal};
  static const char* names[4] = {"normal", "hover", "active", "onNormal"};
  const bool newNormal = states[0] != nullptr;
  for (int i = 0; i < 4; ++i) {
    // With a base of "button" and only a new "normal", the button's hover, active and onNormal
    // looks are all replaced by the new normal. If "active" is given too, onNormal starts from
    // that instead. A state's own keys are then applied on top of the copy.
    if (i > 0 && newNormal) *dst[i] = (i == 3 && states[2]) ? s.active : s.normal;
    // With "active" given but neither "normal" nor "onNormal", the on look follows the new active
    // one rather than the base's.
    if (i == 3 && !newNormal && states[2] && !states[3]) *dst[3] = s.active;
    if (states[i]) {
      std::string e;
      if (!parseState(*states[i], *dst[i], e)) {
        err = std::string(names[i]) + ": " + e;
        return false;
      }
    }
  }
  return true;
}

// Stops at the first error and writes `out` only on success. Messages gain a prefix at each level,
// so a bad fill in the hover state reads "hover: fill: ...".
bool parseWith(const Value& v, GuiStyle& out, const BaseLookup& base, std::string& err) {
  if (!v.isObject()) {
    err = std::string("expected a style name or object, got ") + v.kindName();
    return false;
  }
  GuiStyle s;
  if (!startingStyle(v, base, s, err)) return false;
  for (const auto& [key, val] : v.asObject()) {
    if (key == "base" || isStateKey(key)) continue;
    std::string e;
    if (!parseStyleKey(key, val, s, e)) {
      err = key + ": " + e;
      return false;
    }
  }
  if (!parseStates(v, s, err)) return false;
  out = std::move(s);
  return true;
}

void loadLibrary() {
  Library& l = lib();
  // Set before the early return below, so a missing styles folder is not looked for again on every
  // lookup.
  l.loaded = true;
  l.root = Engine::get().assetRoot();
  // Starts over from the built-in styles, which drops those added with addStyle. Pointers and
  // references from earlier lookups must not be used after this.
  l.styles = builtins();
  std::filesystem::path dir = std::filesystem::path(l.root) / "styles";
  std::error_code ec;
  if (l.root.empty() || !std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the winner predictable when two files define the
  // same style. With a.json and b.json, the one in b.json is kept.
  std::sort(files.begin(), files.end());

  struct Raw {
    Value value;
    std::string file;
  };
  std::map<std::string, Raw> raw;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    Value doc = Value::parseJson(ss.str(), &err);
    if (!err.empty() || !doc.isObject()) {
      log::error(path.string() + ": " + (err.empty() ? std::string("expected an object of styles by name") : err));
      continue;
    }
    for (const auto& [name, v] : doc.asObject()) {
      if (raw.count(name))
        log::warning(path.string() + ": style '" + name + "' replaces the one in " + raw[name].file);
      raw[name] = {v, path.string()};
    }
  }
  // Bases may come from anywhere in the library, so resolve on demand.
  std::set<std::string> done, failed, busy;
  // Declared before it is assigned so that the lambda can capture it and pass itself on as the
  // base lookup.
  std::function<const GuiStyle*(const std::string&, std::string&)> resolve;
  resolve = [&](const std::string& name, std::string& err) -> const GuiStyle* {
    auto r = raw.find(name);
    // Names no file defines can only be built-in here, and finished ones are already in the
    // library.
    if (r == raw.end() || done.count(name)) {
      auto it = l.styles.find(name);
      return it == l.styles.end() ? nullptr : &it->second;
    }
    if (failed.count(name)) {
      err = "base: style '" + name + "' has errors";
      return nullptr;
    }
    // Catches loops of any length. If A is based on B and B on A, resolving A reaches B, which
    // asks for A while it is still busy; B fails, then A, and both are logged.
    if (busy.count(name)) {
      err = "base: style '" + name + "' is its own base";
      return nullptr;
    }
    busy.insert(name);
    GuiStyle s;
    std::string e;
    bool ok = parseWith(r->second.value, s, resolve, e);
    busy.erase(name);
    if (!ok) {
      // The library is not touched on failure, so a built-in style of the same name stays in use.
      // Remembering the name keeps the error from being logged again for each style based on it.
      failed.insert(name);
      log::error(r->second.file + ": style '" + name + "': " + e);
      err = "base: style '" + name + "' has errors";
      return nullptr;
    }
    s.name = name;
    done.insert(name);
    // Map entries do not move when others are inserted, so the returned pointer survives the rest
    // of the resolving.
    auto [it, inserted] = l.styles.insert_or_assign(name, std::move(s));
    return &it->second;
  };
  // The message is dropped because resolve has already logged the failure.
  for (const auto& [name, r] : raw) {
    std::string e;
    resolve(name, e);
  }
  for (const auto& [name, s] : l.styles) requireFamily(s.font);
}

void ensureLoaded() {
  Library& l = lib();
  if (!l.loaded || l.root != Engine::get().assetRoot()) loadLibrary();
}

}  // namespace

// Falls back to "none" for unknown names, so it gives a usable style for any name.
const GuiStyle& builtin(const std::string& name) {
  auto it = builtins().find(name);
  return it == builtins().end() ? builtins().at("none") : it->second;
}

}  // namespace gui

namespace Gui {

// Null when there is no such style. The pointer leads into the library: addStyle with the same
// name changes what it shows, and the next load ends its validity.
const GuiStyle* findStyle(const std::string& name) {
  gui::ensureLoaded();
  auto& m = gui::lib().styles;
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const GuiStyle& style(const std::string& name) {
  if (const GuiStyle* s = findStyle(name)) return *s;
  // Logged once per name until reloadStyles, since a style may be asked for again and again.
  if (gui::lib().warned.insert(name).second) log::warning("no GUI style '" + name + "'; drawing it plain");
  return gui::builtin("none");
}

void addStyle(const GuiStyle& s) {
  // Load first: a load that came later would replace the whole map and lose the added style.
  gui::ensureLoaded();
  gui::lib().styles[s.name] = s;
  gui::requireFamily(s.font);
}

// Only marks the library as out of date; the files are read at the next lookup. Clearing the
// warnings lets names that are still missing be reported again.
void reloadStyles() {
  gui::lib().loaded = false;
  gui::lib().warned.clear();
}

bool parseStyle(const Value& v, GuiStyle& out, std::string& err) {
  return gui::parseWith(
      v, out,
      [](const std::string& name, std::string&) { return findStyle(name); }, err);
}

}  // namespace Gui

bool valueToGuiStyle(const Value& v, GuiStyle& out, std::string& err) {
  if (v.isString()) {
    const GuiStyle* s = Gui::findStyle(v.asString());
    if (!s) {
      err = "no GUI style '" + v.asString() + "'";
      return false;
    }
    out = *s;
    return true;
  }
  if (!Gui::parseStyle(v, out, err)) return false;
  // An inline style may name a font no library style uses, so the atlas has to be asked for it
  // here.
  gui::requireFamily(out.font);
  return true;
}

Value guiStyleToValue(const GuiStyle& s) {
  // The name is enough only while the library's style is identical; a changed copy that kept its
  // name is written out in full.
  if (!s.name.empty())
    if (const GuiStyle* lib = Gui::findStyle(s.name); lib && *lib == s) return Value(s.name);
  auto color = [](const Color& c) { return Value(Value::Array{Value(c.r), Value(c.g), Value(c.b), Value(c.a)}); };
  auto state = [&](const GuiStyleState& st) {
    return Value(Value::Object{{"background", Value(st.background)}, {"tint", color(st.tint)}, {"fill", color(st.fill)},
                               {"textColor", color(st.textColor)}});
  };
  // All four states are written with all their keys, so on reading back, the carry-over in
  // parseStates has no effect on the result. The name is not written.
  return Value(Value::Object{
      {"font", Value(s.font)},
      {"fontSize", Value(s.fontSize)},
      {"alignment", Value(gui::anchorName(s.alignment))},
      {"wordWrap", Value(s.wordWrap)},
      {"padding", Value(Value::Array{Value(s.padding[0]), Value(s.padding[1]), Value(s.padding[2]), Value(s.padding[3])})},
      {"fixedWidth", Value(s.fixedWidth)},
      {"fixedHeight", Value(s.fixedHeight)},
      {"normal", state(s.normal)},
      {"hover", state(s.hover)},
      {"active", state(s.active)},
      {"onNormal", state(s.onNormal)}});
}

}  // namespace sy
