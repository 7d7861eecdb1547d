/*
 * Registers the component and its six shared key names; the values are set in the header.
 */
#include "core/gameEnum.h"

SY_REGISTER(gameEnum) {}
SY_CLASS_FIELD(gameEnum, Score);
SY_CLASS_FIELD(gameEnum, LevelsUnlocked);
SY_CLASS_FIELD(gameEnum, Truck2UnLocked);
SY_CLASS_FIELD(gameEnum, Truck3UnLocked);
SY_CLASS_FIELD(gameEnum, Truck4UnLocked);
SY_CLASS_FIELD(gameEnum, Truck5UnLocked);
