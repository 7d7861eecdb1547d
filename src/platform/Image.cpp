/*
 * Turns PNG and JPEG bytes into RGBA pictures under size limits, draws a few built-in pictures by
 * formula, and hands out shared textures by name. Decoding picks a format from the leading bytes,
 * then runs the C library inside a function that catches its error jumps, and gives the picture
 * out only on full success. A texture lookup tries the registry, then files under the asset root,
 * then the built-in pictures, and remembers what it found along with a way to make the pixels
 * again. That recipe is what allows a texture to drop its pixels and restore them later. The
 * registry is shared and unlocked.
 */
#include "platform/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "stb_image_write.h"

namespace sy {

// ------------------------------------------------------------------ Image

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // Widened before multiplying so large pictures do not overflow int. In a picture 100 wide, (3,
  // 2) is pixel 203, at bytes 812 to 815 in RGBA.
  const size_t at = static_cast<size_t>(y) * width + x;
  if (rgba.size() < (at + 1) * static_cast<size_t>(channels)) return Color::clear();  // pixels let go
  // One-channel pictures hold coverage: they read as white with the stored byte as alpha.
  if (channels == 1) return {1, 1, 1, rgba[at] / 255.0f};
  const uint8_t* p = &rgba[at * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::setPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Clamps first, then rounds to nearest: 0.5 becomes 128 and 1.2 becomes 255.
  auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const size_t at = static_cast<size_t>(y) * width + x;
  if (rgba.size() < (at + 1) * static_cast<size_t>(channels)) return;
  if (channels == 1) {
    // A one-channel picture has room for alpha alone; the colour is dropped.
    rgba[at] = b(c.a);
    return;
  }
  uint8_t* p = &rgba[at * 4];
  p[0] = b(c.r);
  p[1] = b(c.g);
  p[2] = b(c.b);
  p[3] = b(c.a);
}

// Negative sizes count as 0 and give a picture without pixels.
Image Image::filled(int w, int h, const Color& c) {
  Image im;
  im.width = std::max(0, w);
  im.height = std::max(0, h);
  im.rgba.resize(static_cast<size_t>(im.width) * im.height * 4);
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) im.setPixel(x, y, c);
  return im;
}

// Starts fully transparent, one byte per pixel.
Image Image::coverage(int w, int h) {
  Image im;
  im.width = std::max(0, w);
  im.height = std::max(0, h);
  im.channels = 1;
  im.rgba.assign(static_cast<size_t>(im.width) * im.height, 0);
  return im;
}

