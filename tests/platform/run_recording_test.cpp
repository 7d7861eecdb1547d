// Run recordings as files: what is written reads back the same, and every
// kind of damaged or foreign file is refused with its reason.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/RunRecorder.h"
#include "platform/RunRecording.h"
#include "platform/ScriptedInput.h"

namespace fs = std::filesystem;
using sy::RunRecording;

namespace {

// Fills every section of the format. The damage cases further down search the text for exact
// values from here, such as the key line of frame 2200 or the first pose's x, so a change here
// must be carried over to them.
RunRecording sample() {
  RunRecording r;
  r.build = RunRecording::buildVersion();
  r.scene = "VelkLevel-1";
  r.vehicle = "truck2";
  // The largest 64-bit value: it would not survive being read as a signed number or through a
  // double.
  r.seed = 18446744073709551615ull;
  r.frameTime = 1.0 / 60.0;
  r.frames = 2260;
  r.finishSeconds = 29;
  r.startTime = 12.116666666666667;
  r.startRealTime = 13.25;
  r.held = {"up", "page up"};
  r.fields = {{"camer.savePoint1", "true"}, {"BodyTriggerCs.SavedPos", "1.5,-2,300.25"}, {"Levels.levelname", ""}};
  r.input = {"5 pointer down 0 973 588", "6 pointer up 0 973 588", "6 key down up", "2200 key up up",
             "2201 axis Left Stick X -0.25"};
  // A short drive along z, tipping as it goes; odd floats on purpose.
  r.firstPoseStep = 2;
  for (int i = 0; i < 6; ++i) {
    // The sine and cosine of one angle make a quaternion of length 1, which the parser insists on.
    // The six poses cover steps 2 to 7.
    const float a = 0.1f * static_cast<float>(i);
    r.poses.push_back({{300.1f, 1.0f / 3.0f, -0.7f * static_cast<float>(i)}, {std::sin(a), 0, 0, std::cos(a)}});
  }
  // A save point holds its step, its frame, its time and the checksum of the pose at that step.
  // The pose index is the step minus firstPoseStep: step 4 belongs to poses[2] and step 7 to
  // poses[5].
  r.savePoints = {{"SavePoint", 4, 5, 0.06666666666666667, RunRecording::poseChecksum(r.poses[2])},
                  {"SavePoint2", 7, 9, 0.15, RunRecording::poseChecksum(r.poses[5])}};
  return r;
}

// The hex words of a float, as the pose lines hold them.
std::string bits(float f) {
  // Copies the bytes instead of converting the value, so 1.0 gives 3f800000. The buffer holds
  // eight digits and the terminator.
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", b);
  return buf;
}

// The text with its checksum line made right again, as a careful forger would.
std::string resealed(const std::string& text) {
  // Searches from the end because the checksum is the last line. The sum covers everything before
  // that line, including the final line break.
  const std::string body = text.substr(0, text.rfind("checksum "));
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(RunRecording::checksum(body)));
  return body + "checksum " + buf + "\n";
}

// Changes the first match only and returns the text as it was when there is none. A damage case
// whose pattern no longer fits then parses without error, and its test fails instead of passing
// unnoticed.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

TEST(RunRecording, TextReadsBackTheSame) {
  const RunRecording r = sample();
  RunRecording back;
  std::string err;
  ASSERT_TRUE(back.parse(r.text(), err)) << err;
  // Comparing the texts covers the whole format, but a field missing from the text would go
  // unseen. The checks below compare the parsed values themselves.
  EXPECT_EQ(back.text(), r.text());
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.frameTime, r.frameTime);  // bit for bit: the run depends on it
  EXPECT_EQ(back.input, r.input);
  EXPECT_EQ(back.vehicle, "truck2");
  EXPECT_EQ(back.finishSeconds, 29);
  EXPECT_EQ(back.startTime, r.startTime);
  EXPECT_EQ(back.startRealTime, r.startRealTime);
  EXPECT_EQ(back.fields, r.fields);
  EXPECT_EQ(back.held, r.held);
  EXPECT_EQ(back.poses, r.poses);  // bit for bit: a ghost stands where the run stood
  EXPECT_EQ(back.savePoints, r.savePoints);
  EXPECT_EQ(back.firstPoseStep, 2);
}

