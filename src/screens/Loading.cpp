/*
 * Turns the class-wide target name into one scene request when the loading screen starts, falling
 * back to the menu scene when the target cannot be used.
 */
#include "screens/Loading.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace {
constexpr const char* kFallback = "Menu";
}

std::string Loading::destination(const std::string& target, const std::string& self) {
  sy::Engine& e = sy::Engine::get();
  if (!target.empty() && target != self && target != "LoadingScene" && target != "Loading" && e.sceneExists(target))
    return target;
  sy::log::error("loading screen: cannot load '" + target + "'" +
                 (target.empty() ? " (no target given)" : "") + "; going to " + kFallback);
  return kFallback;
}

void Loading::start() {
  sy::Engine& e = sy::Engine::get();
  const std::string to = destination(levelName, e.sceneName());
  // destination() returns the fallback without checking it, so a game with no "Menu" scene logs a
  // second error here and requests nothing.
  if (e.sceneExists(to)) e.loadScene(to);
  else sy::log::error("loading screen: there is no scene '" + to + "' either");
}

SY_REGISTER(Loading) {}
SY_CLASS_FIELD(Loading, levelName);
