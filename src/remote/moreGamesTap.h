#pragma once
// A tap on a promotion picture (the promotion image, the more-games icon, a
// strip entry) opens the advertising service's more-games page. The game
// never opens the link itself; it logs which link the picture stands for:
// a strip entry's own, the listed game's for the more-games icon, else the
// promotion's.

#include <string>

#include "platform/TypeInfo.h"

class moreGamesTap : public sy::Component {
  SY_COMPONENT(moreGamesTap)
 public:
  int taps = 0;

  void update() override;
  // The link this picture stands for.
  std::string link() const;
};
