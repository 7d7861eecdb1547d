// The scripted-input parser from arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/ScriptedInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sy::log::setConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sy::ScriptedInput s;
  std::string error;
  s.parse(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
