/*
 * Applies the three registered angles as one local-space turn per frame.
 */
#include "vehicles/tireRevolve.h"

void tireRevolve::update() { transform().rotate({_x, _y, _z}, sy::Space::Self); }

SY_REGISTER(tireRevolve) { t.field("_x", &tireRevolve::_x).field("_y", &tireRevolve::_y).field("_z", &tireRevolve::_z); }
