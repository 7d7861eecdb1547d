/*
 * Lists the loaded libraries and reopens each by name with flags that forbid unloading; without
 * AddressSanitizer the function is empty.
 */
#include "platform/window/LibraryPin.h"

#if defined(__SANITIZE_ADDRESS__)
#define SY_PIN_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SY_PIN_LIBRARIES 1
#endif
#endif

#ifdef SY_PIN_LIBRARIES
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace sy::window {

#ifdef SY_PIN_LIBRARIES
void pinLoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        // The main program is normally listed with an empty name and is skipped. Returning 0 keeps
        // the walk going.
        if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // NOLOAD takes a reference to what is already there; NODELETE makes it stay.
  for (const std::string& n : names) dlopen(n.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void pinLoadedLibraries() {}
#endif

}  // namespace sy::window
