#include "vehicles/BodyTriggerCs.h"

SY_REGISTER(BodyTriggerCs) {}
SY_CLASS_FIELD(BodyTriggerCs, SavedPos);
SY_CLASS_FIELD(BodyTriggerCs, cameraName);
