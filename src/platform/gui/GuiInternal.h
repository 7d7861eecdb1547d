#pragma once
// Shared by the GUI's own .cpp files only: fonts and the style library.

#include <string>

#include <imgui.h>

#include "platform/Gui.h"

namespace sy::gui {

// Creates the ImGui context on first use (Gui.cpp).
void ensureContext();

// --- fonts (Fonts.cpp) ---------------------------------------------------
// Font families are DejaVu file stems ("DejaVuSans-Bold"), baked at a few
// sizes; text of any size is drawn from the nearest larger bake, scaled.
inline constexpr const char* kDefaultFamily = "DejaVuSans";
// Font names are plain file stems, so a name never reaches outside the font folder.
bool validFamily(const std::string& family);
// Asks for a family to be part of the atlas; true when it is already there.
bool requireFamily(const std::string& family);
// Whether the atlas must be (re)built before the next frame begins.
bool fontsDirty();
// Builds the atlas with every family asked for so far. Outside a frame only.
void buildFonts();
// Frees the atlas's font files once its texture is made; the
// fonts stay drawable, and the next build reads the files again.
void dropFontInputs();
// Drops the baked fonts (the ImGui context is going); the next build bakes again.
void forgetFonts();
// The font to draw `family` at `size` pixels with; never null once built.
ImFont* font(const std::string& family, int size);

// --- styles (Styles.cpp) ---------------------------------------------------
// Built-in defaults ("button", "label", ...), independent of files.
const GuiStyle& builtin(const std::string& name);

}  // namespace sy::gui
