#pragma once
// The background music: a looping source on an object that survives scene
// loads. The first instance of the run plays; a later copy (a scene that
// carries one, entered again) removes itself, so the music plays once and
// never restarts.

#include "platform/Audio.h"
#include "platform/TypeInfo.h"

class sounds : public sy::Component {
  SY_COMPONENT(sounds)
 public:
  sy::AudioClipRef SoundClip;
  static inline sy::Ref<sy::AudioSource> SoundSource;

  void awake() override;
  void start() override;

 private:
  static inline sy::Ref<sounds> playing_;
};
