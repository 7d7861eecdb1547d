#pragma once
// The immediate-mode GUI: buttons, labels, boxes, toolbars and horizontal
// sliders drawn by components from their onGUI() hook.
//
// Rectangles are pixels from the top-left corner of the screen, y down (the
// pointer, which Input reports from the bottom-left, is converted here). A
// rectangle holds its left and top edges, not its right and bottom ones.
//
// Press rules, the same for a mouse and a finger (pointer button 0; the first
// touch acts as it, so a second finger never takes over a press):
//  - A control becomes active when the pointer goes down over it; the first
//    control drawn under the pointer takes it, later ones in the same pass do
//    not.
//  - A button reports true once, in the pass of the frame the pointer is
//    released, and only if the pointer is still over it then. Going down
//    outside and sliding in, or going down inside and releasing outside,
//    reports nothing. A press and release within one frame counts.
//  - A press in flight is dropped when a scene loads.
// ImGui's own click detection samples the held state once a frame and would
// lose a press and release that arrive in the same frame, so the controls
// keep their own active-control state; ImGui still gets the pointer and keys
// every frame (its windows work as usual), builds the fonts and the draw
// data, and the OpenGL3 backend draws it.
//
// The pass runs headless too: with no renderer the font atlas is built and
// frames begin and end, so scripted input presses buttons exactly as a
// player would. Outside the GUI pass every control draws nothing and
// returns its input (false for buttons, the clamped value for sliders).
//
// Colours: the drawn colour of everything is multiplied by `color`; text and
// images also by `contentColor`, backgrounds also by `backgroundColor`.
//
// Styles come by name from assets/styles/*.json (see docs in GuiStyle below)
// or inline from scene files. Built-in names: "none", "label", "button",
// "box", "toolbar", "horizontalSlider", "horizontalSliderThumb"; a style file
// may redefine them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TypeInfo.h"

namespace sy {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// The look of one state of a control.
struct GuiStyleState {
  std::string background;        // texture name, stretched over the rectangle; empty: `fill` only
  Color tint = Color::white();   // multiplies the background picture
  Color fill = Color::clear();   // flat colour drawn when there is no background picture
  Color textColor = Color::black();
  bool operator==(const GuiStyleState&) const = default;
};

// Style file, assets/styles/NAME.json: an object of styles by name.
//   { "menuButton": { "base": "button", "font": "DejaVuSans-Bold", "fontSize": 28,
//                     "alignment": "middleCenter", "wordWrap": false, "padding": [4, 4, 2, 2],
//                     "fixedWidth": 0, "fixedHeight": 0, "textColor": [1, 1, 1, 1],
//                     "normal": {"background": "ui/button", "tint": [1, 1, 1, 0.8],
//                                "fill": [0, 0, 0, 0.5], "textColor": "#ffffff"},
//                     "hover": {...}, "active": {...}, "onNormal": {...} } }
// "base" copies another style first (any file; cycles are errors). A state
// not given copies "normal"; keys missing in a state keep the base's value.
// "textColor" at the top sets the text colour of every state. "onNormal" is
// the look of the selected toolbar cell (default: "active"). Inline scene
// values use the same keys, starting from "none" unless "base" is given.
struct GuiStyle {
  std::string name;        // library name; empty for an inline style
  std::string font;        // DejaVu font file stem; empty: "DejaVuSans"
  int fontSize = 0;        // pixels; 0: kDefaultFontSize
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  float padding[4] = {0, 0, 0, 0};  // left, right, top, bottom
  float fixedWidth = 0;    // slider thumbs: width in pixels (0: the slider's height)
  float fixedHeight = 0;
  GuiStyleState normal, hover, active, onNormal;

