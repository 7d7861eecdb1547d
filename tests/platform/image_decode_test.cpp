// PNG and JPEG decoding of untrusted bytes, and the texture registry.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

// jpeglib.h wants size_t and FILE first.
#include <jpeglib.h>
#include <png.h>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using sy::Color;
using sy::DecodeLimits;
using sy::Image;

// ---- encoders for the test pictures

void pngWrite(png_structp png, png_bytep d, png_size_t n) {
  // libpng hands the file over in many small pieces, so each call appends to the vector that
  // encodePng registered with png_set_write_fn.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), d, d + n);
}
// Does nothing because the output is memory; it fills the flush slot next to pngWrite.
void pngFlush(png_structp) {}

// Channel value at (x, y, channel) from 0 to 255 for any layout.
int pattern(int x, int y, int c) { return (x * 37 + y * 91 + c * 53) % 256; }

// Builds a PNG in memory whose pixels can be computed again from pattern(), so the tests need no
// stored pictures. Samples are written as whole bytes, so bitDepth has to be 8 or 16; a depth
// below 8 would need packed rows.
Bytes encodePng(int w, int h, int colourType, int bitDepth, bool interlaced = false) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, w, h, bitDepth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // One channel is right for both plain gray and palette pictures, where the single byte is an
  // index.
  int channels = 1;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color pal[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    png_set_PLTE(png, info, pal, 4);
    // One alpha per palette entry: entry 1 is half transparent and entry 2 fully transparent. The
    // pal table in EveryPngLayoutBecomesRgba8 repeats these colours and alphas, so the two must
    // change together.
    png_byte alpha[4] = {255, 128, 0, 255};
    png_set_tRNS(png, info, alpha, 4, nullptr);
  } else if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    channels = 2;
  } else if (colourType == PNG_COLOR_TYPE_RGB) {
    channels = 3;
  } else if (colourType == PNG_COLOR_TYPE_RGBA) {
    channels = 4;
  }
  png_write_info(png, info);
  int bytesPer = bitDepth == 16 ? 2 : 1;
  // The outer vector keeps the row storage alive until png_write_image has read it through ptrs.
  std::vector<Bytes> rows(h, Bytes(static_cast<size_t>(w) * channels * bytesPer));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        // Palette indices stay within 0 to 3 because the palette has four entries; other layouts
        // take the full 0 to 255 range.
        int v = colourType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 4 : pattern(x, y, c);
        // Byte offset of the sample in its row. For 16-bit RGB, x = 2 and c = 1 give (2 * 3 + 1) *
        // 2 = 14.
        size_t at = (static_cast<size_t>(x) * channels + c) * bytesPer;
        // PNG stores 16-bit samples high byte first, so v is the byte that remains when the
        // decoder reduces to 8 bits.
        rows[y][at] = static_cast<uint8_t>(v);
        if (bytesPer == 2) rows[y][at + 1] = 0x7f;  // low byte, stripped on decode
      }
  std::vector<png_bytep> ptrs;
  for (auto& r : rows) ptrs.push_back(r.data());
  // Takes the whole picture at once, which lets libpng run the seven Adam7 passes itself when
  // interlacing is on.
  png_write_image(png, ptrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Makes a JPEG of one flat colour, (220, 60, 30) or gray 200. Being lossy, it can't carry the
// exact pattern() values the PNG tests compare.
Bytes encodeJpeg(int w, int h, bool gray = false, bool progressive = false, int quality = 95) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // problems through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer and size 0 makes libjpeg allocate the output and grow it as
  // needed; the final pointer and size are known after jpeg_finish_compress.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = gray ? 1 : 3;
  c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. Quality and progression come
  // afterwards, since this call would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  Bytes row(static_cast<size_t>(w) * c.input_components);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < c.input_components; ++k)
        // Flat colour blocks compress cleanly, so decoded values stay close.
        row[static_cast<size_t>(x) * c.input_components + k] = static_cast<uint8_t>(gray ? 200 : (k == 0 ? 220 : k == 1 ? 60 : 30));
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buf, buf + size);
  jpeg_destroy_compress(&c);
  // jpeg_destroy_compress leaves the memory destination's buffer to the caller, so it is freed
  // here, after the copy into out.
  free(buf);
  return out;
}

