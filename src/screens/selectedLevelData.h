#pragma once
// The truck tour's course list ("TruckLevels"): ten course objects
// "level1".."level10" in a 3D scene, picked by tapping, with a lock object
// "lock2".."lock10" over each closed course. A tap on an open course goes
// through "LoadingScene" to "VelkLevel-" + N; a course opened by progress
// but not built yet is logged and the list stays.

#include "platform/TypeInfo.h"

class selectedLevelData : public sy::Component {
  SY_COMPONENT(selectedLevelData)
 public:
  sy::Ref<sy::GameObject> lockTex[11];  // [2] .. [10]; a missing lock keeps its course closed

  void start() override;
  void update() override;
  void checkLevelStatus();
  // What a tap on `objectName` does (the frame's tap, or a script's).
  void tapped(const std::string& objectName);
};
