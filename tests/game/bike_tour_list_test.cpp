// The bike tour's names and list: which scenes are its courses, where next
// leads, how many cards the stored progress opens.

#include <gtest/gtest.h>

#include "core/courseName.h"
#include "screens/BikeTourList.h"

// Checks the bike tour's static rules with tables of values and no scene: the exact,
// case-sensitive pattern of a course name, the step to the next course or back to the selection
// scene, the clamp on stored progress, and card rectangles on three screen sizes.
TEST(BikeTourNames, CoursesAndWhereNextLeads) {
  struct Case {
    const char* scene;
    bool course;
  } names[] = {{"Stunt1", true}, {"Stunt6", true}, {"Stunt12", true}, {"Stunt", false},
               {"StuntLevelselection", false}, {"Stunt1a", false}, {"stunt1", false}, {"Level1", false}};
  for (const Case& c : names) {
    SCOPED_TRACE(c.scene);
    EXPECT_EQ(course::isBikeTourCourse(c.scene), c.course);
  }
  EXPECT_EQ(course::bikeTourNext(1), "Stunt2");
  EXPECT_EQ(course::bikeTourNext(5), "Stunt6");
  EXPECT_EQ(course::bikeTourNext(6), "StuntLevelselection");
  EXPECT_EQ(course::bikeTourNext(0), "StuntLevelselection");  // a name without a number
  EXPECT_EQ(course::bikeTourUnlockedKey(), "sy.bikeTourUnlocked");
}

TEST(BikeTourNames, StoredProgressOpensCards) {
  // Stored value, then open cards. The result is held to 1..6, so -4 still opens the first card
  // and 1000 opens six.
  const int cases[][2] = {{0, 1}, {-4, 1}, {1, 1}, {3, 3}, {6, 6}, {7, 6}, {1000, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(BikeTourList::openCourses(c[0]), c[1]);
  }
}

TEST(BikeTourNames, CardsStayOnScreenAndApart) {
  const int sizes[][2] = {{1280, 720}, {800, 480}, {2560, 1080}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s[0]);
    for (int n = 1; n <= 6; ++n) {
      const sy::Rect r = BikeTourList::cardRect(n, s[0], s[1]);
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x + r.width, s[0]);
      EXPECT_LE(r.y + r.height, s[1]);
      // Cards 1 and 4 start a row of three and have no left neighbour to compare with.
      if (n % 3 != 1) {
        EXPECT_GT(r.x, BikeTourList::cardRect(n - 1, s[0], s[1]).x + r.width - 0.01f);
      }
    }
  }
}
