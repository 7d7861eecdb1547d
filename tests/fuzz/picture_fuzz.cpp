// The PNG and JPEG decoders (the ones downloaded pictures go through) from
// arbitrary bytes, with the default caps on size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Once, here rather than in LLVMFuzzerInitialize: the seed replay calls only this.
  static const bool ready = [] {
    sy::log::setConsole(false);
    return true;
  }();
  (void)ready;
  sy::Image img;
  std::string error;
  sy::decodePng(data, size, img, error);
  sy::decodeJpeg(data, size, img, error);
  return 0;
}
