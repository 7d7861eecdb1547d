#pragma once
// Pictures and textures.
//
// Decoding: PNG (libpng) and JPEG (libjpeg-turbo) from bytes in memory, into
// 8-bit RGBA rows from the top. Input is untrusted (downloads): the byte
// count, width, height and pixel count are capped before anything large is
// allocated, and a damaged, truncated or oversized picture is an error with
// a message, never a crash and never a half-decoded image.
//
// Textures: a Texture holds one picture and a version that bumps on every
// change, so the renderer knows to upload it again. Textures::get(name)
// finds a texture by the name scene files give ("ui/button"): a PNG or JPEG
// under the asset root's art/ folder ("art/ui/button.png", then ".jpg"),
// else one of the pictures generated in code (see generatedNames()). Names
// are relative paths of letters, digits, '_', '-', ' ', '.' and '/'; a name
// with "..", a leading '/' or a backslash is refused, so scene text cannot
// reach files outside the art folder. A texture found once is kept (same
// object for the same name) until clear().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TypeInfo.h"

namespace sy {

struct Image {
  int width = 0, height = 0;
  // width * height * channels bytes, top row first. Four channels are RGBA;
  // one is a coverage picture (glyphs): white, with that byte as alpha, at a
  // quarter of the memory on the CPU and in GL.
  std::vector<uint8_t> rgba;
  int channels = 4;

  bool empty() const { return width <= 0 || height <= 0; }
  // Colour of one pixel (x from the left, y from the top); clear when outside.
  Color pixel(int x, int y) const;
  // A coverage picture keeps only the alpha.
  void setPixel(int x, int y, const Color& c);
  static Image filled(int width, int height, const Color& c);
  // Clear white, one byte a pixel.
  static Image coverage(int width, int height);
};

struct DecodeLimits {
  size_t maxBytes = 16u << 20;  // encoded size
  int maxWidth = 4096;
  int maxHeight = 4096;
  size_t maxPixels = 4096u * 4096u;
};

enum class ImageFormat { Unknown, Png, Jpeg };
// By the leading signature bytes.
ImageFormat sniffImageFormat(const uint8_t* data, size_t size);

// Each returns false with `error` set and leaves `out` empty on failure.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error, const DecodeLimits& limits = {});
bool decodeJpeg(const uint8_t* data, size_t size, Image& out, std::string& error, const DecodeLimits& limits = {});
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string& error, const DecodeLimits& limits = {});
inline bool decodeImage(const std::string& bytes, Image& out, std::string& error, const DecodeLimits& limits = {}) {
  return decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error, limits);
}
// Reads at most limits.maxBytes (a larger file is an error without reading it all).
bool loadImageFile(const std::string& path, Image& out, std::string& error, const DecodeLimits& limits = {});
// Writes a PNG (own pictures: screenshots, generated art).
bool writePng(const std::string& path, const Image& image, std::string& error);

class Texture {
 public:
  Texture() = default;
  explicit Texture(Image image, std::string name = {}) : image_(std::move(image)), name_(std::move(name)) {}
  // A blank (transparent) texture, as code creates one before a download fills it.
  static std::shared_ptr<Texture> create(int width, int height);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Image& image() const { return image_; }
  uint64_t version() const { return version_; }

  void setImage(Image image);
  // For edits in place (the glyph atlas): bumps the version.
  Image& editImage() {
    ++version_;
    remake_ = nullptr;
    return image_;
  }

  // A picture that can be made again (an art file, a generated picture)
  // lets go of its pixels once GL has a copy, keeping its size; they are
  // made again when GL needs them once more (a new context, mip levels).
  // Any other change to the picture makes it a picture of its own again.
  void setRemake(std::function<bool(Image&)> remake) { remake_ = std::move(remake); }
  bool canRelease() const { return static_cast<bool>(remake_); }
  bool pixelsReleased() const { return released_; }
  void releasePixels();
  // False, keeping the size and no pixels, when the picture cannot be made again.
  bool restorePixels();
  // Decodes PNG or JPEG bytes into this texture, which takes the picture's
  // size. On failure the texture keeps its old picture and `error` says why.
  bool loadImage(const uint8_t* data, size_t size, std::string& error, const DecodeLimits& limits = {});
  bool loadImage(const std::string& bytes, std::string& error, const DecodeLimits& limits = {}) {
    return loadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error, limits);
  }

  // Sampled bilinear unless `pixelated`; surfaces repeat, screen pictures clamp.
  bool pixelated = false;

 private:
  Image image_;
  std::string name_;
  uint64_t version_ = 1;
  std::function<bool(Image&)> remake_;
  bool released_ = false;
};

using TextureRef = std::shared_ptr<Texture>;

class Textures {
 public:
  // Null, with one logged error per name, when the name is refused or nothing
  // by that name exists or its file cannot be decoded.
  static TextureRef get(const std::string& name);
  // Makes `name` find this texture from now on (code-made pictures).
  static void put(const std::string& name, TextureRef texture);
  static bool validName(const std::string& name);
  // Pictures generated in code: "white", "checker", "grid", "stripes",
  // "noise", "panel" (rounded rectangle), "disc" (soft round spot),
  // "gradient" (light at the top, darker below).
  static std::vector<std::string> generatedNames();
  static bool generate(const std::string& name, Image& out);
  // Forgets every texture found so far (tests, asset reloads).
  static void clear();
};

// Scene files name textures by text; null or "" is no texture.

template <>
struct ValueTraits<TextureRef> {
  static constexpr const char* kind = "texture name";
  static bool from(const Value& v, TextureRef& out, LoadContext*, std::string& e) {
    if (v.isNull()) {
      out.reset();
      return true;
    }
    std::string name;
    if (!valueToString(v, name, e)) return false;
    if (name.empty()) {
      out.reset();
      return true;
    }
    // A missing picture is logged by Textures::get and drawn untextured; art
    // problems do not stop a scene from loading.
    out = Textures::get(name);
    return true;
  }
  static Value to(const TextureRef& t) { return t ? Value(t->name()) : Value(); }
};

}  // namespace sy
