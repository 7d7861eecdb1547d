#include "course/destinationCheck.h"

#include "platform/Log.h"

void destinationCheck::onTriggerEnter(sy::Collider& other) { entered(other.gameObject().name()); }

void destinationCheck::entered(const std::string& n) {
  // Both wheels start a wait; the first to end loads the screen, which ends the other.
  if (n == "front wheel" || n == "rear wheel") startRoutine(lCompleteWait());
  sy::log::debug(n + "hitObj name");
}

sy::Routine destinationCheck::lCompleteWait() {
  co_await sy::WaitSeconds{1.0f};
  sy::Engine::get().loadScene("levelcom");
}

SY_REGISTER(destinationCheck) {
  t.op("entered", &destinationCheck::entered).routine("lCompleteWait", &destinationCheck::lCompleteWait);
}