// The checksum PNG chunks carry: reflected polynomial 0xedb88320, starting from all ones and
// inverted at the end. It works bit by bit without a table, which is enough for the 17 bytes
// hashed here.
uint32_t crc32(const uint8_t* d, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= d[i];
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Big-endian, as PNG stores its integers: 100000 is 0x000186a0 and becomes 00 01 86 a0.
void put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Rewrites the IHDR size of a PNG with a valid checksum, as a hostile file would.
Bytes withPngSize(Bytes png, uint32_t w, uint32_t h) {
  // Signature (8), length (4), "IHDR" (4), then width and height.
  put32(&png[16], w);
  put32(&png[20], h);
  // The checksum covers the chunk name and its 13 data bytes, 17 from offset 12, and sits right
  // behind them at 12 + 17 = 29. Without a matching value the decoder would stop at the checksum
  // and the size checks would go untested.
  put32(&png[29], crc32(&png[12], 17));
  return png;
}

// Rewrites the frame size in a JPEG's SOF0 header.
Bytes withJpegSize(Bytes jpg, uint16_t w, uint16_t h) {
  // Starts after the two-byte start marker and takes the first ff c0 (baseline) or ff c2
  // (progressive). The bound keeps offsets up to i + 8 inside the file.
  for (size_t i = 2; i + 9 < jpg.size(); ++i)
    if (jpg[i] == 0xff && (jpg[i + 1] == 0xc0 || jpg[i + 1] == 0xc2)) {
      // After the marker come two length bytes and one precision byte, so height is at +5 and
      // width at +7, height first. 60000 is 0xea60 and is written as ea 60.
      jpg[i + 5] = static_cast<uint8_t>(h >> 8);
      jpg[i + 6] = static_cast<uint8_t>(h);
      jpg[i + 7] = static_cast<uint8_t>(w >> 8);
      jpg[i + 8] = static_cast<uint8_t>(w);
      return jpg;
    }
  ADD_FAILURE() << "no frame header";
  return jpg;
}

// Shared entry to sy::decodeImage, which picks the format from the bytes, as no caller says which
// one it passes. Leaving out lim uses the default limits.
bool decode(const Bytes& b, Image& im, std::string& err, const DecodeLimits& lim = {}) {
  return sy::decodeImage(b.data(), b.size(), im, err, lim);
}

// ---- valid pictures

TEST(ImageDecode, RgbaPngKeepsEveryPixel) {
  // Width and height differ, so swapped axes or a wrong row stride would show up in the
  // comparison.
  Bytes png = encodePng(7, 5, PNG_COLOR_TYPE_RGBA, 8);
  Image im;
  std::string err;
  ASSERT_TRUE(decode(png, im, err)) << err;
  ASSERT_EQ(im.width, 7);
  ASSERT_EQ(im.height, 5);
  // Rows follow each other without padding: 7 * 5 * 4 = 140 bytes.
  ASSERT_EQ(im.rgba.size(), 7u * 5u * 4u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 4; ++c) ASSERT_EQ(im.rgba[(y * 7 + x) * 4 + c], pattern(x, y, c)) << x << "," << y;
}

// One PNG variant together with a function giving the RGBA it must decode to.
struct PngLayout {
  const char* name;
  int colourType, bitDepth;
  bool interlaced;
  // Expected RGBA at (x, y).
  std::function<std::array<int, 4>(int, int)> expect;
};

// Gray must be copied into all three colours, a missing alpha must become 255, and 16-bit samples
// must keep their high byte.
TEST(ImageDecode, EveryPngLayoutBecomesRgba8) {
  std::vector<PngLayout> layouts = {
      {"gray8", PNG_COLOR_TYPE_GRAY, 8, false,
       [](int x, int y) { return std::array<int, 4>{pattern(x, y, 0), pattern(x, y, 0), pattern(x, y, 0), 255}; }},
      {"gray+alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
       [](int x, int y) { return std::array<int, 4>{pattern(x, y, 0), pattern(x, y, 0), pattern(x, y, 0), pattern(x, y, 1)}; }},
      {"rgb8", PNG_COLOR_TYPE_RGB, 8, false,
       [](int x, int y) { return std::array<int, 4>{pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2), 255}; }},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, false,
       [](int x, int y) { return std::array<int, 4>{pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2), 255}; }},
      {"rgba interlaced", PNG_COLOR_TYPE_RGBA, 8, true,
       [](int x, int y) {
         return std::array<int, 4>{pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2), pattern(x, y, 3)};
       }},
      {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false,
       [](int x, int y) {
         // Entry 2 keeps its blue although its alpha is 0, so the decoder must not multiply colour
         // by alpha.
         static const std::array<int, 4> pal[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {255, 255, 255, 255}};
         return pal[(x + y) % 4];
       }},
  };
  for (const auto& l : layouts) {
    // Adam7 works in tiles of 8 x 8, so a width of 9 makes the interlaced case run into a second
    // tile.
    Bytes png = encodePng(9, 6, l.colourType, l.bitDepth, l.interlaced);
    Image im;
    std::string err;
    ASSERT_TRUE(decode(png, im, err)) << l.name << ": " << err;
    ASSERT_EQ(im.width, 9) << l.name;
    ASSERT_EQ(im.height, 6) << l.name;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        auto e = l.expect(x, y);
        for (int c = 0; c < 4; ++c) ASSERT_EQ(im.rgba[(y * 9 + x) * 4 + c], e[c]) << l.name << " at " << x << "," << y;
      }
  }
}