ImageFormat sniffImageFormat(const uint8_t* d, size_t n) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  // The length is tested first so that short input is not read past its end.
  if (n >= 8 && std::memcmp(d, png, 8) == 0) return ImageFormat::Png;
  if (n >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

namespace {

// Called with the header's size, before pixel memory is reserved. The product is taken in 64 bits:
// 65536 x 65536 would wrap to 0 in 32 and pass.
bool checkSize(int w, int h, const DecodeLimits& lim, std::string& error) {
  if (w <= 0 || h <= 0) {
    error = "picture has no pixels";
    return false;
  }
  if (w > lim.maxWidth || h > lim.maxHeight ||
      static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > lim.maxPixels) {
    error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " exceeds the limit of " +
            std::to_string(lim.maxWidth) + " x " + std::to_string(lim.maxHeight);
    return false;
  }
  return true;
}

// ---- PNG. libpng reports errors by longjmp, so everything the decoder
// touches after setjmp lives in one job reached through a pointer.

struct PngJob {
  // Borrowed from the caller for the length of the decode.
  const uint8_t* data = nullptr;
  size_t size = 0, pos = 0;
  DecodeLimits limits;
  char message[256] = {};
  bool sizeRefused = false;
  std::string sizeError;
  Image image;
  std::vector<png_bytep> rows;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap. png_error() does not return, which
  // keeps the copy below within the input.
  if (n > job->size - job->pos) png_error(png, "file is truncated");
  std::memcpy(out, job->data + job->pos, n);
  job->pos += n;
}

// libpng requires that an error handler does not return. The text is copied into the job first,
// because the jump abandons the stack frames below runPng.
void pngFail(png_structp png, png_const_charp msg) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", msg ? msg : "damaged PNG");
  png_longjmp(png, 1);
}

// PNG warnings are ignored, unlike JPEG ones, which cause a refusal.
void pngWarn(png_structp, png_const_charp) {}

// The jump target is valid only while this function runs, so the reading calls stay inside it.
// Keep locals with destructors out of here: a longjmp would skip them.
bool runPng(png_structp png, png_infop info, PngJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, job, pngRead);
  // Refuses oversized headers inside libpng, before any row buffer exists.
  png_set_user_limits(png, static_cast<png_uint_32>(job->limits.maxWidth),
                      static_cast<png_uint_32>(job->limits.maxHeight));
  png_read_info(png, info);
  int w = static_cast<int>(png_get_image_width(png, info));
  int h = static_cast<int>(png_get_image_height(png, info));
  // libpng's own limits cover width and height; this adds the limit on total pixels.
  if (!checkSize(w, h, job->limits, job->sizeError)) {
    job->sizeRefused = true;
    return false;
  }
  int colour = png_get_color_type(png, info);
  // The transforms bring the various layouts to 8-bit RGBA. Expanding turns palettes into RGB, low
  // bit depths into 8 bits and tRNS into alpha; 16-bit samples are then cut to 8.
  png_set_expand(png);
  png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // A filler is added only where no alpha exists yet. A plain grey picture goes from 1 byte to 3
  // by the grey step and to 4 here.
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Makes libpng report the layout after the transforms, which the row check below relies on: rows
  // longer than w * 4 would overrun the buffer.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unsupported pixel layout");
  job->image.width = w;
  job->image.height = h;
  job->image.rgba.resize(static_cast<size_t>(w) * h * 4);
  job->rows.resize(h);
  // libpng writes straight into the picture through these pointers, so rgba must not be resized
  // after this.
  for (int y = 0; y < h; ++y) job->rows[y] = &job->image.rgba[static_cast<size_t>(y) * w * 4];
  png_read_image(png, job->rows.data());
  // Reads on to the end chunk, so a file cut off after its pixel data still fails.
  png_read_end(png, nullptr);
  return true;
}

// ---- JPEG, the same way.

struct JpegJob {
  jpeg_error_mgr err;
  std::jmp_buf jump;
  jpeg_progress_mgr progress;
  // JMSG_LENGTH_MAX is the buffer size that format_message expects.
  char message[JMSG_LENGTH_MAX] = {};
  int warnings = 0;
  DecodeLimits limits;
  bool sizeRefused = false;
  std::string sizeError;
  Image image;
};

// Progressive files with thousands of scans take minutes to decode; no real
// picture has more than a few dozen.
constexpr int kMaxJpegScans = 200;

// error_exit must not return to libjpeg; the jump lands in runJpeg, which reports failure.
void jpegFail(j_common_ptr c) {
  auto* job = static_cast<JpegJob*>(c->client_data);
  (*c->err->format_message)(c, job->message);
  std::longjmp(job->jump, 1);
}

void jpegMessage(j_common_ptr c, int level) {
  if (level >= 0) return;  // trace output
  // Warnings are corrupt or missing data; a picture from outside that needs
  // them is refused rather than shown half grey.
  auto* job = static_cast<JpegJob*>(c->client_data);
  // Just the first warning's text is kept, as the later ones tend to follow from it. The count
  // makes runJpeg fail at the end.
  if (job->warnings++ == 0) (*c->err->format_message)(c, job->message);
}

