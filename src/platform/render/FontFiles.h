#pragma once
// Where a font family's .ttf file is found on this system: one list for the
// 3D/screen text renderer and the GUI. Internal to the engine layer.

#include <string>

namespace sy::render {

// `family` is a plain file name ("DejaVuSans"). Searched in order:
// $STUNTYARD_FONTS, the user's font folders ($XDG_DATA_HOME/fonts,
// ~/.local/share/fonts, ~/.fonts), then the system folders Debian and other
// distributions use (/usr/local/share/fonts, /usr/share/fonts/truetype/dejavu,
// /usr/share/fonts/truetype, /usr/share/fonts/TTF, /usr/share/fonts/dejavu,
// /usr/share/fonts). Empty when none holds it.
std::string findSystemFont(const std::string& family);

}  // namespace sy::render
