// A file built from its plan builds what it builds from its values: the
// same objects, poses, components and field values, and the same error,
// word for word, when it is refused.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine_support.h"
#include "platform/SceneBuilder.h"
#include "platform/ScenePlan.h"

namespace {

namespace fs = std::filesystem;
using engt::EngineTest;
using Lines = std::vector<std::string>;

// Hex float text keeps the full value, so two strings match only when the floats do, and -0 stays
// distinct from 0. For example 1.0f becomes "0x1p+0". A widened float needs few hex digits, so 32
// bytes are enough.
std::string bits(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
  return buf;
}

std::string bits(const sy::Vec3& v) { return bits(v.x) + "," + bits(v.y) + "," + bits(v.z); }

// Everything a file can set, one line per object and per component.
void describe(const sy::GameObject& o, const std::string& up, Lines& out) {
  // A root arrives with an empty `up` and is just its name; a child C of A becomes "A/C".
  const std::string path = up.empty() ? o.name() : up + "/" + o.name();
  const sy::Transform& t = o.transform();
  const sy::Quat q = t.localRotation();
  out.push_back(path + " tag=" + o.tag() + " layer=" + std::to_string(o.layer()) +
                " active=" + std::to_string(o.activeSelf()) + " persistent=" + std::to_string(o.isPersistent()) +
                " p=" + bits(t.localPosition()) + " q=" + bits(q.x) + "," + bits(q.y) + "," + bits(q.z) + "," +
                bits(q.w) + " s=" + bits(t.localScale()));
  for (const auto& c : o.components()) {
    std::string line = path + " " + c->typeName() + " enabled=" + std::to_string(c->enabled());
    // Goes from the component's own type up through its bases, so a difference in an inherited
    // field shows as well.
    for (const sy::TypeInfo* ti = &c->type(); ti; ti = ti->base)
      for (const auto& f : ti->fields) line += " " + f.name + "=" + f.get(*c).toJson();
    out.push_back(line);
  }
  for (const auto& ch : o.children()) describe(*ch, path, out);
}

// Holds text only, so a result stays usable after the objects it describes are gone.
struct Built {
  Lines tree;
  std::string error;
};

// Each call uses a new builder, and the built objects belong to the local `roots`, which frees
// them on return. The builds being compared thus share no objects, only what the engine and the
// plans keep between calls.
Built build(sy::Engine& e, const std::string& file, bool plans) {
  sy::SceneBuilder b(e);
  b.usePlans(plans);
  std::vector<std::unique_ptr<sy::GameObject>> roots;
  std::vector<std::string> packs;
  Built out;
  // Linking runs only after a successful build, so the error comes from whichever step failed
  // first. An empty error means that both passed.
  if (!b.buildScene(file, roots, packs) || !b.link(false)) out.error = b.error();
  for (const auto& r : roots) describe(*r, "", out.tree);
  return out;
}

class ScenePlans : public EngineTest {};

TEST_F(ScenePlans, EveryShippedSceneBuildsTheSameFromItsPlan) {
  eng().setAssetRoot(STUNTYARD_SOURCE_DIR "/assets");
  const std::vector<std::string>& scenes = eng().buildList();
  // An empty or cut-short build list would otherwise let the loop pass while checking little.
  ASSERT_GT(scenes.size(), 10u);
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene);
    const std::string file = eng().scenePath(scene);
    // The count is cumulative, so only its growth over this scene's builds shows that a plan was
    // really made and `planned` did not quietly come from values.
    const long plansBefore = sy::ScenePlan::made();
    Built planned = build(eng(), file, true);
    Built again = build(eng(), file, true);  // a retry: the plans already made
    Built fromValues = build(eng(), file, false);
    // Checked before the trees: two builds refused alike could also leave equal trees.
    ASSERT_EQ(planned.error, "");
    EXPECT_GT(sy::ScenePlan::made(), plansBefore);
    EXPECT_GT(planned.tree.size(), 3u);
    EXPECT_EQ(planned.tree, fromValues.tree);
    EXPECT_EQ(again.tree, fromValues.tree);
  }
}

