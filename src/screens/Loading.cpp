#include "screens/Loading.h"

SY_REGISTER(Loading) {}
SY_CLASS_FIELD(Loading, levelName);
