// Parsed scene and template files kept across loads: a reload parses
// nothing, and a file changed on disk (even at once, to the same size) is
// read again, so nothing stale is ever built.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine_support.h"
#include "platform/JsonFileCache.h"
#include "platform/ScenePlan.h"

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

// What a load builds from, made once per parse of a file (its plan, with the
// pose already as floats), goes with that parse: an edit shows at once.
TEST_F(JsonFiles, AnEditedPoseOrFieldShowsOnTheNextLoadAtOnce) {
  auto posed = [&](const std::string& pos, const std::string& label4) {
    write("templates/Piece.json", R"({ "name": "Piece", "position": [)" + pos + R"(], "rotation": [0, 90, 0],
                                      "components": [ { "type": "EngRecorder", "label": ")" + label4 + R"(" } ] })");
  };
  posed("1, 2, 3", "aaaa");
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  long plans = sy::ScenePlan::made();
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(sy::ScenePlan::made(), plans);  // a retry plans nothing again
  posed("4, 5, 6", "bbbb");  // same size, same tick
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(sy::ScenePlan::made(), plans + 1);  // the edited piece alone
  EXPECT_EQ(eng().findPath("B")->transform().localPosition(), sy::Vec3(4, 5, 6));
  EXPECT_EQ(label("B"), "bbbb");
  write("scenes/Yard.json", R"({ "objects": [ { "name": "A", "template": "Piece", "position": [7, 8, 9] } ] })");
  ASSERT_TRUE(eng().loadSceneNow("Yard"));
  EXPECT_EQ(eng().findPath("A")->transform().localPosition(), sy::Vec3(7, 8, 9));
  EXPECT_EQ(eng().findPath("B"), nullptr);
  EXPECT_NEAR(eng().findPath("A")->transform().localEulerAngles().y, 90, 1e-3f);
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
  bool spawn = false;
  int spawned = 0;
  EngRecorder::spy = [&](EngRecorder& r, const std::string& hook) {
    if (spawn && hook == "awake" && r.name() == "A" && eng().instantiate("Piece")) ++spawned;
  };
  auto loadCost = [&](bool withSpawn) {
    spawn = withSpawn;
    const long before = eng().jsonFiles().statCalls();
    EXPECT_TRUE(eng().loadSceneNow("Packed"));
    return eng().jsonFiles().statCalls() - before;
  };
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    const long plain = loadCost(false);
    EXPECT_GE(plain, 3);  // the scene, the pack's missing candidate, the shared piece
    EXPECT_EQ(loadCost(true), plain) << "the spawn asks for files this load has looked at";
    EXPECT_EQ(spawned, load + 1);
  }
  // Outside a load every ask looks at the files again.
  spawn = false;
  long before = eng().jsonFiles().statCalls();
  ASSERT_NE(eng().instantiate("Piece"), nullptr);
  const long one = eng().jsonFiles().statCalls() - before;
  ASSERT_NE(eng().instantiate("Piece"), nullptr);
  EXPECT_EQ(eng().jsonFiles().statCalls() - before, 2 * one);
  EXPECT_GE(one, 2);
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

// A missing file is known missing by the folder above it that exists; any
// way the file can appear changes that folder. Settled at once here, as a
// folder last changed long ago would be, and its time set back so that a
// change within the same clock tick still shows.
TEST_F(JsonFiles, AFileKnownMissingIsFoundOnceItAppearsHoweverItComes) {
  const struct {
    const char* how;
    std::string folder;  // the nearest folder that exists while the file is missing: pN or pN/pieces
    std::function<void(const fs::path& root)> make;
  } ways[] = {
      {"written into its folder", "p1/pieces",
       [](const fs::path& r) { std::ofstream(r / "p1/pieces/Piece.json") << R"({"name": "Found"})"; }},
      {"its folder made, then the file", "p2",
       [](const fs::path& r) {
         fs::create_directories(r / "p2/pieces");
         std::ofstream(r / "p2/pieces/Piece.json") << R"({"name": "Found"})";
       }},
      {"its folder replaced by one holding it", "p3/pieces",
       [](const fs::path& r) {
         fs::create_directories(r / "new");
         std::ofstream(r / "new/Piece.json") << R"({"name": "Found"})";
         fs::remove_all(r / "p3/pieces");
         fs::rename(r / "new", r / "p3/pieces");
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    fs::create_directories(root_ / w.folder);
    fs::last_write_time(root_ / w.folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string path = (root_ / w.folder.substr(0, 2) / "pieces" / "Piece.json").string();
    sy::JsonFileCache cache(/*settleNs=*/-3'600'000'000'000LL);
    EXPECT_TRUE(cache.get(path).missing);
    const long before = cache.statCalls();
    EXPECT_TRUE(cache.get(path).missing);
    EXPECT_EQ(cache.statCalls() - before, 1) << "known by its folder alone";
    w.make(root_);
    auto found = cache.get(path);
    ASSERT_TRUE(found.doc);
    EXPECT_EQ(found.doc->find("name")->asString(), "Found");
  }
}

TEST_F(JsonFiles, ALoadLooksOnceAtAFolderOfMissingPieces) {
  fs::create_directories(root_ / "packs" / "Extra");
  fs::last_write_time(root_ / "packs" / "Extra", fs::file_time_type::clock::now() - std::chrono::hours(1));
  sy::JsonFileCache cache(/*settleNs=*/-3'600'000'000'000LL);
  auto candidate = [&](int i) { return (root_ / "packs/Extra/pieces").string() + "/P" + std::to_string(i) + ".json"; };
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    sy::JsonFileCache::Pass onePass(cache);
    const long before = cache.statCalls();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(cache.get(candidate(i)).missing);
    // The first time each candidate and the folders above it; after, the folder once.
    if (pass > 0) {
      EXPECT_EQ(cache.statCalls() - before, 1);
    }
  }
}

}  // namespace
