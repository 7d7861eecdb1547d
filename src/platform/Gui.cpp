/*
 * Runs the GUI as one pass per frame: install hooks beginPass and endPass into the engine, and
 * controls draw only between the two. beginPass samples the pointer and keys, brings the font
 * atlas up to date and starts an ImGui frame. A pressable control then derives an id from its
 * content, lets interact settle the press, and adds its shapes to ImGui's background draw list.
 * endPass turns these into draw data, which renderDrawData gives to the OpenGL backend once the
 * pass is closed. All of this shares the state behind gs(), where the active control outlives a
 * pass so that a press can span frames.
 */
#include "platform/Gui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/gui/GuiInternal.h"
#include "platform/render/Gl.h"

namespace sy {

namespace Gui {
Color color = Color::white();
Color contentColor = Color::white();
Color backgroundColor = Color::white();
bool enabled = true;
}  // namespace Gui

namespace {

// The pointer as the controls see it this pass (top-left origin).
struct PointerFrame {
  bool held = false, down = false, up = false;
  bool upFirst = false;   // released and pressed again within the frame
  bool downUsed = false;  // a control has taken this frame's press
  Vec2 pos;
};

// The control that holds the current press, kept from pass to pass. An id of 0 means that no
// control holds one.
struct ActiveControl {
  uint64_t id = 0;
  float dragOffset = 0;  // sliders: pointer x minus thumb centre when grabbed
};

struct GuiState {
  bool installed = false;
  bool renderer = false;
  bool deviceObjects = false;  // the backend has made its GL objects (first frame)
  bool inPass = false;
  PointerFrame p;
  ActiveControl active;
  // Emptied by beginPass, so the numbering of identical controls starts afresh each pass.
  std::vector<std::pair<uint64_t, int>> seen;  // widget keys drawn this pass, with counts
  std::function<Gui::TextureHandle(const std::string&)> textures;
  // Counts gather in building and are copied to stats by endPass, so lastPassStats does not report
  // a half-drawn pass.
  Gui::PassStats stats, building;
  bool warnedOutside = false;
};

GuiState& gs() {
  static GuiState s;
  return s;
}

// ---------------------------------------------------------------- ids

uint64_t fnv(uint64_t h, const std::string& s) {
  // Bytes are taken as unsigned, since a sign-extended one would flip the high bits of the hash
  // for non-ASCII text.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Mixes in an end mark after each string, so that chaining "ab" then "c" differs from "a" then
  // "bc".
  h ^= 0x1f;
  h *= 1099511628211ull;
  return h;
}

// Controls are known by what they show, not where: a button sliding in keeps
// its press. Identical controls in one pass are told apart by their order.
uint64_t controlId(const char* kind, const std::string& text, const GuiStyle& style) {
  // The key joins kind, text and style name. The first control with a given key gets number 0, the
  // next 1, and so on. A changed caption therefore gives a new id, and a press held under the old
  // one is not carried over.
  uint64_t key = fnv(fnv(fnv(1469598103934665603ull, kind), text), style.name);
  int n = 0;
  for (auto& [k, count] : gs().seen)
    if (k == key) {
      n = ++count;
      break;
    }
  if (n == 0) gs().seen.push_back({key, 0});
  return fnv(key, std::to_string(n));
}

bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

struct Interaction {
  bool released = false;  // the pointer went up on this control this pass
  bool pressed = false;   // ... and over it
};

// Press-on-release for one control. `onGrab` runs when it becomes active.
Interaction interact(uint64_t id, const Rect& r, const std::function<void()>& onGrab = {}) {
  GuiState& s = gs();
  Interaction out;
  const bool over = inside(r, s.p.pos);
  // One press goes to one control: downUsed stops later controls in the pass, even when a quick
  // release has already cleared the active id.
  auto tryDown = [&] {
    if (s.p.down && !s.p.downUsed && s.active.id == 0 && over && Gui::enabled) {
      s.active.id = id;
      s.p.downUsed = true;
      if (onGrab) onGrab();
    }
  };
  // Releasing away from the control still ends its press, but leaves pressed false.
  auto tryUp = [&] {
    if (s.p.up && s.active.id == id) {
      out.released = true;
      out.pressed = over;
      // Just the id is cleared. dragOffset stays, because a slider still needs it to follow the
      // pointer in the pass of the release.
      s.active.id = 0;
    }
  };
  // When the release came first, it must end the old press before the new one can be taken, as
  // tryDown needs a free active id. In the other order, a press and release within one frame makes
  // a full click in this single call.
  if (s.p.upFirst) {
    tryUp();
    tryDown();
  } else {
    tryDown();
    tryUp();
  }
  return out;
}

// ---------------------------------------------------------------- drawing

ImU32 toU32(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(mathf::clamp01(c.r), mathf::clamp01(c.g), mathf::clamp01(c.b),
                                               mathf::clamp01(c.a)));
}

// An empty name or a missing lookup gives a handle with id 0, which the drawing code takes as no
// picture.
Gui::TextureHandle texture(const std::string& name) {
  if (name.empty() || !gs().textures) return {};
  return gs().textures(name);
}

void drawImage(const Gui::TextureHandle& t, const Rect& r, const Color& tint) {
  if (!t.id || r.width <= 0 || r.height <= 0 || tint.a <= 0) return;
  // Swapping the two v coordinates turns a texture stored bottom row first the right way up.
  ImVec2 uv0(0, t.flipV ? 1.0f : 0.0f), uv1(1, t.flipV ? 0.0f : 1.0f);
  ImGui::GetBackgroundDrawList()->AddImage(reinterpret_cast<ImTextureID>(t.id), ImVec2(r.x, r.y),
                                           ImVec2(r.x + r.width, r.y + r.height), uv0, uv1, toU32(tint));
  ++gs().building.images;
}

void drawBackground(const Rect& r, const GuiStyleState& st) {
  const Color tint = Gui::color * Gui::backgroundColor;
  // The flat fill is also the fallback when a picture is named but cannot be resolved, as in a
  // headless run.
  if (!st.background.empty()) {
    Gui::TextureHandle t = texture(st.background);
    if (t.id) {
      drawImage(t, r, st.tint * tint);
      return;
    }
  }
  Color fill = st.fill * tint;
  if (fill.a > 0 && r.width > 0 && r.height > 0)
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                                                  toU32(fill));
}

