#include "app/Services.h"

#if __has_include("platform/Tween.h")
#include "platform/Tween.h"
#define SY_HAVE_TWEEN 1
#endif

namespace app {

void installServices(bool /*windowed*/) {
#ifdef SY_HAVE_TWEEN
  sy::Tween::install();
#endif
}

void shutdownServices() {}

}  // namespace app
