#pragma once
// Course numbers carried in scene names: "VelkLevel-7" (truck courses, the
// number from character 10) and "Level12" (motorcycle courses, from
// character 5).

#include <cstddef>
#include <string>

namespace course {

inline constexpr const char* kTruckCoursePrefix = "VelkLevel-";
inline constexpr std::size_t kTruckNumberAt = 10;
inline constexpr std::size_t kBikeNumberAt = 5;

// The whole rest of `scene` from character `from` on, read as a decimal
// integer. A name that carries none there (too short, letters, nothing but a
// sign, out of range) logs an error naming the scene and gives 0; the free-drive
// arenas give 0 without one.
int courseNumber(const std::string& scene, std::size_t from);

bool isTruckCourse(const std::string& scene);
// The free-drive truck arenas ("MainScene_Stunts", "MainLevel"): course 0, no finish.
bool isFreeDrive(const std::string& scene);
// "VelkLevel-" followed by n.
std::string truckCourseName(int n);

}  // namespace course
