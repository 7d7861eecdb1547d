// Scene text is read by a quick reader first and by nlohmann-json when the
// quick one declines. Either way a text must come out exactly as nlohmann
// reads it (kinds, number values, key order, repeated keys), and a text it
// refuses must be refused with its message. Checked on a table of edge cases
// and on every JSON file the game ships.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/Value.h"
#include "platform/json/Json.h"

namespace {

namespace fs = std::filesystem;

struct Reading {
  bool ok = false;
  std::string text;  // compact JSON of the value, or the error
};

// nlohmann's own reading of the text, comments allowed.
Reading reference(const std::string& text) {
  try {
    return {true, sy::json::toValue(nlohmann::ordered_json::parse(text, nullptr, true, true)).toJson()};
  } catch (const nlohmann::json::exception& e) {
    return {false, e.what()};
  }
}

Reading ours(const std::string& text) {
  std::string err;
  sy::Value v = sy::Value::parseJson(text, &err);
  if (!err.empty()) return {false, err};
  return {true, v.toJson()};
}

void expectSameReading(const std::string& text) {
  const Reading want = reference(text), got = ours(text);
  EXPECT_EQ(got.ok, want.ok) << (got.ok ? got.text : want.text);
  EXPECT_EQ(got.text, want.text);
}

TEST(JsonReading, EdgeCasesReadAsNlohmannReadsThem) {
  const std::string manyKeys = [] {
    std::string s = "{";
    for (int i = 0; i < 40; ++i) s += "\"k" + std::to_string(i % 25) + "\": " + std::to_string(i) + ", ";
    return s + "\"last\": [] }";
  }();
  const char* texts[] = {
      R"({"a": 1, "b": [true, false, null], "c": "x", "d": {}, "e": []})",
      "// head\n{ /* in */ \"a\" /*k*/ : /*v*/ 1 // end\r\n }\n// tail",
      "/**/[/***/1/* * / */,/**/2]/**/",
      R"({"a": 1, "b": 2, "a": 3})",
      "[0, -0, -0.0, 1.5e3, 1E-2, 2e+2, 0.1, 123456789.125, 5e-324, 1.7976931348623157e308]",
      "[9223372036854775807, 9223372036854775808, 18446744073709551615, -9223372036854775808]",
      "[18446744073709551616, -9223372036854775809, 1e400, -1e400, 1e-400]",
      R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\ud83d\ude00", "\u0000"])",
      "[\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF\"]",
      "\t\r\n [ 1 ]\r\n",
      "\"top\"",
      "123",
      "null",
      "\xEF\xBB\xBF{\"bom\": 1}",
      // Refused, each for its own reason.
      "[1,]", R"({"a": 1,})", "[01]", "[1.]", "[.5]", "[-]", "[+1]", "[1e]", "[1e+]", "tru", "nul", "[1 2]",
      R"({"a" 1})", "{a: 1}", "\"\x01\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"",
      "\"\x80\"", "\"abc", "/* open", "[1] /", "/x 1", "", "   ", "// only a comment", "[1] [2]", R"("\x")",
      R"("\u12")", R"("\ud800")", R"({"a": 1}})", "[true false]", "{\"a\":1 \"b\":2}", "[1,,2]", "{,}",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    expectSameReading(t);
  }
  // A NUL byte is the end of the text to nlohmann-json, even in a comment.
  using namespace std::string_literals;
  const std::string withNul[] = {"[1] // a\0b\n"s, "{\"a\": // x\0y\n 1}"s, "[1 /* a\0 */]"s, "[1]\0[2]"s, "\0"s};
  for (const std::string& t : withNul) {
    SCOPED_TRACE(testing::PrintToString(t));
    expectSameReading(t);
  }
  SCOPED_TRACE("many keys");
  expectSameReading(manyKeys);
}

TEST(JsonReading, NestingUpToTheLimitReadsAndPastItIsRefusedByName) {
  auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  const int limit = sy::Value::kMaxJsonDepth;
  expectSameReading(nested(limit));
  const Reading deeper = ours(nested(limit + 1));
  EXPECT_FALSE(deeper.ok);
  EXPECT_NE(deeper.text.find("nest more than " + std::to_string(limit)), std::string::npos) << deeper.text;
}

TEST(JsonReading, EveryShippedFileReadsAsNlohmannReadsIt) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(STUNTYARD_SOURCE_DIR "/assets")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    SCOPED_TRACE(e.path().string());
    const Reading got = ours(ss.str());
    EXPECT_TRUE(got.ok) << got.text;
    EXPECT_EQ(got.text, reference(ss.str()).text);
    ++files;
  }
  EXPECT_GT(files, 50);
}

}  // namespace
