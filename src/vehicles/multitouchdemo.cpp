#include "vehicles/multitouchdemo.h"

#include "platform/Engine.h"
#include "platform/Input.h"

SY_REGISTER(multitouchdemo) {
  t.field("buttonDrive", &multitouchdemo::buttonDrive)
      .field("buttonDriveBackwards", &multitouchdemo::buttonDriveBackwards)
      .field("buttonTurnLeft", &multitouchdemo::buttonTurnLeft)
      .field("buttonTurnRight", &multitouchdemo::buttonTurnRight)
      .opFn("MovementControl", [](multitouchdemo& m, const sy::Arg& a) {
        sy::Vec3 p;
        std::string err;
        if (a.value() && sy::valueToVec3(*a.value(), p, err)) m.MovementControl({p.x, p.y});
      });
}
SY_CLASS_FIELD(multitouchdemo, accelG);
SY_CLASS_FIELD(multitouchdemo, deAccelG);
SY_CLASS_FIELD(multitouchdemo, Left);
SY_CLASS_FIELD(multitouchdemo, Right);

void multitouchdemo::start() {
  // Square buttons sized from the screen width alone.
  const float side = static_cast<float>(sy::Screen::width() / 12);
  for (sy::ScreenImage* img : {buttonDrive.get(), buttonDriveBackwards.get(), buttonTurnLeft.get(), buttonTurnRight.get()})
    if (img) img->pixelInset = {0, 0, side, side};
}

void multitouchdemo::update() {
  accelG = deAccelG = Left = Right = false;
  sy::Input::setMultiTouchEnabled(true);
  for (const sy::Touch& t : sy::Input::touches()) MovementControl(t.position);
  if (sy::Input::getMouseButton(0)) MovementControl(sy::Input::mousePosition());
  if (sy::Input::getKey("up")) accelG = true;
  if (sy::Input::getKey("down")) deAccelG = true;
  if (sy::Input::getKey("left")) Left = true;
  if (sy::Input::getKey("right")) Right = true;
}

void multitouchdemo::MovementControl(sy::Vec2 position) {
  if (buttonTurnRight && buttonTurnRight->hitTest(position)) Right = true;
  if (buttonTurnLeft && buttonTurnLeft->hitTest(position)) Left = true;
  if (buttonDrive && buttonDrive->hitTest(position)) accelG = true;
  if (buttonDriveBackwards && buttonDriveBackwards->hitTest(position)) deAccelG = true;
}
