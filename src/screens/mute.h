#pragma once
// The sound on/off toggle: a press on its own screen image silences or
// restores every sound (the listener's volume) and the icon follows. The
// state is class-wide for the run, so it holds through scene loads and
// pauses; it is not stored.

#include "platform/Image.h"
#include "platform/TypeInfo.h"

class mute : public sy::Component {
  SY_COMPONENT(mute)
 public:
  sy::TextureRef muteTex;    // shown while the sound is on
  sy::TextureRef unMuteTex;  // shown while it is off
  static inline bool mute1 = false;

  void update() override;
  // The press itself (also bound for scripts).
  void Toggle();
};