// May come out with a negative size when the padding exceeds the rectangle; the callers have to
// cope with that.
Rect contentRect(const Rect& r, const GuiStyle& s) {
  return {r.x + s.padding[0], r.y + s.padding[2], r.width - s.padding[0] - s.padding[1],
          r.height - s.padding[2] - s.padding[3]};
}

Vec2 alignIn(const Rect& c, Vec2 size, TextAnchor a) {
  // Relies on the order of TextAnchor, three columns to a row. MiddleRight is 5, giving column 2
  // and row 1: all the spare width goes to the left and half the spare height above.
  int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
  float x = c.x + (c.width - size.x) * 0.5f * static_cast<float>(col);
  float y = c.y + (c.height - size.y) * 0.5f * static_cast<float>(row);
  return {x, y};
}

void drawText(const Rect& r, const std::string& text, const GuiStyle& s, const GuiStyleState& st) {
  if (text.empty()) return;
  gui::requireFamily(s.font);
  ImFont* f = gui::font(s.font, s.effectiveFontSize());
  if (!f) return;
  const float size = static_cast<float>(s.effectiveFontSize());
  Rect c = contentRect(r, s);
  // ImGui takes a wrap width of 0 as no wrapping, so a wrapped text in a rectangle with no room
  // left is held at 1 pixel instead.
  float wrap = s.wordWrap ? std::max(1.0f, c.width) : 0.0f;
  ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str(), text.c_str() + text.size());
  Vec2 at = alignIn(c, {ts.x, ts.y}, s.alignment);
  Color col = st.textColor * Gui::contentColor * Gui::color;
  if (col.a <= 0) return;
  // The origin is rounded down to whole pixels, since glyphs placed between pixels are blurred by
  // texture filtering.
  ImGui::GetBackgroundDrawList()->AddText(f, size, ImVec2(std::floor(at.x), std::floor(at.y)), toU32(col),
                                          text.c_str(), text.c_str() + text.size(), wrap);
  ++gs().building.texts;
}

