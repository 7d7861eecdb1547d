// Parsed scene and template files kept across loads: a reload parses
// nothing, and a file changed on disk (even at once, to the same size) is
// read again, so nothing stale is ever built.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine_support.h"
#include "platform/JsonFileCache.h"

namespace {

namespace fs = std::filesystem;
using engt::EngineTest;

class JsonFiles : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root_ = fs::temp_directory_path() / ("sy_jsonfiles_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "templates");
    eng().setAssetRoot(root_.string());
    write("scenes/Yard.json",
          R"({ "objects": [ { "name": "A", "template": "Piece" }, { "name": "B", "template": "Piece" } ] })");
    piece("aaaa");
  }
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove_all(root_);
  }
  void write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel, std::ios::trunc) << text;
  }
  // Always the same size, so only the bytes tell one version from another.
  void piece(const std::string& label4) {
    write("templates/Piece.json", R"({ "name": "Piece", "components": [ { "type": "EngRecorder", "label": ")" +
                                      label4 + R"(" } ] })");
  }
  static std::string label(const std::string& path) {
    sy::GameObject* o = eng().findPath(path);
    auto* r = o ? o->getComponent<EngRecorder>() : nullptr;
    return r ? r->label : "(none)";
  }
  fs::path root_;
};

TEST_F(JsonFiles, AReloadParsesNothingAndEachPieceIsParsedOnce) {
  long before = eng().jsonFiles().parses();
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(eng().jsonFiles().parses() - before, 2);  // the scene and its one piece, used twice
  EXPECT_EQ(label("A"), "aaaa");
  EXPECT_EQ(label("B"), "aaaa");
  before = eng().jsonFiles().parses();
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  ASSERT_NE(eng().instantiate("Piece"), nullptr);
  EXPECT_EQ(eng().jsonFiles().parses() - before, 0);
  EXPECT_EQ(label("B"), "aaaa");
}

TEST_F(JsonFiles, AFileChangedOnDiskIsBuiltAsItNowStands) {
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  // Rewritten at once: same size, same coarse file time.
  piece("bbbb");
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(label("A"), "bbbb");
  write("scenes/Yard.json", R"({ "objects": [ { "name": "C", "template": "Piece" } ] })");
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(label("C"), "bbbb");
  EXPECT_EQ(eng().findPath("A"), nullptr);
}

TEST_F(JsonFiles, ABrokenOrMissingFileIsAnErrorEveryTimeNotAStaleCopy) {
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  write("templates/Piece.json", R"({ "name": "Piece", )");
  EXPECT_FALSE(eng().loadSceneNow("Yard"));
  EXPECT_FALSE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(label("A"), "aaaa");  // the scene that was there stays
  fs::remove(root_ / "templates" / "Piece.json");
  EXPECT_FALSE(eng().loadSceneNow("Yard"));
  piece("cccc");
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(label("A"), "cccc");
}

TEST_F(JsonFiles, AFileReplacedByRenameIsReadAgain) {
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  // Editors and the course builder write a new file and rename it over.
  std::ofstream(root_ / "templates" / "Piece.tmp")
      << R"({ "name": "Piece", "components": [ { "type": "EngRecorder", "label": "dddd" } ] })";
  fs::rename(root_ / "templates" / "Piece.tmp", root_ / "templates" / "Piece.json");
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(label("B"), "dddd");
}

TEST_F(JsonFiles, ASettledFileIsTrustedByItsStatusUntilItChanges) {
  // Settled at once, as a file last changed long ago would be.
  sy::JsonFileCache cache(/*settleNs=*/-3'600'000'000'000LL);
  std::string path = (root_ / "templates" / "Piece.json").string();
  ASSERT_TRUE(cache.get(path).doc);
  auto again = cache.get(path);
  ASSERT_TRUE(again.doc);
  EXPECT_EQ(cache.reads(), 1);  // known by its status alone
  write("templates/Piece.json", R"({ "name": "Piece2" })");
  auto changed = cache.get(path);
  ASSERT_TRUE(changed.doc);
  EXPECT_EQ(cache.reads(), 2);
  EXPECT_EQ(changed.doc->find("name")->asString(), "Piece2");
  EXPECT_EQ(again.doc->find("name")->asString(), "Piece");  // a holder keeps what it was given
}

// A course names its pieces through its packs first, and its creation hooks
// spawn more (the vehicle): one load looks at each file, found or missing,
// once.
TEST_F(JsonFiles, ALoadLooksAtEachFileOnceItsSpawnsIncluded) {
  write("scenes/Packed.json", R"({ "packs": ["Extra"], "objects": [ { "name": "A", "template": "Piece" },
                                     { "name": "B", "template": "Piece" } ] })");
  int spawned = 0;
  EngRecorder::spy = [&](EngRecorder& r, const std::string& hook) {
    if (hook == "awake" && r.name() == "A" && eng().instantiate("Piece")) ++spawned;
  };
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    long before = eng().jsonFiles().statCalls();
    ASSERT_TRUE(eng().loadSceneNow("Packed"));
    // The scene, the pack's missing candidate and the shared piece.
    EXPECT_EQ(eng().jsonFiles().statCalls() - before, 3);
    EXPECT_EQ(spawned, load + 1);
  }
  // Outside a load every ask looks at the file again.
  long before = eng().jsonFiles().statCalls();
  ASSERT_NE(eng().instantiate("Piece"), nullptr);
  ASSERT_NE(eng().instantiate("Piece"), nullptr);
  EXPECT_EQ(eng().jsonFiles().statCalls() - before, 4);
}

// What one load found missing or present is not carried into the next.
TEST_F(JsonFiles, APackPieceAddedOrRemovedBetweenLoadsIsSeenByTheNextLoad) {
  write("scenes/Packed.json", R"({ "packs": ["Extra"], "objects": [ { "name": "A", "template": "Piece" } ] })");
  ASSERT_TRUE(eng().loadSceneNow("Packed"));
  EXPECT_EQ(label("A"), "aaaa");
  fs::create_directories(root_ / "packs" / "Extra");
  write("packs/Extra/Piece.json",
        R"({ "name": "Piece", "components": [ { "type": "EngRecorder", "label": "pack" } ] })");
  ASSERT_TRUE(eng().loadSceneNow("Packed"));
  EXPECT_EQ(label("A"), "pack");
  fs::remove(root_ / "packs" / "Extra" / "Piece.json");
  ASSERT_TRUE(eng().loadSceneNow("Packed"));
  EXPECT_EQ(label("A"), "aaaa");
}

}  // namespace
