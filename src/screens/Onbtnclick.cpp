#include "screens/Onbtnclick.h"

SY_REGISTER(Onbtnclick) {}
SY_CLASS_FIELD(Onbtnclick, selectedbike);
