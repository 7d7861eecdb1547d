#pragma once
// Plugs the engine layer's facilities (physics, tweens, GUI, drawing, audio)
// into the frame loop.

namespace app {

void installServices(bool windowed);
void shutdownServices();

}  // namespace app
