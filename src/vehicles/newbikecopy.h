#pragma once
// A second registration of the mesh-aligned bike under its own name, for
// scenes that carry it; it behaves exactly as newbike.

#include "vehicles/newbike.h"

class newbikecopy : public newbike {
  SY_COMPONENT(newbikecopy)
};
