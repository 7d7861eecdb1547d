// Bad input through the real binary: the command line, scripts and scene
// files. Each is refused with an error naming the option, line, file, object
// or field, and the process neither crashes nor runs on for ever.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder holding a minimal asset tree, runs the game on it as a
// child process and judges the exit code and the text it printed. A test first puts its bad script
// or scene in place with write(), then starts the game through run(), and expectRefused() checks
// the cases that must stop the game. Nothing is shared between tests, but the runs within one test
// use the same data folder.
class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running side by side apart; clearing the folder first
    // drops what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("sy_bad_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(assets() / "scenes");
    write("assets/scenes/build.json", R"({ "scenes": ["Plain"] })");
    write("assets/scenes/Plain.json", R"({ "objects": [ { "name": "Main Camera", "components": [ { "type": "Camera" } ] } ] })");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path assets() const { return dir_ / "assets"; }
  // Creates the parent folders first, since a stream does not. The temporary stream closes at the
  // end of its statement, so the text is on disk before the game starts, and a second write
  // replaces the first.
  void write(const std::string& rel, const std::string& text) {
    fs::path p = dir_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // `args` goes into a shell command as it stands, so callers quote their own paths and may use
  // shell substitution.
  testsupport::Process run(const std::string& args) {
    return testsupport::runCommand(testsupport::gameCommand(assets().string()) + " --headless --data-dir '" +
                                   (dir_ / "data").string() + "' " + args);
  }

  fs::path dir_;
};

// `args` is command line text, a script line or a scene name, depending on the test; `expect` is a
// part of the message that must be printed.
struct Case {
  std::string args;
  std::string expect;
};

// Code 2 tells a refusal from a crash or a normal end, and the missing closing summary shows that
// the frames were not run.
void expectRefused(const Case& c, const testsupport::Process& r) {
  SCOPED_TRACE(c.args);
  EXPECT_EQ(r.code, 2) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_EQ(r.out.find("headless run of"), std::string::npos);
}

// Values sit just past different limits: 5000000000 fits 64 bits but not a 32-bit integer, 1e39 is
// a finite double but above the largest float (about 3.4e38), and 1e-400 is too small for a
// double.
TEST_F(BadInput, CommandLineNumbersPastTheirRange) {
  const Case cases[] = {
      {"--frames 99999999999999999999", "--frames wants a whole number"},
      {"--frames 1e20", "--frames wants a whole number"},
      {"--seed -1", "--seed wants a whole number"},
      {"--seed 100000000000000000000000", "--seed wants a whole number"},
      {"--seed 1e23", "--seed wants a whole number"},
      {"--frame-time 1/0", "--frame-time wants seconds"},
      {"--frame-time 1e-400", "--frame-time wants seconds"},
      {"--frames 3 --set camer.camDelay=5000000000", "camer.camDelay: integer 5000000000 is out of range"},
      {"--frames 3 --set camer.camDelay=1e20", "camer.camDelay: integer '1e20' is out of range"},
      {"--frames 3 --set camer.startTime=1e39", "camer.startTime: number 1e+39 is out of range"},
      {"--frames 3 --set camer.startTime=nan", "camer.startTime: expected a number"},
      {"--frames 3 --set camer.startTime=inf", "camer.startTime: expected a number"},
  };
  for (const Case& c : cases) expectRefused(c, run(c.args));
}

TEST_F(BadInput, ScriptLinesPastTheirRange) {
  const Case cases[] = {
      {"9223372036854775808 quit", "line 1: frame number out of range"},
      {"1 pointer down nan 10 10", "line 1: expected pointer down BUTTON X Y"},
      {"1 pointer down 1e300 10 10", "line 1: expected pointer down BUTTON X Y"},
      {"1 pointer up 1.5 10 10", "line 1: expected pointer up BUTTON X Y"},
      {"1 tap 1e39 5", "line 1: expected tap X Y"},
      {"1 pointer move inf 5", "line 1: expected pointer move X Y"},
      {"1 touch begin 99999999999 1 2", "line 1: finger id must be an integer"},
      {"1 axis Horizontal nan", "line 1: expected axis NAME VALUE"},
  };
  for (const Case& c : cases) {
    write("script.txt", c.args + "\n");
    expectRefused(c, run("--input '" + (dir_ / "script.txt").string() + "'"));
  }
}

TEST_F(BadInput, WhiteSpaceOnlyScriptLinesAreBlank) {
  for (const char* blank : {"\v", "\f", " \v\f\t ", "\v\n\f"}) {
    // Printed escaped, as the raw control characters would be invisible in a failure message.
    SCOPED_TRACE(::testing::PrintToString(std::string(blank)));
    write("script.txt", std::string(blank) + "\n3 quit\n");
    testsupport::Process r = run("--input '" + (dir_ / "script.txt").string() + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("headless run of 3 frames"), std::string::npos) << r.out;
  }
}

// Builds valid JSON that is only too deep: `depth` arrays inside one position, or `depth` objects
// each within the one before. An object level costs two JSON levels, its braces and its children
// array.
std::string nested(int depth, bool arrays) {
  std::string open, close;
  if (arrays) return R"({ "objects": [ { "name": "A", "position": )" + std::string(depth, '[') +
                     std::string(depth, ']') + " } ] }";
  for (int i = 0; i < depth; ++i) {
    open += R"({ "name": "n", "children": [)";
    close += "] }";
  }
  return R"({ "objects": [ )" + open + R"({ "name": "leaf" })" + close + " ] }";
}

