/*
 * A wheel entering the trigger passes this object's position and a scene-loading callback to
 * FinishMoment.
 */
#include "course/destinationCheck.h"

#include "cameras/FinishMoment.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void destinationCheck::onTriggerEnter(sy::Collider& other) { entered(other.gameObject().name()); }

// The two wheel names must match exactly; an object with another name only reaches the log line.
void destinationCheck::entered(const std::string& n) {
  // The first wheel at the line starts the celebration, which then opens the screen.
  if (n == "front wheel" || n == "rear wheel")
    FinishMoment::atCourseLine(transform().position(), [] { sy::Engine::get().loadScene("levelcom"); });
  sy::log::debug(n + "hitObj name");
}

// Loads the same scene after a plain one-second wait, without going through FinishMoment.
sy::Routine destinationCheck::lCompleteWait() {
  co_await sy::WaitSeconds{1.0f};
  sy::Engine::get().loadScene("levelcom");
}

SY_REGISTER(destinationCheck) {
  t.op("entered", &destinationCheck::entered).routine("lCompleteWait", &destinationCheck::lCompleteWait);
}
