#pragma once
// Touch scanner of the gear-ratio bike: a touch that begins on the collider
// "btn1" raises bikemove.accelarate, one that begins on "btn2" raises
// bikemove.brake (rays from the main camera). Both are cleared only when no
// finger is on the screen, so a command outlives its finger while another
// one stays down.

#include "platform/TypeInfo.h"

class multi : public sy::Component {
  SY_COMPONENT(multi)
 public:
  void update() override;
};