// Checks one pixel in the middle for each kind of file. The tolerance of 6 out of 255 covers the
// losses of compression and colour conversion.
TEST(ImageDecode, JpegBaselineProgressiveAndGray) {
  struct Case {
    const char* name;
    bool gray, progressive;
    std::array<int, 3> rgb;
  };
  for (const Case& k : {Case{"baseline", false, false, {220, 60, 30}}, Case{"progressive", false, true, {220, 60, 30}},
                        Case{"gray", true, false, {200, 200, 200}}}) {
    Bytes jpg = encodeJpeg(40, 24, k.gray, k.progressive);
    Image im;
    std::string err;
    ASSERT_TRUE(decode(jpg, im, err)) << k.name << ": " << err;
    EXPECT_EQ(im.width, 40) << k.name;
    EXPECT_EQ(im.height, 24) << k.name;
    // pixel() gives channels from 0 to 1, hence the factor 255 below.
    Color p = im.pixel(20, 12);
    EXPECT_NEAR(p.r * 255, k.rgb[0], 6) << k.name;
    EXPECT_NEAR(p.g * 255, k.rgb[1], 6) << k.name;
    EXPECT_NEAR(p.b * 255, k.rgb[2], 6) << k.name;
    // JPEG has no alpha, so it must come out as exactly opaque, with no tolerance.
    EXPECT_EQ(p.a, 1.0f) << k.name;
  }
}

// ---- damaged, truncated, oversized

TEST(ImageDecode, TruncatedFilesAreErrorsAtEveryCut) {
  // libjpeg treats an early end of data as a mere warning and can fill in the rest, so the JPEG
  // cuts pass only if the decoder turns that into a failure.
  for (const Bytes& whole : {encodePng(32, 32, PNG_COLOR_TYPE_RGBA, 8), encodeJpeg(32, 32),
                             encodeJpeg(32, 32, false, true)}) {
    // Every cut up to the last byte: the last bytes of a PNG are IEND, of a JPEG the EOI marker.
    for (size_t cut = 0; cut + 1 < whole.size(); cut += (cut < 64 ? 1 : 7)) {
      // Cuts move one byte at a time through the first 64 bytes, where the headers start, then
      // seven at a time to save work. Cut 0 is an empty input.
      Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
      Image im;
      std::string err;
      EXPECT_FALSE(decode(part, im, err)) << "cut at " << cut << " of " << whole.size();
      EXPECT_TRUE(im.empty());
      EXPECT_FALSE(err.empty());
    }
  }
}

