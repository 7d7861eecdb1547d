#include "app/Services.h"

namespace app {

void installServices(bool /*windowed*/) {}

void shutdownServices() {}

}  // namespace app
