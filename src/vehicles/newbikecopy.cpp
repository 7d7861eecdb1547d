/*
 * Registers the class as derived from newbike, adding no fields.
 */
#include "vehicles/newbikecopy.h"

SY_REGISTER_DERIVED(newbikecopy, newbike) {}
