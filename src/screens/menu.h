#pragma once
// The main menu: makes sure the progress keys exist, and its two play
// buttons go through the loading screen to the career's course list or to
// the free-ride arena, each after the "menu" advertisement. The menu's other
// buttons are SceneLinks.

#include "platform/TypeInfo.h"

class menu : public sy::Component {
  SY_COMPONENT(menu)
 public:
  void start() override;
  void PlayCareer();
  void PlayFree();
};
