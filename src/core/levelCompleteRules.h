#pragma once
// The rating and progress rules shared by the level-complete screens, as plain
// functions so they can be checked without a scene.

#include <string>

namespace levelcomplete {

// Points of a run: 1000, 500 or 200. Courses 1 to 7 give a minute, courses 8
// on two; minutes and seconds are tested separately (1:30 on course 8 is 1000).
int levelScore(int course, int minutes, int seconds);

// A rounded course time (seconds, negative when counting up) as the level
// camera shows it: minutes and the seconds 0 to 59, both without sign.
void splitTime(int roundedSeconds, int& minutes, int& seconds);

// Stars shown for `gamewin`'s points: star k when the points pass 199, 499, 999.
bool starEarned(int star, int levelscore);
int starCount(int levelscore);

// Stars of the textureAllign11 variant: at 100, 200 and 300.
bool scoreStarEarned(int star, float score);

// The "LevelsUnlocked" value after moving on to `nextCourse`; it only rises.
int raisedUnlock(int storedUnlocked, int nextCourse);

// "_totalSecs++++++" then minutes, "Sec", seconds.
std::string totalSecsLine(int minutes, int seconds);

// Immediate-mode label rectangles (pixels from the top-left corner).
struct LabelRect {
  float x, y, width, height;
};
// gamewin: the run's points and the stored total.
LabelRect gamewinPointsRect(int screenW, int screenH);
LabelRect gamewinTotalRect(int screenW, int screenH);
// gamewin1: the flat "1000" and the stored total; its font size.
LabelRect gamewin1PointsRect(int screenW, int screenH);
LabelRect gamewin1TotalRect(int screenW, int screenH);
int gamewin1FontSize(int screenH);
// textureAllign11: its score label.
LabelRect textureAllign11Rect(int screenW);
// The score label text: rounded down, decimal.
std::string scoreText(float score);

}  // namespace levelcomplete
