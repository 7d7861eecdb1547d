/*
 * Turns UTF-8 text into positioned quads and rasterises the glyphs they show into one shared atlas
 * picture. layout runs layoutOnce, which picks a font through face, decodes the text and asks
 * glyph for the characters to draw; glyph answers from the cache or measures with stb_truetype,
 * finds room through place and copies the coverage in. When place has no room, clearGlyphs empties
 * the atlas and bumps generation_, which tells layout to run the text again. Quads kept from
 * earlier layouts still hold coordinates of the old atlas after that.
 */
#include "platform/render/Font.h"
#include "platform/render/FontFiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "stb_truetype.h"

namespace sy::render {

namespace {
constexpr const char* kDefaultFont = "DejaVuSans";
constexpr size_t kMaxFontBytes = 32u << 20;
constexpr int kPad = 1;

// Lets only letters, digits, '_' and '-' through, 1 to 64 of them, because fontFile builds a path
// from the name: "../x" or "DejaVu Sans" fails here and face falls back to the default font.
bool plainName(const std::string& n) {
  if (n.empty() || n.size() > 64) return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}
}  // namespace

// The lead byte gives the length and the top bits; each following byte adds six more. E2 82 AC
// starts as 2, becomes 0x82, then 0x20AC.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray continuation byte or a sequence cut off by the end costs one byte and one U+FFFD, so
    // decoding picks up again at the next byte.
    if (len == 0 || i + len > n) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    // Smallest code point that needs each length, indexed by len; it turns away overlong forms
    // such as C0 80, which would decode to 0.
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < minimum[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// A font file mapped read-only: glyph pictures read a few of its tables
// and the outlines of the glyphs in use, so most of it never needs memory.
struct MappedFont {
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  bool map(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<size_t>(st.st_size) <= kMaxFontBytes) {
      void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        bytes = static_cast<const unsigned char*>(p);
        size = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
    return bytes != nullptr;
  }
  MappedFont() = default;
  MappedFont(const MappedFont&) = delete;
  MappedFont& operator=(const MappedFont&) = delete;
  ~MappedFont() {
    if (bytes) ::munmap(const_cast<unsigned char*>(bytes), size);
  }
};

struct FontAtlas::Face {
  std::string name;
  MappedFont data;
  // Points into data.bytes, so the mapping must last as long as this is used.
  stbtt_fontinfo info{};
  bool ok = false;
  int index = 0;
  float ascent = 0, descent = 0, lineGap = 0;  // font units
};

struct FontAtlas::Cache {
  std::unordered_map<uint64_t, Glyph> glyphs;
  // Whether an entry in glyphs needs no more drawing; false after a measuring-only pass over a
  // visible glyph.
  std::unordered_map<uint64_t, bool> pictured;
  std::unordered_map<std::string, Face*> byName;
  std::set<std::string> warned;
};

FontAtlas& FontAtlas::get() {
  static FontAtlas a;
  return a;
}

FontAtlas::FontAtlas() : cache_(std::make_unique<Cache>()) { reset(); }
// Defaulted here rather than in the header, where Face and Cache are incomplete and unique_ptr
// could not delete them.
FontAtlas::~FontAtlas() = default;

void FontAtlas::reset() {
  faces_.clear();
  cache_ = std::make_unique<Cache>();
  size_ = kFirstAtlasSize;
  texture_ = std::make_shared<Texture>(Image::coverage(size_, size_), "font atlas");
  shelfX_ = shelfY_ = kPad;
  shelfH_ = 0;
}

// Cache entries and picture are dropped together, since the entries hold atlas coordinates. A
// doubled atlas starts empty too: glyphs are drawn again when next asked for, not copied over.
void FontAtlas::clearGlyphs() {
  ++generation_;
  cache_->glyphs.clear();
  cache_->pictured.clear();
  Image& im = texture_->editImage();
  // Menus and courses fit in the first size; the atlas grows before it
  // starts over.
  if (size_ < kAtlasSize) {
    size_ *= 2;
    im = Image::coverage(size_, size_);
  } else {
    std::fill(im.rgba.begin(), im.rgba.end(), uint8_t{0});
  }
  shelfX_ = shelfY_ = kPad;
  shelfH_ = 0;
}

std::string FontAtlas::fontFile(const std::string& name) {
  std::string n = name.empty() || name == "Arial" ? kDefaultFont : name;
  if (!plainName(n)) return {};
  std::error_code ec;
  std::string own = Engine::get().assetRoot() + "/fonts/" + n + ".ttf";
  if (!Engine::get().assetRoot().empty() && std::filesystem::is_regular_file(own, ec)) return own;
  return findSystemFont(n);
}

FontAtlas::Face* FontAtlas::face(const std::string& name) {
  if (auto it = cache_->byName.find(name); it != cache_->byName.end()) return it->second;
  std::string file = fontFile(name);
  if (file.empty()) {
    if (cache_->warned.insert(name).second)
      log::warning("font '" + name + "' not found; using " + std::string(kDefaultFont));
    // The default font itself must not recurse; when it is missing too, null is cached and
    // layoutOnce returns an empty layout.
    Face* def = name == kDefaultFont ? nullptr : face(kDefaultFont);
    cache_->byName[name] = def;
    return def;
  }
  // Several names can lead to one file, as "Arial" and "DejaVuSans" do; sharing the Face shares
  // its glyphs.
  for (auto& f : faces_)
    if (f->name == file) return cache_->byName[name] = f.get();
  auto f = std::make_unique<Face>();
  f->name = file;
  f->index = static_cast<int>(faces_.size());
  if (f->data.map(file)) {
    int offset = stbtt_GetFontOffsetForIndex(f->data.bytes, 0);
    f->ok = offset >= 0 && stbtt_InitFont(&f->info, f->data.bytes, offset) != 0;
  }
  if (f->ok) {
    int a, d, g;
    stbtt_GetFontVMetrics(&f->info, &a, &d, &g);
    f->ascent = static_cast<float>(a);
    f->descent = static_cast<float>(d);
    f->lineGap = static_cast<float>(g);
  } else {
    log::error("font file " + file + " cannot be read");
  }
  Face* raw = f.get();
  faces_.push_back(std::move(f));
  cache_->byName[name] = raw;
  return raw;
}

// Packs glyphs left to right on shelves as high as their tallest glyph. In a 512 atlas with
// shelfX_ at 500, a glyph 20 wide needs 521, so a new shelf opens below.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  if (w + 2 * kPad > size_ || h + 2 * kPad > size_) return false;
  if (shelfX_ + w + kPad > size_) {
    shelfY_ += shelfH_ + kPad;
    shelfX_ = kPad;
    shelfH_ = 0;
  }
  if (shelfY_ + h + kPad > size_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const FontAtlas::Glyph* FontAtlas::glyph(Face& f, int px, uint32_t cp, bool withPicture) {
  // Index, size and code point side by side: face 1 at 16 px with 'A' gives 0x0001001000000041.
  // layoutOnce keeps px within 4 to 256, so it fits its 16 bits.
  uint64_t key = (static_cast<uint64_t>(f.index) << 48) | (static_cast<uint64_t>(px) << 32) | cp;
  auto it = cache_->glyphs.find(key);
  // Metrics cached by a measuring pass are not enough when a picture is wanted; the glyph is then
  // measured again and drawn.
  if (it != cache_->glyphs.end() && (!withPicture || cache_->pictured[key])) return &it->second;

  float scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(px));
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &advance, &bearing);
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(cp), scale, scale, &ix0, &iy0, &ix1, &iy1);
  Glyph g{};
  g.x0 = static_cast<float>(ix0);
  g.y0 = static_cast<float>(iy0);
  g.x1 = static_cast<float>(ix1);
  g.y1 = static_cast<float>(iy1);
  g.advance = static_cast<float>(advance) * scale;
  int w = ix1 - ix0, h = iy1 - iy0;
  bool pictured = false;
  if (withPicture && w > 0 && h > 0) {
    int x = 0, y = 0;
    if (!place(w, h, x, y)) {
      clearGlyphs();
      if (!place(w, h, x, y)) w = h = 0;  // larger than the whole atlas: drawn as nothing
    }
    if (w > 0) {
      std::vector<unsigned char> cover(static_cast<size_t>(w) * h);
      stbtt_MakeCodepointBitmap(&f.info, cover.data(), w, h, w, scale, scale, static_cast<int>(cp));
      Image& im = texture_->editImage();
      for (int r = 0; r < h; ++r)
        std::copy_n(&cover[static_cast<size_t>(r) * w], w, &im.rgba[(static_cast<size_t>(y) + r) * size_ + x]);
      // Taken after place, because clearGlyphs may have doubled size_.
      const float s = 1.0f / static_cast<float>(size_);
      g.u0 = x * s;
      g.v0 = y * s;
      g.u1 = (x + w) * s;
      g.v1 = (y + h) * s;
    }
    pictured = true;
  }
  // Blank glyphs such as the space count as pictured, or they would be measured anew each time.
  cache_->pictured[key] = pictured || w <= 0 || h <= 0;
  return &(cache_->glyphs[key] = g);
}

