#pragma once
// Sizes the close button "helpClose" of a course's help screen: a square
// whose side follows the screen width. Showing and hiding the help screen is
// the level camera's.

#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class helpPop : public sy::Component {
  SY_COMPONENT(helpPop)
 public:
  sy::Ref<sy::ScreenImage> helpClose;
  void start() override;
  // The button's inset on a W x H screen.
  static sy::Rect closeInset(int screenW, int screenH);
};