void drawContentImage(const Rect& r, const std::string& name, const GuiStyle& s) {
  Gui::TextureHandle t = texture(name);
  if (!t.id || t.width <= 0 || t.height <= 0) return;
  Rect c = contentRect(r, s);
  // The smaller ratio makes the whole picture fit. A 100 x 50 picture in a 200 x 200 area gets
  // min(2, 4) = 2 and is drawn 200 x 100, centred. A negative area gives a negative scale, which
  // drawImage rejects.
  float k = std::min(c.width / static_cast<float>(t.width), c.height / static_cast<float>(t.height));
  Vec2 size{static_cast<float>(t.width) * k, static_cast<float>(t.height) * k};
  Vec2 at = alignIn(c, size, TextAnchor::MiddleCenter);
  drawImage(t, {at.x, at.y, size.x, size.y}, Gui::color * Gui::contentColor);
}

// Call it after interact, so that a press taken in this pass shows at once. A held control looks
// active only while the pointer is over it, and no control shows hover while another holds the
// press. The result refers into the style, which must outlive its use.
const GuiStyleState& stateFor(const GuiStyle& s, uint64_t id, const Rect& r, bool on = false) {
  const GuiState& g = gs();
  const bool over = inside(r, g.p.pos);
  if (g.active.id == id && over) return s.active;
  if (over && g.active.id == 0 && Gui::enabled && !g.p.up) return on ? s.onNormal : s.hover;
  return on ? s.onNormal : s.normal;
}

bool checkPass() {
  if (gs().inPass) return true;
  // Warns once until install resets the flag, as a misplaced control would otherwise log on every
  // call.
  if (!gs().warnedOutside) {
    gs().warnedOutside = true;
    log::warning("GUI controls are drawn only in the GUI pass (onGUI); this call was ignored");
  }
  return false;
}

const GuiStyle& named(const std::string& name, const char* fallback) {
  return Gui::style(name.empty() ? std::string(fallback) : name);
}

// ---------------------------------------------------------------- the pass

struct KeyBinding {
  int imguiKey;
  const char* name;
};
// A key's place in this table plus one is its index in KeysDown. ensureContext and feedImGui both
// count that way, so rows can be reordered or added without touching either.
const KeyBinding kKeys[] = {
    {ImGuiKey_Tab, "tab"},         {ImGuiKey_LeftArrow, "left"},    {ImGuiKey_RightArrow, "right"},
    {ImGuiKey_UpArrow, "up"},      {ImGuiKey_DownArrow, "down"},    {ImGuiKey_PageUp, "page up"},
    {ImGuiKey_PageDown, "page down"}, {ImGuiKey_Home, "home"},      {ImGuiKey_End, "end"},
    {ImGuiKey_Insert, "insert"},   {ImGuiKey_Delete, "delete"},     {ImGuiKey_Backspace, "backspace"},
    {ImGuiKey_Space, "space"},     {ImGuiKey_Enter, "return"},      {ImGuiKey_Escape, "escape"},
    {ImGuiKey_KeyPadEnter, "enter"}, {ImGuiKey_A, "a"},             {ImGuiKey_C, "c"},
    {ImGuiKey_V, "v"},             {ImGuiKey_X, "x"},               {ImGuiKey_Y, "y"},
    {ImGuiKey_Z, "z"}};

