// The scripted-input parser from arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Once, here rather than in LLVMFuzzerInitialize: the seed replay calls only this.
  static const bool ready = [] {
    sy::log::setConsole(false);
    return true;
  }();
  (void)ready;
  sy::ScriptedInput s;
  std::string error;
  s.parse(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
