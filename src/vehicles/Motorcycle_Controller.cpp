#include "vehicles/Motorcycle_Controller.h"

SY_REGISTER(Motorcycle_Controller) { t.field("accelerate", &Motorcycle_Controller::accelerate); }
SY_CLASS_FIELD(Motorcycle_Controller, CurrentLevel);
SY_CLASS_FIELD(Motorcycle_Controller, mee);
SY_CLASS_FIELD(Motorcycle_Controller, crash);
SY_CLASS_FIELD(Motorcycle_Controller, isControllable);
SY_CLASS_FIELD(Motorcycle_Controller, effectposi);
