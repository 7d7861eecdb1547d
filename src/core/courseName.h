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
// The bike tour: "Stunt1".."Stunt6", five letters before the number as on
// "Level"+N, entered from the motorcycle garage and its own course list.
inline constexpr const char* kBikeTourPrefix = "Stunt";
inline constexpr int kBikeTourCourses = 6;
inline constexpr const char* kBikeTourList = "StuntLevelselection";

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
// "Stunt" and a number only (not "StuntLevelselection").
bool isBikeTourCourse(const std::string& scene);
// Where the level-complete next leads after bike-tour course n: the
// following course, or the course list after the last.
std::string bikeTourNext(int n);
// The stored progress of the bike tour (courses opened in its list); the
// career's "LevelsUnlocked" is never touched by it.
std::string bikeTourUnlockedKey();

}  // namespace course
