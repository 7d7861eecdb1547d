#pragma once
// Pieces the level-complete screens share: looking up and sizing their
// images, the entrance of a button or an earned star, and the ways on that
// must start a course afresh.

#include <functional>
#include <string>

#include "core/levelCompleteRules.h"
#include "platform/ScreenImage.h"

namespace levelcomplete {

// The image of the named object, placed at `pos` and sized to the screen
// width (the level-complete screens use inset offsets 0, 0). Null, with the
// error logged, when the scene lacks it.
sy::ScreenImage* placedAndSized(const std::string& objectName, const sy::Vec3& pos);
sy::ScreenImage* sized(const std::string& objectName);

// The screens' layouts live in the centred landscape area (ScreenArea.h):
// a label rectangle the rules give for a w x h screen, laid into that area
// (GUI pixels, from the top-left corner).
sy::Rect inLandscapeArea(const std::function<LabelRect(int w, int h)>& rule);
// A font size authored for the 1280-pixel page, in the landscape area.
int scaledFontSize(int designSize);

// When the more-games and home buttons of every level-complete screen slide in.
inline constexpr float kMoreGamesDelay = 1.0f;
inline constexpr float kHomeDelay = 1.8f;

// A move to `end` in world space, default curve.
void slide(sy::ScreenImage* image, const sy::Vec3& end, float time, float delay);
void pop(sy::ScreenImage* image, float time, float delay);
void fade(sy::ScreenImage* image, float time, float delay, const std::string& ease = "");

// An earned star: star pop, star fade (its own delay), box pop, box fade.
void showStar(sy::ScreenImage* star, sy::ScreenImage* box, float starFadeDelay);
// The fade delay of star k (1 to 3): 2.1, 2.2, 2.3.
float starFadeDelay(int star);

// What a new start of a course needs, as the truck garage does it: the intro
// plays again (so the timer restarts) and the saved position is not used.
void resetCourseStart();

// Loads `scene` when it exists; otherwise logs a warning naming it and stays.
bool loadIfPresent(const std::string& scene, const std::string& why);


}  // namespace levelcomplete
