#pragma once
// The stunt motorcycle's controller. For now only its class-wide fields, which
// the level camera, the truck and the level-complete screens read or write,
// and the throttle flag the level camera's zoom follows; the riding itself
// comes with the motorcycles.

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/TypeInfo.h"

class Motorcycle_Controller : public sy::Component {
  SY_COMPONENT(Motorcycle_Controller)
 public:
  // Throttle held this frame.
  bool accelerate = false;

  // Number of the course being played or just finished.
  static inline int CurrentLevel = 0;
  // The running controller, empty when none (truck courses).
  static inline sy::Ref<Motorcycle_Controller> mee;
  static inline bool crash = false;
  static inline bool isControllable = true;
  // Where the flip fireworks are placed; nothing writes it.
  static inline sy::Vec3 effectposi{0, 0, 0};
};
