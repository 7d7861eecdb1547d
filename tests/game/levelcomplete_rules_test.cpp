// Rating, stars, unlocks and label placement of the level-complete screens.

#include <gtest/gtest.h>

#include "core/levelCompleteRules.h"

using namespace levelcomplete;

// The points field has two uses: the result expected from levelScore and the input for starCount.
// A wrong score therefore fails its own check without upsetting the star check.
struct ScoreCase {
  int course, minutes, seconds, points, stars;
};

class LevelScoreTable : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(LevelScoreTable, PointsAndStars) {
  const ScoreCase& c = GetParam();
  EXPECT_EQ(levelScore(c.course, c.minutes, c.seconds), c.points)
      << "course " << c.course << " at " << c.minutes << ":" << c.seconds;
  EXPECT_EQ(starCount(c.points), c.stars);
}

// The index at the end keeps the test names different, which gtest demands, even if two rows share
// course and time.
INSTANTIATE_TEST_SUITE_P(Cases, LevelScoreTable,
                         ::testing::Values(
                             // courses below 8: one minute, 51 seconds
                             ScoreCase{3, 0, 50, 1000, 3}, ScoreCase{3, 0, 51, 500, 2}, ScoreCase{3, 1, 0, 200, 1},
                             ScoreCase{0, 0, 0, 1000, 3}, ScoreCase{7, 0, 59, 500, 2}, ScoreCase{7, 5, 10, 200, 1},
                             // course 8 on: two minutes, seconds tested apart from minutes
                             ScoreCase{8, 1, 50, 1000, 3}, ScoreCase{8, 1, 51, 500, 2}, ScoreCase{8, 2, 0, 200, 1},
                             ScoreCase{8, 1, 30, 1000, 3}, ScoreCase{8, 0, 55, 500, 2}, ScoreCase{12, 1, 59, 500, 2}),
                         [](const auto& i) { return "Course" + std::to_string(i.param.course) + "_" + std::to_string(i.param.minutes) + "m" + std::to_string(i.param.seconds) + "s_" + std::to_string(i.index); });

// Each threshold is tested on both sides: 199 and 200 for the first star, 499 and 500 for the
// second, 999 and 1000 for the third. Stars add up, so 500 points hold the first two.
TEST(LevelCompleteStars, ThresholdsOfEachStar) {
  struct Case {
    int points;
    bool s1, s2, s3;
  } cases[] = {{199, false, false, false}, {200, true, false, false}, {499, true, false, false},
               {500, true, true, false},   {999, true, true, false},  {1000, true, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(starEarned(1, c.points), c.s1) << c.points;
    EXPECT_EQ(starEarned(2, c.points), c.s2) << c.points;
    EXPECT_EQ(starEarned(3, c.points), c.s3) << c.points;
  }
  // Star numbers run from 1 to 3; 0 and 4 are not earned even with full points.
  EXPECT_FALSE(starEarned(0, 1000));
  EXPECT_FALSE(starEarned(4, 1000));
}

// The first star is pinned between 99.9 and 100 and the third between 299.99 and 300. For the
// second, the rows tell just that 100 is too little and 250 is enough.
TEST(LevelCompleteStars, ScoreVariantReachesItsThresholds) {
  struct Case {
    float score;
    bool s1, s2, s3;
  } cases[] = {{0, false, false, false},   {99.9f, false, false, false}, {100, true, false, false},
               {250, true, true, false},   {299.99f, true, true, false}, {300, true, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(scoreStarEarned(1, c.score), c.s1) << c.score;
    EXPECT_EQ(scoreStarEarned(2, c.score), c.s2) << c.score;
    EXPECT_EQ(scoreStarEarned(3, c.score), c.s3) << c.score;
  }
}

// The larger value wins: replaying course 3 with 7 stored offers 4 and keeps 7, while finishing
// course 7 offers 8 and stores 8.
TEST(LevelCompleteProgress, UnlockOnlyRises) {
  struct Case {
    int stored, next, expected;
  } cases[] = {{7, 4, 7}, {7, 8, 8}, {2, 3, 3}, {5, 2, 5}, {0, 1, 1}, {3, 3, 3}};
  for (const Case& c : cases) EXPECT_EQ(raisedUnlock(c.stored, c.next), c.expected) << c.stored << " " << c.next;
}

// The sign is dropped before the split, so -75 and 75 both give 1 minute 15 seconds.
TEST(LevelCompleteProgress, SplitTimeLikeTheCourseTimer) {
  struct Case {
    int rounded, m, s;
  } cases[] = {{0, 0, 0}, {-50, 0, 50}, {-60, 1, 0}, {-75, 1, 15}, {75, 1, 15}, {-3599, 59, 59}};
  for (const Case& c : cases) {
    // Starting at -1 makes the zero row fail if splitTime leaves either output unwritten.
    int m = -1, s = -1;
    splitTime(c.rounded, m, s);
    EXPECT_EQ(m, c.m) << c.rounded;
    EXPECT_EQ(s, c.s) << c.rounded;
  }
}

TEST(LevelCompleteLabels, TextsAndRectangles) {
  EXPECT_EQ(totalSecsLine(0, 50), "_totalSecs++++++0Sec50");
  EXPECT_EQ(totalSecsLine(12, 3), "_totalSecs++++++12Sec3");
  EXPECT_EQ(scoreText(250.0f), "250");
  // The fraction is cut off, not rounded: 249.99 reads 249.
  EXPECT_EQ(scoreText(249.99f), "249");
  EXPECT_EQ(scoreText(0.0f), "0");

  LabelRect p = gamewinPointsRect(1460, 720);
  EXPECT_FLOAT_EQ(p.x, 1000.0f);
  EXPECT_FLOAT_EQ(p.y, 300.0f);
  EXPECT_FLOAT_EQ(p.width, 1000.0f);
  EXPECT_FLOAT_EQ(p.height, 1000.0f);
  LabelRect t = gamewinTotalRect(1460, 850);
  EXPECT_FLOAT_EQ(t.x, 1000.0f);
  EXPECT_FLOAT_EQ(t.y, 500.0f);

  LabelRect g1 = gamewin1PointsRect(1460, 660);
  EXPECT_FLOAT_EQ(g1.y, 300.0f);
  LabelRect g1t = gamewin1TotalRect(1470, 850);
  EXPECT_FLOAT_EQ(g1t.x, 1000.0f);
  EXPECT_FLOAT_EQ(g1t.y, 500.0f);
  // A twentieth of the height: 720 / 20 is 36, and 739 / 20 is cut from 36.95 to 36.
  EXPECT_EQ(gamewin1FontSize(720), 36);
  EXPECT_EQ(gamewin1FontSize(739), 36);  // integer division

  LabelRect s = textureAllign11Rect(1285);
  EXPECT_FLOAT_EQ(s.x, 460.0f);
  EXPECT_FLOAT_EQ(s.y, 200.0f);
  EXPECT_FLOAT_EQ(s.width, 128.0f);
  EXPECT_FLOAT_EQ(s.height, 128.0f);
}
