#pragma once
// The one "load this scene" button of the screens: a press on its own screen
// image, a tap on its collider, or its operation Load() called by a scene
// button, changes to `scene`.
//
// With `through` set ("LoadingScene", "Loading") it goes by way of that
// loading screen: Loading.levelName = scene, then the loading scene. With
// `placement` set it first asks the advertising service for that
// interstitial. A target the game does not have (yet) is logged once per
// press, and the screen stays as it is.

#include <string>

#include "platform/TypeInfo.h"

class SceneLink : public sy::Component {
  SY_COMPONENT(SceneLink)
 public:
  std::string scene;
  std::string through;
  std::string placement;
  int presses = 0;

  void Load();
  void update() override;
  void onPointerDown() override;

  // Loads `target` directly or through `loadingScene`; false (logged, nothing
  // requested) when either is missing. Shared by the screens that change
  // scenes the same way.
  static bool go(const std::string& target, const std::string& loadingScene, const std::string& who);
};
