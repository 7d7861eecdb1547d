/*
 * Each update moves the object by a fixed step: 0.1 makes 6 units a second at 60 frames.
 */
#include "course/MovingTrain.h"

void MovingTrain::update() { transform().translate(val, sy::Space::Self); }

SY_REGISTER(MovingTrain) { t.field("val", &MovingTrain::val); }