// Collects named broken files, each damaged in a different place, then expects the same three
// things of each: failure, an empty image and a message.
TEST(ImageDecode, DamagedBytesAreErrorsNotCrashes) {
  Bytes png = encodePng(16, 16, PNG_COLOR_TYPE_RGB, 8);
  Bytes jpg = encodeJpeg(16, 16);
  struct Damage {
    const char* name;
    Bytes bytes;
  };
  std::vector<Damage> cases;
  {
    Bytes b = png;
    b[png.size() / 2] ^= 0x5a;  // inside the picture data: the checksum no longer matches
    cases.push_back({"png flipped data byte", b});
  }
  {
    Bytes b = png;
    b[13] ^= 0xff;  // IHDR chunk name
    cases.push_back({"png broken header chunk", b});
  }
  // withPngSize repairs the checksum, so the zero width itself is what must be refused.
  cases.push_back({"png bad size", withPngSize(png, 0, 16)});
  {
    Bytes b(png.begin(), png.begin() + 8);
    for (int i = 0; i < 500; ++i) b.push_back(static_cast<uint8_t>(i * 131 + 7));
    cases.push_back({"png signature then noise", b});
  }
  // Finds the first ff byte followed by code. If there is none, it records a test failure and
  // returns 0.
  auto marker = [&jpg](uint8_t code) {
    for (size_t i = 2; i + 1 < jpg.size(); ++i)
      if (jpg[i] == 0xff && jpg[i + 1] == code) return i;
    ADD_FAILURE() << "no marker " << int(code);
    return size_t{0};
  };
  {
    // JPEG has no checksum, so damage that decodes silently to other pixels
    // cannot be found; a foreign marker inside the scan can.
    Bytes b = jpg;
    size_t sos = marker(0xda);
    // The segment length counts its own two bytes but not the marker, so this lands on the first
    // byte of compressed data. A three-component scan has length 12, giving sos + 14.
    size_t data = sos + 2 + ((b[sos + 2] << 8) | b[sos + 3]);
    // Inside compressed data an ff must be followed by 00 or a restart code, so ff 05 reads as a
    // marker that doesn't belong there.
    b[data + 4] = 0xff;
    b[data + 5] = 0x05;
    cases.push_back({"jpeg foreign marker in the scan", b});
  }
  {
    Bytes b = jpg;
    size_t dht = marker(0xc4);
    // Marker, length and table id take five bytes, then come 16 counts, one per code length. All
    // at 255 they add up to 4080.
    for (size_t i = dht + 5; i < dht + 5 + 16; ++i) b[i] = 0xff;  // code counts far over 256
    cases.push_back({"jpeg bogus huffman table", b});
  }
  {
    Bytes b = {0xff, 0xd8, 0xff};
    for (int i = 0; i < 300; ++i) b.push_back(static_cast<uint8_t>(i * 17 + 3));
    cases.push_back({"jpeg signature then noise", b});
  }
  cases.push_back({"jpeg zero size", withJpegSize(jpg, 0, 0)});
  cases.push_back({"empty", {}});
  cases.push_back({"text", Bytes{'<', 'h', 't', 'm', 'l', '>'}});
  for (const auto& c : cases) {
    Image im;
    std::string err;
    EXPECT_FALSE(decode(c.bytes, im, err)) << c.name;
    EXPECT_TRUE(im.empty()) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
}

TEST(ImageDecode, RandomDamageNeverCrashesOrHalfDecodes) {
  // A fixed seed: the same thousands of damaged files every run.
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 2^32, which the generator relies on. Its low bits repeat after
    // short periods, so the result drops the lowest eight.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const Bytes& whole : {encodePng(24, 16, PNG_COLOR_TYPE_RGBA, 8), encodePng(16, 16, PNG_COLOR_TYPE_PALETTE, 8),
                             encodeJpeg(24, 16), encodeJpeg(24, 16, false, true)}) {
    for (int round = 0; round < 1500; ++round) {
      Bytes b = whole;
      // One to four bytes are overwritten; a new byte may happen to equal the old one.
      int edits = 1 + static_cast<int>(next() % 4);
      for (int k = 0; k < edits; ++k) b[next() % b.size()] = static_cast<uint8_t>(next());
      Image im;
      std::string err;
      if (decode(b, im, err)) {
        // Damage that still decodes (JPEG has no checksums) gives a whole picture.
        EXPECT_EQ(im.rgba.size(), static_cast<size_t>(im.width) * im.height * 4);
        // A 0 x 0 picture with no bytes would satisfy the size check above, so the width is tested
        // as well.
        EXPECT_GT(im.width, 0);
      } else {
        // A failed decode must leave no partly filled picture behind.
        EXPECT_TRUE(im.empty());
        EXPECT_FALSE(err.empty());
      }
    }
  }
}