void feedImGui() {
  ImGuiIO& io = ImGui::GetIO();
  const PointerFrame& p = gs().p;
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  float dt = Time::unscaledDeltaTime();
  // ImGui requires a positive time step, so a frame with no elapsed time is reported as a sixtieth
  // of a second.
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  io.MousePos = ImVec2(p.pos.x, p.pos.y);
  // ImGui samples once a frame: a press released within the frame still shows as down once.
  io.MouseDown[0] = p.held || (p.down && !p.held);
  io.MouseDown[1] = Input::getMouseButton(1);
  io.MouseDown[2] = Input::getMouseButton(2);
  static const std::string kScroll = "Mouse ScrollWheel";  // past the short-string size
  io.MouseWheel = Input::getAxis(kScroll) * 10.0f;
  for (size_t i = 0; i < std::size(kKeys); ++i) io.KeysDown[i + 1] = Input::getKey(kKeys[i].name);
  io.KeyCtrl = Input::getKey("left ctrl") || Input::getKey("right ctrl");
  io.KeyShift = Input::getKey("left shift") || Input::getKey("right shift");
  io.KeyAlt = Input::getKey("left alt") || Input::getKey("right alt");
}

// The GUI backend uploads its atlas as RGBA, of which three bytes a texel
// are always white (8 MB at our bake sizes). The same texture name gets the
// coverage alone and the white comes from the texture's swizzle: a quarter
// of the memory, the same picture.
void shrinkFontTexture() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // beginPass calls this every frame with a renderer. It does work only while the baked coverage
  // is in memory; once ClearTexData has dropped that, it returns here.
  if (!atlas->TexPixelsAlpha8 || !atlas->TexID) return;
  const auto id = static_cast<GLuint>(reinterpret_cast<intptr_t>(atlas->TexID));
  gl::BindTexture(GL_TEXTURE_2D, id);
  // Rows are one byte per texel with no padding. The default alignment of 4 would skew an atlas
  // whose width is not a multiple of 4.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->TexWidth, atlas->TexHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->TexPixelsAlpha8);
  // Sampling now yields white with the stored coverage as alpha, which is what the backend's
  // shader expects of an RGBA atlas.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

// The backend uploads the atlas as RGBA from a copy it makes first: at
// 2048 x 1024 that is 8 MB on the CPU and 8 MB in GL, both held at once on
// the first frame, the peak of a start. It is handed one white texel
// instead; shrinkFontTexture then gives its texture the one-byte coverage.
void makeFontTexture(void (*create)()) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // Without baked coverage there is nothing to shrink afterwards, and with RGBA pixels already
  // present the saving is gone, so the backend just does its usual upload.
  if (!atlas->TexPixelsAlpha8 || atlas->TexPixelsRGBA32) {
    create();
    return;
  }
  static unsigned int white = 0xffffffffu;
  const int w = atlas->TexWidth, h = atlas->TexHeight;
  // The atlas poses as a finished 1 x 1 RGBA image, so the backend asks for no conversion.
  atlas->TexPixelsRGBA32 = &white;
  atlas->TexWidth = atlas->TexHeight = 1;
  create();
  // The pointer must be cleared before the atlas is next emptied, or ImGui would try to free a
  // static variable. The real size goes back too, since shrinkFontTexture uploads with it.
  atlas->TexPixelsRGBA32 = nullptr;
  atlas->TexWidth = w;
  atlas->TexHeight = h;
}