void FontAtlas::layout(const std::string& font, int px, const std::string& text, float align, float lineSpacing,
                       TextLayout& out, bool withGlyphs) {
  // A text whose glyphs filled the atlas made it start over halfway: lay it
  // out once more so all its glyphs are in the new atlas.
  int before = generation_;
  layoutOnce(font, px, text, align, lineSpacing, out, withGlyphs);
  if (generation_ != before) layoutOnce(font, px, text, align, lineSpacing, out, withGlyphs);
}

void FontAtlas::layoutOnce(const std::string& font, int px, const std::string& text, float align, float lineSpacing,
                           TextLayout& out, bool withGlyphs) {
  out = TextLayout{};
  px = std::clamp(px, 4, 256);
  Face* f = face(font.empty() ? kDefaultFont : font);
  if (!f || !f->ok) return;
  float scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(px));
  float ascent = f->ascent * scale, descent = f->descent * scale;
  // descent is normally negative in font units, so subtracting it adds: 1900, -500 and gap 0 make
  // 2400 units, 24 px at scale 0.01 and spacing 1.
  float lineHeight = (f->ascent - f->descent + f->lineGap) * scale * lineSpacing;

  std::vector<uint32_t> cps = decodeUtf8(text);
  struct Line {
    size_t firstQuad;
    float width;
  };
  std::vector<Line> lines{{0, 0}};
  float pen = 0;
  uint32_t prev = 0;
  for (uint32_t cp : cps) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      lines.back().width = pen;
      lines.push_back({out.quads.size(), 0});
      pen = 0;
      prev = 0;
      continue;
    }
    if (cp == '\t') cp = ' ';
    if (prev) pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(prev), static_cast<int>(cp))) * scale;
    const Glyph* g = glyph(*f, px, cp, withGlyphs);
    float baseline = ascent + static_cast<float>(lines.size() - 1) * lineHeight;
    if (g->x1 > g->x0 && g->y1 > g->y0) {
      // Only the drawn position is rounded; pen keeps its fraction so errors do not add up.
      // Advances of 7.4 put pen positions at 0, 7 and 15.
      float x = std::round(pen) + g->x0, y = std::round(baseline) + g->y0;
      out.quads.push_back({x, y, x + (g->x1 - g->x0), y + (g->y1 - g->y0), g->u0, g->v0, g->u1, g->v1});
    }
    pen += g->advance;
    prev = cp;
  }
  lines.back().width = pen;
  for (const Line& l : lines) out.width = std::max(out.width, l.width);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A 60 px line in a 100 px block moves 20 at align 0.5; rounding keeps glyphs on whole pixels.
    float shift = std::round((out.width - lines[i].width) * align);
    size_t end = i + 1 < lines.size() ? lines[i + 1].firstQuad : out.quads.size();
    for (size_t q = lines[i].firstQuad; q < end; ++q) {
      out.quads[q].x0 += shift;
      out.quads[q].x1 += shift;
    }
  }
  out.lines = static_cast<int>(lines.size());
  out.height = (ascent - descent) + static_cast<float>(lines.size() - 1) * lineHeight;
  // lines starts with one entry, so an empty text would otherwise measure one line high.
  if (text.empty()) out.height = 0, out.lines = 0;
}

}  // namespace sy::render