TEST(RunRecording, PosesAndSavePointsAreFoundByStepAndName) {
  const RunRecording r = sample();
  EXPECT_EQ(r.poseAt(1), nullptr) << "before the vehicle was there";
  ASSERT_NE(r.poseAt(2), nullptr);
  EXPECT_EQ(*r.poseAt(2), r.poses[0]);
  // Step 7 minus the first pose step 2 is index 5, the last pose; one step further is past the end
  // and gives null.
  EXPECT_EQ(*r.poseAt(7), r.poses[5]);
  EXPECT_EQ(r.poseAt(8), nullptr) << "past the run";
  EXPECT_EQ(r.lastPoseStep(), 7);
  ASSERT_NE(r.savePoint("SavePoint2"), nullptr);
  EXPECT_EQ(r.savePoint("SavePoint2")->step, 7);
  EXPECT_EQ(r.savePoint("SavePoint2", 1), nullptr);
  // Names must match whole: the sample has a SavePoint and a SavePoint2, and neither may answer to
  // this one.
  EXPECT_EQ(r.savePoint("SavePoint1"), nullptr);
  // The checksum is of the pose's bits: a pose a hair away sums differently.
  RunRecording::Pose p = r.poses[2];
  // Moves the height to the next float there is, the smallest change possible, so a checksum made
  // from rounded values would miss it.
  p.position.y = std::nextafter(p.position.y, 1.0f);
  EXPECT_NE(RunRecording::poseChecksum(p), r.savePoints[0].poseSum);
}

