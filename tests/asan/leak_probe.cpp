// Opens a window, loses one block of its own and closes again. Run under
// AddressSanitizer with the GL driver's suppressions: the report must still
// name this block, so the suppressions hide the driver and not us.

#include <cstdio>
#include <string>

#include "platform/Window.h"

namespace {

void* volatile sink = nullptr;

[[gnu::noinline]] void loseABlockOnPurpose() {
  sink = new char[4242];
  sink = nullptr;
}

}  // namespace

int main() {
  sy::WindowOptions o;
  o.width = 64;
  o.height = 64;
  std::string err;
  if (!sy::Window::open(o, &err)) {
    std::fprintf(stderr, "leak probe: no window (%s)\n", err.c_str());
    return 1;
  }
  loseABlockOnPurpose();
  sy::Window::close();
  return 0;
}