TEST(ImageDecode, OversizedPicturesAreRefusedBeforeDecoding) {
  DecodeLimits lim;
  lim.maxWidth = 512;
  lim.maxHeight = 512;
  // 131072 pixels, half of 512 x 512, so a picture can fit both side limits and still be too
  // large: 512 x 300 is 153600.
  lim.maxPixels = 512 * 256;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Small bodies for the forged headers: the file holds 4 x 4 or 16 x 16 pixels while its header
  // claims far more. 100000 x 100000 is 10^10, which also overflows a 32-bit pixel count.
  Bytes smallPng = encodePng(4, 4, PNG_COLOR_TYPE_RGBA, 8);
  Bytes smallJpg = encodeJpeg(16, 16);
  std::vector<Case> cases = {
      {"png too wide", encodePng(600, 8, PNG_COLOR_TYPE_RGB, 8)},
      {"png too many pixels", encodePng(512, 300, PNG_COLOR_TYPE_GRAY, 8)},
      {"png header claims 100000 x 100000", withPngSize(smallPng, 100000, 100000)},
      {"png header claims 2^31 - 1 wide", withPngSize(smallPng, 0x7fffffff, 1)},
      {"jpeg too tall", encodeJpeg(8, 600)},
      {"jpeg header claims 60000 x 60000", withJpegSize(smallJpg, 60000, 60000)},
  };
  for (const auto& c : cases) {
    Image im;
    std::string err;
    EXPECT_FALSE(decode(c.bytes, im, err, lim)) << c.name;
    EXPECT_TRUE(im.empty()) << c.name;
    // Refused by the size the header claims (our check, or libpng's own limits
    // on the header), before any pixel is decoded.
    bool byHeader = err.find("exceeds the limit") != std::string::npos || err.find("Invalid IHDR") != std::string::npos;
    EXPECT_TRUE(byHeader) << c.name << ": " << err;
  }
  // The same caps let a picture right at the limit through.
  Image im;
  std::string err;
  // 512 x 256 is exactly 131072 and exactly 512 wide, so the limits are inclusive.
  EXPECT_TRUE(decode(encodePng(512, 256, PNG_COLOR_TYPE_RGB, 8), im, err, lim)) << err;
}

TEST(ImageDecode, ByteCapRefusesLargeInput) {
  Bytes png = encodePng(64, 64, PNG_COLOR_TYPE_RGBA, 8);
  DecodeLimits lim;
  // One byte below the file size must fail and the exact size must pass, which pins the cap as
  // inclusive.
  lim.maxBytes = png.size() - 1;
  Image im;
  std::string err;
  EXPECT_FALSE(decode(png, im, err, lim));
  EXPECT_NE(err.find("exceeds"), std::string::npos) << err;
  lim.maxBytes = png.size();
  EXPECT_TRUE(decode(png, im, err, lim)) << err;
}

// The length of 10 claims data that isn't there, so a check for zero length alone would not be
// enough. Both format decoders can be called directly and need the check too.
TEST(ImageDecode, NullDataIsAnError) {
  Image im;
  std::string err;
  EXPECT_FALSE(sy::decodeImage(nullptr, 10, im, err));
  EXPECT_FALSE(sy::decodePng(nullptr, 10, im, err));
  EXPECT_FALSE(sy::decodeJpeg(nullptr, 10, im, err));
}

TEST(ImageDecode, ProgressiveBombWithTooManyScansIsRefused) {
  // A progressive file whose scans repeat without end: duplicate its first
  // scan a few hundred times before the end marker.
  Bytes jpg = encodeJpeg(16, 16, false, true);
  // The search starts at 2, so 0 can stand for "not found yet".
  size_t sos = 0, next = 0;
  for (size_t i = 2; i + 1 < jpg.size(); ++i)
    if (jpg[i] == 0xff && jpg[i + 1] == 0xda) {
      if (!sos) {
        sos = i;
      } else {
        next = i;
        break;
      }
    }
  // Fails when there are fewer than two scans, since next is then still 0.
  ASSERT_GT(next, sos);
  // Runs from the first scan marker up to the second, including any tables between them, so each
  // copy is complete.
  Bytes scan(jpg.begin() + static_cast<long>(sos), jpg.begin() + static_cast<long>(next));
  Bytes bomb(jpg.begin(), jpg.begin() + static_cast<long>(next));
  // With the original, the first scan now appears 401 times, each one more work for the decoder
  // from a file that describes just 16 x 16 pixels.
  for (int i = 0; i < 400; ++i) bomb.insert(bomb.end(), scan.begin(), scan.end());
  bomb.insert(bomb.end(), jpg.begin() + static_cast<long>(next), jpg.end());
  Image im;
  std::string err;
  EXPECT_FALSE(decode(bomb, im, err));
  EXPECT_TRUE(im.empty());
}

