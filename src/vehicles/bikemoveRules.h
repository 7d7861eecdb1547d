#pragma once
// Rules shared by the simple bikes (bikemove, bikemove_3, the newbike kind and
// the course buttons of the newbike courses), as plain functions so the gear
// scans, the torque lookups and the button rectangles can be checked without
// a physics world.

#include <string>
#include <vector>

#include "platform/Gui.h"
#include "platform/Math.h"

namespace sy {
class GameObject;
class WheelCollider;
}  // namespace sy

namespace bikerules {

struct GearChoice {
  int gear = 0;
  int remembered = 0;  // the gear noted before a downshift scan
};

// One gear selection. `e` is the engine rpm read before the scan; the upshift
// scan looks at upRpm (the front wheel), the downshift scan at downRpm (the
// front wheel on the gear-ratio bikes, the rear one on the newbike kind).
// A scan that finds nothing keeps the gear. Never reads past the list.
GearChoice selectGear(const std::vector<float>& ratios, int current, float e, float upThreshold,
                      float downThreshold, float upRpm, float downRpm);

// The ratio of `gear`, or 0 when the list has no such gear or holds a ratio
// that cannot divide (0 or not finite).
float usableRatio(const std::vector<float>& ratios, int gear);

// engtorque / ratio for the gear, or 0 (no drive) when the ratio is not
// usable. The first refusal of a bike is logged once as an error naming
// `who`; `logged` remembers it.
float motorTorque(const std::vector<float>& ratios, int gear, float engtorque, const char* who, bool& logged);

// Speed readout of the newbike kind: radius x 6 x rpm x 60 / 1000 (km/h with
// 6 for two pi), rounded to the nearest integer, halves to the even one.
float rimSpeed(float radius, float rpm);

// newbike1's motor: full drive below maxSpeed while the throttle is on,
// otherwise a pull-back of a fifth of the speed while moving forward.
float newbike1Motor(bool accelerate, float currentSpeed, float maxSpeed, float drive);

// The bikemove buttons, GUI pixels from the top-left of a W x H screen; all
// divisions are integer ones except H / 3.5. "Reset" takes its x from the
// height and its y from the width.
sy::Rect resetRect(int W, int H);
sy::Rect nextLevelRect(int W, int H);
sy::Rect homeRect(int W, int H);
sy::Rect levelsRect(int W, int H);

// "12.3": the one-decimal form of the time and speed texts.
std::string oneDecimal(float v);
// The HUD's "TIME :: 12.3" and "SPEED ::45.6km/h", written into the text's
// own storage: built as new strings every frame they would allocate.
void writeTimeText(std::string& out, float seconds);
void writeSpeedText(std::string& out, float kmh);

// The scene "NEXT LEVEL" loads for a finish count: "LEVEL" + count while
// such a course exists, "LEVELS" past the last one.
std::string nextLevelScene(int count);

// Scene changes of the course buttons. Each puts the time scale back to 1
// first: a finish or a fall leaves it at 0, and the next scene would open
// frozen.
void reloadCourse();  // the current scene, by build index when it has one
void loadScene(const std::string& name);

// The look of the course buttons, its caption sized from the screen height.
sy::GuiStyle buttonStyle(int H);

// Draws "HOME" and "LEVELS" (always), "Reset" and "NEXT LEVEL" when asked,
// and acts on a press.
void courseButtons(bool showReset, bool showNext, int finishCount);

// The newbike kind's wheel meshes, every physics step: along the wheel's down
// axis for suspension distance + radius from its centre; on a hit the mesh
// sits one radius above the hit point, else it hangs at full travel. Its
// rotation is the wheel's followed by (0, steer - 90, -rotVal); rotVal then
// grows by rpm x 6 x step (degrees). The bike's own colliders and triggers
// (the finish) do not count as ground.
void placeWheelMesh(sy::WheelCollider* wheel, sy::GameObject* mesh, float& rotVal);

}  // namespace bikerules
