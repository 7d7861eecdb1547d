/*
 * Registers the turntable's y and z turns under those names.
 */
#include "cameras/carRevolveAnim.h"

SY_REGISTER(carRevolveAnim) { t.field("y", &carRevolveAnim::y).field("z", &carRevolveAnim::z); }
