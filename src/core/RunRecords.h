#pragma once
// Records kept across runs in the stored settings: the best time and the
// most stars of every course (the leaderboard), the stunts landed, and the
// achievements earned from them. Keys of this game's own ("sy." prefix):
//
//   "sy.best.<course scene>"   best finish time in whole seconds (absent: none yet)
//   "sy.stars.<course scene>"  most stars earned on that course (1 to 3)
//   "sy.stunts"                flips landed, all courses
//
// A stored value that cannot be a time (0 or less, or a text) counts as no
// record and is replaced by the next finish.

#include <string>
#include <vector>

namespace records {

std::string bestKey(const std::string& course);
std::string starsKey(const std::string& course);
extern const char* const kStuntsKey;

// A finish of `course` in `seconds` with `stars`. Keeps the better time and
// the most stars; returns true when the time is a new best.
bool recordFinish(const std::string& course, int seconds, int stars);
// The best time of `course` in seconds, or 0 when it has none.
int bestSeconds(const std::string& course);
int bestStars(const std::string& course);
// One more flip landed.
void recordStunt();
int stunts();

// "0:35", "12:07"; "-:--" for no time.
std::string timeText(int seconds);

// The leaderboard of the tour `course` belongs to (the truck tour or the
// career): each course of it with its best time and stars.
struct BoardRow {
  std::string course;  // scene name
  std::string caption;  // "Course 3"
  int seconds = 0;      // 0: not finished yet
  int stars = 0;
};
std::vector<BoardRow> board(const std::string& course);

struct Achievement {
  std::string title;
  std::string how;
  bool earned = false;
};
// Every achievement, earned or not, from what is stored now.
std::vector<Achievement> achievements();

}  // namespace records
