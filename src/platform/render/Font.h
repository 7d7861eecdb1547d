#pragma once
// Text layout and glyph pictures from DejaVu TrueType fonts (stb_truetype).
// One atlas picture holds the glyphs of every font and size in use: a
// coverage picture (one byte a pixel, drawn as white with that alpha), so the
// screen pass draws text with the same shader as pictures. Glyphs are added
// as texts need them; a full atlas grows once (512 to 1024 texels square),
// then starts over (texts of that one frame may flicker).
//
// Works without GL: screen texts measure themselves headless too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace sy::render {

struct GlyphQuad {
  // Pixels in the text box, x right and y down from its top-left corner.
  float x0, y0, x1, y1;
  // Atlas coordinates, 0..1, v from the top.
  float u0, v0, u1, v1;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0, height = 0;
  int lines = 0;
};

class FontAtlas {
 public:
  static FontAtlas& get();

  // Lays out UTF-8 text (lines split at '\n') at an em size of `pixelSize`.
  // `align` 0 left, 0.5 centre, 1 right within the widest line. With
  // `withGlyphs` false only the size is computed (no glyph pictures made).
  void layout(const std::string& font, int pixelSize, const std::string& text, float align, float lineSpacing,
              TextLayout& out, bool withGlyphs = true);

  // The atlas picture; it is a texture so the renderer uploads it like any other.
  const TextureRef& texture() const { return texture_; }
  // Drops every glyph and font (tests).
  void reset();
  // Path of the font file a name resolves to ("" when there is none at all).
  std::string fontFile(const std::string& name);

  static constexpr int kFirstAtlasSize = 512;
  static constexpr int kAtlasSize = 1024;  // the most it grows to

 private:
  FontAtlas();
  struct Face;
  struct Glyph {
    float x0, y0, x1, y1;  // box from the pen position on the baseline, y down
    float u0, v0, u1, v1;
    float advance;
  };
  void layoutOnce(const std::string& font, int pixelSize, const std::string& text, float align, float lineSpacing,
                  TextLayout& out, bool withGlyphs);
  Face* face(const std::string& name);
  const Glyph* glyph(Face& f, int pixelSize, uint32_t codepoint, bool withPicture);
  bool place(int w, int h, int& x, int& y);
  void clearGlyphs();

  std::vector<std::unique_ptr<Face>> faces_;
  TextureRef texture_;
  int size_ = kFirstAtlasSize;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  int generation_ = 0;  // bumps whenever the atlas starts over
  struct Cache;
  std::unique_ptr<Cache> cache_;

 public:
  ~FontAtlas();
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s);

}  // namespace sy::render
