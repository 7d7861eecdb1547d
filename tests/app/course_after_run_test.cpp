// A course started after another run in the same process (a retry, the next
// course, a watched run) plays exactly as in a fresh process: a recording
// restores only the fields a course starts with, so any other class-wide
// state a run leaves behind would make its replay drift.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/CourseStart.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/TypeInfo.h"
#include "support/CourseFrames.h"

namespace {

constexpr int kFrames = 420;

struct Fields {
  std::vector<std::pair<std::string, sy::Value>> values;
};

Fields snapshot() {
  Fields f;
  for (const sy::ClassFieldInfo* i : sy::ClassFields::all()) f.values.emplace_back(i->name, i->get());
  return f;
}

// The truck's pose after every frame, as text with full precision.
std::vector<std::string> drive(int frames, float* travelled = nullptr) {
  sy::Engine& e = sy::Engine::get();
  std::vector<std::string> poses;
  sy::GameObject* truck = e.findWithTag("Player");
  if (!truck) return poses;
  const sy::Vec3 from = truck->transform().position();
  if (travelled) *travelled = 0;
  for (int i = 0; i < frames; ++i) {
    e.runFrame(courseframes::kFrame);
    const sy::Vec3 p = truck->transform().position();
    const sy::Quat q = truck->transform().rotation();
    char buf[160];
    std::snprintf(buf, sizeof buf, "%a %a %a %a %a %a %a", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
    poses.emplace_back(buf);
    if (travelled) *travelled = std::max(*travelled, (p - from).magnitude());
  }
  return poses;
}

class CourseAfterRun : public ::testing::TestWithParam<const char*> {};

TEST_P(CourseAfterRun, DrivesAsInAFreshProcess) {
  const std::string course = GetParam();
  sy::ClassFields::resetAll();
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", course));
  // What a recording of this start would restore.
  std::vector<std::pair<std::string, sy::Value>> starting;
  for (const std::string& n : app::courseStartFields()) starting.emplace_back(n, sy::ClassFields::get(n));
  const Fields before = snapshot();
  float travelled = 0;
  const std::vector<std::string> first = drive(kFrames, &travelled);
  ASSERT_EQ(first.size(), static_cast<size_t>(kFrames));
  ASSERT_GT(travelled, 10.0f) << "the truck drove";

  // Loaded again after the run, the other class fields as the run left them.
  std::string err;
  for (const auto& [n, v] : starting) ASSERT_TRUE(sy::ClassFields::find(n)->set(v, err)) << n << ": " << err;
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", course));
  const Fields after = snapshot();
  const std::vector<std::string> again = drive(kFrames);
  courseframes::stop();

  size_t at = 0;
  while (at < first.size() && at < again.size() && first[at] == again[at]) ++at;
  std::string differing;
  for (size_t i = 0; i < before.values.size() && i < after.values.size(); ++i)
    if (!(before.values[i].second == after.values[i].second)) differing += " " + before.values[i].first;
  EXPECT_EQ(at, first.size()) << "the second start parts from the first after frame " << at
                              << "; class fields that differ at the start:" << differing;
}

INSTANTIATE_TEST_SUITE_P(Courses, CourseAfterRun, ::testing::Values("VelkLevel-1", "VelkLevel-10"),
                         [](const auto& info) {
                           std::string n = info.param;
                           n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                           return n;
                         });

}  // namespace
