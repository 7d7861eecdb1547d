// Scene files (and the templates and packs they name) from arbitrary bytes:
// the loader must refuse with an error, never crash, hang or overflow.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Once, here rather than in LLVMFuzzerInitialize: the seed replay calls only this.
  static const bool ready = [] {
    sy::log::setConsole(false);
    // Templates and packs resolve against the engine fixtures.
    sy::Engine::get().setAssetRoot(STUNTYARD_FIXTURE_DIR "/engine");
    return true;
  }();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  sy::SceneBuilder b(sy::Engine::get());
  std::vector<std::unique_ptr<sy::GameObject>> roots;
  std::vector<std::string> packs;
  if (b.buildSceneText("fuzz.json", text, roots, packs)) b.link(false);
  return 0;
}
