/*
 * Registers the button and exposes its shared rightrot flag.
 */
#include "vehicles/tiltrigth.h"

SY_REGISTER(tiltrigth) {}
SY_CLASS_FIELD(tiltrigth, rightrot);
