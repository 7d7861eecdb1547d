/*
 * Registers the turntable component and exposes its speed as the field "speed".
 */
#include "cameras/truckrotate.h"

SY_REGISTER(truckrotate) { t.field("speed", &truckrotate::speed); }
