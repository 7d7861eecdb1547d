/*
 * Keeps one music object for the whole run: awake() claims the static playing_ reference or
 * destroys its own object, and start() sets up the audio source for the claimant alone.
 */
#include "screens/sounds.h"

#include "platform/Engine.h"

void sounds::awake() {
  if (playing_ && playing_.get() != this) {
    sy::Engine::get().destroy(&gameObject());
    return;
  }
  playing_.reset(this);
  sy::Engine::get().dontDestroyOnLoad(&gameObject());
}

void sounds::start() {
  // Stops a rejected copy from adding a second source.
  if (playing_.get() != this) return;
  sy::AudioSource* s = gameObject().addComponent<sy::AudioSource>();
  SoundSource.reset(s);
  s->stop();
  s->clip = SoundClip;
  s->playDelayed(0.5f);
  s->play();
  s->loop = true;
}

SY_REGISTER(sounds) { t.field("SoundClip", &sounds::SoundClip); }
