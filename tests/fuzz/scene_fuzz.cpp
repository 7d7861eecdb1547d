// Scene files (and the templates and packs they name) from arbitrary bytes:
// the loader must refuse with an error, never crash, hang or overflow; and
// built from its plan a file must give what it gives built from its values
// (aborts on any difference in the error).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/ScenePlan.h"

namespace {

// The error of building `doc`, from `plan` (templates from theirs) or from values only.
std::string built(const sy::Value& doc, const sy::ScenePlan* plan) {
  sy::SceneBuilder b(sy::Engine::get());
  b.usePlans(plan != nullptr);
  std::vector<std::unique_ptr<sy::GameObject>> roots;
  std::vector<std::string> packs;
  if (b.buildSceneDoc("fuzz.json", doc, roots, packs, plan) && b.link(false)) return {};
  return b.error().empty() ? std::string("(refused without a message)") : b.error();
}

}  // namespace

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
  std::string perr;
  const sy::Value doc = sy::Value::parseJson(text, &perr);
  if (!perr.empty()) return 0;
  if (std::unique_ptr<sy::ScenePlan> plan = sy::ScenePlan::ofScene(doc))
    if (built(doc, plan.get()) != built(doc, nullptr)) __builtin_trap();
  return 0;
}
