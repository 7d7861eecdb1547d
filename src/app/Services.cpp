#include "app/Services.h"

#include "platform/Tween.h"

namespace app {

void installServices(bool /*windowed*/) { sy::Tween::install(); }

void shutdownServices() { sy::Tween::clear(); }

}  // namespace app
