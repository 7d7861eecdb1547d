#pragma once
// The loading screen: on its first frame it loads the scene named by the
// class-wide Loading.levelName, which every screen sets before it loads
// "LoadingScene" (or "Loading"). The name is kept after the load, so
// entering again with no new target loads the previous one again.
//
// A target that is empty, unknown, or a loading screen itself (which would
// load itself for ever) is logged as an error naming it, and the main menu
// is loaded instead: the player never waits on a spinner that cannot end.

#include <string>

#include "platform/TypeInfo.h"

class Loading : public sy::Component {
  SY_COMPONENT(Loading)
 public:
  static inline std::string levelName;

  void start() override;

  // The scene a loading screen called `self` goes on to for `target`.
  static std::string destination(const std::string& target, const std::string& self);
};
