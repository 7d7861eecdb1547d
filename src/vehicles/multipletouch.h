#pragma once
// Touch scanner of the multi-touch bike (newbike1). Sits on an object with a
// screen image: a touch that begins inside that image on the collider
// "Accelarate" raises `acc`; touches that begin on "Left" or "Right" raise
// `left` / `right`. All three are cleared only when no finger is on the
// screen.

#include "platform/TypeInfo.h"

class multipletouch : public sy::Component {
  SY_COMPONENT(multipletouch)
 public:
  static inline bool acc = false;
  static inline bool left = false;
  static inline bool right = false;

  void update() override;
};