TEST(ImageFile, ReadsAFileAndRefusesOneOverTheCap) {
  // The process id keeps test runs that happen at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("sy_image_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Bytes png = encodePng(3, 2, PNG_COLOR_TYPE_RGBA, 8);
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "a.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  Image im;
  std::string err;
  EXPECT_TRUE(sy::loadImageFile((dir / "a.png").string(), im, err)) << err;
  EXPECT_EQ(im.width, 3);
  DecodeLimits lim;
  lim.maxBytes = 10;
  EXPECT_FALSE(sy::loadImageFile((dir / "a.png").string(), im, err, lim));
  EXPECT_FALSE(sy::loadImageFile((dir / "missing.png").string(), im, err));
  EXPECT_FALSE(sy::loadImageFile(dir.string(), im, err));  // a folder
  fs::remove_all(dir);
}

TEST(ImageFile, WrittenPngDecodesToTheSamePixels) {
  // Neither folder is created here, so writePng has to make the missing parents itself.
  fs::path file = fs::temp_directory_path() / ("sy_write_" + std::to_string(::getpid())) / "sub" / "shot.png";
  Image src = Image::filled(5, 3, Color(1, 0.5f, 0, 1));
  src.setPixel(4, 2, Color(0, 0, 1, 0.5f));
  std::string err;
  ASSERT_TRUE(sy::writePng(file.string(), src, err)) << err;
  Image back;
  ASSERT_TRUE(sy::loadImageFile(file.string(), back, err)) << err;
  // Compares stored bytes, so the rounding of 0.5 happened once in src and must survive the file
  // unchanged, half-transparent pixel included.
  EXPECT_EQ(back.rgba, src.rgba);
  // A picture without pixels can't be written and must be reported as a failure.
  EXPECT_FALSE(sy::writePng(file.string(), Image{}, err));
  fs::remove_all(file.parent_path().parent_path());
}

// Glyph pictures keep one coverage byte a pixel and read as white with it as alpha.
TEST(ImageFile, ACoveragePictureReadsAndWritesAsWhiteWithItsAlpha) {
  Image cover = Image::coverage(4, 2);
  EXPECT_EQ(cover.rgba.size(), 8u);
  EXPECT_EQ(cover.pixel(3, 1).a, 0.0f);
  cover.setPixel(1, 0, Color(0.2f, 0.3f, 0.4f, 0.6f));  // the colour is not kept
  cover.setPixel(3, 1, Color(0, 0, 0, 1));
  // Without a bounds check x = 4 on row 0 would land on index 4, which is pixel (0, 1).
  cover.setPixel(4, 0, Color(0, 0, 0, 1));  // outside: nothing
  // The byte for (x, y) is at y * 4 + x: 0.6 * 255 = 153 at index 1 and 255 at index 7.
  EXPECT_EQ(cover.rgba, (std::vector<uint8_t>{0, 153, 0, 0, 0, 0, 0, 255}));
  Color c = cover.pixel(1, 0);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.b, 1.0f);
  EXPECT_NEAR(c.a, 0.6f, 0.5f / 255.0f);
  fs::path file = fs::temp_directory_path() / ("sy_cover_" + std::to_string(::getpid())) / "glyphs.png";
  std::string err;
  ASSERT_TRUE(sy::writePng(file.string(), cover, err)) << err;
  Image back;
  ASSERT_TRUE(sy::loadImageFile(file.string(), back, err)) << err;
  // A loaded file has four channels, so the loop compares colours through pixel() instead of the
  // raw bytes, which differ in layout.
  ASSERT_EQ(back.channels, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      Color want = cover.pixel(x, y), got = back.pixel(x, y);
      EXPECT_EQ(got.r, want.r);
      EXPECT_EQ(got.g, want.g);
      EXPECT_EQ(got.a, want.a);
    }
  // A picture whose bytes do not match its channels is refused, not read past.
  Image broken = Image::coverage(4, 2);
  // Four channels would mean 4 * 2 * 4 = 32 bytes, while the buffer holds 8.
  broken.channels = 4;
  EXPECT_FALSE(sy::writePng(file.string(), broken, err));
  fs::remove_all(file.parent_path());
}

// ---- textures

