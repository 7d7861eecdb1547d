#include "screens/Levels.h"

SY_REGISTER(Levels) {}
SY_CLASS_FIELD(Levels, levelname);
