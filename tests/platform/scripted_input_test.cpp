/*
 * Checks scripted input from text to effect: a script is parsed into commands bound to frame
 * numbers, added as an input source, and fed as the engine runs frame by frame. The tests then
 * read keys, pointer, touches and axes through Input, as game code would, or look at the probe's
 * static counters and the captured log. Frames count from 1, so a test's nth call of frame()
 * carries out the commands of frame n. Sources, resolvers and the screenshot handler are shared by
 * the whole process, which is why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ScriptedInput.h"
#include "platform/TypeInfo.h"

namespace {

class ScriptProbe : public sy::Component {
  SY_COMPONENT(ScriptProbe)
 public:
  // Static, so tests can read the counts without holding the component; SetUp has to zero them
  // because they carry over between tests.
  static int calls;
  static int level;
  void bump() { ++calls; }
};
int ScriptProbe::calls = 0;
int ScriptProbe::level = 0;

}  // namespace

SY_REGISTER(ScriptProbe) { t.op("bump", &ScriptProbe::bump); }
// Registers the static field under the class name, which is how `set ScriptProbe.level=7` finds it
// without naming an object.
SY_CLASS_FIELD(ScriptProbe, level);

namespace {

class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::Engine::get().reset();
    sy::Input::reset();
    // Resolvers and the handler are static, so what one test installs would otherwise still answer
    // in the next.
    sy::ScriptedInput::clearPressResolvers();
    sy::ScriptedInput::setScreenshotHandler(nullptr);
    ScriptProbe::calls = 0;
    ScriptProbe::level = 0;
  }
  void TearDown() override {
    // Input holds a pointer to the `script` member, so it is removed before the fixture is
    // destroyed.
    sy::Input::removeSource(&script);
    sy::Engine::get().reset();
  }
  // The script becomes a source only once it has parsed. A failed ASSERT leaves just this helper,
  // not the test that called it.
  void start(const std::string& text) {
    std::string err;
    ASSERT_TRUE(script.parse(text, err)) << err;
    sy::Input::addSource(&script);
  }
  void frame() { sy::Engine::get().runFrame(1.0f / 60.0f); }
  sy::ScriptedInput script;
};

TEST_F(Script, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"0 quit", "line 1: expected a frame number from 1"},
      {"\n\n# c\nx key down up", "line 4: expected a frame number"},
      {"1 key sideways a", "line 1: expected key down NAME"},
      {"1 key down", "line 1: expected key down NAME"},
      {"1 pointer down 3 10 10", "line 1: expected pointer down BUTTON X Y"},
      {"1 pointer move 10", "line 1: expected pointer move X Y"},
      {"1 touch begin one 1 2", "line 1: finger id must be an integer"},
      {"1 touch end 1 5", "line 1: expected touch end ID"},
      {"1 tap 5", "line 1: expected tap X Y"},
      {"1 press", "line 1: expected press OBJECT"},
      {"1 axis Horizontal", "line 1: expected axis NAME VALUE"},
      {"1 accel 0 1", "line 1: expected accel X Y Z"},
      {"1 call nothing", "line 1: expected call Class.operation"},
      {"1 set a.b", "line 1: expected set Class.field=VALUE"},
      {"1 quit now", "line 1: quit takes nothing"},
      {"2 fly", "line 1: unknown command 'fly'"},
  };
  for (const auto& c : cases) {
    sy::ScriptedInput s;
    std::string err;
    EXPECT_FALSE(s.parse(c.text, err)) << c.text;
    // rfind from position 0 can match only at the start, which makes this a prefix test; the
    // message may go on after the expected text.
    EXPECT_EQ(err.rfind(c.expect, 0), 0u) << c.text << " -> " << err;
  }
}

TEST_F(Script, KeysAndTapsLandOnTheirFrames) {
  // The line for frame 4 stands before the one for frame 3, so commands must follow their numbers
  // and not their order in the text. The key name itself contains a space.
  start("2 key down page up\n4 key up page up\n3 tap 100 50\n");
  frame();
  EXPECT_FALSE(sy::Input::getKey("page up"));
  frame();  // 2
  EXPECT_TRUE(sy::Input::getKeyDown("page up"));
  EXPECT_TRUE(sy::Input::getKey("page up"));
  frame();  // 3
  EXPECT_FALSE(sy::Input::getKeyDown("page up"));
  EXPECT_TRUE(sy::Input::getKey("page up"));
  // A tap is a press on its own frame and a release on the next: down on 3, up on 4.
  EXPECT_TRUE(sy::Input::getMouseButtonDown(0));
  EXPECT_EQ(sy::Input::mousePosition(), sy::Vec2(100, 50));
  frame();  // 4
  EXPECT_TRUE(sy::Input::getKeyUp("page up"));
  EXPECT_FALSE(sy::Input::getKey("page up"));
  EXPECT_TRUE(sy::Input::getMouseButtonUp(0));
  EXPECT_FALSE(sy::Input::getMouseButton(0));
}

TEST_F(Script, TouchesAxesAndAcceleration) {
  // Axis names may contain spaces, so the last word is the value and the words before it are the
  // name "Mouse X".
  start("1 touch begin 7 10 20\n2 touch move 7 30 20\n3 touch end 7\n1 axis Mouse X 0.5\n1 accel 0 -1 0.5\n");
  frame();
  ASSERT_EQ(sy::Input::touchCount(), 1);
  EXPECT_EQ(sy::Input::getTouch(0).phase, sy::TouchPhase::Began);
  EXPECT_TRUE(sy::Input::getMouseButtonDown(0));  // the first touch is the pointer
  EXPECT_FLOAT_EQ(sy::Input::getAxis("Mouse X"), 0.5f);
  EXPECT_EQ(sy::Input::acceleration(), sy::Vec3(0, -1, 0.5f));
  frame();
  EXPECT_EQ(sy::Input::getTouch(0).phase, sy::TouchPhase::Moved);
  // The delta is the movement since the last frame: x goes from 10 to 30, y stays at 20.
  EXPECT_EQ(sy::Input::getTouch(0).deltaPosition, sy::Vec2(20, 0));
  frame();
  EXPECT_EQ(sy::Input::getTouch(0).phase, sy::TouchPhase::Ended);
  EXPECT_TRUE(sy::Input::getMouseButtonUp(0));
  frame();
  // An ended touch is reported for one frame and is gone on the next.
  EXPECT_EQ(sy::Input::touchCount(), 0);
}

TEST_F(Script, CallsSetsQuitsAndScreenshots) {
  sy::Engine::get().createObject("probe")->addComponent<ScriptProbe>();
  std::string shot;
  // The unknown operation passes the parser and is reported only when its frame runs. It shares
  // frame 2 with a valid call, which must still take effect.
  start("2 call ScriptProbe.bump\n2 call ScriptProbe.nope\n3 set ScriptProbe.level=7\n4 screenshot a b.png\n5 quit\n");
  sy::log::Capture cap;
  frame();
  frame();
  EXPECT_EQ(ScriptProbe::calls, 1);
  EXPECT_TRUE(cap.containsSubstring("ScriptProbe has no operation nope"));
  frame();
  EXPECT_EQ(ScriptProbe::level, 7);
  frame();
  EXPECT_TRUE(cap.containsSubstring("screenshot a b.png skipped: no window"));
  EXPECT_FALSE(sy::Engine::get().quitRequested());
  frame();
  EXPECT_TRUE(sy::Engine::get().quitRequested());

  sy::ScriptedInput::setScreenshotHandler([&](const std::string& f) { shot = f; });
  sy::ScriptedInput again;
  std::string err;
  ASSERT_TRUE(again.parse("1 screenshot out/shot.png", err));
  // Feeds frame 1 straight to the script, with neither Input nor the engine involved.
  again.feed(1);
  EXPECT_EQ(shot, "out/shot.png");
}

TEST_F(Script, PressAsksTheResolversInOrder) {
  // An empty optional means that this resolver does not know the name; a point is where the press
  // goes.
  sy::ScriptedInput::addPressResolver([](const std::string& n) -> std::optional<sy::Vec2> {
    if (n == "Play Button") return sy::Vec2(640, 360);
    return std::nullopt;
  });
  // The press holds for frame 1 and is released on frame 2. The unknown name on frame 3 must only
  // log, without pressing anything.
  start("1 press Play Button\n3 press Missing\n");
  sy::log::Capture cap;
  frame();
  EXPECT_TRUE(sy::Input::getMouseButtonDown(0));
  EXPECT_EQ(sy::Input::mousePosition(), sy::Vec2(640, 360));
  frame();
  EXPECT_TRUE(sy::Input::getMouseButtonUp(0));
  frame();
  EXPECT_FALSE(sy::Input::getMouseButtonDown(0));
  EXPECT_TRUE(cap.containsSubstring("nothing on screen to press named 'Missing'"));
}

}  // namespace