class TexturesTest : public ::testing::Test {
 protected:
  // The engine and the texture registry are shared by the whole process, so each test starts from
  // a reset engine, its own asset folder and an empty registry. The root is saved after the reset
  // and before it is replaced.
  void SetUp() override {
    sy::Engine::get().reset();
    saved_ = sy::Engine::get().assetRoot();
    root_ = fs::temp_directory_path() / ("sy_art_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "art" / "ui");
    sy::Engine::get().setAssetRoot(root_.string());
    sy::Textures::clear();
  }
  void TearDown() override {
    // Clears the registry so that no texture from this folder is found by a later test.
    sy::Textures::clear();
    sy::Engine::get().setAssetRoot(saved_);
    fs::remove_all(root_);
  }
  // rel is taken relative to art/. Its folder must already exist; SetUp makes art and art/ui.
  void writeArt(const std::string& rel, const Bytes& b) {
    std::ofstream(root_ / "art" / rel, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
  }
  fs::path root_;
  std::string saved_;
};

TEST_F(TexturesTest, FindsArtFilesByNameAndKeepsOneCopy) {
  writeArt("ui/button.png", encodePng(6, 4, PNG_COLOR_TYPE_RGBA, 8));
  writeArt("photo.jpg", encodeJpeg(10, 8));
  auto a = sy::Textures::get("ui/button");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width(), 6);
  EXPECT_EQ(a->name(), "ui/button");
  // The same pointer means the second call came from the registry and did not load the file again.
  EXPECT_EQ(sy::Textures::get("ui/button").get(), a.get());
  EXPECT_EQ(sy::Textures::get("ui/button.png")->width(), 6);
  // The name has no extension, so the lookup has to try .jpg as well as .png.
  auto j = sy::Textures::get("photo");
  ASSERT_TRUE(j);
  EXPECT_EQ(j->height(), 8);
}

TEST_F(TexturesTest, ArtFileOverridesAGeneratedPicture) {
  // "checker" is also a generated name; getting the width of 3 shows that the file is preferred.
  writeArt("checker.png", encodePng(3, 3, PNG_COLOR_TYPE_RGB, 8));
  EXPECT_EQ(sy::Textures::get("checker")->width(), 3);
}

TEST_F(TexturesTest, EveryGeneratedPictureExists) {
  for (const auto& n : sy::Textures::generatedNames()) {
    auto t = sy::Textures::get(n);
    ASSERT_TRUE(t) << n;
    EXPECT_GT(t->width(), 0) << n;
    EXPECT_EQ(t->image().rgba.size(), static_cast<size_t>(t->width()) * t->height() * 4) << n;
  }
  // They differ from one another (no placeholder copies).
  EXPECT_NE(sy::Textures::get("checker")->image().rgba, sy::Textures::get("grid")->image().rgba);
  EXPECT_EQ(sy::Textures::get("white")->image().pixel(1, 1), Color::white());
  // The corner lies outside the disc and must be nearly clear, while (32, 32) lies inside and must
  // be nearly solid.
  EXPECT_LT(sy::Textures::get("disc")->image().pixel(0, 0).a, 0.05f);
  EXPECT_GT(sy::Textures::get("disc")->image().pixel(32, 32).a, 0.9f);
}

// What GL has a copy of may let go of its pixels only if it can make them again.
TEST_F(TexturesTest, OnlyPicturesThatCanBeMadeAgainLetGoOfTheirPixels) {
  writeArt("ui/icon.png", encodePng(6, 4, PNG_COLOR_TYPE_RGBA, 8));
  struct Case {
    const char* name;
    sy::TextureRef texture;
    bool releasable;
  };
  sy::TextureRef own = sy::Texture::create(4, 4);
  sy::TextureRef replaced = sy::Textures::get("grid");
  // Changes the registered texture itself. Making "grid" again would now give a different picture,
  // so its pixels must no longer be released.
  replaced->setImage(Image::filled(3, 3, Color(1, 0, 0)));  // no longer the generated grid
  const Case cases[] = {{"art file", sy::Textures::get("ui/icon"), true},
                        {"generated", sy::Textures::get("checker"), true},
                        {"made in code", own, false},
                        {"replaced in code", replaced, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.texture);
    // A copy, not a reference, because releasePixels empties the image that later checks compare
    // against.
    const Image before = c.texture->image();
    EXPECT_EQ(c.texture->canRelease(), c.releasable);
    // Called for the non-releasable textures too, where it must leave the pixels alone.
    c.texture->releasePixels();
    EXPECT_EQ(c.texture->pixelsReleased(), c.releasable);
    EXPECT_EQ(c.texture->image().rgba.empty(), c.releasable);
    EXPECT_EQ(c.texture->width(), before.width);
    EXPECT_EQ(c.texture->height(), before.height);
    const uint64_t version = c.texture->version();
    // Also has to succeed for textures that never let go of their pixels.
    EXPECT_TRUE(c.texture->restorePixels());
    EXPECT_EQ(c.texture->image().rgba, before.rgba);
    EXPECT_EQ(c.texture->version(), version) << "the same picture: no new upload";
  }
  // The file gone meanwhile: an error, the size kept, no pixels made up.
  sy::TextureRef icon = sy::Textures::get("ui/icon");
  // The file is deleted after the release, so restorePixels has nothing left to read from.
  icon->releasePixels();
  fs::remove(root_ / "art" / "ui" / "icon.png");
  // Starts capturing before the call whose error message is checked below.
  sy::log::Capture cap;
  EXPECT_FALSE(icon->restorePixels());
  EXPECT_TRUE(icon->image().rgba.empty());
  EXPECT_EQ(icon->width(), 6);
  EXPECT_TRUE(cap.containsSubstring("texture 'ui/icon'"));
}

TEST_F(TexturesTest, NamesThatLeaveTheArtFolderAreRefused) {
  // A file right outside art/ that the refused names would reach.
  writeArt("../secret.png", encodePng(2, 2, PNG_COLOR_TYPE_RGB, 8));
  sy::log::Capture cap;
  // Covers parent steps at the start and in the middle, an absolute path, a backslash, a control
  // character, an empty name and a percent-encoded parent step.
  for (const char* bad : {"../secret", "ui/../../secret", "/etc/passwd", "ui\\button", "a\nb", "", "%2e%2e/secret"}) {
    EXPECT_FALSE(sy::Textures::validName(bad)) << bad;
    EXPECT_FALSE(sy::Textures::get(bad)) << bad;
  }
  EXPECT_TRUE(sy::Textures::validName("ui/button 2.png"));
  EXPECT_GE(cap.count(sy::log::Level::Error), 6u);
}

TEST_F(TexturesTest, DamagedOrMissingArtIsOneErrorNotACrash) {
  // The eight signature bytes are right, so the file is recognised as PNG and fails on the bytes
  // after them.
  writeArt("broken.png", Bytes{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3});
  sy::log::Capture cap;
  EXPECT_FALSE(sy::Textures::get("broken"));
  // Asking again must not log again: three calls, two different names, two errors.
  EXPECT_FALSE(sy::Textures::get("broken"));
  EXPECT_FALSE(sy::Textures::get("nothing/here"));
  EXPECT_EQ(cap.count(sy::log::Level::Error), 2u);
  EXPECT_TRUE(cap.containsSubstring("texture 'broken'"));
  EXPECT_TRUE(cap.containsSubstring("no texture 'nothing/here'"));
}

TEST_F(TexturesTest, PutMakesACodeTextureFindable) {
  auto t = sy::Texture::create(100, 100);
  sy::Textures::put("promo", t);
  EXPECT_EQ(sy::Textures::get("promo").get(), t.get());
  // create() was given no name, so put() also names the texture.
  EXPECT_EQ(t->name(), "promo");
}

TEST(TextureLoad, TakesThePictureSizeOrKeepsTheOldPictureOnFailure) {
  auto t = sy::Texture::create(100, 100);
  EXPECT_EQ(t->width(), 100);
  EXPECT_EQ(t->image().pixel(50, 50).a, 0.0f);
  // The version tells whether the picture changed: it must rise after a successful load and stay
  // put after a failed one.
  uint64_t v0 = t->version();
  Bytes png = encodePng(20, 10, PNG_COLOR_TYPE_RGBA, 8);
  std::string err;
  ASSERT_TRUE(t->loadImage(png.data(), png.size(), err)) << err;
  EXPECT_EQ(t->width(), 20);
  EXPECT_EQ(t->height(), 10);
  EXPECT_GT(t->version(), v0);
  uint64_t v1 = t->version();
  // Signature and IHDR take 8 + 25 = 33 bytes, so 40 bytes hold a valid size but no complete
  // picture. The texture must not take over anything before the whole decode has succeeded.
  Bytes bad(png.begin(), png.begin() + 40);
  EXPECT_FALSE(t->loadImage(bad.data(), bad.size(), err));
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(t->width(), 20);
  EXPECT_EQ(t->version(), v1);
}

}  // namespace
