#pragma once
// The career's list of ten courses ("SelectLevel"), on four pages that slide
// sideways. Course N opens when the stored count reaches N; a closed course's
// button does nothing. A pick stores "Currentlevel" and goes to the truck
// garage with Levels.levelname = "Level" + N.
//
// The page holder is the object "Levels"; its local x is one of the page
// stops 0, -2000, -4000, -6000 (the scene puts it under a parent scaled so
// that 2000 units are one screen width).

#include <string>

#include "platform/TypeInfo.h"

class Levels : public sy::Component {
  SY_COMPONENT(Levels)
 public:
  sy::Ref<sy::GameObject> HomeBtn;
  sy::Ref<sy::GameObject> MoreGamesBtn;
  // Scene name of the chosen course ("Level" followed by its number).
  static inline std::string levelname;

  void start() override;

  void Level1() { pick(1); }
  void Level2() { pick(2); }
  void Level3() { pick(3); }
  void Level4() { pick(4); }
  void Level5() { pick(5); }
  void Level6() { pick(6); }
  void Level7() { pick(7); }
  void Level8() { pick(8); }
  void Level9() { pick(9); }
  void Level10() { pick(10); }
  void Home();
  void MoreGames();
  void Next();
  void Prev();

 private:
  void pick(int n);
  void loadGame(const std::string& levelName);
  void checklocks();
  void slide(int dir);
};
