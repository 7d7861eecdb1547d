/*
 * Registers the button and exposes its shared leftrot flag.
 */
#include "vehicles/tiltleft.h"

SY_REGISTER(tiltleft) {}
SY_CLASS_FIELD(tiltleft, leftrot);
