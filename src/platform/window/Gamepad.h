#pragma once
// Joysticks and gamepads of the windowed runs, turned into Input events.
// Internal to the window (it includes SDL); the game sees only Input.
//
// Buttons are keys "joystick N button B" (and "joystick button B" for any
// pad); a pad SDL knows the layout of also gives them by name, the same for
// any make of pad: "gamepad start", "gamepad a", "gamepad dpad left" (see
// buttonName). The first pad's left stick and triggers are the axes "Left Stick X",
// "Left Stick Y" (up positive), "Left Trigger" and "Right Trigger" (0 to 1);
// a pad SDL knows the layout of reports them by name, any other joystick
// gives its first two axes as the stick. Small stick movements are dead.

#include <cstdint>

union SDL_Event;

namespace sy::gamepad {

void added(int deviceIndex);
void removed(std::int32_t instanceId);
// Handles the joystick and game-controller events; false for any other.
bool handle(const SDL_Event& e);
// Lets go of every held button (focus lost) and zeroes the axes.
void releaseAll();
void closeAll();

// The key of a game-controller button (SDL_GameControllerButton); null for
// one without a name.
const char* buttonName(int button);
// A raw stick value (-32768..32767) as the axis reads it: -1..1 with a dead zone.
float stickValue(int raw);
// A raw trigger value (0..32767, some pads rest at -32768) as 0..1.
float triggerValue(int raw);

}  // namespace sy::gamepad
