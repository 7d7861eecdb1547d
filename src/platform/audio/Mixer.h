#pragma once
// The SDL_mixer side of Audio.h, for the audio .cpp files only.
//
// Every voice plays a silent looping carrier chunk on its own channel, and a
// channel effect overwrites the carrier with the clip, resampled at the
// voice's pitch and scaled by its gain. SDL_mixer has no pitch control of
// its own; this way pitch, gain and looping can change while a voice plays.

#include <cstdint>
#include <string>

#include "platform/Audio.h"

namespace sy::audio {

struct VoiceParams {
  float gain = 1;   // 0..1
  float pitch = 1;  // playback speed
  bool loop = false;
};

bool open();
// Opens on a worker thread; isOpen() turns true on the main thread's first
// call after it is done, open() and close() wait for it.
void openInBackground();
void close();
bool isOpen();
// Counts the opens: a source that began without a device joins a new one.
uint32_t epoch();
std::string driver();

// A handle, or -1 when closed, the clip is empty or all voices are busy.
// `from` seconds into the clip (wrapped when it loops).
int start(const AudioClipRef& clip, const VoiceParams& params, double from = 0);
void set(int voice, const VoiceParams& params);
void stop(int voice);
// True once a clip that does not loop has played out, or for a stale handle.
bool finished(int voice);
// Seconds into the clip.
double position(int voice);
int activeVoices();

// The resampler (linear interpolation), as the effect runs it: `frames`
// frames of interleaved 16-bit samples on `channels` channels at `outRate`.
struct Cursor {
  double pos = 0;  // in clip samples
  bool finished = false;
};
void render(const AudioClip& clip, Cursor& cursor, const VoiceParams& params, int outRate, int channels,
            int16_t* out, int frames);

}  // namespace sy::audio
