#include "screens/VehSelection.h"

SY_REGISTER(VehSelection) {}
SY_CLASS_FIELD(VehSelection, fromvehicle);
SY_CLASS_FIELD(VehSelection, cameFromLevelCompeter);