void beginPass() {
  GuiState& s = gs();
  if (s.inPass) return;
  // Fonts must be rebuilt before NewFrame, because ImGui locks the atlas for the length of a
  // frame.
  if (gui::fontsDirty()) {
    gui::buildFonts();
    if (s.renderer && s.deviceObjects) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      makeFontTexture([] { ImGui_ImplOpenGL3_CreateFontsTexture(); });
    }
  }
  PointerFrame& p = s.p;
  p = PointerFrame{};
  p.held = Input::getMouseButton(0);
  p.down = Input::getMouseButtonDown(0);
  p.up = Input::getMouseButtonUp(0);
  // Both edges in one frame with the button still held at its end mean that the release came first
  // and a new press followed.
  p.upFirst = p.down && p.up && p.held;
  Vec2 m = Input::mousePosition();
  // Input counts y from the bottom. On a screen 720 high, a pointer at y 700 becomes 20 from the
  // top.
  p.pos = {m.x, static_cast<float>(Screen::height()) - m.y};
  feedImGui();
  if (s.renderer) {
    // New device objects upload the atlas from its CPU pixels, which are
    // gone once a texture was made: bake them again first.
    if (!s.deviceObjects && !ImGui::GetIO().Fonts->TexPixelsAlpha8) gui::buildFonts();
    // The backend's first NewFrame creates its GL objects, font texture included, so that call
    // goes through makeFontTexture. Later ones find the objects in place.
    if (s.deviceObjects)
      ImGui_ImplOpenGL3_NewFrame();
    else
      makeFontTexture([] { ImGui_ImplOpenGL3_NewFrame(); });
    s.deviceObjects = true;
    // The atlas lives on the GPU now; its CPU pixels (about 10 MB) and its
    // copies of the font files are made again if it ever has to be rebuilt.
    shrinkFontTexture();
    ImGui::GetIO().Fonts->ClearTexData();
    gui::dropFontInputs();
  }
  ImGui::NewFrame();
  s.seen.clear();
  s.building = {};
  s.inPass = true;
}

void endPass() {
  GuiState& s = gs();
  if (!s.inPass) return;
  // A release that no control claimed (its control was not drawn) ends the press.
  if (s.active.id && !s.p.held) s.active = {};
  s.inPass = false;
  ImGui::Render();
  ImDrawData* d = ImGui::GetDrawData();
  // Vertex and command counts exist only after Render has built the draw data; the text and image
  // counts were gathered while drawing.
  s.building.vertices = d ? d->TotalVtxCount : 0;
  s.building.drawCommands = 0;
  if (d)
    for (int i = 0; i < d->CmdListsCount; ++i) s.building.drawCommands += d->CmdLists[i]->CmdBuffer.Size;
  s.stats = s.building;
}

}  // namespace

namespace gui {
// Does nothing once a context exists, so textSize can measure text even before install.
void ensureContext() {
  if (ImGui::GetCurrentContext()) return;
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  for (size_t i = 0; i < std::size(kKeys); ++i) io.KeyMap[kKeys[i].imguiKey] = static_cast<int>(i + 1);
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}
}  // namespace gui

