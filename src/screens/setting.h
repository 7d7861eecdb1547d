#pragma once
// The settings screen ("Settings"): backdrop, title, the sound icon (its own
// `mute` handles taps) and the home button, sized to the screen width and
// slid in; a press on home returns to the main menu.
//
// Rows added later (key bindings, say) go below the icon row: the layout
// keeps the lower third of the page free.

#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class setting : public sy::Component {
  SY_COMPONENT(setting)
 public:
  sy::Ref<sy::ScreenImage> settingsBg, title, homebtn, Soundicon, dummymenu;
  sy::Vec3 _inSoundiconPos{-1, 0.07f, 2};
  sy::Vec3 _inhomebtnPos{-1, 0.07f, 2};
  sy::Vec3 titlePos{0.305f, 0.73f, 2};
  sy::Vec3 homebtnPos{0.2f, 0.35f, 2};
  sy::Vec3 SoundiconPos{0.585f, 0.35f, 2};
  sy::Vec3 _inmenupos{0, 0, 1};

  void start() override;
  void update() override;
  void loadonclick(sy::Vec2 position);
};
