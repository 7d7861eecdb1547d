#pragma once
// The lift form of the carrier: it compares world y and steps (0, 0, -0.1)
// in its own axes, so it is laid with its own -z pointing up.

#include "course/truckCarrier.h"

class truckCarrierVerticle : public truckCarrier {
  SY_COMPONENT(truckCarrierVerticle)
 protected:
  float travelled(const sy::Vec3& worldPosition) const override { return worldPosition.y; }
  sy::Vec3 stepPerFrame() const override { return {0, 0, -0.1f}; }
};