namespace Gui {

void install(bool withRenderer, const char* glslVersion) {
  GuiState& s = gs();
  // An open pass is closed first, so that ImGui is not left in the middle of a frame.
  if (s.inPass) endPass();
  gui::ensureContext();
  // The backend is set up once and kept by later calls. If it fails, renderer stays false and
  // passes run as they do headless.
  if (withRenderer && !s.renderer) {
    s.renderer = ImGui_ImplOpenGL3_Init(glslVersion);
    s.deviceObjects = false;
    if (!s.renderer) log::error("the GUI could not set up its OpenGL renderer; the GUI is not drawn");
  }
  color = contentColor = backgroundColor = Color::white();
  enabled = true;
  s.active = {};
  s.warnedOutside = false;
  findStyle("button");  // loads the library, so its fonts go into the first atlas
  if (gui::fontsDirty()) gui::buildFonts();
  s.installed = true;
  FrameHooks& h = Engine::get().hooks();
  h.guiBegin = beginPass;
  h.guiEnd = endPass;
  // A press in flight belongs to the scene it began in.
  h.sceneUnloading = [prev = h.sceneUnloading] {
    if (prev) prev();
    gs().active = {};
  };
}

void renderDrawData() {
  GuiState& s = gs();
  // During a pass the draw data is not ready, so drawing waits until endPass has run.
  if (!s.renderer || s.inPass) return;
  if (ImDrawData* d = ImGui::GetDrawData(); d && d->Valid) ImGui_ImplOpenGL3_RenderDrawData(d);
}

// The order matters: the frame is closed, then the backend goes while the ImGui context it is tied
// to still exists, then the context. The font records are forgotten last, as their fonts went with
// the atlas.
void shutdown() {
  GuiState& s = gs();
  if (s.inPass) endPass();
  if (s.renderer) ImGui_ImplOpenGL3_Shutdown();
  s.renderer = s.deviceObjects = false;
  if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  gui::forgetFonts();
  s.installed = false;
  s.active = {};
}

bool installed() { return gs().installed; }
bool hasRenderer() { return gs().renderer; }
bool inPass() { return gs().inPass; }

void setTextureLookup(std::function<TextureHandle(const std::string&)> lookup) { gs().textures = std::move(lookup); }

PassStats lastPassStats() { return gs().stats; }

Vec2 textSize(const GuiStyle& s, const std::string& text, float wrapWidth) {
  gui::ensureContext();
  gui::requireFamily(s.font);
  // A pass holds the atlas locked, so new fonts are baked here only outside one. Within a pass, a
  // font that is not baked yet measures as zero.
  if (!gs().inPass && gui::fontsDirty()) gui::buildFonts();
  ImFont* f = gui::font(s.font, s.effectiveFontSize());
  if (!f || text.empty()) return {};
  ImVec2 v = f->CalcTextSizeA(static_cast<float>(s.effectiveFontSize()), FLT_MAX, wrapWidth, text.c_str(),
                              text.c_str() + text.size());
  return {v.x, v.y};
}

// ---------------------------------------------------------------- controls

bool button(const Rect& r, const std::string& caption, const GuiStyle& style) {
  if (!checkPass()) return false;
  uint64_t id = controlId("button", caption, style);
  // The press is settled before the look is chosen, so the button is drawn in the state it has
  // after this frame's input.
  Interaction in = interact(id, r);
  const GuiStyleState& st = stateFor(style, id, r);
  drawBackground(r, st);
  drawText(r, caption, style, st);
  return in.pressed;
}

bool button(const Rect& r, const std::string& caption, const std::string& styleName) {
  return button(r, caption, named(styleName, "button"));
}

bool button(const Rect& r, const Image& image, const GuiStyle& style) {
  if (!checkPass()) return false;
  // The separate kind keeps a picture button apart from a text button whose caption equals the
  // picture's name.
  uint64_t id = controlId("imagebutton", image.name, style);
  Interaction in = interact(id, r);
  drawBackground(r, stateFor(style, id, r));
  drawContentImage(r, image.name, style);
  return in.pressed;
}

bool button(const Rect& r, const Image& image, const std::string& styleName) {
  return button(r, image, named(styleName, "button"));
}

// Takes no id and never calls interact, so it leaves a press to whichever control is drawn under
// the same pointer.
void label(const Rect& r, const std::string& text, const GuiStyle& style) {
  if (!checkPass()) return;
  drawBackground(r, style.normal);
  drawText(r, text, style, style.normal);
}

void label(const Rect& r, const std::string& text, const std::string& styleName) {
  label(r, text, named(styleName, "label"));
}

void box(const Rect& r, const std::string& text, const GuiStyle& style) { label(r, text, style); }

void box(const Rect& r, const std::string& text, const std::string& styleName) {
  label(r, text, named(styleName, "box"));
}

void drawTexture(const Rect& r, const std::string& textureName) {
  if (!checkPass()) return;
  drawContentImage(r, textureName, gui::builtin("none"));
}

int toolbar(const Rect& r, int selected, const std::vector<std::string>& captions, const GuiStyle& style) {
  if (!checkPass() || captions.empty()) return selected;
  std::string key;
  // The separator keeps cells apart in the key: {"ab", "c"} and {"a", "bc"} would otherwise be the
  // same toolbar.
  for (const auto& c : captions) key += c + '\x1e';
  uint64_t base = controlId("toolbar", key, style);
  const float w = r.width / static_cast<float>(captions.size());
  int result = selected;
  // Input for all cells comes before any drawing. In a single loop, a press on a later cell would
  // leave the old selection already drawn as selected for that pass.
  for (size_t i = 0; i < captions.size(); ++i) {
    Rect cell{r.x + w * static_cast<float>(i), r.y, w, r.height};
    // Cells are told apart by index under the toolbar's id, so two cells with equal captions still
    // hold separate presses.
    uint64_t id = fnv(base, std::to_string(i));
    if (interact(id, cell).pressed) result = static_cast<int>(i);
  }
  for (size_t i = 0; i < captions.size(); ++i) {
    Rect cell{r.x + w * static_cast<float>(i), r.y, w, r.height};
    uint64_t id = fnv(base, std::to_string(i));
    const GuiStyleState& st = stateFor(style, id, cell, static_cast<int>(i) == result);
    drawBackground(cell, st);
    drawText(cell, captions[i], style, st);
  }
  return result;
}

int toolbar(const Rect& r, int selected, const std::vector<std::string>& captions, const std::string& styleName) {
  return toolbar(r, selected, captions, named(styleName, "toolbar"));
}

float horizontalSlider(const Rect& r, float value, float min, float max, const GuiStyle& slider,
                       const GuiStyle& thumb) {
  // These serve clamping alone. The mapping below uses min and max as given, so with min 10 and
  // max 0 the value 10 sits at the left end.
  const float lo = std::min(min, max), hi = std::max(min, max);
  // A NaN or infinite value becomes the lower bound, which keeps it out of the thumb position.
  auto clampV = [&](float v) { return std::isfinite(v) ? mathf::clamp(v, lo, hi) : lo; };
  if (!checkPass()) return clampV(value);
  GuiState& s = gs();
  // Sliders have no text, so those of one style are known by drawing order. Keep that order steady
  // while one is dragged.
  uint64_t id = controlId("slider", "", slider);
  // The thumb falls back to the slider's height and is never wider than the track, so travel
  // cannot go negative for a track of positive width.
  float tw = thumb.fixedWidth > 0 ? thumb.fixedWidth : r.height;
  tw = std::max(0.0f, std::min(tw, r.width));
  const float travel = r.width - tw;
  auto fraction = [&](float v) { return max != min ? mathf::clamp01((v - min) / (max - min)) : 0.0f; };
  auto thumbRect = [&](float v) { return Rect{r.x + fraction(v) * travel, r.y, tw, r.height}; };
  // Maps the pointer to a value. With the track at x 100, 200 wide and a 20 wide thumb, travel is
  // 180; a pointer at 200 with no offset gives (200 - 100 - 10) / 180 = 0.5, the middle of the
  // range.
  auto follow = [&] {
    float centre = s.p.pos.x - s.active.dragOffset;
    float t = travel > 0 ? mathf::clamp01((centre - r.x - tw * 0.5f) / travel) : 0.0f;
    value = min + (max - min) * t;
  };
  value = clampV(value);
  const Rect grabbed = thumbRect(value);
  auto onGrab = [&] {
    // Remembers where on the thumb it was grabbed, so it does not jump. With its centre at 190 and
    // the pointer at 195 the offset is 5, and moving to 205 puts the centre at 200. A press on the
    // bare track uses 0, which centres the thumb on the pointer.
    s.active.dragOffset = inside(grabbed, s.p.pos) ? s.p.pos.x - (grabbed.x + tw * 0.5f) : 0.0f;
  };
  Interaction in = interact(id, r, onGrab);
  // The release has already cleared the active id, so it is tested separately; otherwise the last
  // movement before letting go would be lost.
  if (s.active.id == id || in.released) follow();
  value = clampV(value);
  drawBackground(r, slider.normal);
  Rect tr = thumbRect(value);
  // Unlike stateFor, the thumb stays active while the pointer strays off the slider, because the
  // drag goes on there.
  const GuiStyleState& st = s.active.id == id ? thumb.active : (inside(tr, s.p.pos) && s.active.id == 0 ? thumb.hover : thumb.normal);
  drawBackground(tr, st);
  return value;
}

float horizontalSlider(const Rect& r, float value, float min, float max, const std::string& sliderStyle,
                       const std::string& thumbStyle) {
  return horizontalSlider(r, value, min, max, named(sliderStyle, "horizontalSlider"),
                          named(thumbStyle, "horizontalSliderThumb"));
}

}  // namespace Gui

}  // namespace sy