// libjpeg calls this repeatedly while it decodes, so the scan limit takes effect in the middle of
// the work and not after it.
void jpegProgress(j_common_ptr c) {
  if (!c->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > kMaxJpegScans) {
    auto* job = static_cast<JpegJob*>(c->client_data);
    std::snprintf(job->message, sizeof job->message, "too many scans");
    std::longjmp(job->jump, 1);
  }
}

bool runJpeg(jpeg_decompress_struct* cinfo, const uint8_t* data, size_t size, JpegJob* job) {
  if (setjmp(job->jump)) return false;
  jpeg_create_decompress(cinfo);
  // Set after jpeg_create_decompress(), which clears the struct apart from err and client_data;
  // set earlier, this and progress would be lost.
  cinfo->mem->max_memory_to_use = 256L << 20;
  cinfo->progress = &job->progress;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  int w = static_cast<int>(cinfo->image_width), h = static_cast<int>(cinfo->image_height);
  if (!checkSize(w, h, job->limits, job->sizeError)) {
    job->sizeRefused = true;
    return false;
  }
  // Must come between reading the header, which picks a default, and starting the decoder. This
  // libjpeg-turbo format writes RGBA directly, with opaque alpha.
  cinfo->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  // The buffer is sized from w and h, so the decoder's real output has to agree before a row is
  // written.
  if (static_cast<int>(cinfo->output_width) != w || static_cast<int>(cinfo->output_height) != h ||
      cinfo->output_components != 4) {
    std::snprintf(job->message, sizeof job->message, "unsupported pixel layout");
    return false;
  }
  job->image.width = w;
  job->image.height = h;
  job->image.rgba.resize(static_cast<size_t>(w) * h * 4);
  // jpeg_read_scanlines() advances output_scanline itself, which moves the loop on.
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = &job->image.rgba[static_cast<size_t>(cinfo->output_scanline) * w * 4];
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
      std::snprintf(job->message, sizeof job->message, "file is truncated");
      return false;
    }
  }
  jpeg_finish_decompress(cinfo);
  // Tested after finishing, since the last reads can still warn. A file cut short, for one, is
  // padded by libjpeg with a warning rather than an error.
  return job->warnings == 0;
}

}  // namespace

// out is emptied first and filled only on success, so a failure never leaves an old or
// half-decoded picture in it.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error, const DecodeLimits& limits) {
  out = Image{};
  if (size > limits.maxBytes) {
    error = "PNG of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(limits.maxBytes);
    return false;
  }
  if (!data || sniffImageFormat(data, size) != ImageFormat::Png) {
    error = "not a PNG picture";
    return false;
  }
  // On the heap because locals changed after setjmp have no reliable value after a longjmp; the
  // job's contents do.
  auto job = std::make_unique<PngJob>();
  job->data = data;
  job->size = size;
  job->limits = limits;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), pngFail, pngWarn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Accepts a null png, so one call covers both ways the start can fail.
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "PNG decoder could not start";
    return false;
  }
  bool ok = runPng(png, info, job.get());
  // Runs on success and failure alike; the picture lives in the job, not in libpng's memory.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = job->sizeRefused ? job->sizeError : std::string("damaged PNG: ") + job->message;
    return false;
  }
  out = std::move(job->image);
  return true;
}

bool decodeJpeg(const uint8_t* data, size_t size, Image& out, std::string& error, const DecodeLimits& limits) {
  out = Image{};
  if (size > limits.maxBytes) {
    error = "JPEG of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(limits.maxBytes);
    return false;
  }
  if (!data || sniffImageFormat(data, size) != ImageFormat::Jpeg) {
    error = "not a JPEG picture";
    return false;
  }
  auto job = std::make_unique<JpegJob>();
  job->limits = limits;
  jpeg_decompress_struct cinfo;
  // Zeroed so that jpeg_destroy_decompress() finds no memory manager to release if creation itself
  // fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  // Fills in the default handlers, so it has to precede the overrides below.
  cinfo.err = jpeg_std_error(&job->err);
  cinfo.client_data = job.get();
  job->err.error_exit = jpegFail;
  job->err.emit_message = jpegMessage;
  job->progress.progress_monitor = jpegProgress;
  bool ok = runJpeg(&cinfo, data, size, job.get());
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    error = job->sizeRefused ? job->sizeError : std::string("damaged JPEG: ") + job->message;
    return false;
  }
  out = std::move(job->image);
  return true;
}

