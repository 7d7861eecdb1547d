#include "screens/selectedBikeData.h"

SY_REGISTER(selectedBikeData) {}
SY_CLASS_FIELD(selectedBikeData, selectedbike);