TEST(RunRecording, DamagedOrForeignTextIsRefusedWithItsReason) {
  const std::string good = sample().text();
  struct Case {
    const char* name;
    std::function<std::string()> make;
    const char* reason;
  };
  // Most edits are resealed, so they get past the checksum and reach the check they are meant for;
  // the hand-edited case is left unsealed because the checksum itself must refuse it. The moved
  // pose shows how the values connect: z is -0.7 * 2 = -1.4 in poses[2], which the first save
  // point sums, so changing it to -1.5 breaks that link. The first pose has angle 0, so its line
  // ends in 1.0, which is what the rotation cases replace.
  const std::vector<Case> cases = {
      {"cut short", [&] { return good.substr(0, good.size() / 2); }, "truncated"},
      {"last byte gone", [&] { return good.substr(0, good.size() - 1); }, "truncated"},
      {"empty", [] { return std::string(); }, "not a stuntyard recording"},
      {"another format version", [&] { return resealed(replaced(good, "recording 2", "recording 3")); },
       "format version 3"},
      {"the first format", [&] { return resealed(replaced(good, "recording 2", "recording 1")); },
       "format version 1, this build reads version 2"},
      {"hand-edited input", [&] { return replaced(good, "2200 key up up", "2100 key up up"); }, "checksum"},
      {"another build", [&] { return resealed(replaced(good, "build " + sample().build, "build 0.0.1-old")); },
       "made by build 0.0.1-old"},
      {"scene naming a path", [&] { return resealed(replaced(good, "scene VelkLevel-1", "scene ../../x")); },
       "bad scene name"},
      {"a screenshot line", [&] { return resealed(replaced(good, "6 key down up", "6 screenshot /tmp/x.png")); },
       "is not input"},
      {"a scene load", [&] { return resealed(replaced(good, "6 key down up", "6 load Menu")); }, "is not input"},
      {"input past the end", [&] { return resealed(replaced(good, "frames 2260", "frames 2000")); },
       "past the last frame"},
      {"count off", [&] { return resealed(replaced(good, "input 5", "input 4")); }, "count"},
      {"zero frame time", [&] { return resealed(replaced(good, "frame-time 0.", "frame-time -0.")); },
       "frame time"},
      {"oversized", [&] { return good + std::string(RunRecording::kMaxBytes, '#'); }, "too large"},
      {"poses counted short", [&] { return resealed(replaced(good, "poses 2 6", "poses 2 5")); }, "more lines"},
      {"poses counted long", [&] { return resealed(replaced(good, "poses 2 6", "poses 2 7")); }, "bad pose line"},
      {"more poses than steps", [&] { return resealed(replaced(good, "poses 2 6", "poses 11301 6")); },
       "bad poses count"},
      {"pose section cut", [&] { return resealed(replaced(good, "\n" + bits(300.1f), "\n" + bits(300.1f).substr(0, 5))); },
       "bad pose line"},
      {"non-finite position", [&] { return resealed(replaced(good, bits(300.1f), "7fc00000")); }, "bad pose line"},
      {"infinite rotation", [&] { return resealed(replaced(good, " " + bits(1.0f) + "\n", " 7f800000\n")); },
       "bad pose line"},
      {"not a rotation", [&] { return resealed(replaced(good, " " + bits(1.0f) + "\n", " " + bits(2.0f) + "\n")); },
       "bad pose line"},
      {"far off the course", [&] { return resealed(replaced(good, bits(300.1f), bits(3e7f))); }, "bad pose line"},
      {"pose moved under its save point",
       [&] { return resealed(replaced(good, bits(-1.4f), bits(-1.5f))); }, "does not match its pose"},
      {"save point count off", [&] { return resealed(replaced(good, "savepoints 2", "savepoints 3")); },
       "bad save point line"},
      {"save point past the last frame",
       [&] { return resealed(replaced(good, "SavePoint2 7 9", "SavePoint2 7 9999")); }, "bad save point line"},
      {"save point named a path",
       [&] { return resealed(replaced(good, "SavePoint2 7", "../x 7")); }, "bad save point line"},
      {"held keys counted long", [&] { return resealed(replaced(good, "held 2", "held 3")); }, "bad input count"},
      {"a held key with a control byte", [&] { return resealed(replaced(good, "\npage up\n", "\npage\tup\n")); },
       "bad held key"},
      {"field naming no class", [&] { return resealed(replaced(good, "camer.savePoint1", "savePoint1")); },
       "bad field line"},
      {"bad start time", [&] { return resealed(replaced(good, "start-time 12.", "start-time nan")); },
       "bad start time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunRecording r;
    std::string err;
    EXPECT_FALSE(r.parse(c.make(), err));
    // Checking the reason as well keeps a case from passing because some other check refused the
    // text first.
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST(RunRecording, WrittenWholeAndRefusedFilesKeptAside) {
  // The process number keeps test runs at the same time out of each other's folder, and the
  // removal below clears what an aborted run may have left.
  const fs::path dir = fs::temp_directory_path() / ("sy_recording_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Neither folder exists yet, so write() has to create both on the way.
  const std::string path = (dir / "sub" / "a.syrec").string();
  std::string err;
  ASSERT_TRUE(sample().write(path, err)) << err;
  RunRecording back;
  ASSERT_TRUE(back.read(path, err)) << err;
  EXPECT_EQ(back.text(), sample().text());
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir / "sub")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u) << "no temporary file left behind";

  // Moves the file instead of copying it: the old path must be free afterwards, so a new recording
  // can be written there.
  const std::string first = RunRecording::keepAside(path);
  EXPECT_EQ(first, path + ".refused");
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(sample().write(path, err));
  // The first refused file still holds the plain name, so the second gets a number after it.
  EXPECT_EQ(RunRecording::keepAside(path), path + ".refused1") << "an earlier refused file is not overwritten";
  fs::remove_all(dir);
}

// Every input event the recorder writes is a line the scripted input reads
// back as the same event (floats exactly), so a replay feeds what was played.
TEST(RunRecorder, LinesReadBackAsTheSameEvents) {
  using T = sy::InputEvent::Type;
  auto ev = [](T t, std::string name, int id, sy::Vec2 p, float v) {
    sy::InputEvent e;
    e.type = t;
    e.name = std::move(name);
    e.id = id;
    e.position = p;
    e.value = v;
    return e;
  };
  // The numbers are chosen to be awkward: most have no exact decimal form, one is very small and
  // one id is negative. Names with spaces must come back whole.
  const std::vector<sy::InputEvent> events = {
      ev(T::KeyDown, "page up", 0, {}, 0),        ev(T::KeyUp, "a", 0, {}, 0),
      ev(T::PointerDown, "", 2, {0.1f, 719.3f}, 0), ev(T::PointerMove, "", 0, {1e-7f, 3.3333333f}, 0),
      ev(T::TouchBegin, "", -4, {12.5f, 9}, 0),   ev(T::TouchEnd, "", 7, {}, 0),
      ev(T::Axis, "Left Stick X", 0, {}, -0.123456789f),
  };
  std::string script;
  // All events go into one script on the same frame, so the reader must also keep their order; the
  // loop below pairs them by index.
  for (const auto& e : events) script += sy::RunRecorder::lineFor(3, e) + "\n";
  sy::ScriptedInput in;
  std::string err;
  ASSERT_TRUE(in.parse(script, err)) << err << "\n" << script;
  ASSERT_EQ(in.commands().size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(script);
    const auto& c = in.commands()[i];
    EXPECT_EQ(c.frame, 3);
    // Pointer and touch events carry no name, so there is no text to compare for them.
    if (!events[i].name.empty()) {
      EXPECT_EQ(c.text, events[i].name);
    }
    // Compared exactly, not within a tolerance: the written line must hold enough digits to give
    // back the same float.
    EXPECT_EQ(c.position.x, events[i].position.x);
    EXPECT_EQ(c.position.y, events[i].position.y);
    EXPECT_EQ(c.value, events[i].value);
  }
  // Entry 4 is the touch that begins with id -4, so the sign must survive the trip through text.
  EXPECT_EQ(in.commands()[4].id, -4);
  sy::InputEvent wheel;
  wheel.type = T::Wheel;
  EXPECT_EQ(sy::RunRecorder::lineFor(1, wheel), "") << "no script form, so not recorded";
}
