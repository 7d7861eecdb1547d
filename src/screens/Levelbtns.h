#pragma once
// The list of twenty courses ("LevelList"), on four pages sliding sideways
// (page holder "Levels" at local x 0, -1900, -3800, -5700). Every course
// leads through the loading screen "Loading" to the free-drive course
// "MainLevel" and stores its number as "CurrentLevel". Course N (N >= 2)
// opens by the stored "TotalLevelsUnlocked", which nothing writes, so only
// course 1 can be started: the list is kept as it is.
//
// As this game's own addition, the lock images "LLock2".."LLock20" over the
// course tiles are hidden for open courses on the first frame.

#include "platform/TypeInfo.h"

class Levelbtns : public sy::Component {
  SY_COMPONENT(Levelbtns)
 public:
  static constexpr int kCourses = 20;

  void start() override;
  void Level(int n);
  void RightArrow();
  void LeftArrow();

  // Course n opens with the stored count `total`.
  static bool open(int n, int total);

 private:
  void slide(int dir);
};
