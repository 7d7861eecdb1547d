// A course driven the same way plays the same on its first load in a process
// and on every load after it: the physics world is made again for each scene
// but keeps what it may from the last one (its pools of contacts among
// them), and none of that may change a single pose. Compared step by step on
// the truck and, at the end, over every object of the course.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/StateDump.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Tween.h"
#include "platform/TypeInfo.h"
#include "support/CourseFrames.h"

namespace {

constexpr int kFrames = 480;

struct Drive {
  std::string poses;  // the truck's pose bits after every frame
  nlohmann::json state;
  float travelled = 0;
};

void appendBits(std::string& out, const sy::Vec3& p, const sy::Quat& q) {
  const float f[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  out.append(reinterpret_cast<const char*>(f), sizeof f);
}

Drive drive() {
  sy::Engine& e = sy::Engine::get();
  Drive r;
  sy::GameObject* truck = e.findWithTag("Player");
  if (!truck) return r;
  const sy::Vec3 from = truck->transform().position();
  for (int i = 0; i < kFrames; ++i) {
    e.runFrame(courseframes::kFrame);
    appendBits(r.poses, truck->transform().position(), truck->transform().rotation());
  }
  r.travelled = (truck->transform().position() - from).magnitude();
  r.state = nlohmann::json::parse(app::stateJson());
  r.state.erase("frame");  // frames counted since the engine started
  return r;
}

// Where two dumps part: the first key or object that differs, or "".
std::string firstDifference(const nlohmann::json& a, const nlohmann::json& b) {
  if (a == b) return "";
  for (auto it = a.begin(); it != a.end(); ++it) {
    if (b.contains(it.key()) && b[it.key()] == it.value()) continue;
    if (it.key() == "objects" && b.contains("objects") && b["objects"].size() == it->size())
      for (size_t i = 0; i < it->size(); ++i)
        if ((*it)[i] != b["objects"][i]) return (*it)[i].dump() + " vs " + b["objects"][i].dump();
    if (it.key() == "fields" && b.contains("fields"))
      for (auto f = it->begin(); f != it->end(); ++f)
        if (!b["fields"].contains(f.key()) || b["fields"][f.key()] != f.value())
          return f.key() + ": " + f->dump() + " vs " + b["fields"].value(f.key(), nlohmann::json()).dump();
    return it.key() + " differs";
  }
  return "the later dump has more";
}

// Class-wide fields live on from course to course by design (a recording
// restores those a course starts with): set back, so only the load differs.
using Fields = std::vector<std::pair<const sy::ClassFieldInfo*, sy::Value>>;
Fields classFields() {
  Fields out;
  for (const sy::ClassFieldInfo* f : sy::ClassFields::all()) out.emplace_back(f, f->get());
  return out;
}
void restore(const Fields& fields) {
  std::string err;
  for (const auto& [f, v] : fields) f->set(v, err);
}

// The course loaded again on top of itself, as a retry does, with the clock,
// input and tweens where a first load has them.
bool retry(const std::string& course, const Fields& fields) {
  sy::Engine& e = sy::Engine::get();
  restore(fields);
  sy::Input::reset();
  sy::Tween::clear();
  e.setClock(sy::Engine::Clock{});
  e.setClock(0, 0);
  return courseframes::loadDriving(course);
}

class RetryDeterminism : public ::testing::TestWithParam<const char*> {};

TEST_P(RetryDeterminism, ALaterLoadDrivesExactlyAsTheFirst) {
  const std::string course = GetParam();
  const Fields fields = classFields();
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", course));
  const Drive first = drive();
  ASSERT_GT(first.travelled, 10.0f) << "the truck drove";
  ASSERT_EQ(first.poses.size(), kFrames * 7 * sizeof(float));

  ASSERT_TRUE(retry(course, fields));
  const Drive again = drive();
  // The engine started afresh, the physics world kept across it.
  restore(fields);
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", course));
  const Drive restarted = drive();
  courseframes::stop();

  const struct {
    const char* name;
    const Drive& run;
  } later[] = {{"retry", again}, {"engine reset", restarted}};
  for (const auto& l : later) {
    SCOPED_TRACE(l.name);
    ASSERT_EQ(l.run.poses.size(), first.poses.size());
    size_t at = 0;
    while (at < first.poses.size() && first.poses[at] == l.run.poses[at]) ++at;
    EXPECT_EQ(at, first.poses.size()) << "first differs after frame " << at / (7 * sizeof(float));
    EXPECT_EQ(firstDifference(first.state, l.run.state), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Courses, RetryDeterminism, ::testing::Values("VelkLevel-1", "VelkLevel-10"),
                         [](const auto& info) {
                           std::string n = info.param;
                           n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                           return n;
                         });

}  // namespace
