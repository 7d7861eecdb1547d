/*
 * Registers the lift as derived from truckCarrier, whose stages it inherits.
 */
#include "course/truckCarrierVerticle.h"

SY_REGISTER_DERIVED(truckCarrierVerticle, truckCarrier) {}