// Goes by the leading bytes, so a JPEG stored under a .png name still decodes. Null data counts as
// an unknown format.
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string& error, const DecodeLimits& limits) {
  switch (data ? sniffImageFormat(data, size) : ImageFormat::Unknown) {
    case ImageFormat::Png: return decodePng(data, size, out, error, limits);
    case ImageFormat::Jpeg: return decodeJpeg(data, size, out, error, limits);
    case ImageFormat::Unknown: break;
  }
  out = Image{};
  error = size == 0 ? "no picture data" : "not a PNG or JPEG picture";
  return false;
}

bool loadImageFile(const std::string& path, Image& out, std::string& error, const DecodeLimits& limits) {
  out = Image{};
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path;
    return false;
  }
  // Checked before reading, so an oversized file is not pulled into memory.
  if (size > limits.maxBytes) {
    error = path + ": file of " + std::to_string(size) + " bytes exceeds the limit of " +
            std::to_string(limits.maxBytes);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = "cannot read " + path;
    return false;
  }
  if (!decodeImage(bytes, out, error, limits)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Refuses a picture whose byte count does not match its size, which includes one whose pixels were
// released.
bool writePng(const std::string& path, const Image& source, std::string& error) {
  if (source.empty() || (source.channels != 4 && source.channels != 1) ||
      source.rgba.size() != static_cast<size_t>(source.width) * source.height * source.channels) {
    error = "no picture to write";
    return false;
  }
  Image widened;
  if (source.channels == 1) {
    widened = Image::filled(source.width, source.height, Color::white());
    // Coverage goes into the alpha byte of a white RGBA picture: pixel 5 lands at byte 23.
    for (size_t i = 0; i < source.rgba.size(); ++i) widened.rgba[i * 4 + 3] = source.rgba[i];
  }
  const Image& image = source.channels == 1 ? widened : source;
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // The error code is not looked at here; if the folder is missing, the write below fails and
  // reports it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- Texture

std::shared_ptr<Texture> Texture::create(int w, int h) {
  return std::make_shared<Texture>(Image::filled(std::clamp(w, 1, 4096), std::clamp(h, 1, 4096), Color::clear()));
}

// Drops the recipe too, as it would bring back the former picture. A caller that wants one has to
// set it after this call.
void Texture::setImage(Image image) {
  image_ = std::move(image);
  ++version_;
  remake_ = nullptr;
  released_ = false;
}

// Does nothing without a recipe, since the pixels could not come back. Width, height and channels
// stay, for restorePixels() to compare against.
void Texture::releasePixels() {
  if (!remake_ || released_) return;
  image_.rgba = {};
  released_ = true;
}

// Succeeds at once if nothing was released. A remade picture of another size or channel count is
// refused, and the texture stays released, so a later call tries again.
bool Texture::restorePixels() {
  if (!released_) return true;
  Image again;
  if (!remake_ || !remake_(again) || again.width != image_.width || again.height != image_.height ||
      again.channels != image_.channels) {
    log::error("texture '" + name_ + "': its picture cannot be made again");
    return false;
  }
  image_ = std::move(again);
  released_ = false;
  return true;
}

// Decodes into a temporary, so a failure leaves the current picture in place.
bool Texture::loadImage(const uint8_t* data, size_t size, std::string& error, const DecodeLimits& limits) {
  Image im;
  if (!decodeImage(data, size, im, error, limits)) return false;
  setImage(std::move(im));
  return true;
}

// ---------------------------------------------------------------- generated art

namespace {

// Repeatable value from 0 to 1 for a cell. The arithmetic is unsigned because it is meant to wrap.
float hash2(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise that wraps every `period` cells, so it tiles.
float valueNoise(float x, float y, int period) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto s = [](float t) { return t * t * (3 - 2 * t); };
  // The double modulo also handles negative cells: with period 8, cell 8 becomes 0 and cell -1
  // becomes 7, so opposite edges meet.
  auto h = [period](int a, int b) { return hash2(((a % period) + period) % period, ((b % period) + period) % period); };
  float a = h(x0, y0), b = h(x0 + 1, y0), c = h(x0, y0 + 1), d = h(x0 + 1, y0 + 1);
  return mathf::lerp(mathf::lerp(a, b, s(fx)), mathf::lerp(c, d, s(fx)), s(fy));
}

}  // namespace

// Has to be kept in step with the branches of generate().
std::vector<std::string> Textures::generatedNames() {
  return {"white", "checker", "grid", "stripes", "noise", "panel", "disc", "gradient"};
}

// Gives the same pixels for a name each time, which lets it serve as the recipe for restoring
// them. An unknown name returns false and leaves im alone.
bool Textures::generate(const std::string& name, Image& im) {
  auto each = [&im](int w, int h, auto fn) {
    im = Image::filled(w, h, Color::white());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) im.setPixel(x, y, fn(x, y));
  };
  // Pictures are mostly light greys so a material colour tints them.
  if (name == "white") {
    im = Image::filled(4, 4, Color::white());
  } else if (name == "checker") {
    each(64, 64, [](int x, int y) {
      float v = ((x / 8 + y / 8) % 2) ? 1.0f : 0.82f;
      return Color(v, v, v, 1);
    });
  } else if (name == "grid") {
    each(128, 128, [](int x, int y) {
      // Tiles with a soft bevelled seam.
      int d = std::min({x, y, 127 - x, 127 - y});
      // d is the distance to the nearest edge: 0 and 1 are the dark seam, 2 to 4 the bevel, the
      // rest near white with slight noise.
      float v = d < 2 ? 0.72f : (d < 5 ? 0.9f : 1.0f - 0.05f * valueNoise(x / 16.0f, y / 16.0f, 8));
      return Color(v, v, v, 1);
    });
  } else if (name == "stripes") {
    each(64, 64, [](int x, int y) {
      // Light and dark bands repeat every 32 pixels, which divides 64, so the diagonals continue
      // across tiles.
      float v = (((x + y) / 16) % 2) ? 1.0f : 0.18f;
      return Color(v, v, v, 1);
    });
  } else if (name == "noise") {
    each(128, 128, [](int x, int y) {
      // Both layers wrap at the picture's edge: 8 cells of 16 pixels and 32 cells of 4 are each
      // 128. The weights add up to 1, so v stays between 0.86 and 1.
      float n = 0.6f * valueNoise(x / 16.0f, y / 16.0f, 8) + 0.4f * valueNoise(x / 4.0f, y / 4.0f, 32);
      float v = 0.86f + 0.14f * n;
      return Color(v, v, v, 1);
    });
  } else if (name == "panel") {
    each(128, 128, [](int x, int y) {
      // Rounded rectangle, a lighter rim, a soft edge for clean scaling.
      float px = std::fabs(x + 0.5f - 64.0f), py = std::fabs(y + 0.5f - 64.0f);
      // Distance beyond an inner box of half-size 44; subtracting the radius 18 puts the edge 62
      // from the centre. At mid-height, x = 125 gives dist -0.5 and alpha 1, x = 126 gives 0.5 and
      // alpha 0.
      float qx = std::max(px - 44.0f, 0.0f), qy = std::max(py - 44.0f, 0.0f);
      float dist = std::sqrt(qx * qx + qy * qy) - 18.0f;  // < 0 inside
      float a = mathf::clamp01(0.5f - dist);
      float shade = dist > -6.0f ? 1.0f : 0.9f - 0.15f * (y / 127.0f);
      return Color(shade, shade, shade, a);
    });
  } else if (name == "disc") {
    each(64, 64, [](int x, int y) {
      float dx = (x + 0.5f - 32.0f) / 32.0f, dy = (y + 0.5f - 32.0f) / 32.0f;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = mathf::clamp01(1.0f - r);
      return Color(1, 1, 1, a * a * (3 - 2 * a));
    });
  } else if (name == "gradient") {
    each(4, 128, [](int, int y) {
      float v = 1.0f - 0.4f * (y / 127.0f);
      return Color(v, v, v, 1);
    });
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- registry

namespace {

struct Registry {
  std::map<std::string, TextureRef> byName;
  // Names already logged as failing.
  std::set<std::string> reported;
};

Registry& reg() {
  static Registry r;
  return r;
}

// Keyed by name and not by text: a second, different problem with the same name stays quiet until
// put() or clear() forgets it.
void reportOnce(const std::string& name, const std::string& text) {
  if (reg().reported.insert(name).second) log::error(text);
}

}  // namespace

// Names become file paths, so ".." is refused anywhere, even in "a..b", as are a leading slash and
// characters outside the list, such as a backslash or colon.
bool Textures::validName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.find("..") != std::string::npos) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == ' ' || c == '.' || c == '/';
    if (!ok) return false;
  }
  return true;
}

