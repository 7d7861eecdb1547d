// The layering rule: game folders see the standard library and the public
// engine headers (src/platform/*.h) only, and those public headers see the
// standard library and each other only. Libraries stay behind the engine's
// internal folders (src/platform/physics/, render/, gui/, json/ ...).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These names are matched against the first folder under src/. Both scans skip a folder that is
// missing here, and a quoted include of its headers from game code is reported.
const std::set<std::string> kGameFolders = {"core", "vehicles", "cameras", "course", "screens", "events", "remote"};

// Angled includes must match one of these names exactly, so a C header passes as cmath but is
// reported as math.h.
const std::set<std::string> kStandardHeaders = {
    "algorithm", "any", "array", "atomic", "bit", "bitset", "cassert", "cctype", "cerrno", "cfloat", "charconv",
    "chrono", "cinttypes", "climits", "clocale", "cmath", "compare", "complex", "concepts", "condition_variable",
    "coroutine", "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime",
    "cuchar", "cwchar", "cwctype", "deque", "exception", "execution", "expected", "filesystem", "format",
    "forward_list", "fstream", "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream",
    "istream", "iterator", "latch", "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new",
    "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator",
    "semaphore", "set", "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept", "stop_token",
    "streambuf", "string", "string_view", "syncstream", "system_error", "thread", "tuple", "type_traits",
    "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector",
    "version"};

// The kind of bracket decides which rule applies: angled names are looked up among the standard
// headers, quoted ones are judged by their folder.
struct Include {
  bool angled;
  std::string name;
};

// Reads raw text and runs no preprocessor, so an include inside an inactive #if block still
// counts. A file that cannot be opened gives an empty list, because the first getline fails.
std::vector<Include> includesOf(const fs::path& file) {
  // Group 1 is the opening bracket or quote and group 2 the name. The anchor at the line start
  // keeps out includes commented with //. Being static, the pattern is compiled once.
  static const std::regex re(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string line;
  std::smatch m;
  // The match points into line, so its parts are copied into out before the next getline
  // overwrites the text.
  while (std::getline(in, line))
    if (std::regex_search(line, m, re)) out.push_back({m[1] == "<", m[2]});
  return out;
}

// "platform/" is 9 characters long, so the search for a further slash starts at 9:
// "platform/Input.h" passes, while "platform/physics/World.h" has one at 16 and fails.
bool publicEngineHeader(const std::string& inc) {
  return inc.rfind("platform/", 0) == 0 && inc.find('/', 9) == std::string::npos;
}

// Accepts exactly one folder and a file name: "cameras/sneaky.h" passes, but a bare "sneaky.h" and
// a deeper "core/a/b.h" do not.
bool gameHeader(const std::string& inc) {
  auto slash = inc.find('/');
  return slash != std::string::npos && kGameFolders.count(inc.substr(0, slash)) && inc.find('/', slash + 1) == std::string::npos;
}

// Every include that breaks the rule, as "file: <include>".
std::vector<std::string> violations(const fs::path& src) {
  std::vector<std::string> out;
  // The game flag additionally admits headers of the game folders; public engine headers are
  // checked without it, so they cannot depend on the game.
  auto check = [&](const fs::path& file, bool game) {
    for (const Include& inc : includesOf(file)) {
      bool ok = inc.angled ? kStandardHeaders.count(inc.name) > 0
                           : publicEngineHeader(inc.name) || (game && gameHeader(inc.name));
      if (!ok)
        out.push_back(fs::relative(file, src).generic_string() + ": " + (inc.angled ? "<" : "\"") + inc.name +
                      (inc.angled ? ">" : "\""));
    }
  };
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), src);
    std::string top = rel.begin()->string();
    std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    if (kGameFolders.count(top))
      check(e.path(), true);
    else if (top == "platform" && std::distance(rel.begin(), rel.end()) == 2 && ext == ".h")
      check(e.path(), false);
  }
  // Directory iteration has no fixed order; sorting lets the fixture tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

// A plain text search, so the macro name counts even inside a comment. A header that cannot be
// read gives empty text and therefore false.
bool declaresComponent(const fs::path& header) {
  std::ifstream in(header);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("SY_COMPONENT(") != std::string::npos;
}

// Feature folders reach each other only for components (their class-wide
// fields and operations); shared helpers live in core/, which, like events/,
// depends on no feature folder.
std::vector<std::string> folderViolations(const fs::path& src) {
  // Files in these folders may include just their own folder and core/. Even a component header is
  // refused to them, and core/ may not include events/ either.
  const std::set<std::string> kBase = {"core", "events"};
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), src);
    std::string from = rel.begin()->string();
    if (!kGameFolders.count(from)) continue;
    for (const Include& inc : includesOf(e.path())) {
      // Angled and engine includes are left to violations(); this check concerns just the links
      // between game folders.
      if (inc.angled || !gameHeader(inc.name)) continue;
      std::string to = inc.name.substr(0, inc.name.find('/'));
      if (to == from || to == "core") continue;
      // Any feature may raise named events; events/ and core/ include no feature.
      bool ok = !kBase.count(from) && (to == "events" || declaresComponent(src / inc.name));
      if (!ok) out.push_back(rel.generic_string() + ": \"" + inc.name + "\"");
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(IncludeRules, GameCodeAndPublicEngineHeadersSeeNoLibrary) {
  std::vector<std::string> bad = violations(fs::path(STUNTYARD_SOURCE_DIR) / "src");
  std::string list;
  for (const auto& b : bad) list += "  " + b + "\n";
  EXPECT_TRUE(bad.empty()) << "includes that reach past the engine layer:\n" << list;
}

// The list must match completely and in sorted order, so a false alarm elsewhere in the fixture
// tree fails too. "<SDL.h>" precedes "<nlohmann/json.hpp>" because capitals sort first.
TEST(IncludeRules, CatchesLibraryAndInternalHeadersInAFixtureTree) {
  std::vector<std::string> bad = violations(fs::path(STUNTYARD_FIXTURE_DIR) / "includes" / "src");
  std::vector<std::string> want = {
      "cameras/sneaky.h: \"platform/physics/World.h\"",
      "platform/Leaky.h: <btBulletDynamicsCommon.h>",
      "screens/LeakyScreen.cpp: <SDL.h>",
      "screens/LeakyScreen.cpp: <nlohmann/json.hpp>",
  };
  EXPECT_EQ(bad, want);
}

TEST(IncludeRules, FeatureFoldersShareOnlyComponentsAndCoreHelpers) {
  std::vector<std::string> bad = folderViolations(fs::path(STUNTYARD_SOURCE_DIR) / "src");
  std::string list;
  for (const auto& b : bad) list += "  " + b + "\n";
  EXPECT_TRUE(bad.empty()) << "helpers reached across feature folders (move them to core/):\n" << list;
}

// Uses the same fixture tree as the layering test. The include of "cameras/sneaky.h" satisfies the
// layering rule and is wrong only under this one.
TEST(IncludeRules, CatchesHelpersAcrossFoldersInAFixtureTree) {
  std::vector<std::string> bad = folderViolations(fs::path(STUNTYARD_FIXTURE_DIR) / "includes" / "src");
  std::vector<std::string> want = {
      "core/fine.cpp: \"screens/LeakyScreen.h\"",
      "screens/LeakyScreen.cpp: \"cameras/sneaky.h\"",
  };
  EXPECT_EQ(bad, want);
}

}  // namespace