// A scratch asset folder with a few templates of its own.
class ScenePlanErrors : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test processes running side by side out of each other's folder; the
    // removal clears anything left under a reused id.
    root_ = fs::temp_directory_path() / ("sy_plan_errors_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // An ofstream does not create folders, so these must exist before the first write().
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "templates");
    fs::copy_file(fs::path(engt::fixtureRoot()) / "templates" / "monsterbike.json",
                  root_ / "templates" / "monsterbike.json");
    // Loop contains itself, so only the nesting limit can end its expansion.
    write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    // The fraction is put into a field that wants an integer, so the fault lies inside the
    // template and not in the scene that uses it.
    write("templates/Knob.json", R"({"name": "Knob", "components": [{"type": "EngRecorder", "count": 1.5}]})");
    eng().setAssetRoot(root_.string());
  }
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a build
  // reads it.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel, std::ios::trunc) << text; }
  fs::path root_;
};

// Refused in the file itself (no plan is made) or only while building (the
// plan is built until then): the same message either way.
TEST_F(ScenePlanErrors, ARefusedFileGivesTheSameErrorWithOrWithoutItsPlan) {
  std::string deep = R"({"name": "N"})";
  // Each turn wraps the previous text in one more parent, giving kMaxNesting + 1 nested objects.
  // With a limit of 64 that is 65, and the case below puts them one level deeper under Z.
  for (int i = 0; i < sy::SceneBuilder::kMaxNesting; ++i) deep = R"({"name": "N", "children": [)" + deep + "]}";
  const struct {
    std::string objects;
    std::string error;  // the end of the message
  } cases[] = {
      {R"({"name": "A", "children": [{"name": "C", "bogus": 1}]})", "object 'A/C': unknown key 'bogus'"},
      {R"({"name": "A", "position": [1, 2]})", "object 'A': \"position\": expected [x, y, z], got array"},
      {R"({"name": "A", "components": [{"type": "EngRecorder", "nope": 1}]})",
       "object 'A': component 'EngRecorder': unknown field 'nope'"},
      {R"({"name": "A", "components": [{"type": "EngRecorder", "enabled": 1}]})",
       "object 'A': component 'EngRecorder': \"enabled\": expected boolean, got integer"},
      {R"({"name": "A", "components": [{"type": "EngRecorder", "count": "many"}]})",
       "object 'A': component 'EngRecorder': field 'count': expected integer, got text"},
      {R"({"name": "A", "components": [{"type": "EngRecorder", "target": {"ref": "Nowhere"}}]})",
       "object 'A': component 'EngRecorder': field 'target': no object 'Nowhere'"},
      {R"({"name": "A", "components": [{"type": "Camera", "fieldOfView": 180}]})",
       "object 'A': component 'Camera': field 'fieldOfView': number 180 is outside 0.1 to 179.9"},
      {R"({"name": "A", "components": [{"type": "Camera", "fieldOfView": 60, "depth": true}]})",
       "object 'A': component 'Camera': field 'depth': expected number, got boolean"},
      {R"({"name": "A", "template": "Nope"})", "object 'A': no template 'Nope'"},
      {R"({"name": "A", "template": "../x"})", "object 'A': template name '../x' leaves the asset folder"},
            // Named in the template's own file, by its path there.
      {R"({"name": "A", "template": "Knob"})",
       "Knob.json: object 'Knob': component 'EngRecorder': field 'count': expected integer, got number"},
      {R"({"name": "A", "template": "Loop"})", "Loop.json: object 'Loop/': templates nest too deeply"},
      {R"({"name": "B", "template": "monsterbike", "override": [{"type": "EngRecorder", "path": "Nope"}]})",
       "object 'B': override path 'Nope' not found"},
      {R"({"name": "B", "template": "monsterbike", "override": [{"type": "EngOther", "value": 2}]})",
       "object 'B': override of 'EngOther', which the object does not have"},
      {R"({"name": "A"}, {"name": "Z", "children": [)" + deep + "]}",
       "objects nest more than 64 deep (children and templates counted)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objects);
    // `objects` is pasted into the array as it is, which lets the last case supply two objects
    // separated by a comma.
    write("scenes/e.json", R"({"objects": [)" + c.objects + "]}");
    const std::string file = eng().scenePath("e");
    // The path stays the same while the text changes from case to case, so a plan kept from an
    // earlier case would show up here as the wrong message.
    Built planned = build(eng(), file, true), fromValues = build(eng(), file, false);
    EXPECT_EQ(planned.error, fromValues.error);
    // Must stop the test when the message is too short: the subtraction below would wrap around
    // and substr would throw.
    ASSERT_GE(planned.error.size(), c.error.size()) << planned.error;
    EXPECT_EQ(planned.error.substr(planned.error.size() - c.error.size()), c.error);
  }
}

}  // namespace