// A file takes precedence over a built-in picture of the same name. Failures are not remembered,
// so a later call looks again, though it logs nothing new.
TextureRef Textures::get(const std::string& name) {
  if (auto it = reg().byName.find(name); it != reg().byName.end()) return it->second;
  if (!validName(name)) {
    reportOnce(name, "texture name '" + name + "' refused: use a relative path under art/");
    return nullptr;
  }
  std::string base = Engine::get().assetRoot();
  base += base.empty() ? "art/" : "/art/";
  std::vector<std::string> candidates = {base + name + ".png", base + name + ".jpg", base + name + ".jpeg"};
  // A name with its extension is tried as it stands first: "rock.png" before "rock.png.png".
  if (name.ends_with(".png") || name.ends_with(".jpg") || name.ends_with(".jpeg"))
    candidates.insert(candidates.begin(), base + name);
  Image im;
  for (const auto& file : candidates) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::string err;
    // A file that exists but does not decode ends the search; falling through to another candidate
    // would hide the damage.
    if (!loadImageFile(file, im, err)) {
      reportOnce(name, "texture '" + name + "': " + err);
      return nullptr;
    }
    auto t = std::make_shared<Texture>(std::move(im), name);
    // The path is captured by value, so the recipe outlives this call. It reads the file again,
    // and restorePixels() refuses the result if its size has changed.
    t->setRemake([file](Image& out) {
      std::string e;
      return loadImageFile(file, out, e);
    });
    reg().byName[name] = t;
    return t;
  }
  if (generate(name, im)) {
    auto t = std::make_shared<Texture>(std::move(im), name);
    t->setRemake([name](Image& out) { return generate(name, out); });
    reg().byName[name] = t;
    return t;
  }
  reportOnce(name, "no texture '" + name + "' (looked for " + base + name + ".png and .jpg)");
  return nullptr;
}

// Replaces any earlier entry, while holders of the old texture keep it. A null texture is stored
// as well, and get() then returns null without looking for files. A texture that already has a
// name keeps it.
void Textures::put(const std::string& name, TextureRef texture) {
  if (texture && texture->name().empty()) texture->setName(name);
  reg().byName[name] = std::move(texture);
  // Lets a later failure under this name be logged again.
  reg().reported.erase(name);
}

// Textures still held elsewhere live on; the next get() makes a fresh one.
void Textures::clear() {
  reg().byName.clear();
  reg().reported.clear();
}

}  // namespace sy
