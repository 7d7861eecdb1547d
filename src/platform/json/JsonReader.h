#pragma once
// A quick reader of JSON text with comments, for scene and template files:
// they are read on every cold load, and the general parser's lexer (a token
// string grown a byte at a time, strtod) was most of a load's time.
//
// It drives the same event handler as nlohmann's sax_parse (null, boolean,
// number_*, string, key, start/end_object, start/end_array) and takes only
// what that parser takes, read the same way. It is stricter where a case is
// rare: a \u escape, a number out of range, a byte order mark. Then, and on
// any error, it answers false, and the caller parses the text with nlohmann,
// which reads it or gives the error message.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sy::json {

template <class Sax>
class JsonReader {
 public:
  JsonReader(const std::string& text, Sax& sax) : p_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

  // The whole text: one value with only spaces and comments around it.
  bool read() {
    if (!skip() || !value(0) || !skip()) return false;
    return p_ == end_;
  }

 private:
  // Deeper than any handler takes; past it the general parser reports.
  static constexpr int kMaxDepth = 1024;

  bool skip() {
    for (;;) {
      while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
      if (p_ == end_ || *p_ != '/') return true;
      if (end_ - p_ < 2) return false;
      // A NUL byte ends the text for nlohmann-json, in a comment too: such
      // texts are left to it.
      if (p_[1] == '/') {
        p_ += 2;
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r' && *p_ != '\0') ++p_;
      } else if (p_[1] == '*') {
        p_ += 2;
        for (;;) {
          if (end_ - p_ < 2 || *p_ == '\0') return false;
          if (p_[0] == '*' && p_[1] == '/') break;
          ++p_;
        }
        p_ += 2;
      } else {
        return false;
      }
    }
  }

  bool value(int depth) {
    if (p_ == end_ || depth > kMaxDepth) return false;
    switch (*p_) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': {
        std::string s;
        return string(s) && sax_.string(s);
      }
      case 't': return literal("true", 4) && sax_.boolean(true);
      case 'f': return literal("false", 5) && sax_.boolean(false);
      case 'n': return literal("null", 4) && sax_.null();
      default: return number();
    }
  }

  bool object(int depth) {
    ++p_;
    if (!sax_.start_object(static_cast<std::size_t>(-1)) || !skip()) return false;
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return sax_.end_object();
    }
    std::string key;
    for (;;) {
      if (p_ == end_ || *p_ != '"') return false;
      key.clear();
      if (!string(key) || !sax_.key(key) || !skip() || p_ == end_ || *p_ != ':') return false;
      ++p_;
      if (!skip() || !value(depth + 1) || !skip() || p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return sax_.end_object();
      }
      if (*p_ != ',') return false;
      ++p_;
      if (!skip()) return false;
    }
  }

  bool array(int depth) {
    ++p_;
    if (!sax_.start_array(static_cast<std::size_t>(-1)) || !skip()) return false;
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return sax_.end_array();
    }
    for (;;) {
      if (!value(depth + 1) || !skip() || p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return sax_.end_array();
      }
      if (*p_ != ',') return false;
      ++p_;
      if (!skip()) return false;
    }
  }

  bool literal(const char* word, std::ptrdiff_t n) {
    if (end_ - p_ < n) return false;
    for (std::ptrdiff_t i = 0; i < n; ++i)
      if (p_[i] != word[i]) return false;
    p_ += n;
    return true;
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number() {
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    if (*p_ == '0')
      ++p_;
    else
      while (p_ < end_ && digit(*p_)) ++p_;
    bool whole = true;
    if (p_ < end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (whole && *start == '-') {
      std::int64_t i = 0;
      auto r = std::from_chars(start, p_, i);
      return r.ec == std::errc() && r.ptr == p_ && sax_.number_integer(i);
    }
    if (whole) {
      std::uint64_t u = 0;
      auto r = std::from_chars(start, p_, u);
      return r.ec == std::errc() && r.ptr == p_ && sax_.number_unsigned(u);
    }
    double d = 0;
    auto r = std::from_chars(start, p_, d);
    if (r.ec != std::errc() || r.ptr != p_) return false;
    text_.assign(start, p_);
    return sax_.number_float(d, text_);
  }

  // Well-formed UTF-8 only: the length of the sequence at p_, or 0.
  std::ptrdiff_t utf8Length() const {
    auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    auto in = [&](std::ptrdiff_t i, unsigned lo, unsigned hi) { return p_ + i < end_ && at(i) >= lo && at(i) <= hi; };
    const unsigned c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      return in(1, lo, hi) && in(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      return in(1, lo, hi) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  bool string(std::string& out) {
    ++p_;
    const char* run = p_;
    for (;;) {
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, p_);
        if (!escape(out)) return false;
        run = p_;
        continue;
      }
      if (c < 0x20) return false;
      if (c < 0x80) {
        ++p_;
        continue;
      }
      const std::ptrdiff_t n = utf8Length();
      if (n == 0) return false;
      p_ += n;
    }
  }

  bool escape(std::string& out) {
    if (end_ - p_ < 2) return false;
    const char e = p_[1];
    p_ += 2;
    switch (e) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      default: return false;  // \u and anything else: the general parser
    }
  }

  const char* p_;
  const char* end_;
  Sax& sax_;
  std::string text_;
};

}  // namespace sy::json