  static constexpr int kDefaultFontSize = 16;
  int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
  bool operator==(const GuiStyle& o) const;
};

// Scene fields of type GuiStyle take a style name ("pauseButton") or an
// inline object as above.
bool valueToGuiStyle(const Value& v, GuiStyle& out, std::string& err);
Value guiStyleToValue(const GuiStyle& s);

template <>
struct ValueTraits<GuiStyle> {
  static constexpr const char* kind = "GUI style name or {style}";
  static bool from(const Value& v, GuiStyle& out, LoadContext*, std::string& e) { return valueToGuiStyle(v, out, e); }
  static Value to(const GuiStyle& s) { return guiStyleToValue(s); }
};

namespace Gui {

// Global tints, reset to white by install().
extern Color color;
extern Color contentColor;
extern Color backgroundColor;
// While false, controls are drawn but ignore the pointer.
extern bool enabled;

// A texture by name, as button content.
struct Image {
  std::string name;
};

bool button(const Rect& r, const std::string& caption, const std::string& style = "");
bool button(const Rect& r, const std::string& caption, const GuiStyle& style);
bool button(const Rect& r, const Image& image, const std::string& style = "");
bool button(const Rect& r, const Image& image, const GuiStyle& style);

void label(const Rect& r, const std::string& text, const std::string& style = "");
void label(const Rect& r, const std::string& text, const GuiStyle& style);
void box(const Rect& r, const std::string& text, const std::string& style = "");
void box(const Rect& r, const std::string& text, const GuiStyle& style);
// A picture scaled to fit inside the rectangle, keeping its aspect ratio.
void drawTexture(const Rect& r, const std::string& textureName);

// Cells of equal width side by side; a press (released over the cell it went
// down on) selects that cell. Returns the selection.
int toolbar(const Rect& r, int selected, const std::vector<std::string>& captions, const std::string& style = "");
int toolbar(const Rect& r, int selected, const std::vector<std::string>& captions, const GuiStyle& style);

// Value between min and max (either order). Going down on the thumb drags it;
// going down elsewhere on the track jumps the thumb's centre to the pointer,
// then drags. Returns the value clamped to the range.
float horizontalSlider(const Rect& r, float value, float min, float max, const std::string& sliderStyle = "",
                       const std::string& thumbStyle = "");
float horizontalSlider(const Rect& r, float value, float min, float max, const GuiStyle& slider,
                       const GuiStyle& thumb);

// --- styles -------------------------------------------------------------
// Library lookup, loading assets/styles of the engine's asset root on first
// use (and again when the root changes). Null when unknown.
const GuiStyle* findStyle(const std::string& name);
// As findStyle; an unknown name logs a warning once and gives "none".
const GuiStyle& style(const std::string& name);
// Adds or replaces a named style.
void addStyle(const GuiStyle& s);
// Drops the library; the next lookup loads it again.
void reloadStyles();
// Parses one style object (library names resolve for "base").
bool parseStyle(const Value& v, GuiStyle& out, std::string& err);
// Size in pixels of `text` in the style's font and size (one line, or
// wrapped at `wrapWidth` when > 0).
Vec2 textSize(const GuiStyle& s, const std::string& text, float wrapWidth = 0);

// --- the pass -----------------------------------------------------------
// Plugs the pass into the frame (Engine hooks guiBegin/guiEnd). With a
// renderer, a GL context must be current; `glslVersion` is handed to the
// OpenGL3 backend. Safe to call again (tests call it after Engine::reset).
void install(bool withRenderer, const char* glslVersion = "#version 330 core");
// Window runtime: draws this frame's GUI over the 3D view; call after
// Engine::runFrame (the 3D pass has run in its draw hook) and before the
// swap. Does nothing without a renderer.
void renderDrawData();
// Releases the GL objects and the ImGui context (before the GL context goes).
void shutdown();
bool installed();
bool hasRenderer();
bool inPass();

// Where textures come from: the renderer resolves names to GL texture ids.
// With none (headless) pictures are skipped; everything else still works.
struct TextureHandle {
  uintptr_t id = 0;  // GL texture name; 0: not available
  int width = 0, height = 0;
  bool flipV = false;  // true when row 0 of the texture is the bottom of the picture
};
void setTextureLookup(std::function<TextureHandle(const std::string& name)> lookup);

// Draw statistics of the last finished pass (tests, diagnostics).
struct PassStats {
  int vertices = 0;
  int drawCommands = 0;
  int texts = 0;   // text runs drawn
  int images = 0;  // pictures drawn (only with a texture lookup)
};
PassStats lastPassStats();

}  // namespace Gui

// Scene-placed controls, for screens built from data. Each calls its
// operation on its target (sendMessage), as scene buttons do.

// A button; on press sends `message` to `target` (this object when null).
class GuiButton : public Component {
  SY_COMPONENT(GuiButton)
 public:
  Rect rect{10, 10, 160, 40};
  std::string caption;
  std::string texture;   // when set, drawn instead of the caption
  GuiStyle style;        // default: the "button" style
  Ref<GameObject> target;
  std::string message;
  int presses = 0;       // how many presses it has seen
  void awake() override;
  void onGUI() override;
};

// A horizontal slider; sends `message` with the new value whenever it changes.
class GuiSlider : public Component {
  SY_COMPONENT(GuiSlider)
 public:
  Rect rect{10, 60, 200, 16};
  float value = 0, min = 0, max = 1;
  GuiStyle style;  // default: "horizontalSlider"
  GuiStyle thumb;  // default: "horizontalSliderThumb"
  Ref<GameObject> target;
  std::string message;
  void awake() override;
  void onGUI() override;
};

class GuiLabel : public Component {
  SY_COMPONENT(GuiLabel)
 public:
  Rect rect{10, 100, 200, 30};
  std::string text;
  GuiStyle style;  // default: "label"
  void awake() override;
  void onGUI() override;
};

}  // namespace sy