// The bodies are siblings, so only their number can be refused, not their depth.
std::string manyBodies(int n) {
  std::string s = R"({ "objects": [ )";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    s += R"({ "name": "b", "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ] })";
  }
  return s + " ] }";
}

TEST_F(BadInput, SceneFilesOutOfBounds) {
  // 100 levels make 203 JSON levels (200, plus root, list and leaf), under the parser's 256, so
  // the limit of 64 objects answers. With 10000 the parser refuses first.
  write("assets/scenes/DeepObjects.json", nested(100, false));
  write("assets/scenes/DeeperObjects.json", nested(10000, false));
  write("assets/scenes/DeepArrays.json", nested(40000, true));
  write("assets/scenes/Bodies.json", manyBodies(100000));
  write("assets/scenes/FarAway.json", R"({ "objects": [ { "name": "Far", "position": [1e39, 0, 0] } ] })");
  write("assets/scenes/Wide.json", R"({ "objects": [ { "name": "Cam", "components": [
           { "type": "Camera", "fieldOfView": 18446744073709551615 } ] } ] })");
  write("assets/scenes/Scaled.json", R"({ "objects": [ { "name": "Big", "scale": [1, 1e39, 1] } ] })");
  write("assets/scenes/Outside.json", R"({ "packs": ["p"], "objects": [ { "template": "../../../outside/evil" } ] })");
  write("assets/scenes/BadPack.json", R"({ "packs": ["../../outside"], "objects": [] })");
  write("assets/packs/p/.keep", "");
  // Really exists where both escaping names lead, from assets/packs/p and from assets/packs, so a
  // refusal cannot come from a file that is simply absent.
  write("outside/evil.json", R"({ "name": "Evil" })");
  const Case cases[] = {
      {"DeepObjects", "objects nest more than 64 deep (children and templates counted)"},
      {"DeeperObjects", "DeeperObjects.json: malformed: arrays and objects nest more than 256 deep"},
      {"DeepArrays", "nest more than 256 deep"},
      {"Bodies", "more than 4000 rigid bodies in one file"},
      {"FarAway", "object 'Far': \"position\": expected [x, y, z] of finite numbers"},
      {"Wide", "field 'fieldOfView': number 1.8446744073709552e+19 is outside 0.1 to 179.9"},
      {"Scaled", "object 'Big': \"scale\": expected [x, y, z] of finite numbers"},
      {"Outside", "template name '../../../outside/evil' leaves the asset folder"},
      {"BadPack", "pack name '../../outside' must be a plain folder name"},
  };
  for (const Case& c : cases) {
    testsupport::Process r = run("--frames 2 --scene " + c.args);
    expectRefused({c.args, "could not be loaded"}, r);
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out.substr(0, 2000);
  }
}

// Unlike a bad start scene, a bad scene loaded during the run is not fatal: the error is printed,
// Plain stays and the script reaches its quit.
TEST_F(BadInput, ScriptedLoadOfADeepSceneKeepsTheCurrentOne) {
  write("assets/scenes/DeepObjects.json", nested(100, false));
  write("script.txt", "2 load DeepObjects\n5 quit\n");
  testsupport::Process r = run("--scene Plain --input '" + (dir_ / "script.txt").string() + "'");
  EXPECT_EQ(r.code, 0) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("objects nest more than 64 deep"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("final scene: Plain"), std::string::npos) << r.out.substr(0, 2000);
}

TEST_F(BadInput, DumpOfTextsThatAreNotUtf8) {
  const std::string file = (dir_ / "dump.json").string();
  // The shell's printf turns the octal escapes into bytes FF and FE, which never occur in UTF-8.
  testsupport::Process r =
      run("--frames 2 --store \"Bad=text:$(printf 'a\\377\\376b')\" --dump '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json j = testsupport::readJson(file);
  ASSERT_FALSE(j.is_discarded()) << r.out;
  // Each bad byte becomes one U+FFFD (EF BF BD). The literal is split before "b", which would
  // otherwise be read as another hex digit of the escape.
  EXPECT_EQ(j["settings"]["Bad"], "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST_F(BadInput, AFileSizeLimitIsAWriteErrorNotAKill) {
  // 8 KiB: the store's journal cannot grow far; every write past it fails.
  std::string keys;
  // 40 values of 400 characters are 16000 bytes before any keys, well past the limit.
  for (int i = 0; i < 40; ++i) keys += " --store K" + std::to_string(i) + "=text:" + std::string(400, 'x');
  // Built without run(), because the limit must be set in the same shell before the game starts.
  // Passing it raises SIGXFSZ, which by default ends the process.
  testsupport::Process r = testsupport::runCommand(
      "ulimit -f 8; " + testsupport::gameCommand(assets().string()) + " --headless --frames 3 --data-dir '" +
      (dir_ / "data").string() + "'" + keys);
  EXPECT_EQ(r.code, 0) << "ended by a signal or an error:\n" << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("settings: "), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("headless run of 3 frames"), std::string::npos) << r.out.substr(0, 2000);
}

}  // namespace
